#pragma once

#include "protocol/frame.h"

#include <ostream>

// The panel's four values as the protocol holds them.
inline protocol::Joints panelJoints(int base, int shoulder, int elbow, int gripper) {
    return {{static_cast<int16_t>(base), static_cast<int16_t>(shoulder),
             static_cast<int16_t>(elbow), static_cast<int16_t>(gripper)}};
}

// Writes the four joint fields of a command frame ("") or a waypoint line
// (" "): base + 360, shoulder, elbow, gripper, each at least three digits,
// zero-filled, longer values whole, with separator between them.
inline void writeJointFields(std::ostream& out, int base, int shoulder, int elbow, int gripper,
                             const char* separator) {
    char text[protocol::fieldsCapacity + 1];
    protocol::writeFields(panelJoints(base, shoulder, elbow, gripper), separator[0], text,
                          sizeof text);
    out << text;
}
