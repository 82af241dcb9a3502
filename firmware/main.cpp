// The arm controller: frames from the panel on the serial line, answered on
// the shared protocol core's schedule (echo at once, "done" when the motion is
// over), and the motion played out on four servos, one step each 20 ms
// frame. It sleeps whenever nothing is due and sends nothing unasked.
#include "armConfig.h"
#include "calibration.h"
#include "configChecks.h"
#include "servoTimer.h"
#include "usart.h"

#include "protocol/controllerSchedule.h"

#include <avr/interrupt.h>
#include <avr/sleep.h>

namespace {

using arm::servoTimer::servoCount;
namespace config = arm::config;

static_assert(servoCount == protocol::jointCount && servoCount == arm::checks::servoCount,
              "a servo per joint");

protocol::ScheduleSettings settings() {
    protocol::ScheduleSettings chosen{};
    chosen.speedMilliDegPerS = uint32_t(config::speedDegPerS) * 1000;
    // Widths are set a servo frame ahead: each motion starts with the first
    // frame that can carry it and lasts whole frames.
    chosen.stepMs = arm::servoTimer::frameMs;
    for (uint8_t i = 0; i < servoCount; ++i) {
        chosen.limits.set[i] = true;
        chosen.limits.range[i] = {config::limits[i].low, config::limits[i].high};
        chosen.startPose.value[i] = config::parkedPose[i];
    }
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

protocol::ControllerSchedule schedule(settings());

} // namespace

int main() {
    arm::usart::begin();
    arm::servoTimer::begin(config::pins);
    set_sleep_mode(SLEEP_MODE_IDLE);
    sei();
    // Power-up: no pulse at all until the first motion, so the arm never
    // slams anywhere when switched on; that motion sets off from the parked
    // pose.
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
        // busy() says a motion began; the firmware keeps no events.
        pulsing = pulsing || schedule.busy();
        uint32_t frameStart;
        if (arm::servoTimer::widthsWanted(frameStart) && pulsing) {
            setWidthsAt(schedule.motion(), frameStart);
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
