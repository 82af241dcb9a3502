#pragma once

// The command frame: the four joint fields as digits with no separator and
// no terminator. The base travels turned by a full circle (+360), so that no
// field is negative; each field has at least three digits, zero-filled, and
// a longer value is written whole. A controller echoes a frame as its
// acknowledgement and says "done" once the motion is over. The waypoint line
// of a program file carries the same fields, separated by spaces.
#include "joints.h"

#include <stddef.h>
#include <stdint.h>

namespace protocol {

constexpr int16_t baseOffset = 360;
constexpr uint8_t fieldWidth = 3;
// The base field has four digits (1000..1359) when the frame starts with '1'.
constexpr uint8_t shortFrameLength = 12;
constexpr uint8_t longFrameLength = 13;

constexpr const char doneReply[] = "done";
constexpr uint8_t doneLength = 4;

// The length of the frame that starts with this digit.
constexpr uint8_t frameLength(char firstDigit) {
    return firstDigit == '1' ? longFrameLength : shortFrameLength;
}

// Room for any line writeFields makes of int16_t values: four fields of up
// to six characters and three separators.
constexpr size_t fieldsCapacity = 4 * 6 + 3;

namespace detail {

// One field; a negative value is padded in front of its sign, as a stream
// with a fill character pads it.
constexpr size_t writeField(int32_t value, char* out, size_t at, size_t capacity) {
    char digits[7] = {};
    size_t count = 0;
    uint32_t magnitude = value < 0 ? static_cast<uint32_t>(-value) : static_cast<uint32_t>(value);
    do {
        digits[count++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0) {
        digits[count++] = '-';
    }
    for (size_t pad = count; pad < fieldWidth; ++pad) {
        if (at < capacity) {
            out[at] = '0';
        }
        ++at;
    }
    while (count > 0) {
        if (at < capacity) {
            out[at] = digits[count - 1];
        }
        ++at;
        --count;
    }
    return at;
}

} // namespace detail

// Writes the four fields of joints into out, separator between them (0: none)
// and a terminating 0 when there is room. Returns the length of the text;
// when that is not below capacity, the text was cut.
constexpr size_t writeFields(const Joints& joints, char separator, char* out, size_t capacity) {
    size_t at = 0;
    for (uint8_t joint = 0; joint < jointCount; ++joint) {
        if (joint > 0 && separator != 0) {
            if (at < capacity) {
                out[at] = separator;
            }
            ++at;
        }
        // In 32 bits: an int is 16 on the AVR.
        const int32_t value = int32_t{joints.value[joint]} + (joint == base ? baseOffset : 0);
        at = detail::writeField(value, out, at, capacity);
    }
    if (at < capacity) {
        out[at] = 0;
    }
    return at;
}

// A frame or a waypoint line as a value, 0-terminated; usable in constants.
struct FieldsText {
    char text[fieldsCapacity + 1];
    size_t length;
};

constexpr FieldsText encodeFrame(const Joints& joints) {
    FieldsText frame{{}, 0};
    frame.length = writeFields(joints, 0, frame.text, sizeof frame.text);
    return frame;
}

constexpr FieldsText encodeWaypointLine(const Joints& joints) {
    FieldsText line{{}, 0};
    line.length = writeFields(joints, ' ', line.text, sizeof line.text);
    return line;
}

// Reads a whole frame of 12 or 13 digits (the length its first digit calls
// for) into joints. False, with out untouched, for anything else.
bool decodeFrame(const char* frame, size_t length, Joints& out);

} // namespace protocol
