/*
 * Encodes a resting pose into a 16-byte record checked by a CRC, finds the newest intact record in
 * the ring of slots, and hands a new record out one byte at a time. recall() runs once, first: it
 * takes on the newest record's sequence and slot whatever its hash, so later records carry on
 * around the ring after it. update() starts a record by filling pending and resetting cursor,
 * nextByte() drains it, and no new record starts while writing() holds.
 */
#include "poseMemory.h"

namespace arm {
namespace poseMemory {

namespace {

// The 14 bytes the CRC covers: the sequence, the pose and the hash. The CRC itself takes offsets
// 14 and 15.
constexpr uint8_t checkedSize = recordSize - 2;

// Low byte first: 0x1234 is stored as 0x34 then 0x12.
void put16(uint8_t* at, uint16_t value) {
    at[0] = static_cast<uint8_t>(value);
    at[1] = static_cast<uint8_t>(value >> 8);
}

uint16_t get16(const uint8_t* at) {
    return static_cast<uint16_t>(at[0] | (uint16_t(at[1]) << 8));
}

bool samePose(const protocol::Joints& a, const protocol::Joints& b) {
    for (uint8_t i = 0; i < protocol::jointCount; ++i) {
        if (a.value[i] != b.value[i]) {
            return false;
        }
    }
    return true;
}

// Inside them when their clamp would hold no joint back.
bool insideLimits(const protocol::Joints& pose, const protocol::JointLimits& limits) {
    protocol::Joints clamped = pose;
    return protocol::clampToLimits(clamped, limits) == 0;
}

} // namespace

uint16_t checksum(const uint8_t* bytes, uint8_t count) {
    uint16_t crc = 0xFFFF;
    for (uint8_t i = 0; i < count; ++i) {
        crc ^= static_cast<uint16_t>(bytes[i]) << 8;
        for (uint8_t bit = 0; bit < 8; ++bit) {
            crc = (crc & 0x8000u) ? static_cast<uint16_t>((crc << 1) ^ 0x1021u)
                                  : static_cast<uint16_t>(crc << 1);
        }
    }
    return crc;
}

void encode(const Record& record, uint8_t (&bytes)[recordSize]) {
    put16(bytes, record.sequence);
    for (uint8_t i = 0; i < protocol::jointCount; ++i) {
        // Joint i takes offsets 2+2i, so the four joints fill 2..9. A negative angle goes in as
        // its two's-complement bits, and decode casts it back.
        put16(bytes + 2 + 2 * i, static_cast<uint16_t>(record.pose.value[i]));
    }
    put16(bytes + 10, static_cast<uint16_t>(record.configHash));
    put16(bytes + 12, static_cast<uint16_t>(record.configHash >> 16));
    put16(bytes + checkedSize, checksum(bytes, checkedSize));
}

bool decode(const uint8_t (&bytes)[recordSize], Record& record) {
    if (get16(bytes + checkedSize) != checksum(bytes, checkedSize)) {
        return false;
    }
    record.sequence = get16(bytes);
    for (uint8_t i = 0; i < protocol::jointCount; ++i) {
        record.pose.value[i] = static_cast<int16_t>(get16(bytes + 2 + 2 * i));
    }
    record.configHash = get16(bytes + 10) | (uint32_t(get16(bytes + 12)) << 16);
    return true;
}

bool newest(ReadByte read, Record& record, uint8_t& slot) {
    bool found = false;
    // Every slot is read in full. One whose CRC fails is skipped, so only intact records compete.
    for (uint8_t s = 0; s < slotCount; ++s) {
        uint8_t bytes[recordSize];
        for (uint8_t i = 0; i < recordSize; ++i) {
            bytes[i] = read(uint16_t(s) * recordSize + i);
        }
        Record candidate;
        if (!decode(bytes, candidate)) {
            continue;
        }
        // Sequence numbers wrap: the newer is the one a little ahead.
        if (!found || static_cast<int16_t>(candidate.sequence - record.sequence) > 0) {
            record = candidate;
            slot = s;
            found = true;
        }
    }
    return found;
}

PoseMemory::PoseMemory(uint32_t configHash, const protocol::JointLimits& limits)
    : hash(configHash), limits(limits) {}

Recall PoseMemory::recall(ReadByte read, protocol::Joints& pose) {
    Record record;
    uint8_t at;
    if (!newest(read, record, at)) {
        return Recall::nothing;
    }
    // Whatever it holds, the ring goes on after it.
    sequence = record.sequence;
    slot = at;
    // Here pose stays untouched and storedKnown stays false, so the first rest after power-up
    // writes a fresh record.
    if (record.configHash != hash) {
        return Recall::otherArm;
    }
    if (!insideLimits(record.pose, limits)) {
        return Recall::outsideLimits;
    }
    stored = record.pose;
    storedKnown = true;
    pose = record.pose;
    return Recall::remembered;
}

void PoseMemory::update(uint32_t now, bool atRest, const protocol::Joints& pose) {
    if (!atRest) {
        resting = false;
        return;
    }
    if (!resting) {
        resting = true;
        restSince = now;
        return;
    }
    // The rest timer is not restarted when the pose matches the one stored, so a new pose reached
    // without leaving rest is written at once.
    if (writing() || now - restSince < restBeforeWriteMs ||
        (storedKnown && samePose(stored, pose))) {
        return;
    }
    ++sequence;
    // On a blank chip slot starts at 63 and sequence at 0, so the first record is sequence 1 in
    // slot 0.
    slot = static_cast<uint8_t>((slot + 1) % slotCount);
    encode({sequence, pose, hash}, pending);
    cursor = 0;
    stored = pose;
    storedKnown = true;
    ++begun;
}

bool PoseMemory::nextByte(uint16_t& address, uint8_t& value) {
    if (!writing()) {
        return false;
    }
    // The highest address is 63 × 16 + 15 = 1023, the last byte of memorySize.
    address = static_cast<uint16_t>(uint16_t(slot) * recordSize + cursor);
    value = pending[cursor++];
    return true;
}

} // namespace poseMemory
} // namespace arm
