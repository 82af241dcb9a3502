/*
 * Decodes a frame into joints only after checking its length against its first digit and that
 * every byte is a digit, so out stays untouched on failure.
 */
#include "frame.h"

namespace protocol {

namespace {

int16_t field(const char* digits, size_t width) {
    int16_t value = 0;
    for (size_t i = 0; i < width; ++i) {
        value = static_cast<int16_t>(value * 10 + (digits[i] - '0'));
    }
    return value;
}

} // namespace

bool decodeFrame(const char* frame, size_t length, Joints& out) {
    if (length == 0 || length != frameLength(frame[0])) {
        return false;
    }
    for (size_t i = 0; i < length; ++i) {
        if (frame[i] < '0' || frame[i] > '9') {
            return false;
        }
    }
    // Thirteen digits leave a four-digit base field, twelve a three-digit one; "1000090045160"
    // gives base 1000 - 360 = 640.
    const size_t baseWidth = length - (jointCount - 1) * fieldWidth;
    out.value[base] = static_cast<int16_t>(field(frame, baseWidth) - baseOffset);
    const char* rest = frame + baseWidth;
    for (uint8_t joint = shoulder; joint < jointCount; ++joint) {
        out.value[joint] = field(rest, fieldWidth);
        rest += fieldWidth;
    }
    return true;
}

} // namespace protocol
