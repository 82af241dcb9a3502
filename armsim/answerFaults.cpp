#include "answerFaults.h"

#include "eventLog.h"
#include "protocol/wrapTime.h"

namespace {

constexpr uint32_t splitDonePauseMs = 100;

} // namespace

namespace {

// The protocol's clock counts whole milliseconds, so the moment a frame came
// is up to one early: an answer held back waits one more, and never leaves
// before its delay has passed.
uint32_t heldBack(int ackDelayMs) {
    return ackDelayMs > 0 ? static_cast<uint32_t>(ackDelayMs) + 1 : 0;
}

} // namespace

AnswerFaults::AnswerFaults(const SimOptions& options)
    : silent(options.silent), noDone(options.noDone), splitDone(options.splitDone),
      delay(heldBack(options.ackDelayMs)), extra(options.extra) {}

void AnswerFaults::acknowledge(const std::string& frame, uint32_t at) {
    if (silent) {
        return;
    }
    if (!extra.empty()) {
        pieces.push_back({at + delay, extra, "extra " + printable(extra)});
    }
    pieces.push_back({at + delay, frame, "ack " + frame});
}

void AnswerFaults::done(const std::string& reply, uint32_t at) {
    if (silent || noDone) {
        return;
    }
    if (splitDone) {
        // "do", a pause longer than the panel's read waits, then "ne".
        const std::size_t half = reply.size() / 2;
        pieces.push_back({at + delay, reply.substr(0, half), ""});
        pieces.push_back({at + delay + splitDonePauseMs, reply.substr(half), reply});
        return;
    }
    pieces.push_back({at + delay, reply, reply});
}

bool AnswerFaults::take(uint32_t now, Piece& piece) {
    if (pieces.empty() || !protocol::timeReached(now, pieces.front().at)) {
        return false;
    }
    piece = pieces.front();
    pieces.pop_front();
    return true;
}

bool AnswerFaults::nextAt(uint32_t& at) const {
    if (pieces.empty()) {
        return false;
    }
    at = pieces.front().at;
    return true;
}
