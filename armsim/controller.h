#pragma once

#include "answerFaults.h"
#include "armState.h"
#include "line.h"
#include "options.h"
#include "protocol/controllerSchedule.h"

#include <csignal>
#include <cstdint>

// The simulated arm controller: one thread, one poll loop. The protocol's
// schedule does the controller's work: the loop feeds it the bytes that come
// and the time, and sends what it gives back through the fault options. Each
// motion is published to the arm state, where the view reads it.
class Controller {
  public:
    Controller(const SimOptions& options, Line& line, ArmState& arm);
    // Runs until stop becomes nonzero or the line ends; the exit code.
    int run(const volatile std::sig_atomic_t& stop);

  private:
    bool receive();
    bool answer(uint32_t now);
    bool sendDue(uint32_t now);
    void takeEvents(const char* sent);
    int waitMs(uint32_t now) const;

    SimOptions options;
    Line& line;
    ArmState& arm;
    protocol::ControllerSchedule schedule;
    AnswerFaults faults;
    int framesSeen = 0;
    bool hungUp = false;
};

// The schedule's settings from the command line's.
protocol::ScheduleSettings scheduleSettings(const SimOptions& options);
