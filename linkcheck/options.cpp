/*
 * Reads the command line into Options, or into a help or error outcome whose single line says what
 * to type instead. parseOptions walks the arguments once: options that take a value consume the
 * next argument and hand it to a reader, the first error ends the parse, and a bare word is the
 * device. Only after the walk does it require a device and --around, and check through poseFits
 * that every pose within --span of --around still fits a 12-digit frame. Only --beyond may use the
 * wider base range of a 13-digit frame.
 */
#include "options.h"

#include "protocol/frame.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace linkcheck {

namespace {

// What a 12-digit frame can carry: three digits a field, the base turned by
// a full circle.
constexpr int lowestValue = 0;
constexpr int highestValue = 999;
// The highest base a short frame carries, in degrees as typed: the field's top, 999, less
// protocol::baseOffset.
constexpr int highestShortBase = 999 - protocol::baseOffset;
constexpr int highestLongBase = 1359 - protocol::baseOffset;

// At most 6 characters, sign included, so atoi cannot overflow an int. A lone sign, "1.5" and ""
// are rejected, while "+12" gives 12 and "007" gives 7.
bool wholeNumber(const std::string& text, int& out) {
    if (text.empty() || text.size() > 6) {
        return false;
    }
    std::size_t at = text[0] == '-' || text[0] == '+' ? 1 : 0;
    if (at == text.size()) {
        return false;
    }
    for (std::size_t i = at; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return false;
        }
    }
    out = std::atoi(text.c_str());
    return true;
}

// The whole text must parse, so "90deg" fails on *end. Infinities, NaN, 0 and negatives are
// rejected, and errno catches out-of-range values.
bool positiveNumber(const std::string& text, double& out) {
    if (text.empty()) {
        return false;
    }
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(text.c_str(), &end);
    if (errno != 0 || *end != 0 || !std::isfinite(value) || value <= 0) {
        return false;
    }
    out = value;
    return true;
}

// Double quotes for command-line text, unlike the single quotes the checks use.
std::string quoted(const std::string& text) {
    return "\"" + text + "\"";
}

// The base may go below zero, down to -protocol::baseOffset; every other joint starts at 0.
int lowest(int joint) {
    return joint == protocol::base ? -protocol::baseOffset : lowestValue;
}

int highest(int joint) {
    return joint == protocol::base ? highestShortBase : highestValue;
}

// The pose's words, or an error line.
std::string readPose(const std::string& text, protocol::Joints& pose) {
    std::istringstream words(text);
    std::vector<std::string> values;
    std::string word;
    while (words >> word) {
        values.push_back(word);
    }
    if (values.size() != protocol::jointCount) {
        return "--around wants 4 joints (base shoulder elbow gripper, e.g. \"90 90 90 120\"), "
               "got " +
               std::to_string(values.size()) + ": " + quoted(text);
    }
    for (std::size_t joint = 0; joint < values.size(); ++joint) {
        int value = 0;
        if (!wholeNumber(values[joint], value)) {
            return std::string("--around: the ") + protocol::jointNames[joint] + " " +
                   quoted(values[joint]) +
                   " is not a whole number of degrees (base shoulder elbow gripper, e.g. \"90 90 "
                   "90 120\")";
        }
        // Checked before it is narrowed, which would wrap it to another angle.
        if (value < lowest(int(joint)) || value > highest(int(joint))) {
            return std::string("--around: the ") + protocol::jointNames[joint] + " " +
                   values[joint] + " is more than a frame carries: from " +
                   std::to_string(lowest(int(joint))) + " to " +
                   std::to_string(highest(int(joint)));
        }
        pose.value[joint] = static_cast<int16_t>(value);
    }
    return "";
}

// Every pose the check sends lies within span of around; each must fit a
// 12-digit frame.
std::string poseFits(const Options& options) {
    // For example, span 10 with the shoulder at 5 reaches -5 < 0, so the message says "takes the
    // shoulder to -5" and "keep it from 10 to 989".
    for (int joint = 0; joint < protocol::jointCount; ++joint) {
        const int value = options.around.value[joint];
        const int low = value - options.span;
        const int high = value + options.span;
        if (low < lowest(joint) || high > highest(joint)) {
            return std::string("--around with --span ") + std::to_string(options.span) +
                   " takes the " + protocol::jointNames[joint] + " to " +
                   std::to_string(low < lowest(joint) ? low : high) +
                   ", which no frame carries: " + "keep it from " +
                   std::to_string(lowest(joint) + options.span) + " to " +
                   std::to_string(highest(joint) - options.span);
        }
    }
    return "";
}

// The joint name must match exactly, case included, and the value follows the first '='. A
// repeated --beyond replaces the earlier one.
std::string readBeyond(const std::string& text, Options& options) {
    const std::string expected = "--beyond wants JOINT=VALUE, JOINT one of base, shoulder, elbow, "
                                 "gripper and VALUE whole degrees, e.g. shoulder=200; got " +
                                 quoted(text);
    const std::size_t equals = text.find('=');
    if (equals == std::string::npos) {
        return expected;
    }
    const std::string name = text.substr(0, equals);
    int joint = -1;
    for (int j = 0; j < protocol::jointCount; ++j) {
        if (name == protocol::jointNames[j]) {
            joint = j;
        }
    }
    int value = 0;
    if (joint < 0 || !wholeNumber(text.substr(equals + 1), value)) {
        return expected;
    }
    // Only here may the base reach highestLongBase, the top of a 13-digit frame.
    const int high = joint == protocol::base ? highestLongBase : highestValue;
    if (value < lowest(joint) || value > high) {
        return "--beyond " + text + ": a frame carries the " + name + " from " +
               std::to_string(lowest(joint)) + " to " + std::to_string(high);
    }
    options.beyondGiven = true;
    options.beyondJoint = joint;
    options.beyondValue = value;
    return "";
}

ParsedOptions failed(const std::string& error) {
    return {ParsedOptions::Outcome::error, {}, error};
}

} // namespace

std::string usage() {
    return "usage: tallomir-linkcheck DEVICE --around \"B S E G\" [--span DEGREES] "
           "[--speed DEG_PER_S] [--beyond JOINT=VALUE] [--yes]\n"
           "Checks the arm's controller on DEVICE (/dev/ttyACM0, COM3, ...) against the panel's "
           "wire protocol.\n"
           "It moves the arm, within --span (default 10, at most 45) degrees of the pose --around "
           "(base shoulder elbow gripper, as typed into the panel), which must be safe.\n"
           "  --speed     the controller's speed in degrees per second (default 90)\n"
           "  --beyond    also sends the pose with JOINT at VALUE, beyond its limit, and shows "
           "the answer;\n"
           "              a base of 640 or more makes a 13-digit frame\n"
           "  --yes       starts without waiting for Enter\n"
           "Exit status: 0 when every check passed, 1 when one failed, 2 when it could not run.\n";
}

// --help anywhere returns help, unless an earlier argument has already failed.
ParsedOptions parseOptions(const std::vector<std::string>& arguments) {
    Options options;
    bool aroundGiven = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--help" || argument == "-h") {
            return {ParsedOptions::Outcome::help, {}, ""};
        }
        if (argument == "--yes") {
            options.yes = true;
            continue;
        }
        const bool takesValue = argument == "--around" || argument == "--span" ||
                                argument == "--speed" || argument == "--beyond";
        if (takesValue) {
            // An option that takes a value cannot be the last argument.
            if (i + 1 == arguments.size()) {
                return failed(argument + " wants a value (see tallomir-linkcheck --help)");
            }
            const std::string& value = arguments[++i];
            std::string error;
            if (argument == "--around") {
                error = readPose(value, options.around);
                aroundGiven = true;
            } else if (argument == "--span") {
                int span = 0;
                // Non-numbers and values below 1 fail here, and spans above largestSpanDegrees
                // fail on the next branch.
                if (!wholeNumber(value, span) || span < 1) {
                    error = "--span wants whole degrees from 1 to 45, got " + quoted(value);
                } else if (span > largestSpanDegrees) {
                    error = "--span " + value +
                            " is beyond 45 degrees: the check moves the arm only a little about "
                            "--around; give 45 or less";
                }
                options.span = span;
            } else if (argument == "--speed") {
                if (!positiveNumber(value, options.speed)) {
                    error = "--speed wants the controller's degrees per second, above 0, got " +
                            quoted(value);
                }
            } else {
                error = readBeyond(value, options);
            }
            if (!error.empty()) {
                return failed(error);
            }
            continue;
        }
        // A lone "-" is not taken as an option; it falls through to be the device.
        if (argument.size() > 1 && argument[0] == '-') {
            return failed("unknown option " + argument + " (see tallomir-linkcheck --help)");
        }
        // A second bare word is an error rather than replacing the first device.
        if (!options.device.empty()) {
            return failed("one device only, got " + options.device + " and " + argument);
        }
        options.device = argument;
    }
    if (options.device.empty()) {
        return failed("no device given: tallomir-linkcheck DEVICE --around \"B S E G\", DEVICE "
                      "such as /dev/ttyACM0 or COM3");
    }
    if (!aroundGiven) {
        return failed("--around is needed: a pose the arm may move about safely, in degrees as "
                      "typed into the panel, e.g. --around \"90 90 90 120\"");
    }
    // Checked after the walk so that --span and --around may come in either order.
    const std::string fits = poseFits(options);
    if (!fits.empty()) {
        return failed(fits);
    }
    return {ParsedOptions::Outcome::run, options, ""};
}

} // namespace linkcheck
