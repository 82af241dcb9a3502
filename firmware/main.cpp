// The arm controller: frames from the panel on the serial line, answered on
// the shared protocol core's schedule (echo at once, "done" when the motion is
// over), and the motion played out on four servos, one step each 20 ms
// frame. It sleeps whenever nothing is due and sends nothing unasked.
#include "armConfig.h"
#include "armLimits.h"
#include "calibration.h"
#include "configChecks.h"
#include "eeprom.h"
#include "poseMemory.h"
#include "servoTimer.h"
#include "usart.h"

#include "protocol/controllerSchedule.h"

#include <avr/interrupt.h>
#include <avr/sleep.h>

// A number mixed into the configuration's hash: a build with another one
// forgets the poses remembered before (`make firmware FORGET_POSE=1`).
#ifndef POSE_MEMORY_STAMP
#define POSE_MEMORY_STAMP 0
#endif

namespace {

using arm::servoTimer::servoCount;
namespace config = arm::config;

static_assert(servoCount == protocol::jointCount && servoCount == arm::checks::servoCount,
              "a servo per joint");

constexpr uint32_t armHash =
    arm::poseMemory::configHash(config::pins, config::calibration, config::shortestPulseMicros,
                                config::longestPulseMicros, POSE_MEMORY_STAMP);

arm::poseMemory::PoseMemory memory(armHash, arm::configuredLimits());

// The first motion sets off from the pose remembered in the EEPROM, or
// without a trusted one from the parked pose.
protocol::ScheduleSettings startSettings() {
    protocol::ScheduleSettings chosen{};
    chosen.speedMilliDegPerS = uint32_t(config::speedDegPerS) * 1000;
    // Widths are set a servo frame ahead: each motion starts with the first
    // frame that can carry it and lasts whole frames.
    chosen.stepMs = arm::servoTimer::frameMs;
    chosen.limits = arm::configuredLimits();
    for (uint8_t i = 0; i < servoCount; ++i) {
        chosen.startPose.value[i] = config::parkedPose[i];
    }
    memory.recall(arm::eeprom::read, chosen.startPose);
    return chosen;
}

// Whatever the motion says, no pulse ever maps to a value outside the
// joint's limits: the frames are clamped already, and this holds for the
// start pose and anything else too.
int32_t withinLimits(uint8_t joint, int32_t milliDegrees) {
    const int32_t low = int32_t{config::limits[joint].low} * 1000;
    const int32_t high = int32_t{config::limits[joint].high} * 1000;
    return milliDegrees < low ? low : milliDegrees > high ? high : milliDegrees;
}

void setWidthsAt(const protocol::Motion& motion, uint32_t ms) {
    uint16_t ticks[servoCount];
    for (uint8_t i = 0; i < servoCount; ++i) {
        ticks[i] = arm::pulseTicks(config::calibration[i],
                                   withinLimits(i, protocol::milliDegreesAt(motion, i, ms)),
                                   config::shortestPulseMicros, config::longestPulseMicros);
    }
    arm::servoTimer::setWidths(ticks);
}

// Sleeps unless something came in or became due meanwhile; any interrupt
// wakes it.
void sleepUntilNews() {
    cli();
    if (!arm::usart::available() && !arm::servoTimer::news()) {
        sleep_enable();
        sei(); // takes effect after the next instruction: no wake-up is missed
        sleep_cpu();
        sleep_disable();
    }
    sei();
}

// At most a byte of a record each servo frame, just after the frame's last
// edge: the next is milliseconds away, so the write's instant with interrupts
// held off moves no edge. Bytes already holding their value are not written.
void writeMemoryByte() {
    uint16_t address;
    uint8_t value;
    while (arm::eeprom::ready() && memory.nextByte(address, value)) {
        if (arm::eeprom::read(address) != value) {
            arm::eeprom::write(address, value);
            return;
        }
    }
}

} // namespace

int main() {
    arm::usart::begin();
    arm::servoTimer::begin(config::pins);
    set_sleep_mode(SLEEP_MODE_IDLE);
    sei();
    // Reading the ring takes a few milliseconds: the line is already
    // listening, and a frame that comes meanwhile waits in its buffer.
    static protocol::ControllerSchedule schedule(startSettings());
    // Power-up: no pulse at all until the first motion, so the arm never
    // slams anywhere when switched on; that motion sets off from the
    // remembered pose, or the parked one.
    bool pulsing = false;
    for (;;) {
        const uint32_t now = arm::servoTimer::nowMs();
        char in[protocol::longFrameLength];
        uint8_t count = 0;
        while (count < sizeof in && arm::usart::available()) {
            in[count++] = static_cast<char>(arm::usart::read());
        }
        if (count > 0) {
            schedule.receive(in, count, now);
        }
        char out[protocol::dueCapacity];
        const size_t length = schedule.due(now, out, sizeof out);
        if (length > 0) {
            arm::usart::write(out, static_cast<uint8_t>(length));
        }
        // busy() says a motion began; the firmware keeps no events. The
        // first pulses are the start pose's, in the very next frame the timer
        // takes: the widths it asks for next are already a frame ahead.
        if (!pulsing && schedule.busy()) {
            pulsing = true;
            setWidthsAt(schedule.motion(), schedule.motion().start);
        }
        memory.update(now, pulsing && !schedule.busy(), schedule.motion().to);
        uint32_t frameStart;
        if (arm::servoTimer::widthsWanted(frameStart)) {
            // The servo frames' phase, which the millisecond clock's wrap
            // would otherwise shift: motions keep starting on a frame.
            schedule.stepsFrom(frameStart);
            writeMemoryByte();
            if (pulsing) {
                setWidthsAt(schedule.motion(), frameStart);
            }
        }
        arm::servoTimer::takeWake();
        uint32_t wake;
        if (schedule.nextWake(now, wake)) {
            arm::servoTimer::wakeAt(wake);
        }
        if (count == 0 && length == 0) {
            sleepUntilNews();
        }
    }
}
