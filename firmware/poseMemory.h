#pragma once

// The pose the arm rests at, kept in the EEPROM, so that the first motion
// after power-up or a reset sets off from where the arm really stopped.
//
// A record is written once the arm has held still for restBeforeWriteMs
// after a motion, and only when its pose differs from the one remembered: a
// program pausing between waypoints writes nothing. Records rotate over a
// ring of slots so that the wear is spread over the whole EEPROM. At power-up
// the newest intact record tells where the arm stopped; it is trusted only
// when it was made under this arm's configuration and lies inside today's
// limits.
//
// Plain C++14 with no AVR header: the EEPROM is reached through the caller
// (a function that reads a byte, and the bytes handed out to write), so the
// same code runs in the host's tests and in the emulated board's view.
#include "configTypes.h"

#include "protocol/jointLimits.h"
#include "protocol/joints.h"

#include <stdint.h>

namespace arm {
namespace poseMemory {

// A record: its sequence number (2 bytes), the pose (4 joints of 2 bytes),
// the configuration's hash (4) and a CRC-16 of those 14 bytes (2), all
// little-endian.
constexpr uint8_t recordSize = 16;
// The ATmega328P's 1024 bytes of EEPROM, all of them.
constexpr uint8_t slotCount = 64;
constexpr uint16_t memorySize = uint16_t(recordSize) * slotCount;
// About a second: far longer than a program rests between its waypoints.
constexpr uint32_t restBeforeWriteMs = 1000;

struct Record {
    uint16_t sequence;
    protocol::Joints pose;
    uint32_t configHash;
};

// CRC-16/CCITT (polynomial 0x1021, starting at 0xFFFF).
uint16_t checksum(const uint8_t* bytes, uint8_t count);

void encode(const Record& record, uint8_t (&bytes)[recordSize]);
// False when the checksum does not match: a blank slot, a torn write.
bool decode(const uint8_t (&bytes)[recordSize], Record& record);

namespace detail {

// FNV-1a, a 16-bit word at a time.
constexpr uint32_t mix(uint32_t hash, uint16_t word) {
    return ((((hash ^ (word & 0xFFu)) * 16777619u) ^ (word >> 8)) * 16777619u);
}

} // namespace detail

// What makes a remembered pose mean the same place: the pins, each joint's
// calibration and the range of widths sent. The limits, speed and parked pose
// may change freely. stamp is a number of the build's choosing: another one
// makes every older record stale.
constexpr uint32_t configHash(const BoardPin (&pins)[protocol::jointCount],
                              const Calibration (&calibration)[protocol::jointCount],
                              uint16_t shortestMicros, uint16_t longestMicros, uint32_t stamp) {
    uint32_t hash = 2166136261u;
    for (uint8_t i = 0; i < protocol::jointCount; ++i) {
        hash = detail::mix(hash, pins[i]);
        hash = detail::mix(hash, static_cast<uint16_t>(calibration[i].degreesA));
        hash = detail::mix(hash, calibration[i].microsA);
        hash = detail::mix(hash, static_cast<uint16_t>(calibration[i].degreesB));
        hash = detail::mix(hash, calibration[i].microsB);
    }
    hash = detail::mix(hash, shortestMicros);
    hash = detail::mix(hash, longestMicros);
    hash = detail::mix(hash, static_cast<uint16_t>(stamp & 0xFFFFu));
    return detail::mix(hash, static_cast<uint16_t>(stamp >> 16));
}

// Reads the EEPROM's byte at an address below memorySize.
using ReadByte = uint8_t (*)(uint16_t address);

// The newest intact record in the ring and its slot; false when no slot
// holds one.
bool newest(ReadByte read, Record& record, uint8_t& slot);

// What power-up found.
enum class Recall : uint8_t {
    nothing,       // no intact record: a new chip, or only torn or spoilt ones
    otherArm,      // the newest was made under another configuration
    outsideLimits, // the newest lies outside today's limits
    remembered,
};

class PoseMemory {
  public:
    PoseMemory(uint32_t configHash, const protocol::JointLimits& limits);

    // Reads the ring once, at power-up; pose is set only when remembered.
    Recall recall(ReadByte read, protocol::Joints& pose);

    // Each turn of the loop: whether the arm stands still holding pose (its
    // servos pulsed, no motion under way nor its "done" due).
    void update(uint32_t now, bool atRest, const protocol::Joints& pose);

    // The next byte of the record being written, to be written now; false
    // when there is none.
    bool nextByte(uint16_t& address, uint8_t& value);
    bool writing() const { return cursor < recordSize; }
    // Records begun since power-up.
    uint16_t records() const { return begun; }

  private:
    uint32_t hash;
    protocol::JointLimits limits;
    protocol::Joints stored{};
    bool storedKnown = false;
    // The last record's; the next goes to the slot after.
    uint16_t sequence = 0;
    uint8_t slot = slotCount - 1;
    bool resting = false;
    uint32_t restSince = 0;
    uint8_t pending[recordSize] = {};
    uint8_t cursor = recordSize;
    uint16_t begun = 0;
};

} // namespace poseMemory
} // namespace arm
