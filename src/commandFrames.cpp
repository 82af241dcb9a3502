/*
 * Builds command frames from four joint values with the protocol encoder and sends them;
 * sendPosture then pauses on panelClock and reads up to one short frame of reply.
 */
#include "commandFrames.h"

#include "jointFields.h"
#include "panelClock.h"

#include <chrono>
#include <iostream>

namespace {

constexpr int acknowledgementSize = protocol::shortFrameLength;
constexpr std::chrono::milliseconds postureSettle{100};

} // namespace

std::string composeCommandFrame(int base, int shoulder, int elbow, int gripper) {
    const protocol::FieldsText frame =
        protocol::encodeFrame(panelJoints(base, shoulder, elbow, gripper));
    return std::string(frame.text, frame.length);
}

void sendPosture(SerialPort& serial, const std::string& frame) {
    serial.write(frame);
    panelClock::pause(postureSettle);
    // This may return fewer bytes, or none, when the port's read time-outs end the read first.
    std::string data = serial.read(acknowledgementSize);
    std::cout << "Received data: " << data << std::endl;
}

void sendPosition(SerialPort& serial, int base, int shoulder, int elbow, int gripper) {
    serial.write(composeCommandFrame(base, shoulder, elbow, gripper));
}
