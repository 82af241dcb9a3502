/*
 * Turns joint values into the event log's text and reads the --limits option. describeJoints and
 * limitLine only format; parseLimits splits the option at commas and hands each item to parseOne,
 * which reads NAME=LOW-HIGH through parseWhole and toJoint. The caller's limits change only when
 * every item is well formed.
 */
#include "jointText.h"

#include <cstdlib>
#include <sstream>

std::string describeJoints(const protocol::Joints& joints) {
    std::string text;
    for (uint8_t joint = 0; joint < protocol::jointCount; ++joint) {
        text += std::string(joint == 0 ? "" : " ") + jointNames[joint] + " " +
                std::to_string(joints.value[joint]);
    }
    return text;
}

namespace {

const char* const limitsExpected =
    "expected JOINT=LOW-HIGH[,...] with JOINT base, shoulder, elbow or gripper and whole "
    "numbers LOW <= HIGH";

// Up to six digits; a range end past what a joint can hold acts as that.
bool parseWhole(const std::string& text, int& value) {
    // Digits only, so no sign is accepted. Six digits at most keep atoi within int: "1000000" is
    // refused, while "999999" passes.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos ||
        text.size() > 6) {
        return false;
    }
    value = std::atoi(text.c_str());
    return true;
}

int16_t toJoint(int value) {
    // Only the upper end is clamped, since parseWhole never gives a negative value: 999999 becomes
    // 32767.
    return static_cast<int16_t>(value > INT16_MAX ? INT16_MAX : value);
}

bool parseOne(const std::string& item, protocol::JointLimits& limits) {
    const std::size_t equals = item.find('=');
    // The dash is looked for after the equals sign, so "elbow=0-170" gives low "0" and high "170".
    // A second dash stays in high's text and fails parseWhole.
    const std::size_t dash = item.find('-', equals == std::string::npos ? 0 : equals);
    if (equals == std::string::npos || dash == std::string::npos) {
        return false;
    }
    const std::string name = item.substr(0, equals);
    int low = 0;
    int high = 0;
    if (!parseWhole(item.substr(equals + 1, dash - equals - 1), low) ||
        !parseWhole(item.substr(dash + 1), high) || low > high) {
        return false;
    }
    for (uint8_t joint = 0; joint < protocol::jointCount; ++joint) {
        if (name == jointNames[joint]) {
            limits.set[joint] = true;
            limits.range[joint] = {toJoint(low), toJoint(high)};
            return true;
        }
    }
    return false;
}

} // namespace

bool parseLimits(const std::string& text, protocol::JointLimits& limits, std::string& error) {
    // The items are applied to a copy, so a bad item later on leaves limits untouched. A joint
    // named twice keeps its last range.
    protocol::JointLimits parsed = limits;
    std::istringstream items(text);
    std::string item;
    // getline yields no empty item for a trailing comma, so that case is refused here. Empty items
    // elsewhere (",," or a leading comma) have no '=' and fail in parseOne.
    bool wellFormed = !text.empty() && text.back() != ',';
    while (wellFormed && std::getline(items, item, ',')) {
        wellFormed = parseOne(item, parsed);
    }
    if (!wellFormed) {
        error = "bad value for --limits: " + text + " (" + limitsExpected + ")";
        return false;
    }
    limits = parsed;
    return true;
}

std::string limitLine(uint8_t joint, int wanted, const protocol::JointRange& range, int reached) {
    return std::string("limit ") + jointNames[joint] + " " + std::to_string(wanted) + " outside " +
           std::to_string(range.low) + "-" + std::to_string(range.high) + ", stopped at " +
           std::to_string(reached);
}
