#pragma once

// Below this many degrees the gripper preview would cross the jaws under the
// pivot; it shows them level instead. The arm's 3D view draws them the same.
constexpr int smallestPreview = 90;
