#include "usart.h"

#include "receivedByte.h"
#include "ringBuffer.h"

#include <avr/interrupt.h>
#include <avr/io.h>
#include <avr/sleep.h>

namespace arm {
namespace usart {

namespace {

constexpr uint32_t baud = 9600;
// 103 at 16 MHz: 9615 baud, 0.2 % fast, well inside what a UART takes.
constexpr uint16_t divisor = F_CPU / (16 * baud) - 1;

RingBuffer<64> received;
RingBuffer<64> toSend;

static_assert(receiveErrorBits == (_BV(FE0) | _BV(DOR0) | _BV(UPE0)), "UCSR0A's error flags");

} // namespace

void begin() {
    UBRR0 = divisor;
    UCSR0A = 0;
    UCSR0C = _BV(UCSZ01) | _BV(UCSZ00); // 8 data bits, no parity, 1 stop bit
    UCSR0B = _BV(RXEN0) | _BV(TXEN0) | _BV(RXCIE0);
}

bool available() {
    return !received.empty();
}

uint8_t read() {
    return received.take();
}

void write(const char* bytes, uint8_t count) {
    for (uint8_t i = 0; i < count; ++i) {
        for (;;) {
            cli();
            if (toSend.put(static_cast<uint8_t>(bytes[i]))) {
                break;
            }
            // Full: the transmit interrupt makes room and wakes us.
            sleep_enable();
            sei();
            sleep_cpu();
            sleep_disable();
        }
        UCSR0B |= _BV(UDRIE0);
        sei();
    }
}

} // namespace usart
} // namespace arm

// A byte that finds the queue full is lost: the panel never sends that much
// unanswered.
ISR(USART_RX_vect) {
    // The flags first: reading UDR0 moves the receive buffer on.
    const uint8_t status = UCSR0A;
    const uint8_t byte = UDR0;
    arm::usart::received.put(arm::usart::receivedByte(status, byte));
}

ISR(USART_UDRE_vect) {
    if (arm::usart::toSend.empty()) {
        UCSR0B &= ~_BV(UDRIE0);
    } else {
        UDR0 = arm::usart::toSend.take();
    }
}
