#pragma once

// The kinds of value armConfig.h is written in. Plain C++14 with no AVR
// header, so that the emulated board reads the same configuration.
#include <stdint.h>

namespace arm {

// A servo's pulse width along a straight line through two points: the width
// in microseconds when the joint stands at one value and at another, in
// degrees as the operator types them (the base as its angle). A joint
// mounted backwards has the widths the other way round.
struct Calibration {
    int16_t degreesA;
    uint16_t microsA;
    int16_t degreesB;
    uint16_t microsB;
};

// A joint's travel, in degrees as typed: values outside stop at the nearer
// end.
struct Range {
    int16_t low;
    int16_t high;
};

// A signal pin as printed on the Uno and the Nano: 2..13 for D2..D13, and
// 14..19 for A0..A5. 0 and 1 carry the serial line.
using BoardPin = uint8_t;

// The port register (its data-space address) and bit mask behind a pin.
struct PortBit {
    uint8_t portAddress;
    uint8_t mask;
};

constexpr bool usablePin(BoardPin pin) {
    return pin >= 2 && pin <= 19;
}

// PORTD carries D0..D7, PORTB D8..D13, PORTC A0..A5 (ATmega328P).
constexpr PortBit portBit(BoardPin pin) {
    return pin < 8    ? PortBit{0x2B, static_cast<uint8_t>(1u << pin)}
           : pin < 14 ? PortBit{0x25, static_cast<uint8_t>(1u << (pin - 8))}
                      : PortBit{0x28, static_cast<uint8_t>(1u << (pin - 14))};
}

// The port's letter, as simavr names it.
constexpr char portLetter(BoardPin pin) {
    return pin < 8 ? 'D' : pin < 14 ? 'B' : 'C';
}

constexpr uint8_t portBitNumber(BoardPin pin) {
    return pin < 8 ? pin : pin < 14 ? pin - 8 : pin - 14;
}

} // namespace arm
