#pragma once

// What the check sends, worked out from the options before the line opens:
// every pose lies within --span of --around (the pose beyond a limit only
// when the user asked for it), so it can be shown to the user first.
#include "options.h"

#include <string>
#include <vector>

namespace linkcheck {

// A silence the controller must take as the end of a spoilt frame (the
// protocol's 20 ms, with room), and a pause it must take as none.
constexpr double garbageSilenceMs = 100;
constexpr double pauseInsideFrameMs = 8;
// After the expected answer, the line is watched this much longer for
// anything that follows it.
constexpr double afterAnswerMs = 150;
// How long the line is watched for bytes nobody asked for.
constexpr double quietPeriodMs = 1500;
// The frame that splits is cut here.
constexpr std::size_t pauseCutAt = 6;
// Bytes no frame starts with, nor ends with; then the resynchronising
// silence.
constexpr const char garbage[] = "7x?!";

struct Plan {
    std::string around; // the frame of --around
    std::string plus;   // every joint +span
    std::string minus;  // every joint -span
    // The single frames, one at a time: largest changes span, 2 span, span.
    std::vector<std::string> singles;
    // Sent while the first is moving: a chain whose motions are 2 span each
    // but the first and the last.
    std::vector<std::string> queued;
    std::string beyond; // empty unless --beyond
    int span = 0;
    double speed = 0;
};

Plan makePlan(const Options& options);

// The lines printed before the first frame: what will move, and where.
std::string announce(const Options& options, const Plan& plan);

// The largest joint change between two frames, in degrees.
int largestChange(const std::string& from, const std::string& to);

} // namespace linkcheck
