#pragma once

#include "options.h"

#include <cstdint>
#include <deque>
#include <string>

// The fault options around the protocol's answers: what the simulator puts
// on the line, and when, for each acknowledgement and "done" the schedule
// gives. Pieces leave in order, each no earlier than its moment, so a held-
// back piece holds back the ones after it. Times are the protocol's
// milliseconds, handed in.
class AnswerFaults {
  public:
    // Bytes to send at a moment, and the log line that says so ("": none).
    struct Piece {
        uint32_t at;
        std::string bytes;
        std::string logText;
    };

    explicit AnswerFaults(const SimOptions& options);

    // The schedule sent this acknowledgement (the echoed frame) or "done" at
    // `at`.
    void acknowledge(const std::string& frame, uint32_t at);
    void done(const std::string& reply, uint32_t at);

    // The first piece when it is due by now; false when none is.
    bool take(uint32_t now, Piece& piece);
    // When the first piece is due; false when there is none.
    bool nextAt(uint32_t& at) const;

    // How far --ack-delay holds back the answers, and with them the arm.
    uint32_t delayMs() const { return delay; }

  private:
    bool silent;
    bool noDone;
    bool splitDone;
    uint32_t delay;
    std::string extra;
    std::deque<Piece> pieces;
};
