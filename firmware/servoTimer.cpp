#include "servoTimer.h"

#include <avr/interrupt.h>
#include <avr/io.h>
#include <util/atomic.h>

namespace arm {
namespace servoTimer {

namespace {

constexpr uint16_t ticksPerMs = 2000;
// A wake-up is set only this near: compare B must not match a turn of the
// counter early.
constexpr uint32_t wakeHorizonMs = 30;
// Compare A matches this long before each edge, and its interrupt waits for
// the edge's very tick with interrupts off: whatever held the interrupt off
// meanwhile (the serial interrupts, the main loop's short atomic copies, each
// well under 10 µs) is over by then, so no edge is ever late. 16 µs.
constexpr uint16_t guardTicks = 32;

// The edges the next compare A makes, found by the interrupt before it: the
// pin that falls and the pin that rises, as masks of the servos' port.
struct Edges {
    uint8_t low;
    uint8_t high;
};

// One port for all four servos: one store makes both edges of a compare at
// the same cycle, so each pulse is as long as its ticks to the cycle.
volatile uint8_t* servoPort;
uint8_t pinOf[servoCount];

// Set by the main loop, taken by the interrupt as a frame's train of pulses
// ends, for the frame after it.
volatile uint16_t pendingTicks[servoCount];
volatile bool pulsing = false;

// The interrupt's own: the widths and the pulsing of the frame under way or
// about to begin.
uint16_t frameTicksOf[servoCount];
bool framePulsing = false;
uint8_t step = 0; // the compare A to come: 0..3 a servo's rising edge, 4 the last falling
Edges next;
uint16_t edgeAt; // the counter's value at the next edge
volatile uint16_t frameStart = 0;
volatile uint32_t frames = 0;
volatile bool widthsTaken = false;
volatile bool woken = false;

constexpr uint8_t none = 0;

// Everything but the edges, after compare A of the current step.
void afterEdge() {
    if (step == 0) {
        frameStart = edgeAt;
        ++frames;
    }
    if (step < servoCount) {
        edgeAt += frameTicksOf[step];
        next.low = framePulsing ? pinOf[step] : none;
        next.high = step + 1 < servoCount && framePulsing ? pinOf[step + 1] : none;
        ++step;
    } else {
        edgeAt = frameStart + frameTicks;
        for (uint8_t i = 0; i < servoCount; ++i) {
            frameTicksOf[i] = pendingTicks[i];
        }
        framePulsing = pulsing;
        widthsTaken = true;
        next.low = none;
        next.high = framePulsing ? pinOf[0] : none;
        step = 0;
    }
    OCR1A = edgeAt - guardTicks;
}

} // namespace

void begin(const BoardPin (&pins)[servoCount]) {
    servoPort = reinterpret_cast<volatile uint8_t*>(portBit(pins[0]).portAddress);
    for (uint8_t i = 0; i < servoCount; ++i) {
        pinOf[i] = portBit(pins[i]).mask;
        *servoPort &= ~pinOf[i];
        *(servoPort - 1) |= pinOf[i]; // its DDR register: an output
        // Never a width of 0: the next compare would then match only after
        // a turn of the counter.
        pendingTicks[i] = frameTicksOf[i] = 3000;
    }
    next = {none, none};
    TCCR1A = 0;         // normal mode, pins not driven by the timer
    TCCR1B = _BV(CS11); // 16 MHz / 8: 0.5 µs ticks
    edgeAt = TCNT1 + ticksPerMs;
    OCR1A = edgeAt - guardTicks;
    TIFR1 = _BV(OCF1A) | _BV(OCF1B);
    TIMSK1 = _BV(OCIE1A);
}

void setWidths(const uint16_t (&ticks)[servoCount]) {
    ATOMIC_BLOCK(ATOMIC_RESTORESTATE) {
        for (uint8_t i = 0; i < servoCount; ++i) {
            pendingTicks[i] = ticks[i];
        }
        pulsing = true;
    }
}

namespace {

// The clock's state at one instant. Interrupts are held off only to copy it:
// the arithmetic after would delay the servo edges.
struct Instant {
    uint32_t frames;
    uint16_t frameStart;
    uint16_t count;

    uint32_t frameMsOf() const { return frames * frameMs; }
    // Past the frame's end while a frame start waits for its interrupt this
    // is still right: the difference stays below 2^16.
    uint32_t ms() const { return frameMsOf() + uint16_t(count - frameStart) / ticksPerMs; }
};

Instant instant() {
    Instant now;
    ATOMIC_BLOCK(ATOMIC_RESTORESTATE) {
        now = {frames, frameStart, TCNT1};
    }
    return now;
}

} // namespace

uint32_t nowMs() {
    return instant().ms();
}

bool widthsWanted(uint32_t& frameStartMs) {
    bool wanted;
    uint32_t count;
    ATOMIC_BLOCK(ATOMIC_RESTORESTATE) {
        wanted = widthsTaken;
        widthsTaken = false;
        count = frames;
    }
    frameStartMs = (count + 2) * frameMs;
    return wanted;
}

void wakeAt(uint32_t ms) {
    const Instant now = instant();
    const int32_t ahead = static_cast<int32_t>(ms - now.ms());
    if (ahead <= 0) {
        woken = true;
        return;
    }
    if (static_cast<uint32_t>(ahead) > wakeHorizonMs) {
        return;
    }
    // Counter arithmetic wraps at 2^16, as the counter does.
    const uint16_t at = now.frameStart + static_cast<uint16_t>((ms - now.frameMsOf()) * ticksPerMs);
    ATOMIC_BLOCK(ATOMIC_RESTORESTATE) {
        OCR1B = at;
        // A flag left from an earlier match only wakes the loop early, and
        // TIFR1 is left alone: simavr clears every Timer1 flag on any write
        // to it, a compare A waiting for its turn too.
        TIMSK1 |= _BV(OCIE1B);
    }
}

void takeWake() {
    woken = false; // one byte: the store is whole
}

bool news() {
    return widthsTaken || woken;
}

} // namespace servoTimer
} // namespace arm

using namespace arm::servoTimer;

ISR(TIMER1_COMPA_vect) {
    // Matched guardTicks early: wait for the edge's tick. The low byte is
    // enough, and a signed difference lets a late arrival through at once.
    const uint8_t at = static_cast<uint8_t>(edgeAt);
    while (static_cast<int8_t>(static_cast<uint8_t>(TCNT1L - at)) < 0) {
    }
    *servoPort = (*servoPort & ~next.low) | next.high;
    afterEdge();
}

ISR(TIMER1_COMPB_vect) {
    TIMSK1 &= ~_BV(OCIE1B);
    woken = true;
}
