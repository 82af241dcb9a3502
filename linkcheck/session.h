#pragma once

// The thin part that talks: runs the plan's steps on the serial port and
// records every write and every byte with its time. One thread: writes and
// one-byte reads take turns (Windows serialises them on a port anyway).
#include "runRecord.h"
#include "serialPort.h"

#include <chrono>
#include <functional>
#include <iosfwd>
#include <string>

namespace linkcheck {

class Session {
  public:
    // progress: a line as each step starts.
    Session(SerialPort& port, std::ostream& progress);
    RunRecord run(const Plan& plan);

  private:
    double now() const;
    void send(StepRecord& step, const std::string& bytes, const std::string& frame);
    // Reads until enough(text) holds (then lingerMs more, for anything that
    // follows), until the moment until, when nothing at all has come by
    // silentBy, or when the line closes.
    void listen(StepRecord& step, double until, double silentBy,
                const std::function<bool(const std::string&)>& enough,
                double lingerMs = afterAnswerMs);
    // How long a frame may take to be answered with "done": its motion at
    // --speed with room for a slower controller.
    double doneLimitMs(int change) const;
    StepRecord begin(const char* what);
    void end(StepRecord& step);
    StepRecord oneFrame(const char* what, const std::string& frame, int change);

    SerialPort& port;
    std::ostream& progress;
    std::chrono::steady_clock::time_point started;
    Plan plan;
    bool closed = false;
    bool doneSeen = false;
};

} // namespace linkcheck
