// The controller's schedule with made-up times: a loop that wakes exactly
// when the schedule asks, and bytes that come at chosen moments.
#include "protocol/controllerSchedule.h"
#include "protocol/wrapTime.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using protocol::ControllerSchedule;
using protocol::Event;

// Bytes that come at a moment, in ms from the start of the run.
struct Arrival {
    uint32_t ms;
    std::string bytes;
};

// What went out ("T:bytes", T in ms from the start) and what the events said.
struct Transcript {
    std::string sent;
    std::string events;
};

// Builds the string from the pointer and the length, so the event's bytes need no terminating null
// and may hold any byte.
std::string bytesOf(const Event& event) {
    return std::string(event.bytes, event.length);
}

// Drains every event the schedule holds, one line each. Times are made relative to the run's start
// by unsigned subtraction, so a run that began just before the 32-bit clock wraps still prints
// small times. For example, start 0xFFFFFFF0 and event.at 0x10 print as 32.
void takeEvents(ControllerSchedule& schedule, uint32_t start, Transcript& transcript) {
    Event event;
    while (schedule.takeEvent(event)) {
        std::string line = std::to_string(event.at - start) + ":";
        switch (event.kind) {
        case Event::Kind::frameAccepted:
            line += "frame " + bytesOf(event);
            break;
        case Event::Kind::bytesDropped:
            line += "dropped " + bytesOf(event) + " of " + std::to_string(event.count);
            break;
        case Event::Kind::queueFull:
            line += "queue full " + bytesOf(event);
            break;
        case Event::Kind::motionStarted:
            line += "motion to";
            // Prints each value of the pose the motion will reach. A nonzero stopped field is
            // added after the pose, as in the limits test below.
            for (int16_t value : event.reached.value) {
                line += " " + std::to_string(value);
            }
            if (event.stopped != 0) {
                line += " stopped " + std::to_string(event.stopped);
            }
            break;
        case Event::Kind::ackSent:
            line += "ack " + bytesOf(event);
            break;
        case Event::Kind::doneSent:
            line += "done";
            break;
        }
        // Every entry ends in ';', so a test can search for a whole entry, or find where one
        // begins by looking back for the ';'.
        transcript.events += line + ";";
    }
}

// The schedule as a loop runs it: woken at nextWake() and at each arrival,
// sending what due() gives, up to `until` ms from the start.
Transcript run(ControllerSchedule& schedule, const std::vector<Arrival>& arrivals,
               uint32_t start = 0, uint32_t until = 60000) {
    Transcript transcript;
    uint32_t now = start;
    // Runs after every wake and every arrival. It records output only when due() gives some, then
    // drains the events. That way each event lands in the transcript after the bytes sent at the
    // same moment.
    auto sendDue = [&] {
        char out[protocol::dueCapacity];
        const size_t n = schedule.due(now, out, sizeof out);
        if (n > 0) {
            transcript.sent += std::to_string(now - start) + ":" + std::string(out, n) + " ";
        }
        takeEvents(schedule, start, transcript);
    };
    size_t next = 0;
    // Each turn jumps the made-up clock to whichever comes first: the next arrival or the wake the
    // schedule asked for. Comparing in offsets from start (wake - start) keeps the order right
    // when the clock wraps mid-run.
    while (true) {
        uint32_t wake = 0;
        const bool waiting = schedule.nextWake(now, wake);
        const bool arrivalFirst =
            next < arrivals.size() && (!waiting || arrivals[next].ms <= wake - start);
        if (arrivalFirst) {
            now = start + arrivals[next].ms;
            schedule.receive(arrivals[next].bytes.data(), arrivals[next].bytes.size(), now);
            ++next;
        } else if (waiting && wake - start <= until) {
            // Each wake the schedule gives must satisfy timeReached against the current time, so
            // the loop never moves its clock backwards.
            EXPECT_TRUE(protocol::timeReached(wake, now)) << "woken for the past";
            now = wake;
        } else {
            break;
        }
        sendDue();
    }
    return transcript;
}

// Starts from the default settings and changes only the speed. The default 90000 milli-degrees a
// second is 90 degrees a second.
protocol::ScheduleSettings settings(uint32_t speed = 90000) {
    protocol::ScheduleSettings chosen = protocol::defaultSettings;
    chosen.speedMilliDegPerS = speed;
    return chosen;
}

TEST(ControllerSchedule, AnswersAsTheTableSays) {
    struct Case {
        const char* name;
        std::vector<Arrival> arrivals;
        std::string sent;
    };
    // Worked numbers for the table: 97 degrees at 90 a second is 1077.8 ms, shown as 1078. The
    // queued third frame turns the shoulder 90 degrees from zero, which takes 1000 ms, so its done
    // comes at 2156 + 1000 = 3156. The spoilt frame's silence ends at 20, the pole at 10 restarts
    // it, and only the pole at 30 comes after 20 ms of quiet.
    const std::string pole = "360097090160";
    const std::string zero = "360000000160";
    const std::vector<Case> cases{
        // 97 degrees of the shoulder at 90 a second.
        {"acknowledged at once, done at the motion's end",
         {{0, pole}},
         "0:" + pole + " 1078:done "},
        {"no change: the shortest motion", {{0, zero}}, "0:" + zero + " 100:done "},
        {"frames during a motion answered in order",
         {{0, pole}, {30, zero + "405090005160"}},
         "0:" + pole + " 1078:done" + zero + " 2156:done405090005160 3156:done "},
        {"after done the next frame is acknowledged when it comes",
         {{0, zero}, {500, pole}},
         "0:" + zero + " 100:done 500:" + pole + " 1578:done "},
        {"a frame split by a pause shorter than the silence",
         {{0, "36009"}, {19, "7090160"}},
         "19:" + pole + " 1097:done "},
        {"a pause as long as the silence drops both halves", {{0, "36009"}, {20, "7090160"}}, ""},
        {"a spoilt frame is never answered; the next one after silence is",
         {{0, "36x097090160"}, {10, pole}, {30, pole}},
         "30:" + pole + " 1108:done "},
        {"the 13-digit frame", {{0, "1359000000160"}}, "0:1359000000160 11100:done "},
    };
    // Runs every case from 0, from 16 ms before the 32-bit wrap and from 1024 ms before it. The
    // motions therefore cross the wrap at different points and the expected times must not change.
    for (uint32_t start : {0u, 0xFFFFFFF0u, 0xFFFFFC00u}) {
        for (const Case& c : cases) {
            ControllerSchedule schedule(settings());
            EXPECT_EQ(run(schedule, c.arrivals, start).sent, c.sent) << c.name << " from " << start;
        }
    }
}

TEST(ControllerSchedule, InStepsAMotionStartsWithTheFirstStepItCanCarryAndLastsWholeSteps) {
    // 20 ms steps, worked out a step ahead (the firmware's servo frames): a
    // motion starts on the first multiple of 20 at least 20 ms on, and "done"
    // leaves as the step that reaches the pose begins. The echo stays at once.
    struct Case {
        const char* name;
        std::vector<Arrival> arrivals;
        std::string sent;
        std::string motions; // "start:motion to ..." of each motion
    };
    // Worked through the cases: a frame at 0 starts its motion at 20 and is done at 20 + 1080 =
    // 1100. Arrivals at 1, 19 and 20 all need a step at least 20 ms on, and the first such
    // multiple of 20 is 40. The shortest motion at 7 starts at 40 and lasts five steps, 100 ms, so
    // it ends at 140.
    const std::string pole = "360097090160"; // 1078 ms: 54 steps, 1080 ms
    const std::string zero = "360000000160";
    const std::vector<Case> cases{
        {"on a step", {{0, pole}}, "0:" + pole + " 1100:done ", "20"},
        {"just after one", {{1, pole}}, "1:" + pole + " 1120:done ", "40"},
        {"just before the next", {{19, pole}}, "19:" + pole + " 1120:done ", "40"},
        {"the next", {{20, pole}}, "20:" + pole + " 1120:done ", "40"},
        {"the shortest motion is whole steps too", {{7, zero}}, "7:" + zero + " 140:done ", "40"},
        {"a waiting frame sets off a step after the last is done",
         {{3, pole}, {50, zero}},
         "3:" + pole + " 1120:done" + zero + " 2220:done ",
         "40 1140"},
    };
    for (const Case& c : cases) {
        protocol::ScheduleSettings chosen = settings();
        // Setting a step length turns on stepped timing. With the default settings the first
        // test's motions start at the acknowledgement itself.
        chosen.stepMs = 20;
        ControllerSchedule schedule(chosen);
        const Transcript got = run(schedule, c.arrivals);
        EXPECT_EQ(got.sent, c.sent) << c.name;
        std::string motions;
        // For each motion-start entry, looks back to the ';' before it and keeps the time prefix.
        // The result is the space-separated list of the ms at which each motion began.
        for (size_t at = got.events.find(":motion to"); at != std::string::npos;
             at = got.events.find(":motion to", at + 1)) {
            const size_t from = got.events.rfind(';', at);
            motions += (motions.empty() ? "" : " ") +
                       got.events.substr(from == std::string::npos ? 0 : from + 1,
                                         at - (from == std::string::npos ? 0 : from + 1));
        }
        EXPECT_EQ(motions, c.motions) << c.name << ": " << got.events;
    }
}

TEST(ControllerSchedule, InStepsMotionsKeepToTheCallersStepsAcrossItsClocksWrap) {
    // A millisecond clock wraps at 2^32, 16 ms past a multiple of 20: the
    // caller's 20 ms steps, on multiples of 20 before the wrap, fall 4 ms
    // past them after it. Told where a step begins, motions keep to them.
    struct Case {
        const char* name;
        uint32_t stepStart; // one of the caller's steps
        uint32_t arrival;
        uint32_t start; // the motion's first step
    };
    const std::string pole = "360097090160"; // 54 steps
    // Worked numbers: in the first case steps fall at 0xFFFFFF00 plus multiples of 20, and the
    // arrival is 5 ms past one. The first step at least 20 ms after the arrival is therefore 40 ms
    // past 0xFFFFFF00. In the crossing case the steps run 2^32-16, then 4, then 24, and the
    // arrival plus 20 lands at 14, so the motion starts at 24. 20 * 4320000 ms is one day.
    const Case cases[] = {
        {"before the wrap", 0xFFFFFF00u, 0xFFFFFF05u, 0xFFFFFF28u},
        {"a step that crosses it", 0xFFFFFFF0u, 0xFFFFFFFAu, 24},
        {"just after it", 4, 5, 44},
        {"a day after it", 4 + 20 * 4320000u, 4 + 20 * 4320000u + 19, 4 + 20 * 4320002u},
        {"the step told still ahead", 4 + 20 * 50u, 5, 44},
        {"ahead, across the wrap", 24, 0xFFFFFFFAu, 24},
    };
    for (const Case& c : cases) {
        protocol::ScheduleSettings chosen = settings();
        chosen.stepMs = 20;
        ControllerSchedule schedule(chosen);
        // Tells the schedule where one of the caller's steps begins. It can be behind or ahead of
        // the arrival, and on either side of the wrap; only its place modulo the step length
        // matters to the expected starts.
        schedule.stepsFrom(c.stepStart);
        schedule.receive(pole.data(), pole.size(), c.arrival);
        EXPECT_EQ(schedule.motion().start, c.start) << c.name;
        EXPECT_EQ(schedule.motion().durationMs, 54u * 20) << c.name;
        // "done" as the step that reaches the pose begins, not a step early.
        char out[protocol::dueCapacity];
        const uint32_t end = c.start + 54 * 20;
        // The echo is due at the arrival itself, even though the motion waits for a step.
        EXPECT_EQ(std::string(out, schedule.due(c.arrival, out, sizeof out)), pole) << c.name;
        EXPECT_EQ(schedule.due(end - 1, out, sizeof out), 0u) << c.name;
        EXPECT_EQ(std::string(out, schedule.due(end, out, sizeof out)), "done") << c.name;
    }
}

TEST(ControllerSchedule, EventsTellWhatWasReceivedDroppedAndSent) {
    ControllerSchedule schedule(settings());
    // The two fragments sit 5 ms apart, so the silence counts from the last byte at 5 and they are
    // dropped together at 25 as one run of 5 bytes. The pole at 40 then logs frame, motion and ack
    // in that order, and its done comes at 40 + 1078.
    const Transcript got = run(schedule, {{0, "36x0"}, {5, "9"}, {40, "360097090160"}});
    EXPECT_EQ(got.events, "25:dropped 36x09 of 5;"
                          "40:frame 360097090160;40:motion to 0 97 90 160;40:ack 360097090160;"
                          "1118:done;");
    EXPECT_EQ(got.sent, "40:360097090160 1118:done ");
}

TEST(ControllerSchedule, APartialFrameIsDroppedAfterSilenceWithItsBytes) {
    ControllerSchedule schedule(settings());
    uint32_t at = 0;
    schedule.receive("3600", 4, 1000);
    // A partial frame alone makes the schedule ask to be woken when its silence ends, so a loop
    // that only wakes on request still drops it.
    ASSERT_TRUE(schedule.nextWake(1000, at));
    EXPECT_EQ(at, 1000 + protocol::resyncSilenceMs);
    char out[protocol::dueCapacity];
    EXPECT_EQ(schedule.due(1019, out, sizeof out), 0u);
    Event event;
    EXPECT_FALSE(schedule.takeEvent(event)) << "still within the silence";
    EXPECT_EQ(schedule.due(1020, out, sizeof out), 0u);
    ASSERT_TRUE(schedule.takeEvent(event));
    EXPECT_EQ(event.kind, Event::Kind::bytesDropped);
    EXPECT_EQ(bytesOf(event), "3600");
    EXPECT_EQ(event.count, 4);
    // Once the bytes are dropped nothing is pending, and nextWake returns false.
    EXPECT_FALSE(schedule.nextWake(1020, at)) << "nothing left to wake for";
}

TEST(ControllerSchedule, AFullQueueDropsTheFrameUnansweredAndSaysSo) {
    ControllerSchedule schedule(settings());
    // One frame under way, the queue filled behind it, and two more.
    std::vector<Arrival> arrivals{{0, "360090000160"}};
    std::string expected = "0:360090000160 ";
    // Builds capacity + 2 frames, all arriving at 10 while the first motion runs. The shoulder
    // alternates between 0 and 90, so each motion is a 90-degree turn taking 1000 ms. Only the
    // first `frameQueueCapacity` fit. Each is answered with the done of the motion before it
    // followed by its own echo. The last two are only logged as full.
    for (int i = 1; i <= protocol::frameQueueCapacity + 2; ++i) {
        char frame[16];
        // Twelve digits plus the terminating null fit the 16-byte buffer. The first group counts
        // up from 361, so each frame's bytes differ.
        std::snprintf(frame, sizeof frame, "%03d%03d000160", 360 + i, i % 2 ? 0 : 90);
        arrivals.push_back({10, frame});
        if (i <= protocol::frameQueueCapacity) {
            // Each motion is 90 degrees of the shoulder: 1000 ms.
            expected += std::to_string(i * 1000) + ":done" + frame + " ";
        }
    }
    expected += std::to_string((protocol::frameQueueCapacity + 1) * 1000) + ":done ";
    const Transcript got = run(schedule, arrivals);
    EXPECT_EQ(got.sent, expected);
    // The two frames sought are numbered 369 and 370, so this check matches the frames past the
    // queue only when frameQueueCapacity is 8.
    EXPECT_NE(got.events.find("10:queue full 369000000160;10:queue full 370090000160;"),
              std::string::npos)
        << got.events;
    EXPECT_EQ(schedule.eventsLost(), 0) << "the loop takes the events as they come";
}

TEST(ControllerSchedule, LimitsStopTheMotionButTheEchoIsTheFrame) {
    protocol::ScheduleSettings chosen = settings();
    chosen.limits.set[protocol::shoulder] = true;
    chosen.limits.range[protocol::shoulder] = {0, 120};
    chosen.limits.set[protocol::gripper] = true;
    chosen.limits.range[protocol::gripper] = {90, 180};
    ControllerSchedule schedule(chosen);
    // Shoulder 0 -> 120 (not 150) leads: 1333 ms.
    const Transcript got = run(schedule, {{0, "360150090050"}});
    EXPECT_EQ(got.sent, "0:360150090050 1333:done ");
    EXPECT_EQ(got.events, "0:frame 360150090050;0:motion to 0 120 90 90 stopped 10;"
                          "0:ack 360150090050;1333:done;");
    EXPECT_EQ(schedule.motion().to.value[protocol::shoulder], 120);
}

TEST(ControllerSchedule, TheMotionRunsFromTheAcknowledgementToDone) {
    for (uint32_t start : {5000u, 0xFFFFFFF0u}) {
        // 300000 milli-degrees a second is 300 degrees a second, so 150 degrees takes 500 ms.
        ControllerSchedule schedule(settings(300000)); // shoulder 0 -> 150: 500 ms
        EXPECT_FALSE(protocol::moving(schedule.motion(), start));
        // Before any frame the pose has the gripper at 160 degrees, returned in milli-degrees.
        EXPECT_EQ(protocol::milliDegreesAt(schedule.motion(), protocol::gripper, start), 160000);
        schedule.receive("360150075160", 12, start);
        const protocol::Motion& motion = schedule.motion();
        EXPECT_EQ(motion.start, start);
        EXPECT_EQ(motion.durationMs, 500u);
        EXPECT_TRUE(protocol::moving(motion, start + 250));
        // Halfway through, each joint is halfway along its path. The shoulder goes 0 to 150 and so
        // reads 75000; the elbow goes 0 to 75 and so reads 37500.
        EXPECT_EQ(protocol::milliDegreesAt(motion, protocol::shoulder, start + 250), 75000);
        EXPECT_EQ(protocol::milliDegreesAt(motion, protocol::elbow, start + 250), 37500);
        char out[protocol::dueCapacity];
        // The acknowledgement is still given whole when the caller first asks for it late. The
        // done at 500 is kept separate and is not sent early.
        EXPECT_EQ(schedule.due(start + 499, out, sizeof out), 12u) << "the acknowledgement";
        EXPECT_EQ(schedule.due(start + 499, out, sizeof out), 0u) << "not yet done";
        EXPECT_EQ(schedule.due(start + 500, out, sizeof out), 4u);
        EXPECT_FALSE(protocol::moving(motion, start + 500)) << "at rest when done goes";
        EXPECT_EQ(protocol::milliDegreesAt(motion, protocol::shoulder, start + 500), 150000);
    }
}

TEST(ControllerSchedule, ALateCallerGetsEverythingDueInOrderAndTheNextMotionKeepsItsTime) {
    ControllerSchedule schedule(settings());
    schedule.receive("360045000160", 12, 0);  // shoulder 0 -> 45: 500 ms
    schedule.receive("360090000160", 12, 10); // 45 -> 90: 500 ms more
    char out[64];
    // Woken only at 700: ack, done, the next ack; its motion set off at 500
    // from where the first arrived.
    const size_t n = schedule.due(700, out, sizeof out);
    EXPECT_EQ(std::string(out, n), "360045000160done360090000160");
    EXPECT_EQ(schedule.motion().start, 500u);
    EXPECT_EQ(schedule.motion().from.value[protocol::shoulder], 45);
    EXPECT_EQ(protocol::milliDegreesAt(schedule.motion(), protocol::shoulder, 750), 67500);
    uint32_t at = 0;
    ASSERT_TRUE(schedule.nextWake(700, at));
    EXPECT_EQ(at, 1000u);
    EXPECT_EQ(schedule.due(999, out, sizeof out), 0u);
    EXPECT_EQ(std::string(out, schedule.due(1000, out, sizeof out)), "done");
}

TEST(ControllerSchedule, WhatDoesNotFitStaysDue) {
    ControllerSchedule schedule(settings());
    schedule.receive("1359000000160", 13, 0);
    char out[protocol::dueCapacity];
    // A 12-byte buffer cannot hold the 13-byte echo, so nothing is sent, and nextWake then asks
    // for the present time because output is still waiting.
    EXPECT_EQ(schedule.due(0, out, 12), 0u) << "a frame is never sent in part";
    uint32_t at = 1;
    ASSERT_TRUE(schedule.nextWake(0, at));
    EXPECT_EQ(at, 0u);
    EXPECT_EQ(std::string(out, schedule.due(0, out, 13)), "1359000000160");
    // The 4-byte "done" needs a buffer of at least 4 and likewise waits for one.
    EXPECT_EQ(schedule.due(20000, out, 3), 0u);
    EXPECT_EQ(std::string(out, schedule.due(20000, out, 4)), "done");
}

TEST(ControllerSchedule, EventsNotTakenAreCountedNotOverwritten) {
    ControllerSchedule schedule(settings());
    // The first frame: taken, and its motion started; each next one: taken.
    for (int i = 0; i < protocol::eventQueueCapacity - 1; ++i) {
        schedule.receive("360000000160", 12, 0);
    }
    EXPECT_EQ(schedule.eventsLost(), 0);
    schedule.receive("360000000160", 12, 0);
    EXPECT_EQ(schedule.eventsLost(), 1);
    // The frame whose event was lost still joins the frame queue, so queued() counts it.
    EXPECT_EQ(schedule.queued(), protocol::eventQueueCapacity - 1) << "the frame itself is kept";
    Event event;
    ASSERT_TRUE(schedule.takeEvent(event));
    EXPECT_EQ(event.kind, Event::Kind::frameAccepted) << "the oldest kept";
    ASSERT_TRUE(schedule.takeEvent(event));
    EXPECT_EQ(event.kind, Event::Kind::motionStarted);
}

} // namespace
