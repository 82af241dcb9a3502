#pragma once

#include "protocol/jointLimits.h"

#include <string>

using protocol::jointNames;

// "base B shoulder S elbow E gripper G"
std::string describeJoints(const protocol::Joints& joints);

// "shoulder=15-165,elbow=0-170": ranges in the values the operator types
// (the base as an angle, not the frame's base + 360). Adds to limits; on a
// malformed text returns false with what was expected.
bool parseLimits(const std::string& text, protocol::JointLimits& limits, std::string& error);

// "limit shoulder 170 outside 15-165, stopped at 165"
std::string limitLine(uint8_t joint, int wanted, const protocol::JointRange& range, int reached);
