#include "emulatedBoard.h"

#include "armConfig.h"

extern "C" {
#include "avr_eeprom.h"
#include "avr_ioport.h"
#include "avr_uart.h"
#include "sim_avr.h"
#include "sim_cycle_timers.h"
#include "sim_elf.h"
#include "sim_hex.h"
}

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// simavr's own messages would land in the log that tests and the demo read;
// only its errors go to stderr.
void quietLogger(avr_t*, const int level, const char* format, va_list args) {
    if (level <= LOG_ERROR) {
        std::vfprintf(stderr, format, args);
    }
}

// The firmware sleeps between interrupts; the caller keeps pace, if at all.
void noSleep(avr_t*, avr_cycle_count_t) {}

avr_uart_t* findUart(avr_t* avr) {
    for (avr_io_t* io = avr->io_port; io != nullptr; io = io->next) {
        if (io->irq_ioctl_get == AVR_IOCTL_UART_GETIRQ('0')) {
            return reinterpret_cast<avr_uart_t*>(io);
        }
    }
    return nullptr;
}

// The receiver's queue, as simavr's own fifo functions (local to it) see it.
bool uartFull(const avr_uart_t* uart) {
    const unsigned next = (uart->input.write + 1u) & (uart_fifo_fifo_size - 1u);
    return uart->input.read == next;
}

} // namespace

EmulatedBoard::EmulatedBoard() {
    avr_global_logger_set(quietLogger);
}

EmulatedBoard::~EmulatedBoard() {
    if (avr != nullptr) {
        avr_terminate(avr);
        std::free(avr);
    }
}

bool EmulatedBoard::load(const std::string& hexPath, std::string& error) {
    ihex_chunk_p chunks = nullptr;
    const int count = read_ihex_chunks(hexPath.c_str(), &chunks);
    if (count <= 0) {
        error = "cannot read the firmware " + hexPath;
        return false;
    }
    elf_firmware_t firmware{};
    std::strcpy(firmware.mmcu, "atmega328p");
    firmware.frequency = boardHz;
    for (int i = 0; i < count; ++i) {
        if (chunks[i].baseaddr < AVR_SEGMENT_OFFSET_EEPROM) {
            firmware.flash = chunks[i].data;
            firmware.flashsize = chunks[i].size;
            firmware.flashbase = chunks[i].baseaddr;
        }
    }
    avr = avr_make_mcu_by_name(firmware.mmcu);
    if (avr == nullptr || firmware.flash == nullptr) {
        free_ihex_chunks(chunks);
        error = "no ATmega328P in simavr, or no code in " + hexPath;
        return false;
    }
    avr_init(avr);
    avr->log = LOG_ERROR;
    avr->sleep = noSleep;
    avr_load_firmware(avr, &firmware);
    free_ihex_chunks(chunks);

    // simavr's own buffer, handed out for no bytes asked (its setter prints
    // on stdout and refuses the last byte; its getter says -1 either way).
    avr_eeprom_desc_t desc{};
    avr_ioctl(avr, AVR_IOCTL_EEPROM_GET, &desc);
    if (desc.ee != nullptr) {
        eepromBytes = desc.ee;
        eepromSize = size_t(avr->e2end) + 1;
    }

    uart = findUart(avr);
    uint32_t flags = 0; // no echo of its output on stdout, no sleeping on polls
    avr_ioctl(avr, AVR_IOCTL_UART_SET_FLAGS('0'), &flags);
    uartInput = avr_io_getirq(avr, AVR_IOCTL_UART_GETIRQ('0'), UART_IRQ_INPUT);
    avr_irq_register_notify(avr_io_getirq(avr, AVR_IOCTL_UART_GETIRQ('0'), UART_IRQ_OUTPUT),
                            uartOutput, this);
    for (int joint = 0; joint < protocol::jointCount; ++joint) {
        const arm::BoardPin pin = arm::config::pins[joint];
        pins[joint] = {this, joint, false, 0};
        avr_irq_register_notify(avr_io_getirq(avr, AVR_IOCTL_IOPORT_GETIRQ(arm::portLetter(pin)),
                                              arm::portBitNumber(pin)),
                                pinChanged, &pins[joint]);
    }
    return true;
}

uint64_t EmulatedBoard::now() const {
    return avr == nullptr ? 0 : avr->cycle;
}

uint64_t EmulatedBoard::cyclesPerByte() const {
    return uart == nullptr ? 0 : uart->cycles_per_byte;
}

std::vector<uint8_t> EmulatedBoard::eeprom() const {
    return eepromBytes == nullptr ? std::vector<uint8_t>()
                                  : std::vector<uint8_t>(eepromBytes, eepromBytes + eepromSize);
}

void EmulatedBoard::setEeprom(const std::vector<uint8_t>& bytes) {
    if (eepromBytes != nullptr) {
        std::memset(eepromBytes, 0xFF, eepromSize);
        std::memcpy(eepromBytes, bytes.data(), std::min(bytes.size(), eepromSize));
    }
}

void EmulatedBoard::send(const std::string& bytes) {
    toUart.insert(toUart.end(), bytes.begin(), bytes.end());
    feedUart();
}

void EmulatedBoard::feedUart() {
    if (avr == nullptr || uart == nullptr) {
        return;
    }
    while (!toUart.empty() && !uartFull(uart)) {
        lastArrival = std::max(avr->cycle, lastArrival) + uart->cycles_per_byte;
        const uint8_t byte = toUart.front();
        toUart.pop_front();
        avr_raise_irq(uartInput, byte);
    }
}

bool EmulatedBoard::runUntil(uint64_t cycle) {
    if (avr->cycle >= cycle) {
        return true;
    }
    // A sleeping chip skips to its next timer, which may lie milliseconds
    // past the cycle asked for: a pause between bytes would grow by that
    // much. A timer of its own at that cycle ends the skip there.
    avr_cycle_timer_register(avr, cycle - avr->cycle, stopTimer, this);
    bool running = true;
    while (running && avr->cycle < cycle) {
        const int state = avr_run(avr);
        running = state != cpu_Done && state != cpu_Crashed;
        if (!toUart.empty()) {
            feedUart();
        }
    }
    avr_cycle_timer_cancel(avr, stopTimer, this);
    return running;
}

avr_cycle_count_t EmulatedBoard::stopTimer(avr_t*, avr_cycle_count_t, void*) {
    return 0;
}

void EmulatedBoard::every(uint64_t periodCycles, std::function<void()> callback) {
    tickPeriod = periodCycles;
    tick = std::move(callback);
    avr_cycle_timer_register(avr, tickPeriod, tickTimer, this);
}

avr_cycle_count_t EmulatedBoard::tickTimer(avr_t*, avr_cycle_count_t when, void* param) {
    auto* board = static_cast<EmulatedBoard*>(param);
    board->tick();
    return when + board->tickPeriod;
}

void EmulatedBoard::pinChanged(avr_irq_t*, uint32_t value, void* param) {
    auto* watch = static_cast<PinWatch*>(param);
    const bool high = value != 0;
    if (high == watch->high) {
        return;
    }
    watch->high = high;
    EmulatedBoard& board = *watch->board;
    if (high) {
        watch->rise = board.avr->cycle;
    } else if (board.onPulse) {
        board.onPulse(
            {watch->joint, watch->rise, static_cast<uint32_t>(board.avr->cycle - watch->rise)});
    }
}

void EmulatedBoard::uartOutput(avr_irq_t*, uint32_t value, void* param) {
    auto* board = static_cast<EmulatedBoard*>(param);
    if (board->onByte) {
        board->onByte({static_cast<uint8_t>(value), board->avr->cycle});
    }
}
