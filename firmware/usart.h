#pragma once

// USART0 at 9600 baud, 8N1, as the panel opens its port. Bytes come in by
// interrupt into a ring buffer, so a 13-byte frame arriving back to back never
// loses one while the main loop is busy, and go out by interrupt from
// another.
#include <stdint.h>

namespace arm {
namespace usart {

void begin();

bool available();
// Only when available().
uint8_t read();

// Queues the bytes; sleeps while the queue is full.
void write(const char* bytes, uint8_t count);

} // namespace usart
} // namespace arm
