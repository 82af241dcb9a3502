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
      active(), current{settings.startPose, settings.startPose, 0, 0}, events() {}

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
        start(taken, now);
        return;
    }
    waiting[(queueHead + queueLength) % frameQueueCapacity] = taken;
    ++queueLength;
}

// The arm sets off as it acknowledges, so "done" leaves as it arrives.
void ControllerSchedule::start(const QueuedFrame& frame, uint32_t at) {
    Joints reached = frame.joints;
    const StoppedJoints stoppedJoints = clampToLimits(reached, settings.limits);
    current.from = current.to;
    current.to = reached;
    current.start = at;
    current.durationMs = motionTimeMs(current.from, reached, settings.speedMilliDegPerS);
    active = frame;
    ackDue = true;
    running = true;
    if (Event* event = record(Event::Kind::motionStarted, at)) {
        event->joints = frame.joints;
        event->reached = reached;
        event->stopped = stoppedJoints;
    }
}

size_t ControllerSchedule::due(uint32_t now, char* out, size_t capacity) {
    if (reader.idle(now) == FrameReader::Result::dropped) {
        recordDropped(now);
    }
    size_t written = 0;
    while (running) {
        if (ackDue) {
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
            // From the moment the last one ended, however late the caller.
            start(next, end);
        }
    }
    return written;
}

bool ControllerSchedule::nextWake(uint32_t now, uint32_t& at) const {
    bool any = false;
    if (running) {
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
    if (eventLength == eventQueueCapacity) {
        if (lost < UINT16_MAX) {
            ++lost;
        }
        return nullptr;
    }
    Event& event = events[(eventHead + eventLength) % eventQueueCapacity];
    ++eventLength;
    event = Event{};
    event.kind = kind;
    event.at = at;
    return &event;
}

bool ControllerSchedule::takeEvent(Event& event) {
    if (eventLength == 0) {
        return false;
    }
    event = events[eventHead];
    eventHead = static_cast<uint8_t>((eventHead + 1) % eventQueueCapacity);
    --eventLength;
    return true;
}

} // namespace protocol
