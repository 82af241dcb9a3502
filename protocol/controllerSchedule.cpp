/*
 * Works out what a controller sends back and when. Bytes go through a FrameReader, and each
 * complete frame is either started at once, queued in a ring buffer, or refused when the queue is
 * full. due, called with the current time, writes the echo of the started frame and, once its
 * motion ends, the done reply; it then starts the next queued frame from that end time. With
 * stepMs set, starts and durations snap to whole steps, and every notable moment becomes an Event
 * read back through takeEvent.
 */
#include "controllerSchedule.h"

#include "wrapTime.h"

namespace protocol {

namespace {

void copyBytes(const char* from, uint8_t n, char* to) {
    for (uint8_t i = 0; i < n; ++i) {
        to[i] = from[i];
    }
}

} // namespace

ControllerSchedule::ControllerSchedule(const ScheduleSettings& settings)
    : settings(settings), waiting(),
      active(), current{settings.startPose, settings.startPose, 0, 0} {}

void ControllerSchedule::receive(const char* bytes, size_t n, uint32_t now) {
    for (size_t i = 0; i < n; ++i) {
        const FrameReader::Result result = reader.feed(bytes[i], now);
        if (result == FrameReader::Result::frame) {
            accept(reader.frame(), reader.frameSize(), now);
        } else if (result == FrameReader::Result::dropped) {
            recordDropped(now);
        }
    }
}

void ControllerSchedule::accept(const char* frame, uint8_t length, uint32_t now) {
    QueuedFrame taken{};
    copyBytes(frame, length, taken.bytes);
    taken.length = length;
    decodeFrame(frame, length, taken.joints);
    // A frame that arrives while frameQueueCapacity frames already wait is recorded as queueFull
    // and dropped; while idle, a frame starts at once.
    const bool full = running && queueLength == frameQueueCapacity;
    if (Event* event = record(full ? Event::Kind::queueFull : Event::Kind::frameAccepted, now)) {
        copyBytes(frame, length, event->bytes);
        event->length = length;
        event->joints = taken.joints;
    }
    if (full) {
        return;
    }
    if (!running) {
        start(taken, firstStep(now));
        return;
    }
    // Ring buffer: the free slot is head plus length, wrapped by the capacity.
    waiting[(queueHead + queueLength) % frameQueueCapacity] = taken;
    ++queueLength;
}

// The arm sets off as it acknowledges, so "done" leaves as it arrives.
void ControllerSchedule::start(const QueuedFrame& frame, uint32_t at) {
    Joints reached = frame.joints;
    // reached is the pose clamped to the limits; the motion runs towards it from where the
    // previous motion was headed.
    const StoppedJoints stoppedJoints = clampToLimits(reached, settings.limits);
    current.from = current.to;
    current.to = reached;
    current.start = at;
    current.durationMs = motionTimeMs(current.from, reached, settings.speedMilliDegPerS);
    if (settings.stepMs > 0) {
        // Rounds the duration up to whole steps: 95 ms with 20 ms steps gives 5 steps, 100 ms.
        const uint32_t steps = (current.durationMs + settings.stepMs - 1) / settings.stepMs;
        current.durationMs = steps * settings.stepMs;
    }
    active = frame;
    ackDue = true;
    running = true;
    if (Event* event = record(Event::Kind::motionStarted, at)) {
        event->joints = frame.joints;
        event->reached = reached;
        event->stopped = stoppedJoints;
    }
}

uint32_t ControllerSchedule::firstStep(uint32_t now) const {
    const uint32_t step = settings.stepMs;
    if (step == 0) {
        return now;
    }
    // Counted from a step of the caller's, the steps keep their phase
    // across the clock's wrap, after 49 days. The difference is signed: the
    // step told may lie ahead of now.
    const uint32_t ahead = now + step;
    const int32_t fromOrigin =
        static_cast<int32_t>(ahead - stepOrigin) % static_cast<int32_t>(step);
    const uint32_t into =
        static_cast<uint32_t>(fromOrigin < 0 ? fromOrigin + int32_t(step) : fromOrigin);
    // Returns the first step boundary, counted from stepOrigin, at least one step after now: with
    // step 10, stepOrigin 3 and now 25, ahead is 35, into is 2 and the result is 43.
    return into == 0 ? ahead : ahead + (step - into);
}

size_t ControllerSchedule::due(uint32_t now, char* out, size_t capacity) {
    // The reader may drop a partial frame on elapsed time alone; that drop is recorded the same
    // way as one seen while receiving.
    if (reader.idle(now) == FrameReader::Result::dropped) {
        recordDropped(now);
    }
    size_t written = 0;
    while (running) {
        if (ackDue) {
            // Without room for the whole echo, the loop stops and ackDue stays set, so the next
            // call writes it.
            if (capacity - written < active.length) {
                break;
            }
            copyBytes(active.bytes, active.length, out + written);
            written += active.length;
            ackDue = false;
            if (Event* event = record(Event::Kind::ackSent, current.start)) {
                copyBytes(active.bytes, active.length, event->bytes);
                event->length = active.length;
            }
            continue;
        }
        const uint32_t end = motionEnd(current);
        // Stops when the motion has not ended yet or the done reply would not fit; both are tried
        // again on the next call.
        if (!timeReached(now, end) || capacity - written < doneLength) {
            break;
        }
        copyBytes(doneReply, doneLength, out + written);
        written += doneLength;
        running = false;
        record(Event::Kind::doneSent, end);
        if (queueLength > 0) {
            const QueuedFrame next = waiting[queueHead];
            queueHead = static_cast<uint8_t>((queueHead + 1) % frameQueueCapacity);
            --queueLength;
            // From the moment the last one ended, however late the caller;
            // in steps, from the first step it can still carry.
            start(next, firstStep(end));
        }
    }
    return written;
}

bool ControllerSchedule::nextWake(uint32_t now, uint32_t& at) const {
    bool any = false;
    if (running) {
        // While the echo is pending, the wake time is now; otherwise it is the motion's end,
        // brought forward to now if that has already passed.
        at = ackDue ? now : motionEnd(current);
        if (timeReached(now, at)) {
            at = now;
        }
        any = true;
    }
    uint32_t silence = 0;
    if (reader.silenceDeadline(silence)) {
        if (timeReached(now, silence)) {
            silence = now;
        }
        at = any ? earlier(now, at, silence) : silence;
        any = true;
    }
    return any;
}

void ControllerSchedule::recordDropped(uint32_t now) {
    if (Event* event = record(Event::Kind::bytesDropped, now)) {
        event->length = reader.droppedKeptSize();
        event->count = reader.droppedCount();
        copyBytes(reader.droppedBytes(), event->length, event->bytes);
    }
}

Event* ControllerSchedule::record(Event::Kind kind, uint32_t at) {
    Event* event = events.push();
    if (event == nullptr) {
        // lost counts events that found the queue full, stopping at UINT16_MAX; nothing is counted
        // when eventQueueCapacity is 0.
        if (eventQueueCapacity > 0 && lost < UINT16_MAX) {
            ++lost;
        }
        return nullptr;
    }
    *event = Event{};
    event->kind = kind;
    event->at = at;
    return event;
}

bool ControllerSchedule::takeEvent(Event& event) {
    return events.pop(event);
}

} // namespace protocol
