#include "controller.h"

#include "eventLog.h"
#include "jointText.h"
#include "protocol/wrapTime.h"
#include "simClock.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <poll.h>
#include <unistd.h>

namespace {

constexpr std::size_t readChunk = 256;

} // namespace

protocol::ScheduleSettings scheduleSettings(const SimOptions& options) {
    protocol::ScheduleSettings settings = protocol::defaultSettings;
    const double milli = std::llround(options.speedDegPerS * 1000.0);
    settings.speedMilliDegPerS = static_cast<uint32_t>(milli < 1            ? 1
                                                       : milli > UINT32_MAX ? UINT32_MAX
                                                                            : milli);
    settings.limits = options.limits;
    return settings;
}

Controller::Controller(const SimOptions& options, Line& line, ArmState& arm)
    : options(options), line(line), arm(arm), schedule(scheduleSettings(options)), faults(options) {
}

int Controller::run(const volatile std::sig_atomic_t& stop) {
    sigset_t unblocked;
    sigemptyset(&unblocked);
    while (!stop && !hungUp) {
        if (!answer(simMillis())) {
            return 1;
        }
        const int ms = waitMs(simMillis());
        const timespec timeout{ms / 1000, (ms % 1000) * 1000000L};
        pollfd input{line.fd(), POLLIN, 0};
        // Signals are blocked everywhere but here, so a SIGTERM cannot slip
        // in between the test of stop and the wait.
        const int ready = ppoll(&input, 1, ms < 0 ? nullptr : &timeout, &unblocked);
        if (ready < 0 && errno != EINTR) {
            logLine(std::string("error poll: ") + std::strerror(errno));
            return 1;
        }
        if (ready > 0 && !receive()) {
            return 1;
        }
    }
    return 0;
}

bool Controller::receive() {
    char buffer[readChunk];
    const ssize_t n = ::read(line.fd(), buffer, sizeof buffer);
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
        return true;
    }
    if (n <= 0) {
        logLine(std::string("error line closed: ") +
                (n == 0 ? "end of file" : std::strerror(errno)));
        return false;
    }
    const uint32_t now = simMillis();
    // A byte at a time, its events taken before the next: the schedule's
    // event queue never fills, and each started motion is still the
    // schedule's motion() when its event is read.
    for (ssize_t i = 0; i < n && !hungUp; ++i) {
        schedule.receive(buffer + i, 1, now);
        takeEvents(nullptr);
    }
    return true;
}

// Hands what the schedule has due to the faults, and sends what they have
// due. False when the line failed.
bool Controller::answer(uint32_t now) {
    char out[protocol::dueCapacity];
    std::size_t n = 0;
    // dueCapacity holds one acknowledgement and one "done": at most one
    // motion sets off per call.
    while (!hungUp && (n = schedule.due(now, out, sizeof out)) > 0) {
        takeEvents(out);
    }
    takeEvents(nullptr);
    return hungUp || sendDue(now);
}

bool Controller::sendDue(uint32_t now) {
    AnswerFaults::Piece piece;
    while (faults.take(now, piece)) {
        if (!line.send(piece.bytes)) {
            logLine(std::string("error send: ") + std::strerror(errno));
            return false;
        }
        if (!piece.logText.empty()) {
            logLine(piece.logText);
        }
    }
    return true;
}

// sent: what the last due() gave, which its acknowledgement and "done"
// events account for in order.
void Controller::takeEvents(const char* sent) {
    protocol::Event event;
    while (!hungUp && schedule.takeEvent(event)) {
        const std::string bytes(event.bytes, event.length);
        switch (event.kind) {
        case protocol::Event::Kind::frameAccepted:
            logLine("frame " + bytes + " " + describeJoints(event.joints));
            ++framesSeen;
            arm.frameArrived(bytes);
            if (options.hangupAfter > 0 && framesSeen >= options.hangupAfter) {
                // As a pulled cable: whatever was still due is never sent.
                line.close();
                hungUp = true;
                logLine("hangup");
            }
            break;
        case protocol::Event::Kind::bytesDropped:
            logLine("dropped " + printable(bytes) +
                    (event.count > event.length
                         ? " and " + std::to_string(event.count - event.length) + " more"
                         : std::string()));
            break;
        case protocol::Event::Kind::queueFull:
            logLine("queue full, dropped " + bytes);
            break;
        case protocol::Event::Kind::motionStarted: {
            for (uint8_t joint = 0; joint < protocol::jointCount; ++joint) {
                if (protocol::stopped(event.stopped, joint)) {
                    logLine(limitLine(joint, event.joints.value[joint], options.limits.range[joint],
                                      event.reached.value[joint]));
                }
            }
            // The arm sets off as its acknowledgement goes, however late.
            protocol::Motion motion = schedule.motion();
            motion.start += faults.delayMs();
            arm.startMotion(motion, event.stopped);
            break;
        }
        case protocol::Event::Kind::ackSent:
            faults.acknowledge(std::string(sent, event.length), event.at);
            sent += event.length;
            break;
        case protocol::Event::Kind::doneSent:
            faults.done(std::string(sent, protocol::doneLength), event.at);
            sent += protocol::doneLength;
            break;
        }
    }
}

// Until the schedule or the faults next have something due; -1: no deadline.
int Controller::waitMs(uint32_t now) const {
    uint32_t at = 0;
    bool any = schedule.nextWake(now, at);
    uint32_t piece = 0;
    if (faults.nextAt(piece)) {
        if (protocol::timeReached(now, piece)) {
            piece = now;
        }
        at = any ? protocol::earlier(now, at, piece) : piece;
        any = true;
    }
    if (!any) {
        return -1;
    }
    return static_cast<int>(at - now);
}
