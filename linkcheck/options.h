#pragma once

// The command line of tallomir-linkcheck, read and checked before anything
// opens: every mistake gets one line that says what was expected.
#include "protocol/controllerSchedule.h"
#include "protocol/joints.h"

#include <string>
#include <vector>

namespace linkcheck {

constexpr int defaultSpanDegrees = 10;
constexpr int largestSpanDegrees = 45;

struct Options {
    std::string device;
    protocol::Joints around{};
    int span = defaultSpanDegrees;
    double speed = protocol::defaultSpeedDegPerS;
    bool yes = false;
    bool beyondGiven = false;
    int beyondJoint = 0;
    int beyondValue = 0;
};

struct ParsedOptions {
    enum class Outcome { run, help, error };
    Outcome outcome;
    Options options;
    std::string error; // Outcome::error: the line to print
};

ParsedOptions parseOptions(const std::vector<std::string>& arguments);

std::string usage();

} // namespace linkcheck
