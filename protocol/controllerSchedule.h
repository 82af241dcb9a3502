#pragma once

// The arm controller's side of the protocol as a state machine with no clock
// and no line of its own: the caller feeds in the bytes it received with the
// time, sends what due() gives back, and wakes it again at nextWake().
//
// A frame is acknowledged by echoing it as the arm sets off, and answered
// with "done" when the motion ends. Frames that arrive during a motion wait
// in a bounded queue and are answered in order, each once the one before is
// done; a frame that finds the queue full is dropped unanswered.
#include "eventRing.h"
#include "frame.h"
#include "frameReader.h"
#include "jointLimits.h"
#include "motion.h"

#include <stddef.h>
#include <stdint.h>

namespace protocol {

constexpr uint8_t frameQueueCapacity = 8;
// Enough for what one byte received, or one due() of dueCapacity, can
// cause: a caller that takes the events after each loses none. A caller that
// never takes them builds the schedule with PROTOCOL_EVENT_CAPACITY 0.
#ifndef PROTOCOL_EVENT_CAPACITY
#define PROTOCOL_EVENT_CAPACITY 4
#endif
constexpr uint8_t eventQueueCapacity = PROTOCOL_EVENT_CAPACITY;
// Enough for due() to hand out one acknowledgement and one "done".
constexpr size_t dueCapacity = longFrameLength + doneLength;

struct ScheduleSettings {
    uint32_t speedMilliDegPerS;
    JointLimits limits;
    Joints startPose;
    // The caller's step in ms, for a caller that moves in steps and works out
    // each step's pose a step ahead (the firmware: a servo frame). A motion
    // then starts on the first multiple of stepMs at least a step after it
    // was accepted or, waiting, the last one ended (or of steps from where
    // stepsFrom() says): the first step the caller can still carry. It lasts
    // whole steps: its first step is no larger than the others, and "done"
    // leaves as the step that reaches the pose begins. 0: motions start as
    // they are accepted and run by the millisecond.
    uint32_t stepMs = 0;
};

// The speed a controller moves at unless told otherwise.
constexpr uint32_t defaultSpeedDegPerS = 90;

constexpr ScheduleSettings defaultSettings{defaultSpeedDegPerS * 1000, noLimits, restPose};

// What happened, for a log or a display. The bytes are a frame, or the first
// droppedKept bytes of a dropped run.
struct Event {
    enum class Kind : uint8_t {
        frameAccepted, // bytes, joints: the frame as decoded
        bytesDropped,  // bytes, count: a spoilt or partial run
        queueFull,     // bytes, joints: a frame dropped unanswered
        motionStarted, // joints: as the frame asked; reached, stopped: after the limits
        ackSent,       // bytes: the echo
        doneSent,
    };
    Kind kind;
    char bytes[droppedKept];
    uint8_t length;
    uint16_t count;
    Joints joints;
    Joints reached;
    StoppedJoints stopped;
    uint32_t at;
};

class ControllerSchedule {
  public:
    explicit ControllerSchedule(const ScheduleSettings& settings = defaultSettings);

    // Bytes that came from the line at now.
    void receive(const char* bytes, size_t n, uint32_t now);
    // Writes into out what is due to be sent by now (an acknowledgement,
    // "done") and returns its length. What does not fit stays due; dueCapacity
    // always fits the next reply. Also drops a partial frame after silence.
    size_t due(uint32_t now, char* out, size_t capacity);
    // When due() next has something to do; false: only when bytes come.
    bool nextWake(uint32_t now, uint32_t& at) const;
    // With stepMs: one of the caller's steps begins at stepStart, and so
    // every stepMs from it. Told once a step or so, the motions keep to the
    // caller's steps across its clock's wrap (2^32 ms is no whole number of
    // steps). Until told, they are counted from 0: the multiples of stepMs
    // for a clock below 2^31 ms.
    void stepsFrom(uint32_t stepStart) { stepOrigin = stepStart; }

    // The latest motion; before any, a motion of no length at the start pose.
    const Motion& motion() const { return current; }
    // A motion is under way or its "done" is still to be sent.
    bool busy() const { return running; }
    uint8_t queued() const { return queueLength; }

    // The oldest event not yet taken; false when there is none. When events
    // are not taken the oldest are kept and later ones only counted.
    bool takeEvent(Event& event);
    uint16_t eventsLost() const { return lost; }

  private:
    struct QueuedFrame {
        char bytes[longFrameLength];
        uint8_t length;
        Joints joints;
    };

    void accept(const char* frame, uint8_t length, uint32_t now);
    void start(const QueuedFrame& frame, uint32_t at);
    // When a motion accepted at now starts.
    uint32_t firstStep(uint32_t now) const;
    void recordDropped(uint32_t now);
    // Null when the queue is full.
    Event* record(Event::Kind kind, uint32_t at);

    ScheduleSettings settings;
    FrameReader reader;
    QueuedFrame waiting[frameQueueCapacity];
    uint8_t queueHead = 0;
    uint8_t queueLength = 0;
    // The frame of the current motion, echoed when ackDue.
    QueuedFrame active;
    bool ackDue = false;
    bool running = false;
    Motion current;
    uint32_t stepOrigin = 0;
    EventRing<Event, eventQueueCapacity> events;
    uint16_t lost = 0;
};

} // namespace protocol
