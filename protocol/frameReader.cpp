#include "frameReader.h"

#include "wrapTime.h"

namespace protocol {

FrameReader::Result FrameReader::feed(char byte, uint32_t now) {
    // The caller may come late: a silence that already passed still splits.
    const Result result = idle(now);
    completeLength = 0;
    lastByte = now;
    if (byte < '0' || byte > '9') {
        // The frame in progress is spoilt, and so is whatever follows it
        // until the sender falls silent.
        discarding = true;
    }
    if (runLength < droppedKept) {
        run[runLength++] = byte;
    }
    if (runTotal < UINT16_MAX) {
        ++runTotal;
    }
    if (!discarding && runTotal == frameLength(run[0])) {
        for (uint8_t i = 0; i < runLength; ++i) {
            complete[i] = run[i];
        }
        completeLength = runLength;
        runLength = 0;
        runTotal = 0;
        return Result::frame;
    }
    return result;
}

FrameReader::Result FrameReader::idle(uint32_t now) {
    uint32_t at = 0;
    if (!silenceDeadline(at) || !timeReached(now, at)) {
        return Result::none;
    }
    for (uint8_t i = 0; i < runLength; ++i) {
        dropped[i] = run[i];
    }
    droppedLength = runLength;
    droppedTotal = runTotal;
    runLength = 0;
    runTotal = 0;
    discarding = false;
    return Result::dropped;
}

bool FrameReader::silenceDeadline(uint32_t& at) const {
    if (runTotal == 0) {
        return false;
    }
    at = lastByte + resyncSilenceMs;
    return true;
}

} // namespace protocol
