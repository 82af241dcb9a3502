/*
 * Drives the check over the serial port in a fixed order: start-up at --around, single frames,
 * frames queued during a motion, garbage then a frame, a frame split by a pause, a quiet line and,
 * if asked for, a pose beyond a limit. Every write and byte is stamped in milliseconds since
 * construction. Once a write or read fails, closed stays set: later sends do nothing, and begin
 * hands back steps marked not run.
 */
#include "session.h"

#include "checks.h"
#include "protocol/frame.h"
#include "protocol/motion.h"

#include <algorithm>
#include <ostream>
#include <thread>

namespace linkcheck {

namespace {

// How long a controller may stay silent after a frame before it counts as
// not answering: a board that resets when the port opens needs about 2 s.
constexpr double startupSilenceMs = 2500;
constexpr double silenceMs = 1500;

// Searches again from one past each match, so overlapping replies are counted too.
std::size_t doneCount(const std::string& text) {
    std::size_t count = 0;
    for (std::size_t at = text.find(protocol::doneReply); at != std::string::npos;
         at = text.find(protocol::doneReply, at + 1)) {
        ++count;
    }
    return count;
}

std::function<bool(const std::string&)> dones(std::size_t wanted) {
    return [wanted](const std::string& text) { return doneCount(text) >= wanted; };
}

} // namespace

Session::Session(SerialPort& port, std::ostream& progress)
    : port(port), progress(progress), started(std::chrono::steady_clock::now()) {}

double Session::now() const {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started)
        .count();
}

void Session::send(StepRecord& step, const std::string& bytes, const std::string& frame) {
    if (closed) {
        return;
    }
    const double at = now();
    port.write(bytes);
    step.sent.push_back({at, now(), bytes, frame});
    if (port.lastWriteFailed()) {
        closed = true;
        step.lineClosed = true;
        step.closedAt = now();
    }
}

void Session::listen(StepRecord& step, double until, double silentBy,
                     const std::function<bool(const std::string&)>& enough, double lingerMs) {
    bool answered = false;
    while (!closed) {
        const double t = now();
        // silentBy ends the wait only while the step has received nothing at all, including bytes
        // from an earlier listen of the same step.
        if (t >= until || (step.received.empty() && t >= silentBy)) {
            break;
        }
        // Once the text satisfies enough, the wait is cut to lingerMs from now, so bytes that
        // follow the answer are still caught; the test is not tried again.
        if (!answered && enough && enough(step.text())) {
            answered = true;
            until = std::min(until, t + lingerMs);
            continue;
        }
        const std::string got = port.read(1);
        if (port.lastReadFailed()) {
            closed = true;
            step.lineClosed = true;
            step.closedAt = now();
            break;
        }
        for (char byte : got) {
            step.received.push_back({now(), byte});
        }
    }
    if (doneCount(step.text()) > 0) {
        doneSeen = true;
    }
}

double Session::doneLimitMs(int change) const {
    // At 40 degrees per second a 20-degree change takes 500 ms, if shortestMotionMs is not larger:
    // the limit is 2000 ms before any "done" and 3500 ms after one.
    const double motion =
        std::max(static_cast<double>(protocol::shortestMotionMs), change * 1000.0 / plan.speed);
    // Until one "done" has come, none may come at all: no need to wait long.
    return doneSeen ? 3 * motion + 2000 : motion + silenceMs;
}

StepRecord Session::begin(const char* what) {
    StepRecord step;
    // After the line has closed, no progress line is printed and ran stays false, so the step
    // shows as never run.
    if (!closed) {
        progress << "  " << what << std::endl;
        step.ran = true;
        step.start = now();
    }
    return step;
}

void Session::end(StepRecord& step) {
    step.end = now();
}

StepRecord Session::oneFrame(const char* what, const std::string& frame, int change) {
    StepRecord step = begin(what);
    if (step.ran) {
        send(step, frame, frame);
        const double t = now();
        listen(step, t + doneLimitMs(change), t + silenceMs, dones(1));
        end(step);
    }
    return step;
}

RunRecord Session::run(const Plan& planned) {
    plan = planned;
    RunRecord run;
    run.plan = plan;

    // Where the arm stands is unknown: allow for the longest motion.
    constexpr int unknownChange = 180;
    // The second attempt goes only if the first got no byte at all and the line is still open.
    for (int attempt = 0; attempt < 2; ++attempt) {
        StepRecord step = begin(attempt == 0 ? "start-up: to --around"
                                             : "start-up: no answer yet, sending it again");
        send(step, plan.around, plan.around);
        const double t = now();
        listen(step, t + doneLimitMs(unknownChange) + startupSilenceMs, t + startupSilenceMs,
               dones(1));
        end(step);
        run.startup.push_back(step);
        if (!step.received.empty() || closed) {
            break;
        }
    }

    // at follows the frame last sent, so each wait is sized to the motion from there.
    std::string at = plan.around;
    for (const std::string& frame : plan.singles) {
        run.singles.push_back(oneFrame("one frame at a time", frame, largestChange(at, frame)));
        at = frame;
    }

    run.queued = begin("frames during a motion");
    if (run.queued.ran) {
        StepRecord& step = run.queued;
        double limit = 0;
        for (const std::string& frame : plan.queued) {
            // The wait for the whole chain is the sum of each frame's own limit, each measured
            // from the frame before it.
            limit += doneLimitMs(largestChange(at, frame));
            at = frame;
        }
        const std::string& first = plan.queued.front();
        send(step, first, first);
        // The next listen, lingering 0, stops the moment the first frame's echo appears, or after
        // silenceMs with no byte; the rest then go back to back.
        double t = now();
        // The others go once the first is moving: after its echo.
        listen(
            step, t + silenceMs, t + silenceMs,
            [&](const std::string& text) { return text.find(first) != std::string::npos; }, 0);
        for (std::size_t i = 1; i < plan.queued.size(); ++i) {
            send(step, plan.queued[i], plan.queued[i]);
        }
        t = now();
        listen(step, t + limit, t + silenceMs, dones(plan.queued.size()));
        end(step);
    }

    run.garbage = begin("garbage, then a frame");
    if (run.garbage.ran) {
        StepRecord& step = run.garbage;
        send(step, garbage, "");
        // until and silentBy are the same, so the line is watched for a full garbageSilenceMs,
        // with no test, before the frame goes.
        listen(step, now() + garbageSilenceMs, now() + garbageSilenceMs, nullptr);
        send(step, plan.plus, plan.plus);
        const double t = now();
        listen(step, t + doneLimitMs(largestChange(at, plan.plus)), t + silenceMs, dones(1));
        end(step);
        at = plan.plus;
    }

    for (int attempt = 0; attempt < 2 && !closed; ++attempt) {
        StepRecord step = begin("a pause inside a frame");
        const std::string& frame = plan.around;
        send(step, frame.substr(0, pauseCutAt), "");
        std::this_thread::sleep_for(
            std::chrono::microseconds(static_cast<long>(pauseInsideFrameMs * 1000)));
        send(step, frame.substr(pauseCutAt), frame);
        const double t = now();
        listen(step, t + doneLimitMs(largestChange(at, frame)), t + silenceMs, dones(1));
        end(step);
        run.pause.push_back(step);
        const bool answered = step.text().find(frame) != std::string::npos;
        // The pause the line really saw, from the return of the first write to the start of the
        // second, can be longer than the 8 ms slept.
        const double pause = step.sent.size() > 1 ? step.sent[1].at - step.sent[0].done : 0;
        if (answered) {
            at = frame;
        }
        // A second try is made only when the frame went unanswered and the pause came out at or
        // above pauseJudgedBelowMs.
        if (answered || pause < pauseJudgedBelowMs) {
            break;
        }
    }
    if (at != plan.around && !closed) {
        // Back to --around before the quiet period.
        oneFrame("back to --around", plan.around, largestChange(at, plan.around));
        at = plan.around;
    }

    run.quiet = begin("a quiet line");
    if (run.quiet.ran) {
        listen(run.quiet, now() + quietPeriodMs, now() + quietPeriodMs, nullptr);
        end(run.quiet);
    }

    if (!plan.beyond.empty()) {
        run.beyond = begin("beyond a limit, then back to --around");
        if (run.beyond.ran) {
            StepRecord& step = run.beyond;
            send(step, plan.beyond, plan.beyond);
            double t = now();
            const int change = largestChange(at, plan.beyond);
            listen(step, t + doneLimitMs(change), t + silenceMs, dones(1));
            send(step, plan.around, plan.around);
            t = now();
            // The return leg reuses change because at is --around here, so the way back is as long
            // as the way out; dones(2) counts the first "done" too.
            listen(step, t + doneLimitMs(change), t + silenceMs, dones(2));
            end(step);
        }
    }
    return run;
}

} // namespace linkcheck
