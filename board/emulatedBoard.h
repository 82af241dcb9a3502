#pragma once

// An ATmega328P at 16 MHz on simavr running a firmware .hex, with its serial
// line and its servo pins as the rest of the program sees them: bytes go in
// as its UART takes them, and what it sends, and each pulse on a servo pin,
// come out stamped with the simulated time. Time runs only inside run(), on
// the caller's thread, which is the only one that may touch the board.
#include "protocol/joints.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

struct avr_t;
struct avr_irq_t;
struct avr_uart_t;

constexpr uint64_t boardHz = 16000000;
constexpr uint64_t cyclesPerMicro = boardHz / 1000000;

// A complete high pulse on a servo pin.
struct BoardPulse {
    int joint;
    uint64_t rise; // cycle
    uint32_t widthCycles;
    double micros() const { return widthCycles / double(cyclesPerMicro); }
    // The width to the firmware's timer tick (0.5 µs, 8 cycles): the edges'
    // interrupts start a cycle or two late now and then, which is no change
    // of the width the firmware set.
    uint32_t ticks() const { return (widthCycles + cyclesPerTick / 2) / cyclesPerTick; }
    double tickMicros() const { return ticks() * double(cyclesPerTick) / cyclesPerMicro; }
    static constexpr uint32_t cyclesPerTick = 8;
};

struct BoardByte {
    uint8_t byte;
    uint64_t cycle; // when the firmware handed it to the UART: its start bit
};

class EmulatedBoard {
  public:
    EmulatedBoard();
    EmulatedBoard(const EmulatedBoard&) = delete;
    EmulatedBoard& operator=(const EmulatedBoard&) = delete;
    ~EmulatedBoard();

    // Loads the firmware and starts the chip from reset; false with why.
    bool load(const std::string& hexPath, std::string& error);

    // Bytes for the firmware's serial line, put into its UART as fast as it
    // takes them; its receiver spaces them by a byte's time on the line.
    void send(const std::string& bytes);
    // When the last byte given to send() has fully arrived (its stop bit
    // ended), as the UART spaces them; 0 before any.
    uint64_t lastByteArrival() const { return lastArrival; }
    // Bytes not yet handed to the UART.
    size_t sendBacklog() const { return toUart.size(); }

    // Runs the chip until cycle; false if it stopped or crashed.
    bool runUntil(uint64_t cycle);
    bool runFor(uint64_t cycles) { return runUntil(now() + cycles); }
    uint64_t now() const;
    static double seconds(uint64_t cycle) { return cycle / double(boardHz); }

    // Called as things happen, inside run().
    std::function<void(const BoardByte&)> onByte;
    std::function<void(const BoardPulse&)> onPulse;
    // Called every periodCycles of simulated time, inside run(): the
    // place to feed the line from outside and to keep pace with the clock.
    void every(uint64_t periodCycles, std::function<void()> tick);

    // The UART's time for one byte, in cycles.
    uint64_t cyclesPerByte() const;

    // The chip's EEPROM as it stands; after load() and before running, set
    // it to power up with the bytes a board kept (the rest stays erased,
    // 0xFF).
    std::vector<uint8_t> eeprom() const;
    void setEeprom(const std::vector<uint8_t>& bytes);

  private:
    static void pinChanged(avr_irq_t* irq, uint32_t value, void* param);
    static void uartOutput(avr_irq_t* irq, uint32_t value, void* param);
    static uint64_t tickTimer(avr_t* avr, uint64_t when, void* param);
    static uint64_t stopTimer(avr_t* avr, uint64_t when, void* param);
    void feedUart();

    struct PinWatch {
        EmulatedBoard* board;
        int joint;
        bool high;
        uint64_t rise;
    };

    avr_t* avr = nullptr;
    avr_uart_t* uart = nullptr;
    avr_irq_t* uartInput = nullptr;
    uint8_t* eepromBytes = nullptr;
    size_t eepromSize = 0;
    PinWatch pins[protocol::jointCount];
    std::deque<uint8_t> toUart;
    uint64_t lastArrival = 0;
    uint64_t tickPeriod = 0;
    std::function<void()> tick;
};
