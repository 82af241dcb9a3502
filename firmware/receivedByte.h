#pragma once

// What the receive interrupt hands on for a byte the UART took: the byte, or,
// when the UART flagged it (a framing error, an overrun before it, a parity
// error), a byte that is never a digit, so that the frame it belongs to is
// spoilt and dropped as a non-digit would be. Line noise on a long cable then
// costs a frame, never a wrong pose. Plain C++14, tested on the host.
#include <stdint.h>

namespace arm {
namespace usart {

// UCSR0A's error flags on the ATmega328P: FE0, DOR0 and UPE0.
constexpr uint8_t frameErrorBit = 1u << 4;
constexpr uint8_t overrunBit = 1u << 3;
constexpr uint8_t parityErrorBit = 1u << 2;
constexpr uint8_t receiveErrorBits = frameErrorBit | overrunBit | parityErrorBit;

constexpr uint8_t spoiltByte = 0xFF;

// status is UCSR0A as read before data (UDR0): the flags belong to the byte
// at the head of the receive buffer.
constexpr uint8_t receivedByte(uint8_t status, uint8_t data) {
    return (status & receiveErrorBits) != 0 ? spoiltByte : data;
}

} // namespace usart
} // namespace arm
