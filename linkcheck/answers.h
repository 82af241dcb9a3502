#pragma once

// How the controller answered each frame of a step: its echo, its "done"
// and whatever else came, read from the received bytes in order. The ideal
// stream is each frame's echo followed by "done", frame after frame.
#include "record.h"

#include <string>
#include <vector>

namespace linkcheck {

struct FrameAnswer {
    enum class Echo { exact, missing, wrong };
    std::string frame;
    double sentAt = 0; // the frame's last write returned
    Echo echo = Echo::missing;
    std::string instead;         // Echo::wrong: what came in its place
    double echoAt = 0;           // the echo's first byte (or what came instead)
    std::string before;          // other bytes before the echo
    bool doneBeforeEcho = false; // a "done" came before the echo
    int doneCount = 0;           // "done"s after the echo, before the next frame's
    double doneAt = 0;           // the first "done": its first byte
    double doneEndAt = 0;        // and its last
    double doneGapMs = 0;        // the longest pause between its bytes
    std::string extra;           // other bytes after the echo
};

std::vector<FrameAnswer> readAnswers(const StepRecord& record);

// Shown in a message: control bytes and non-ASCII as \xHH, at most 24 bytes.
std::string shownBytes(const std::string& bytes);

} // namespace linkcheck
