// The line each build prints for the arm it is built for: the limits, the
// speed and the parked pose, read from the configuration by the compiler
// itself. Compiled on its own and never linked into the firmware: the build
// takes the text from this object's .armline section.
#include "armConfig.h"

#include "protocol/joints.h"

#include <stdint.h>

namespace {

struct Text {
    char bytes[160];
    uint8_t length;
};

constexpr void put(Text& text, const char* part) {
    for (; *part != '\0' && text.length + 1u < sizeof text.bytes; ++part) {
        text.bytes[text.length++] = *part;
    }
}

constexpr void putNumber(Text& text, int32_t value) {
    char digits[12] = {};
    uint8_t count = 0;
    const bool negative = value < 0;
    uint32_t rest = negative ? uint32_t(-value) : uint32_t(value);
    do {
        digits[count++] = char('0' + rest % 10);
        rest /= 10;
    } while (rest > 0);
    if (negative) {
        put(text, "-");
    }
    while (count > 0) {
        const char digit[2] = {digits[--count], '\0'};
        put(text, digit);
    }
}

constexpr Text describe() {
    namespace config = arm::config;
    Text text{};
    put(text, "limits");
    for (uint8_t joint = 0; joint < protocol::jointCount; ++joint) {
        put(text, joint == 0 ? " " : ", ");
        put(text, protocol::jointNames[joint]);
        put(text, " ");
        putNumber(text, config::limits[joint].low);
        put(text, "..");
        putNumber(text, config::limits[joint].high);
    }
    put(text, ", ");
    putNumber(text, config::speedDegPerS);
    put(text, " degrees/s, parked at");
    for (uint8_t joint = 0; joint < protocol::jointCount; ++joint) {
        put(text, " ");
        putNumber(text, config::parkedPose[joint]);
    }
    return text;
}

__attribute__((section(".armline"), used)) constexpr Text armLine = describe();

} // namespace
