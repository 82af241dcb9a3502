#pragma once

// A controller on made-up times, for the link check's verdicts: it takes
// the check's steps as tallomir-linkcheck sends them and answers as its
// behaviour says, and the result is the record the program would have made.
// A good controller echoes each frame at once, moves every joint together
// from where the last motion ended at its speed (at least 100 ms), says
// "done" at the end, and lets frames that come during a motion wait.
#include "checks.h"
#include "plan.h"
#include "runRecord.h"

#include <algorithm>
#include <string>

struct Behaviour {
    double speed = 90;                // degrees per second
    double echoDelayMs = 0.4;         // from the frame's last byte
    std::string wrongEcho;            // sent instead of the echo, when set
    bool echo = true;                 // false: no echo at all
    bool doneFirst = false;           // "done" at once, then the echo, nothing after
    bool done = true;                 // false: never "done"
    double splitDoneMs = 0;           // "do", then "ne" this much later
    int doneTimes = 1;                // "done"s per frame
    std::string extraBefore;          // bytes before each echo
    std::string chatter;              // sent unasked in the quiet period
    int hangupAtFrame = 0;            // the line closes as this frame (counted from 1) arrives
    int hangupAtWrite = 0;            // or as this write does, a frame or not (from 1)
    bool silent = false;              // never answers
    bool dropsSplitFrames = false;    // a frame written in two pieces is lost
    bool dropsQueuedFrames = false;   // frames that come during a motion are lost
    bool forgetsAfterGarbage = false; // the frame after garbage is lost
    double byteMs = 0;                // each byte's time on the line, one after another
};

class MadeUpController {
  public:
    MadeUpController(const linkcheck::Plan& plan, Behaviour behaviour)
        : plan(plan), b(behaviour), at(plan.around) {}

    linkcheck::RunRecord run() {
        linkcheck::RunRecord record;
        record.plan = plan;
        record.startup.push_back(oneFrame(plan.around));
        for (const std::string& frame : plan.singles) {
            record.singles.push_back(oneFrame(frame));
        }
        record.queued = queued();
        record.garbage = garbageThenFrame();
        record.pause.push_back(pausedFrame());
        record.quiet = quiet();
        if (!plan.beyond.empty()) {
            linkcheck::StepRecord step = begin();
            if (step.ran) {
                take(step, now, plan.beyond, plan.beyond);
                take(step, settle(step), plan.around, plan.around);
                finish(step);
            }
            record.beyond = step;
        }
        return record;
    }

  private:
    linkcheck::StepRecord begin() {
        linkcheck::StepRecord step;
        step.ran = !closed;
        step.start = now;
        return step;
    }

    void finish(linkcheck::StepRecord& step) {
        step.end = settle(step) + linkcheck::afterAnswerMs;
        now = step.end;
    }

    // When the last answer so far has gone out.
    double settle(const linkcheck::StepRecord& step) const {
        double last = now;
        for (const auto& r : step.received) {
            last = std::max(last, r.at);
        }
        return std::max(last, busyUntil);
    }

    void bytes(linkcheck::StepRecord& step, double time, const std::string& text) {
        for (char c : text) {
            time = std::max(time, lineFreeAt);
            step.received.push_back({time, c});
            lineFreeAt = time + b.byteMs;
        }
    }

    // The frame's last byte arrives at time; its answers go into step.
    void take(linkcheck::StepRecord& step, double time, const std::string& text,
              const std::string& frame) {
        if (closed) {
            return;
        }
        step.sent.push_back({time, time, text, frame});
        const bool hangsUp = ++writesTaken == b.hangupAtWrite ||
                             (!frame.empty() && ++framesTaken == b.hangupAtFrame);
        if (hangsUp) {
            closed = true;
            step.lineClosed = true;
            step.closedAt = time;
            return;
        }
        if (frame.empty()) {
            return;
        }
        if (b.silent || lose) {
            lose = false;
            return;
        }
        const double start = std::max(time + b.echoDelayMs, busyUntil);
        const int change = linkcheck::largestChange(at, frame);
        const double motion = std::max(100.0, change * 1000.0 / b.speed);
        at = frame;
        busyUntil = start + motion;
        if (b.doneFirst) {
            bytes(step, start, "done");
            bytes(step, start + 0.5, frame);
            return;
        }
        bytes(step, start, b.extraBefore);
        if (!b.wrongEcho.empty()) {
            bytes(step, start, b.wrongEcho);
        } else if (b.echo) {
            bytes(step, start, frame);
        }
        if (!b.done) {
            return;
        }
        for (int i = 0; i < b.doneTimes; ++i) {
            const double end = busyUntil + i * 5.0;
            if (b.splitDoneMs > 0) {
                bytes(step, end, "do");
                bytes(step, end + b.splitDoneMs, "ne");
            } else {
                bytes(step, end, "done");
            }
        }
    }

    linkcheck::StepRecord oneFrame(const std::string& frame) {
        linkcheck::StepRecord step = begin();
        if (step.ran) {
            take(step, now, frame, frame);
            finish(step);
        }
        return step;
    }

    linkcheck::StepRecord queued() {
        linkcheck::StepRecord step = begin();
        if (!step.ran) {
            return step;
        }
        take(step, now, plan.queued[0], plan.queued[0]);
        // The others come while the first moves: just after its echo.
        const double moving = (step.received.empty() ? now : step.received.front().at) + 1;
        for (std::size_t i = 1; i < plan.queued.size(); ++i) {
            lose = b.dropsQueuedFrames;
            take(step, moving + i, plan.queued[i], plan.queued[i]);
        }
        finish(step);
        return step;
    }

    linkcheck::StepRecord garbageThenFrame() {
        linkcheck::StepRecord step = begin();
        if (!step.ran) {
            return step;
        }
        take(step, now, linkcheck::garbage, "");
        lose = b.forgetsAfterGarbage;
        take(step, now + linkcheck::garbageSilenceMs, plan.plus, plan.plus);
        finish(step);
        return step;
    }

    linkcheck::StepRecord pausedFrame() {
        linkcheck::StepRecord step = begin();
        if (!step.ran) {
            return step;
        }
        const std::string& frame = plan.around;
        take(step, now, frame.substr(0, linkcheck::pauseCutAt), "");
        lose = b.dropsSplitFrames;
        take(step, now + linkcheck::pauseInsideFrameMs, frame.substr(linkcheck::pauseCutAt), frame);
        finish(step);
        return step;
    }

    linkcheck::StepRecord quiet() {
        linkcheck::StepRecord step = begin();
        if (step.ran) {
            bytes(step, now + 700, b.chatter);
            step.end = now + linkcheck::quietPeriodMs;
            now = step.end;
        }
        return step;
    }

    linkcheck::Plan plan;
    Behaviour b;
    std::string at;
    double now = 0;
    double busyUntil = 0;
    double lineFreeAt = 0;
    bool closed = false;
    bool lose = false;
    int framesTaken = 0;
    int writesTaken = 0;
};
