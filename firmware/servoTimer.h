#pragma once

// Timer1 drives the four servo signals and keeps the firmware's time. It
// counts 0.5 µs ticks in normal mode, free running; compare A interrupts
// raise and lower the pins: each 20 ms frame gives one servo's pulse after
// another, the next rising as the last falls. The interrupt comes a little
// early and makes both edges with one store on the edge's tick, so every
// width is exact to the tick even while the serial line is busy. Compare B
// wakes the main loop at a chosen moment.
#include "configTypes.h"
#include "servoFrame.h"

#include <stdint.h>

namespace arm {
namespace servoTimer {

constexpr uint8_t servoCount = 4;

// No pulses yet: the pins are driven low from here on. All four are on one
// port.
void begin(const BoardPin (&pins)[servoCount]);

// Widths in ticks for the frames from the one widthsWanted() named on;
// pulses start with the first call.
void setWidths(const uint16_t (&ticks)[servoCount]);

// True once each time the interrupt has taken the widths for the coming
// frame; frameStartMs is when the frame after that begins, the one the next
// setWidths() is for.
bool widthsWanted(uint32_t& frameStartMs);

// Milliseconds since begin(), wrapping at 2^32.
uint32_t nowMs();

// Wakes the main loop at the given time if it falls within the next frame
// or so; later times are looked at again at the next frame's start.
void wakeAt(uint32_t ms);
// Clears a wake-up that came, so that news() waits for the next one.
void takeWake();

// A wake-up or a want of widths not yet taken.
bool news();

} // namespace servoTimer
} // namespace arm
