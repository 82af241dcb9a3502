#pragma once

// Cuts the incoming byte stream into command frames. Frames carry no
// terminator: the length follows from the first digit. A non-digit spoils the
// frame in progress and everything after it until the line has been silent
// for resyncSilenceMs; a partial frame is dropped after that silence too.
// Silence is where the stream resynchronises.
#include "frame.h"

#include <stddef.h>
#include <stdint.h>

namespace protocol {

constexpr uint32_t resyncSilenceMs = 20;
// How much of a dropped run is kept for the log; the count says how long it
// was.
constexpr uint8_t droppedKept = 32;

class FrameReader {
  public:
    enum class Result : uint8_t { none, frame, dropped };

    // Takes one byte that came at now. A silence that already passed first
    // drops what was left hanging (Result::dropped; the byte then starts
    // afresh), so a late caller needs no idle() before it.
    Result feed(char byte, uint32_t now);
    // Drops what is left hanging once the line has been silent long enough.
    Result idle(uint32_t now);
    // When idle() next has something to drop; false: never, as things are.
    bool silenceDeadline(uint32_t& at) const;

    // After Result::frame: the frame, valid until the next call.
    const char* frame() const { return complete; }
    uint8_t frameSize() const { return completeLength; }
    // After Result::dropped: its first bytes and how many there were, valid
    // until the next drop.
    const char* droppedBytes() const { return dropped; }
    uint8_t droppedKeptSize() const { return droppedLength; }
    uint16_t droppedCount() const { return droppedTotal; }

  private:
    // The bytes since the last frame or silence: a frame in progress, or a
    // spoilt run.
    char run[droppedKept] = {};
    uint8_t runLength = 0;
    uint16_t runTotal = 0;
    bool discarding = false;
    uint32_t lastByte = 0;
    char complete[longFrameLength] = {};
    uint8_t completeLength = 0;
    char dropped[droppedKept] = {};
    uint8_t droppedLength = 0;
    uint16_t droppedTotal = 0;
};

} // namespace protocol
