#pragma once

// The ATmega328P's EEPROM, a byte at a time, never waiting on a write: a
// byte takes 3.4 ms to write, and the loop hands over the next only when
// ready() says the last is done.
#include <stdint.h>

namespace arm {
namespace eeprom {

// No write under way.
bool ready();
// Waits for a write under way first.
uint8_t read(uint16_t address);
// Only when ready(). Interrupts are held off for two instructions.
void write(uint16_t address, uint8_t value);

} // namespace eeprom
} // namespace arm
