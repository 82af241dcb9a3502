#pragma once

// The arm's firmware on the emulated board in simulated time, as fast as the
// host runs it: what it sends and each pulse on its servo pins, stamped with
// the cycle they happened at. Shared by the board tests and the benchmark.
#include "emulatedBoard.h"

#include "protocol/frame.h"

#include <cstdint>
#include <string>
#include <vector>

constexpr uint64_t cyclesPerMs = boardHz / 1000;

inline uint64_t msToCycles(double ms) {
    return static_cast<uint64_t>(ms * cyclesPerMs);
}

inline double cyclesToMicros(uint64_t cycles) {
    return cycles / double(cyclesPerMicro);
}

// The frame that carries a pose in degrees as typed: base, shoulder,
// elbow, gripper.
inline std::string frameOf(const int (&degrees)[4]) {
    protocol::Joints joints{};
    for (uint8_t j = 0; j < protocol::jointCount; ++j) {
        joints.value[j] = static_cast<int16_t>(degrees[j]);
    }
    const protocol::FieldsText frame = protocol::encodeFrame(joints);
    return std::string(frame.text, frame.length);
}

inline std::string frameOf(int base, int shoulder, int elbow, int gripper) {
    const int degrees[4] = {base, shoulder, elbow, gripper};
    return frameOf(degrees);
}

// The default arm's width for a value in degrees: 600 µs at 0°, 2400 µs at
// 180°, every joint.
inline double defaultArmMicros(double degrees) {
    return 600 + 10 * degrees;
}

class FirmwareRun {
  public:
    explicit FirmwareRun(const std::string& hex = FIRMWARE_HEX) {
        loaded = board.load(hex, error);
        board.onByte = [this](const BoardByte& b) { sent.push_back(b); };
        board.onPulse = [this](const BoardPulse& p) { pulses.push_back(p); };
    }

    // Powered up with the EEPROM another run left, as a board switched off
    // and on keeps it.
    FirmwareRun(const std::string& hex, const std::vector<uint8_t>& eeprom) : FirmwareRun(hex) {
        board.setEeprom(eeprom);
    }

    bool loaded = false;
    std::string error;
    EmulatedBoard board;
    std::vector<BoardByte> sent;
    std::vector<BoardPulse> pulses;

    bool runMs(double ms) { return board.runFor(msToCycles(ms)); }

    // Sends bytes and returns the cycle the last one fully arrives at.
    uint64_t send(const std::string& bytes) {
        board.send(bytes);
        return board.lastByteArrival();
    }

    // The frame count times back to back, as fast as the line takes them;
    // runs until the last byte has arrived. False if the chip stopped.
    bool streamBackToBack(const std::string& frame, int count) {
        std::string stream;
        for (int i = 0; i < count; ++i) {
            stream += frame;
        }
        return sendWhole(stream, 10);
    }

    // Sends bytes and runs until the last has arrived, stepMs at a time
    // while the UART makes room for them. False if the chip stopped.
    bool sendWhole(const std::string& bytes, double stepMs) {
        board.send(bytes);
        while (board.sendBacklog() > 0) {
            if (!runMs(stepMs)) {
                return false;
            }
        }
        return board.runUntil(board.lastByteArrival());
    }

    std::string text() const {
        std::string bytes;
        for (const BoardByte& b : sent) {
            bytes.push_back(static_cast<char>(b.byte));
        }
        return bytes;
    }

    // Runs until what was sent ends with expected, at most limitMs; whether it did.
    bool runUntilSent(const std::string& expected, double limitMs) {
        const uint64_t end = board.now() + msToCycles(limitMs);
        while (board.now() < end) {
            if (text().size() >= expected.size() &&
                text().compare(text().size() - expected.size(), expected.size(), expected) == 0) {
                return true;
            }
            if (!board.runFor(msToCycles(0.1))) {
                return false;
            }
        }
        return false;
    }

    // The cycle byte i of the output went out at.
    uint64_t sentAt(size_t i) const { return sent.at(i).cycle; }

    // The pulses of one joint that rose at or after from.
    std::vector<BoardPulse> pulsesOf(int joint, uint64_t from = 0) const {
        std::vector<BoardPulse> found;
        for (const BoardPulse& p : pulses) {
            if (p.joint == joint && p.rise >= from) {
                found.push_back(p);
            }
        }
        return found;
    }

    // The latest width of each joint, in µs; -1 for a joint never pulsed.
    std::vector<double> latestMicros() const {
        std::vector<double> widths(4, -1);
        for (const BoardPulse& p : pulses) {
            widths[p.joint] = p.micros();
        }
        return widths;
    }
};
