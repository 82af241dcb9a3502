#pragma once

// What went over the line during one step of the check: each write and each
// byte that came back, with its time in milliseconds from the start of the
// run. The checks judge these records alone, so every verdict can be tried
// on made-up times.
#include <string>
#include <vector>

namespace linkcheck {

struct Sent {
    double at;   // the write began
    double done; // the write returned
    std::string bytes;
    // Set on the write that completes a frame: that frame.
    std::string frame;
};

struct Received {
    double at;
    char byte;
};

struct StepRecord {
    // False: the step never ran (the line closed before it).
    bool ran = false;
    double start = 0;
    double end = 0;
    std::vector<Sent> sent;
    std::vector<Received> received;
    // The line failed (a hang-up) at closedAt; nothing came after.
    bool lineClosed = false;
    double closedAt = 0;

    std::string text() const;
    std::vector<std::string> frames() const;
};

} // namespace linkcheck
