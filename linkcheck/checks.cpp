/*
 * Turns a finished run's record into the report's rows of verdicts, one row per rule of the wire,
 * without touching the port. judgeRun calls one row builder per check in a fixed order. Most
 * builders read each step's answers through readAnswers, find the first frame whose echo or "done"
 * has a Problem, and copy that Problem's reason, fix and breaks flag into the row with fail. A row
 * that finds no problem passes with a figure measured over all its frames, and a row whose step
 * never ran is mostly marked not run. measuredSpeed serves the motion row and is also exposed: it
 * derives degrees per second from the queued chain or, failing that, from the three single frames.
 */
#include "checks.h"

#include "answers.h"

#include "protocol/frame.h"
#include "protocol/motion.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace linkcheck {

namespace {

// Rounds to the nearest whole millisecond before printing, so 249.6 shows as "250 ms".
std::string ms(double value) {
    return std::to_string(static_cast<long>(std::lround(value))) + " ms";
}

// Single quotes around shownBytes' form, so control bytes show as \xHH and long replies are cut to
// 24 bytes.
std::string quoted(const std::string& bytes) {
    return "'" + shownBytes(bytes) + "'";
}

// Fixed notation with one decimal, so 87.46 prints as "87.5" and 90 as "90.0".
std::string oneDecimal(double value) {
    std::ostringstream text;
    text.setf(std::ios::fixed);
    text.precision(1);
    text << value;
    return text.str();
}

// A failing row's reason, fix and whether the panel's playback breaks.
struct Problem {
    std::string reason;
    std::string fix;
    bool breaks = false;
    // An empty reason means "no problem", which lets callers write if (const Problem p = ...);
    // every real Problem must therefore carry a non-empty reason.
    explicit operator bool() const { return !reason.empty(); }
};

// Shared by every row whose step recorded a closed line; it breaks playback, so it is always
// reported as such.
const Problem hungUp{"the line closed",
                     "the line closed: the controller hung up (a reset, a crash, or the cable); "
                     "the panel's playback stops with \"the serial port cannot be read\"",
                     true};

// Only for a frame to which not a single byte came back; the frame's text is put into the fix.
Problem noAnswer(const std::string& frame) {
    return {"no answer",
            "no answer at all to " + frame +
                ": check the device, the wiring, and that the controller reads at 9600 baud, 8N1",
            true};
}

// What is wrong with a frame's echo, or nothing.
Problem echoProblem(const FrameAnswer& a, const StepRecord& record) {
    // A closed line explains a missing echo before anything else. Otherwise, no "done", no stray
    // bytes and no early "done" together mean nothing at all came back; any of them means
    // something came, but not the echo.
    if (a.echo == FrameAnswer::Echo::missing) {
        if (record.lineClosed) {
            return hungUp;
        }
        if (a.doneCount == 0 && a.before.empty() && !a.doneBeforeEcho) {
            return noAnswer(a.frame);
        }
        return {"no echo",
                "no echo: the panel's playback will take your 'done' as the acknowledgement "
                "and stop at line 1",
                true};
    }
    // The fix gives the frame's length as its digit count, 12 for a short frame and 13 for a long
    // one.
    if (a.echo == FrameAnswer::Echo::wrong) {
        return {"wrong echo: " + quoted(a.instead),
                "wrong echo: " + quoted(a.instead) + " came for the frame " + a.frame +
                    "; echo the frame's bytes exactly (" + std::to_string(a.frame.size()) +
                    " digits), or the panel's playback stops at line 1",
                true};
    }
    // Reached only with an exact echo; stray bytes before it fail the row but do not break
    // playback.
    if (!a.before.empty()) {
        return {"extra bytes " + quoted(a.before) + " before the echo",
                "extra bytes " + quoted(a.before) +
                    " came before the echo: send nothing but the echo and 'done' (the panel "
                    "shows them in \"Received data:\")",
                false};
    }
    // For example, sent at 1000 ms and echoed at 1300 ms gives 300 > 250, so "slow echo: it began
    // 300 ms after the frame".
    if (a.echoAt - a.sentAt > slowEchoMs) {
        return {"slow echo",
                "slow echo: it began " + ms(a.echoAt - a.sentAt) +
                    " after the frame; echo as soon as the frame is in (the panel reads the "
                    "acknowledgement for 1 s and otherwise shows it one reply late)",
                false};
    }
    // Exact, prompt and clean: no problem.
    return {};
}

// What is wrong with a frame's "done", or nothing.
Problem doneProblem(const FrameAnswer& a, const StepRecord& record) {
    // Checked first, because a "done" ahead of the echo makes the later counts meaningless for
    // playback.
    if (a.doneBeforeEcho) {
        return {"'done' before the echo",
                "'done' came before the echo: echo the frame when it arrives and send 'done' "
                "when the motion ends; the panel's playback waits for a 'done' after the echo "
                "and stops at line 1",
                true};
    }
    // Zero "done"s after the echo: a closed line takes precedence, as with the echo.
    if (a.doneCount == 0) {
        if (record.lineClosed) {
            return hungUp;
        }
        return {"no 'done'",
                "no 'done': send 'done' when each motion ends; the panel's playback waits 30 s "
                "and stops with \"no 'done' came\"",
                true};
    }
    // Tested before the count, so a "done" that arrived in pieces 80 ms apart (> 50) is reported
    // as split rather than as repeated.
    if (a.doneGapMs > splitDoneGapMs) {
        return {"'done' split",
                "'done' came in pieces " + ms(a.doneGapMs) +
                    " apart: send it in one piece (the panel joins the pieces; it prints what "
                    "each read brought)",
                false};
    }
    // Two or more "done"s after one echo, before the next frame's echo.
    if (a.doneCount > 1) {
        return {"'done' " + std::to_string(a.doneCount) + " times",
                "'done' came " + std::to_string(a.doneCount) +
                    " times for one frame: send one 'done' per frame",
                false};
    }
    // The least severe problem, reported only when everything else about the "done" is right.
    if (!a.extra.empty()) {
        return {"extra bytes " + quoted(a.extra),
                "extra bytes " + quoted(a.extra) +
                    " came after the echo: send nothing but the echo and 'done'",
                false};
    }
    return {};
}

// A fresh row starts as not run, with empty figure, reason and fix.
CheckRow row(const std::string& check) {
    CheckRow r;
    r.check = check;
    return r;
}

// Leaves the figure alone; each caller sets the figure itself, before or after calling.
void fail(CheckRow& r, const Problem& p) {
    r.verdict = Verdict::fail;
    r.reason = p.reason;
    r.fix = p.fix;
    r.breaksPlayback = p.breaks;
}

// A not-run row gets only a reason: its fix stays empty and breaksPlayback stays false.
void notRun(CheckRow& r, const std::string& why) {
    r.verdict = Verdict::notRun;
    r.reason = why;
}

// The answers of every step that ran, in order.
std::vector<std::pair<FrameAnswer, const StepRecord*>>
answersOf(const std::vector<StepRecord>& steps) {
    // Each answer is paired with a pointer into steps, so the problem checks can see the step's
    // lineClosed; the pointers are valid only while steps lives.
    std::vector<std::pair<FrameAnswer, const StepRecord*>> all;
    for (const StepRecord& step : steps) {
        if (!step.ran) {
            continue;
        }
        for (const FrameAnswer& a : readAnswers(step)) {
            all.emplace_back(a, &step);
        }
    }
    return all;
}

// Looks at the first step only: true when it ran.
bool anyRan(const std::vector<StepRecord>& steps) {
    return !steps.empty() && steps.front().ran;
}

// The reason shown on rows whose step never ran.
const std::string lineClosedEarlier = "the line closed before";

// The start-up attempts are tried in order until one did not run. The first attempt that received
// any byte passes, and one whose line closed fails as hung up.
CheckRow startupRow(const RunRecord& run) {
    CheckRow r = row("start-up");
    if (!anyRan(run.startup)) {
        notRun(r, lineClosedEarlier);
        return r;
    }
    for (std::size_t attempt = 0; attempt < run.startup.size(); ++attempt) {
        const StepRecord& step = run.startup[attempt];
        if (!step.ran) {
            break;
        }
        if (!step.received.empty()) {
            r.verdict = Verdict::pass;
            if (attempt == 0) {
                // The delay runs from the attempt's last write returning to its first received
                // byte.
                r.figure = "answered the first frame after " +
                           ms(step.received.front().at - step.sent.back().done);
            } else {
                // The offset is measured from the first attempt's start; for example, a third
                // attempt whose write returned 2100 ms after opening reads "sent 2100 ms after
                // opening".
                r.figure = "the first frame went unanswered (the board resets when the port "
                           "opens, as an Uno does); the frame sent " +
                           ms(step.sent.back().done - run.startup.front().start) +
                           " after opening was answered";
            }
            return r;
        }
        if (step.lineClosed) {
            fail(r, hungUp);
            return r;
        }
    }
    // Every attempt was silent: the figure spans from the first attempt's start to the last
    // attempt's end.
    r.figure = "nothing came in " + ms(run.startup.back().end - run.startup.front().start);
    fail(r, noAnswer(run.plan.around));
    return r;
}

// Fails at the first frame with an echo problem, in run order; passes with the slowest exact echo
// otherwise.
CheckRow echoRow(const std::string& check,
                 const std::vector<std::pair<FrameAnswer, const StepRecord*>>& answers) {
    CheckRow r = row(check);
    if (answers.empty()) {
        notRun(r, lineClosedEarlier);
        return r;
    }
    // Only exact echoes count toward the slowest delay; the others fail before it is shown.
    double slowest = 0;
    for (const auto& [a, step] : answers) {
        if (a.echo == FrameAnswer::Echo::exact) {
            slowest = std::max(slowest, a.echoAt - a.sentAt);
        }
    }
    for (const auto& [a, step] : answers) {
        if (const Problem p = echoProblem(a, *step)) {
            // An exact echo can still fail here, for stray bytes before it or for being slow;
            // "none" stands for a missing echo.
            r.figure = a.echo == FrameAnswer::Echo::exact
                           ? "exact, began " + ms(a.echoAt - a.sentAt) + " after the frame"
                           : (a.instead.empty() ? "none" : quoted(a.instead)) + " for " + a.frame;
            fail(r, p);
            return r;
        }
    }
    // For example, echoes 12, 40 and 18 ms after their frames read "at most 40 ms".
    r.figure = "exact, began at most " + ms(slowest) + " after the frame";
    r.verdict = Verdict::pass;
    return r;
}

// Like echoRow, but judges each frame's "done" with doneProblem and stops at the first failure.
CheckRow doneRow(const std::vector<std::pair<FrameAnswer, const StepRecord*>>& answers) {
    CheckRow r = row("'done'");
    if (answers.empty()) {
        notRun(r, lineClosedEarlier);
        return r;
    }
    for (const auto& [a, step] : answers) {
        if (const Problem p = doneProblem(a, *step)) {
            // The count is of the "done"s after the echo, so a "done" that came only before the
            // echo shows as 0.
            r.figure = std::to_string(a.doneCount) + " for " + a.frame;
            fail(r, p);
            return r;
        }
    }
    r.figure = "once per frame, after the echo (" + std::to_string(answers.size()) + " frames)";
    r.verdict = Verdict::pass;
    return r;
}

// A motion's time: from its echo to its "done".
bool motionTime(const FrameAnswer& a, double& time) {
    // Timed only with an exact echo and at least one "done" after it, and no "done" before it. For
    // example, an echo at 100 ms and a "done" at 1200 ms give 1100.
    if (a.echo != FrameAnswer::Echo::exact || a.doneCount == 0 || a.doneBeforeEcho) {
        return false;
    }
    time = a.doneAt - a.echoAt;
    return true;
}

// The time of the chain's motion i, which sets off with its echo, when the
// one before ends, and ends with its "done". An echo that follows the last
// "done" back to back went out with it, behind it on the line: its motion
// set off as that "done" did.
bool chainMotion(const std::vector<FrameAnswer>& chain, std::size_t i, double& time) {
    // Out-of-range indexes and untimed frames give false, and time may then hold a stale value.
    if (i >= chain.size() || !motionTime(chain[i], time)) {
        return false;
    }
    if (i > 0) {
        const FrameAnswer& before = chain[i - 1];
        // For example, if the previous "done" ended at 5000 ms and this echo began at 5003 ms, the
        // gap is 3 ≤ 5. The motion is then timed from the previous "done"'s first byte to this
        // frame's "done".
        if (before.doneCount > 0 && chain[i].echoAt - before.doneEndAt <= backToBackMs) {
            time = chain[i].doneAt - before.doneAt;
        }
    }
    return true;
}

// The frames during a motion: the first and the last move by the span,
// the three between by twice the span.
constexpr std::size_t lastLongMotion = 3;

// An empty list gives 0 rather than dividing by zero.
double mean(const std::vector<double>& values) {
    double sum = 0;
    for (double v : values) {
        sum += v;
    }
    return values.empty() ? 0 : sum / static_cast<double>(values.size());
}

// All three single frames must be timed. Singles 0 and 2 move by the span and single 1 by twice
// the span; the queued chain adds its motion 0 to the span list and motions 1 to 3 to the twice
// list when they can be timed.
CheckRow motionRow(const RunRecord& run) {
    CheckRow r = row("motion time");
    const auto answers = answersOf(run.singles);
    double times[3] = {};
    if (answers.size() < 3 || !motionTime(answers[0].first, times[0]) ||
        !motionTime(answers[1].first, times[1]) || !motionTime(answers[2].first, times[2])) {
        notRun(r, "no echo and 'done' to time");
        return r;
    }
    const int span = run.plan.span;
    // Every motion of the span and of twice the span that was timed, the
    // frames during a motion's too: a busy line or machine blurs each one.
    std::vector<double> single{times[0], times[2]};
    std::vector<double> twice{times[1]};
    if (run.queued.ran) {
        const std::vector<FrameAnswer> chain = readAnswers(run.queued);
        double time = 0;
        if (chainMotion(chain, 0, time)) {
            single.push_back(time);
        }
        for (std::size_t i = 1; i <= lastLongMotion; ++i) {
            if (chainMotion(chain, i, time)) {
                twice.push_back(time);
            }
        }
    }
    r.figure = std::to_string(span) + " deg in " + ms(mean(single)) + ", " +
               std::to_string(2 * span) + " deg in " + ms(mean(twice));
    // For example, a span mean of 500 ms and a twice-the-span mean of 650 ms: 650 < 1.4 × 500 =
    // 700, so the "done" is judged not to wait.
    if (mean(twice) < growthAtLeast * mean(single)) {
        fail(r, {"'done' does not wait for the motion",
                 "'done' came as soon for a " + std::to_string(2 * span) +
                     " degree move as for a " + std::to_string(span) +
                     " degree one: send it when the motion ends, so that the panel's playback "
                     "waits for the arm (or try a larger --span)",
                 false});
        return r;
    }
    const double speed = measuredSpeed(run);
    r.figure += ": " + oneDecimal(speed) + " deg/s";
    // With --speed 90 the tolerance is 18, so 72 to 108 deg/s pass and 110 fails.
    if (std::fabs(speed - run.plan.speed) > speedTolerance * run.plan.speed) {
        fail(r, {"not the --speed of " + oneDecimal(run.plan.speed) + " deg/s",
                 "the 'done's show " + oneDecimal(speed) + " deg/s, not the " +
                     oneDecimal(run.plan.speed) +
                     " deg/s given with --speed: give the controller's speed, or check its "
                     "configuration",
                 false});
        return r;
    }
    r.verdict = Verdict::pass;
    return r;
}

// Walks the queued step's frames in order and stops at the first one that fails.
CheckRow queuedRow(const RunRecord& run) {
    CheckRow r = row("frames during a motion");
    if (!run.queued.ran) {
        notRun(r, lineClosedEarlier);
        return r;
    }
    const std::vector<FrameAnswer> answers = readAnswers(run.queued);
    const std::string count = std::to_string(answers.size());
    for (std::size_t i = 0; i < answers.size(); ++i) {
        const FrameAnswer& a = answers[i];
        const std::string which = "frame " + std::to_string(i + 1) + " of " + count;
        // A closed line explains any frame left without an exact echo or a "done", ahead of the
        // other checks.
        if (run.queued.lineClosed && (a.echo != FrameAnswer::Echo::exact || a.doneCount == 0)) {
            r.figure = which + ": the line closed";
            fail(r, hungUp);
            return r;
        }
        if (a.echo != FrameAnswer::Echo::exact) {
            r.figure = which + (a.echo == FrameAnswer::Echo::missing
                                    ? ": no echo"
                                    : ": " + quoted(a.instead) + " instead of its echo");
            fail(r, {which + " not answered in order",
                     "frames sent during a motion went unanswered or out of order (" + which +
                         "): keep them, in order, and answer each when the motion before "
                         "it ends",
                     false});
            return r;
        }
        // Exactly one "done" per frame; both none and several fail here.
        if (a.doneCount != 1) {
            r.figure = which + ": " + std::to_string(a.doneCount) + " 'done'";
            fail(r, {which + " without its own 'done'",
                     "frames sent during a motion need a 'done' each, after their own motion (" +
                         which + " got " + std::to_string(a.doneCount) + ")",
                     false});
            return r;
        }
    }
    r.figure = count + " frames answered in order, each with its 'done'";
    r.verdict = Verdict::pass;
    return r;
}

// A frame that must be answered normally after what the step sent first.
CheckRow answeredRow(const std::string& check, const StepRecord& step, const std::string& fix,
                     const std::string& passed) {
    // Judges only the step's first answered frame: an exact echo with at least one "done" passes,
    // and repeated "done"s are not counted against it.
    CheckRow r = row(check);
    if (!step.ran) {
        notRun(r, lineClosedEarlier);
        return r;
    }
    const std::vector<FrameAnswer> answers = readAnswers(step);
    if (answers.empty()) { // the line closed before the frame went
        fail(r, hungUp);
        return r;
    }
    const FrameAnswer& a = answers.front();
    if (a.echo == FrameAnswer::Echo::exact && a.doneCount >= 1) {
        r.figure = passed;
        r.verdict = Verdict::pass;
        return r;
    }
    if (step.lineClosed) {
        fail(r, hungUp);
        return r;
    }
    // Picks the figure: echo without "done", nothing at all, or what came instead of the echo.
    r.figure = a.echo == FrameAnswer::Echo::exact ? "echo, no 'done'"
               : a.instead.empty()                ? "no echo"
                                                  : quoted(a.instead) + " instead of the echo";
    fail(r, {"frame not answered", fix, false});
    return r;
}

// Each pause step is tried in turn. A step whose line closed before its second write fails as hung
// up, and steps not run or not split into two writes are skipped.
CheckRow pauseRow(const RunRecord& run) {
    CheckRow r = row("pause inside a frame");
    if (!anyRan(run.pause)) {
        notRun(r, lineClosedEarlier);
        return r;
    }
    double pause = 0;
    for (const StepRecord& step : run.pause) {
        if (step.ran && step.lineClosed && step.sent.size() < 2) {
            fail(r, hungUp); // at the frame's first half
            return r;
        }
        if (!step.ran || step.sent.size() < 2) {
            continue;
        }
        // The pause is measured from the first write returning to the second write starting.
        pause = step.sent[1].at - step.sent[0].done;
        const std::string fix = "a frame with a " + ms(pause) +
                                " pause inside went unanswered: drop a partial frame only after " +
                                std::to_string(protocol::resyncSilenceMs) +
                                " ms of silence (a USB adapter can split any write)";
        r = answeredRow("pause inside a frame", step, fix,
                        "one frame across a " + ms(pause) + " pause");
        // A pass or a closed line is final. A failure is final only when the measured pause stayed
        // below pauseJudgedBelowMs; otherwise the next step is tried.
        if (r.verdict == Verdict::pass || step.lineClosed) {
            return r;
        }
        if (pause < pauseJudgedBelowMs) {
            return r;
        }
    }
    // No step gave a final verdict: the row is rebuilt as not run, quoting the last measured
    // pause, which is 0 when no step was written in two parts.
    r = row("pause inside a frame");
    notRun(r, "this machine stretched the pause to " + ms(pause));
    return r;
}

// Any byte received while nothing was sent fails the row; the figure counts the bytes over the
// quiet step's length.
CheckRow quietRow(const RunRecord& run) {
    CheckRow r = row("quiet line");
    if (!run.quiet.ran) {
        notRun(r, lineClosedEarlier);
        return r;
    }
    const std::string text = run.quiet.text();
    const std::string period = ms(run.quiet.end - run.quiet.start);
    if (text.empty()) {
        if (run.quiet.lineClosed) {
            fail(r, hungUp);
            return r;
        }
        r.figure = "nothing in " + period;
        r.verdict = Verdict::pass;
        return r;
    }
    r.figure = std::to_string(text.size()) + " bytes in " + period;
    fail(r, {"chatter " + quoted(text),
             "the controller sent " + quoted(text) +
                 " unasked: send nothing but echoes and 'done' (the panel shows it as the reply "
                 "to its next frame)",
             false});
    return r;
}

// Skipped, not "not run", when no --beyond was given.
CheckRow beyondRow(const RunRecord& run) {
    CheckRow r = row("beyond a limit");
    if (run.plan.beyond.empty()) {
        r.verdict = Verdict::skipped;
        r.reason = "give --beyond JOINT=VALUE to try one";
        return r;
    }
    if (!run.beyond.ran) {
        notRun(r, lineClosedEarlier);
        return r;
    }
    const std::vector<FrameAnswer> answers = readAnswers(run.beyond);
    const FrameAnswer& a = answers.front();
    double time = 0;
    // A line that closed on the way back to --around is told too.
    if (motionTime(a, time) && !run.beyond.lineClosed) {
        // For example, 800 ms at --speed 90 gives 800 × 90 / 1000 = 72 degrees.
        r.figure = "echoed, 'done' after " + ms(time) + " (about " +
                   std::to_string(static_cast<long>(std::lround(time * run.plan.speed / 1000))) +
                   " deg at --speed)";
        r.verdict = Verdict::pass;
        return r;
    }
    if (run.beyond.lineClosed) {
        fail(r, hungUp);
        return r;
    }
    r.figure = a.echo == FrameAnswer::Echo::exact ? "echoed, no 'done'" : "no echo";
    fail(r, {"not answered",
             "a frame beyond a limit went unanswered: acknowledge it, stop the joint at its "
             "limit and send 'done', or the panel's playback stalls there for 30 s",
             true});
    return r;
}

} // namespace

// The preferred way uses the chain: three motions of twice the span (chain frames 1 to 3) and one
// of the span (frame 4). Subtracting the single from their mean leaves only the time for the extra
// span.
double measuredSpeed(const RunRecord& run) {
    if (run.queued.ran) {
        const std::vector<FrameAnswer> chain = readAnswers(run.queued);
        // What twice the change adds to the time: a pause the controller
        // takes between motions (a servo frame, say) drops out. Only where
        // the shortest motion a controller makes cannot stretch the single.
        std::vector<double> twice;
        double time = 0;
        for (std::size_t i = 1; i <= lastLongMotion && chainMotion(chain, i, time); ++i) {
            twice.push_back(time);
        }
        double single = 0;
        // For example, with span 10, twice-the-span motions averaging 400 ms and a single of 290
        // ms give 10 × 1000 / 110 ≈ 90.9 deg/s. This needs a single of at least 1.5 ×
        // shortestMotionMs and a mean above it.
        if (twice.size() == lastLongMotion && chainMotion(chain, lastLongMotion + 1, single) &&
            single >= 1.5 * protocol::shortestMotionMs && mean(twice) > single) {
            return run.plan.span * 1000.0 / (mean(twice) - single);
        }
        // Else the chain's degrees over its time.
        int degrees = 0;
        double chainedMs = 0;
        for (std::size_t i = 1; i <= lastLongMotion; ++i) {
            double motion = 0;
            if (!chainMotion(chain, i, motion)) {
                chainedMs = 0;
                break;
            }
            degrees += largestChange(chain[i - 1].frame, chain[i].frame);
            chainedMs += motion;
        }
        if (chainedMs > 0) {
            return degrees * 1000.0 / chainedMs;
        }
    }
    // Without the chain: what twice the change adds to the time.
    const auto singles = answersOf(run.singles);
    double times[3] = {};
    if (singles.size() == 3 && motionTime(singles[0].first, times[0]) &&
        motionTime(singles[1].first, times[1]) && motionTime(singles[2].first, times[2])) {
        // For example, singles of 300, 420 and 310 ms give 420 − 305 = 115 ms for the extra span,
        // so span 10 gives ≈ 87.0 deg/s. A non-positive difference gives 0.
        const double added = times[1] - (times[0] + times[2]) / 2;
        return added > 0 ? run.plan.span * 1000.0 / added : 0;
    }
    return 0;
}

// The rows are built in a fixed order, and the report lists them in that order.
std::vector<CheckRow> judgeRun(const RunRecord& run) {
    std::vector<CheckRow> rows;
    rows.push_back(startupRow(run));
    const auto singles = answersOf(run.singles);
    rows.push_back(echoRow("echo, 12 digits", singles));
    std::vector<std::pair<FrameAnswer, const StepRecord*>> longFrame;
    // The 13-digit echo is judged only when the --beyond frame has the long length and its step
    // ran; any other case hands echoRow an empty list.
    if (run.plan.beyond.size() == protocol::longFrameLength && run.beyond.ran) {
        longFrame.emplace_back(readAnswers(run.beyond).front(), &run.beyond);
    }
    CheckRow longEcho = echoRow("echo, 13 digits", longFrame);
    // A short --beyond frame turns the echoRow's not-run verdict into skipped, with a hint on how
    // to send a long one.
    if (run.plan.beyond.size() != protocol::longFrameLength) {
        longEcho.verdict = Verdict::skipped;
        longEcho.reason = "give --beyond base=640 (or more) to send one";
    }
    rows.push_back(longEcho);
    rows.push_back(doneRow(singles));
    rows.push_back(motionRow(run));
    rows.push_back(queuedRow(run));
    // Judged like any frame: its first answer must be an exact echo with a "done".
    rows.push_back(answeredRow("garbage, then a frame", run.garbage,
                               "after garbage and a silence the next frame went unanswered: drop "
                               "a spoilt frame once the line has been silent " +
                                   std::to_string(protocol::resyncSilenceMs) + " ms",
                               "answered normally"));
    rows.push_back(pauseRow(run));
    rows.push_back(quietRow(run));
    rows.push_back(beyondRow(run));
    return rows;
}

} // namespace linkcheck
