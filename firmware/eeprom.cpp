#include "eeprom.h"

#include <avr/io.h>

namespace arm {
namespace eeprom {

bool ready() {
    return !(EECR & _BV(EEPE));
}

uint8_t read(uint16_t address) {
    while (!ready()) {
    }
    EEAR = address;
    EECR |= _BV(EERE);
    return EEDR;
}

void write(uint16_t address, uint8_t value) {
    EEAR = address;
    EEDR = value;
    // EEPE must follow EEMPE within four cycles, so no interrupt may come
    // between them: one out and one sbi with interrupts held off, erase and
    // write in one (EEPM bits 0).
    const uint8_t enable = _BV(EEMPE);
    __asm__ __volatile__("in __tmp_reg__, __SREG__\n\t"
                         "cli\n\t"
                         "out %[eecr], %[enable]\n\t"
                         "sbi %[eecr], %[eepe]\n\t"
                         "out __SREG__, __tmp_reg__\n\t"
                         :
                         : [eecr] "I"(_SFR_IO_ADDR(EECR)), [enable] "r"(enable), [eepe] "I"(EEPE)
                         : "memory");
}

} // namespace eeprom
} // namespace arm
