/*
 * Builds each echoed frame one digit at a time from the firmware's replies; any byte that is not a
 * digit throws away a partial frame.
 */
#include "echoTarget.h"

#include "armLimits.h"

#include "protocol/frame.h"

protocol::JointLimits EchoTarget::limits() {
    return arm::configuredLimits();
}

bool EchoTarget::take(char byte, protocol::Joints& target, protocol::StoppedJoints& stopped) {
    if (byte < '0' || byte > '9') {
        digits.clear();
        return false;
    }
    digits.push_back(byte);
    // The first digit decides how many digits the frame needs before it can be decoded.
    if (digits.size() < protocol::frameLength(digits[0])) {
        return false;
    }
    protocol::Joints echoed;
    const bool whole = protocol::decodeFrame(digits.data(), digits.size(), echoed);
    digits.clear();
    if (!whole) {
        return false;
    }
    // The limits are applied to the copy that is returned, never to the bytes that were read.
    stopped = protocol::clampToLimits(echoed, limits());
    target = echoed;
    return true;
}
