// The firmware's memory of the pose at rest, on the host with made-up
// times: the record and its checksum, which record power-up trusts, when a
// record is written, and the ring's wear.
#include "poseMemory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using arm::poseMemory::memorySize;
using arm::poseMemory::PoseMemory;
using arm::poseMemory::Recall;
using arm::poseMemory::Record;
using arm::poseMemory::recordSize;
using arm::poseMemory::restBeforeWriteMs;
using arm::poseMemory::slotCount;
using protocol::Joints;

// A fixed configuration hash that every memory under test is built with. Records stamped ourHash ^
// 1 differ in one bit and stand for another arm's record.
constexpr uint32_t ourHash = 0x1234ABCDu;
// The pose powerUp hands to recall as the start. Every case that trusts no record expects start to
// still equal this.
constexpr Joints parked{{0, 0, 0, 160}};

// Marks every joint's limit as set, with the same inclusive low..high range, so a case can narrow
// all four joints at once.
protocol::JointLimits limitsOf(int16_t low, int16_t high) {
    protocol::JointLimits limits{};
    for (uint8_t i = 0; i < protocol::jointCount; ++i) {
        limits.set[i] = true;
        limits.range[i] = {low, high};
    }
    return limits;
}

// The full servo range, 0 to 180 on every joint. Every pose these tests store and recall lies
// inside it.
const protocol::JointLimits servoLimits = limitsOf(0, 180);

// Compares all four joint values in order, so two poses match only if base, shoulder, elbow and
// gripper are all equal.
bool samePose(const Joints& a, const Joints& b) {
    return std::equal(std::begin(a.value), std::end(a.value), std::begin(b.value));
}

// Formats the four values, separated by spaces, for failure messages only.
std::string text(const Joints& pose) {
    return std::to_string(pose.value[0]) + " " + std::to_string(pose.value[1]) + " " +
           std::to_string(pose.value[2]) + " " + std::to_string(pose.value[3]);
}

// The EEPROM the memory reads through its plain function pointer.
struct Eeprom {
    // Indexed by EEPROM address. Slot s occupies bytes s * recordSize up to (s + 1) * recordSize -
    // 1.
    std::array<uint8_t, memorySize> bytes;
    // Counts only the writes drain makes that actually change a byte. The wear test reads these
    // counts, and bytes set by put are never counted.
    std::array<int, memorySize> writes{};

    // An erased EEPROM reads 0xFF everywhere, so a freshly built Eeprom is a new chip with no
    // intact record.
    Eeprom() { bytes.fill(0xFF); }

    // Encodes the whole record but copies only its first count bytes into the slot. A count below
    // recordSize models power lost part-way through a write, leaving the rest of the slot as it
    // was.
    void put(uint8_t slot, const Record& record, uint8_t count = recordSize) {
        uint8_t encoded[recordSize];
        arm::poseMemory::encode(record, encoded);
        std::memcpy(&bytes[slot * recordSize], encoded, count);
    }

    // Writes what the memory hands out, as the firmware does, skipping
    // bytes that already hold their value; the bytes written.
    int drain(PoseMemory& memory) {
        int written = 0;
        uint16_t address;
        uint8_t value;
        while (memory.nextByte(address, value)) {
            // at() throws on an address outside the memory, so a bad address fails the test
            // instead of writing past the array.
            if (bytes.at(address) != value) {
                bytes[address] = value;
                ++writes[address];
                ++written;
            }
        }
        return written;
    }
};

// readCurrent is a plain function pointer with no context, so the EEPROM it reads is passed
// through this global. powerUp sets it before recall, and the ring-slot test sets it before
// calling newest.
Eeprom* current = nullptr;
uint8_t readCurrent(uint16_t address) {
    return current->bytes.at(address);
}

// Powers the memory up on an EEPROM: what it found and the start pose.
Recall powerUp(Eeprom& eeprom, PoseMemory& memory, Joints& start) {
    current = &eeprom;
    // Start is reset to parked before recall, so a case that trusts nothing can expect parked even
    // when a Joints object is reused.
    start = parked;
    return memory.recall(readCurrent, start);
}

// The arm moved to pose and rests there from `from` for restMs, looked at
// every 20 ms as the loop does; then it moves on.
void rest(PoseMemory& memory, const Joints& pose, uint32_t from, uint32_t restMs) {
    // The end is inclusive. For restMs 1000 the updates fall at from, from+20, …, from+1000: 51
    // calls spanning exactly one second. The update at +20 with false then ends the rest.
    for (uint32_t t = from; t <= from + restMs; t += 20) {
        memory.update(t, true, pose);
    }
    memory.update(from + restMs + 20, false, pose);
}

TEST(PoseMemoryRecord, EveryByteIsCoveredByTheChecksum) {
    // Values chosen so the sequence and each joint differ from one another, making a swapped or
    // misplaced field fail the comparisons.
    const Record record{517, {{12, 170, 3, 90}}, ourHash};
    uint8_t bytes[recordSize];
    arm::poseMemory::encode(record, bytes);
    Record back{};
    ASSERT_TRUE(arm::poseMemory::decode(bytes, back));
    EXPECT_EQ(back.sequence, 517);
    EXPECT_TRUE(samePose(back.pose, record.pose)) << text(back.pose);
    EXPECT_EQ(back.configHash, ourHash);
    // A negative value (a base below zero after a change of limits) survives.
    arm::poseMemory::encode({1, {{-5, 0, 0, 0}}, ourHash}, bytes);
    ASSERT_TRUE(arm::poseMemory::decode(bytes, back));
    EXPECT_EQ(back.pose.value[0], -5);

    // Re-encodes before each flip so only one bit is wrong at a time. Bits 0, 4 and 7 of every
    // byte, the checksum's own bytes included, must all make decode fail.
    for (uint8_t at = 0; at < recordSize; ++at) {
        for (uint8_t bit : {0x01, 0x10, 0x80}) {
            arm::poseMemory::encode(record, bytes);
            bytes[at] ^= bit;
            EXPECT_FALSE(arm::poseMemory::decode(bytes, back))
                << "byte " << int(at) << " bit " << int(bit);
        }
    }
}

TEST(PoseMemoryRecord, AnythingThatMovesThePoseChangesTheConfigurationsHash) {
    using arm::Calibration;
    const arm::BoardPin pins[4] = {8, 9, 10, 11};
    const Calibration calibration[4] = {
        {0, 600, 180, 2400}, {0, 600, 180, 2400}, {0, 600, 180, 2400}, {0, 600, 180, 2400}};
    // The baseline arm: pins 8 to 11, each joint mapping 0 to a 600 width and 180 to a 2400 width,
    // pulses limited to 500..2500, stamp 0. Each case below changes one input from this baseline.
    const uint32_t ours = arm::poseMemory::configHash(pins, calibration, 500, 2500, 0);

    struct Case {
        const char* name;
        int joint;
        arm::BoardPin pin;
        Calibration calibration;
        uint16_t shortest, longest;
        uint32_t stamp;
    };
    const Case cases[] = {
        {"the elbow on D12", 2, 12, {0, 600, 180, 2400}, 500, 2500, 0},
        {"two servos' pins swapped", -1, 0, {0, 600, 180, 2400}, 500, 2500, 0},
        {"the base's first value", 0, 8, {10, 600, 180, 2400}, 500, 2500, 0},
        {"the shoulder's first width", 1, 9, {0, 610, 180, 2400}, 500, 2500, 0},
        {"the elbow's second value", 2, 10, {0, 600, 170, 2400}, 500, 2500, 0},
        {"the gripper's second width", 3, 11, {0, 600, 180, 2390}, 500, 2500, 0},
        {"the gripper mounted backwards", 3, 11, {0, 2400, 180, 600}, 500, 2500, 0},
        {"the shortest pulse", 0, 8, {0, 600, 180, 2400}, 550, 2500, 0},
        {"the longest pulse", 0, 8, {0, 600, 180, 2400}, 500, 2400, 0},
        {"a forgetting build's stamp", 0, 8, {0, 600, 180, 2400}, 500, 2500, 1702400000},
        {"a stamp's high half", 0, 8, {0, 600, 180, 2400}, 500, 2500, 0x10000},
    };
    for (const Case& c : cases) {
        arm::BoardPin p[4] = {8, 9, 10, 11};
        Calibration k[4] = {calibration[0], calibration[1], calibration[2], calibration[3]};
        // joint -1 marks the swap case: the base and shoulder pins trade places, so the set of
        // pins stays the same and only their order differs. The pulse and stamp cases rewrite
        // joint 0 with its baseline pin and calibration, so only their own argument changes.
        if (c.joint < 0) {
            std::swap(p[0], p[1]);
        } else {
            p[c.joint] = c.pin;
            k[c.joint] = c.calibration;
        }
        EXPECT_NE(arm::poseMemory::configHash(p, k, c.shortest, c.longest, c.stamp), ours)
            << c.name;
    }
    // The same arm, the same hash: a rebuild remembers.
    EXPECT_EQ(arm::poseMemory::configHash(pins, calibration, 500, 2500, 0), ours);
}

TEST(PoseMemoryRecall, TheNewestIntactRecordIsTrustedOnlyForThisArmAndItsLimits) {
    const Joints stopped{{45, 120, 30, 90}};
    struct Case {
        const char* name;
        void (*fill)(Eeprom&);
        protocol::JointLimits limits;
        Recall found;
        Joints start;
    };
    const Case cases[] = {
        {"a new chip, erased", [](Eeprom&) {}, servoLimits, Recall::nothing, parked},
        {"every byte zero", [](Eeprom& e) { e.bytes.fill(0); }, servoLimits, Recall::nothing,
         parked},
        {"one record",
         [](Eeprom& e) {
             e.put(5, {9, {{45, 120, 30, 90}}, ourHash});
         },
         servoLimits, Recall::remembered, stopped},
        {"a wrong checksum",
         [](Eeprom& e) {
             e.put(5, {9, {{45, 120, 30, 90}}, ourHash});
             // Flips one bit in byte 4 of slot 5's record, which must make the checksum reject it.
             e.bytes[5 * recordSize + 4] ^= 0x02;
         },
         servoLimits, Recall::nothing, parked},
        {"another arm's record",
         [](Eeprom& e) {
             e.put(5, {9, {{45, 120, 30, 90}}, ourHash ^ 1});
         },
         servoLimits, Recall::otherArm, parked},
        {"another arm's record newer than ours: the arm has moved since",
         [](Eeprom& e) {
             e.put(5, {9, {{45, 120, 30, 90}}, ourHash});
             // Sequence 10 is newer than ours at 9. The newest intact record decides, and since
             // its hash differs the result is otherArm, not a fallback to our older record.
             e.put(6, {10, {{45, 120, 30, 90}}, ourHash ^ 1});
         },
         servoLimits, Recall::otherArm, parked},
        {"outside today's limits",
         [](Eeprom& e) {
             e.put(5, {9, {{45, 120, 30, 90}}, ourHash});
         },
         limitsOf(50, 180), Recall::outsideLimits, parked},
        {"inside narrower limits",
         [](Eeprom& e) {
             e.put(5, {9, {{45, 120, 30, 90}}, ourHash});
         },
         limitsOf(30, 120), Recall::remembered, stopped},
        {"the newer of two",
         [](Eeprom& e) {
             // Written in reverse slot order: sequence 11 in slot 7 must win over sequence 10 in
             // slot 6, so the sequence decides and not the slot.
             e.put(7, {11, {{45, 120, 30, 90}}, ourHash});
             e.put(6, {10, {{1, 2, 3, 4}}, ourHash});
         },
         servoLimits, Recall::remembered, stopped},
        {"newer across the sequence's wrap",
         [](Eeprom& e) {
             e.put(0, {65535, {{1, 2, 3, 4}}, ourHash});
             // Sequence 0 must count as newer than 65535, so comparisons wrap around at 16 bits
             // rather than compare plain magnitudes.
             e.put(1, {0, {{45, 120, 30, 90}}, ourHash});
         },
         servoLimits, Recall::remembered, stopped},
    };
    for (const Case& c : cases) {
        Eeprom eeprom;
        c.fill(eeprom);
        PoseMemory memory(ourHash, c.limits);
        Joints start;
        EXPECT_EQ(int(powerUp(eeprom, memory, start)), int(c.found)) << c.name;
        EXPECT_TRUE(samePose(start, c.start)) << c.name << ": " << text(start);
    }
}

TEST(PoseMemoryRecall, PowerLostBetweenTheBytesOfARecordLeavesItUntrusted) {
    const Joints before{{10, 20, 30, 40}};
    const Joints after{{100, 90, 80, 70}};
    // Every torn length from 1 to recordSize - 1 bytes, never a whole record.
    for (uint8_t written = 1; written < recordSize; ++written) {
        // The first record on a new chip, torn: nothing to trust.
        {
            Eeprom eeprom;
            eeprom.put(0, {1, after, ourHash}, written);
            PoseMemory memory(ourHash, servoLimits);
            Joints start;
            EXPECT_EQ(int(powerUp(eeprom, memory, start)), int(Recall::nothing))
                << int(written) << " bytes";
            EXPECT_TRUE(samePose(start, parked)) << text(start);
        }
        // Torn over the slot's old record, the ring full: the record before
        // it is the newest intact one.
        {
            Eeprom eeprom;
            for (uint8_t slot = 0; slot < slotCount; ++slot) {
                eeprom.put(slot, {uint16_t(100 + slot), before, ourHash});
            }
            // Slot 0 held sequence 100 and is now partly overwritten with 100 + slotCount. The
            // newest intact record is then slot slotCount - 1, which holds `before`.
            eeprom.put(0, {uint16_t(100 + slotCount), after, ourHash}, written);
            PoseMemory memory(ourHash, servoLimits);
            Joints start;
            EXPECT_EQ(int(powerUp(eeprom, memory, start)), int(Recall::remembered));
            EXPECT_TRUE(samePose(start, before)) << int(written) << ": " << text(start);
        }
    }
}

TEST(PoseMemoryWrites, OneRecordOnceTheArmHasRestedASecondAndNoneBetweenWaypoints) {
    struct Case {
        const char* name;
        std::vector<uint32_t> restsMs; // at successive poses
        int records;
    };
    const Case cases[] = {
        {"a single rest under a second", {999}, 0},
        {"a single rest of a second", {1000}, 1},
        {"a program of 40 waypoints, then a rest", std::vector<uint32_t>(40, 300), 0},
        {"the same program ending in a long rest",
         [] {
             std::vector<uint32_t> rests(40, 300);
             rests.back() = 60000;
             return rests;
         }(),
         1},
        {"three programs with rests between", {200, 200, 5000, 200, 200, 5000, 200, 5000}, 3},
    };
    for (const Case& c : cases) {
        Eeprom eeprom;
        PoseMemory memory(ourHash, servoLimits);
        Joints start;
        powerUp(eeprom, memory, start);
        // Each waypoint first moves for 500 ms, 25 updates with false, then rests. The next
        // waypoint starts after the closing update at now + rest + 20.
        uint32_t now = 50;
        for (size_t i = 0; i < c.restsMs.size(); ++i) {
            // The motion there, then the rest.
            const Joints pose{{int16_t(i % 180), int16_t(10 + i % 90), 30, 90}};
            for (uint32_t t = now; t < now + 500; t += 20) {
                memory.update(t, false, pose);
            }
            now += 500;
            rest(memory, pose, now, c.restsMs[i]);
            // Draining after every rest finishes any record in progress before the next pose, as
            // the firmware loop would.
            eeprom.drain(memory);
            now += c.restsMs[i] + 20;
        }
        EXPECT_EQ(memory.records(), c.records) << c.name;
    }
}

TEST(PoseMemoryWrites, NothingIsWrittenForAPoseAlreadyRememberedOrNeverHeld) {
    const Joints stopped{{45, 120, 30, 90}};
    Eeprom eeprom;
    eeprom.put(3, {7, stopped, ourHash});
    // A byte copy of the memory before power-up, compared whole at the end to show that nothing at
    // all was written.
    const Eeprom kept = eeprom;
    PoseMemory memory(ourHash, servoLimits);
    Joints start;
    ASSERT_EQ(int(powerUp(eeprom, memory, start)), int(Recall::remembered));
    // Limp at power-up: no pulse yet, so no pose is held.
    for (uint32_t t = 0; t < 10000; t += 20) {
        memory.update(t, false, parked);
    }
    // Back to where it stopped, and resting there.
    rest(memory, stopped, 10000, 5000);
    EXPECT_EQ(eeprom.drain(memory), 0);
    EXPECT_EQ(memory.records(), 0);
    EXPECT_TRUE(eeprom.bytes == kept.bytes);

    // Another arm's record says nothing of this arm: its first rest is written.
    Eeprom other;
    other.put(3, {7, stopped, ourHash ^ 1});
    PoseMemory fresh(ourHash, servoLimits);
    ASSERT_EQ(int(powerUp(other, fresh, start)), int(Recall::otherArm));
    // Exactly 1000 ms of rest, the same length as the single-rest case that writes one record.
    rest(fresh, stopped, 0, 1000);
    EXPECT_EQ(fresh.records(), 1);
    EXPECT_GT(other.drain(fresh), 0);
    PoseMemory again(ourHash, servoLimits);
    // A fresh power-up now finds this arm's hash in the newest intact record, so the rest survived
    // the power cycle.
    ASSERT_EQ(int(powerUp(other, again, start)), int(Recall::remembered));
    EXPECT_TRUE(samePose(start, stopped));
}

TEST(PoseMemoryWrites, ARecordGoesOutAByteAtATimeIntoTheNextSlot) {
    Eeprom eeprom;
    // The newest record is in slot 9 with sequence 40, so the next one is expected in slot 10 with
    // sequence 41.
    eeprom.put(9, {40, {{1, 2, 3, 4}}, ourHash});
    PoseMemory memory(ourHash, servoLimits);
    Joints start;
    powerUp(eeprom, memory, start);
    rest(memory, {{5, 6, 7, 8}}, 0, 1000);
    ASSERT_TRUE(memory.writing());
    // Rests and motions meanwhile neither restart nor queue a record.
    rest(memory, {{9, 9, 9, 9}}, 2000, 3000);
    std::vector<uint16_t> addresses;
    uint16_t address;
    uint8_t value;
    while (memory.nextByte(address, value)) {
        addresses.push_back(address);
        eeprom.bytes[address] = value;
    }
    ASSERT_EQ(addresses.size(), size_t(recordSize));
    for (uint8_t i = 0; i < recordSize; ++i) {
        // The bytes go out in address order, one after another across slot 10.
        EXPECT_EQ(addresses[i], 10 * recordSize + i);
    }
    EXPECT_FALSE(memory.writing());
    EXPECT_EQ(memory.records(), 1);
    Record newest{};
    uint8_t slot = 0;
    // powerUp is not used here, so current must be pointed at this EEPROM before newest reads
    // through readCurrent.
    current = &eeprom;
    ASSERT_TRUE(arm::poseMemory::newest(readCurrent, newest, slot));
    EXPECT_EQ(slot, 10);
    EXPECT_EQ(newest.sequence, 41);
    EXPECT_TRUE(samePose(newest.pose, {{5, 6, 7, 8}})) << text(newest.pose);
}

TEST(PoseMemoryRing, AfterManyRecordsTheNewestIsFoundAndTheWearIsEven) {
    struct Case {
        const char* name;
        bool powerCycleEach; // the board switched off and on after each record
        uint16_t firstSequence;
    };
    const Case cases[] = {
        {"one long session", false, 0},
        {"a power cycle after each record", true, 0},
        {"through the sequence's wrap", true, 65000},
    };
    // Ten full turns of the ring plus seven records, so some slots receive one more write than
    // others.
    constexpr int records = 10 * slotCount + 7;
    for (const Case& c : cases) {
        Eeprom eeprom;
        // Seeds the last slot, so the first record goes into slot 0. The third case starts the
        // sequence near the 16-bit wrap.
        eeprom.put(slotCount - 1, {c.firstSequence, {{0, 0, 0, 0}}, ourHash});
        auto memory = std::make_unique<PoseMemory>(ourHash, servoLimits);
        Joints start;
        powerUp(eeprom, *memory, start);
        Joints last{};
        uint32_t now = 0;
        for (int i = 0; i < records; ++i) {
            // The base steps by one each record, wrapping from 180 to 0, so every pose differs
            // from the last and stays within servoLimits.
            last = {{int16_t(i % 181), int16_t((i / 181) % 181), int16_t(i % 7), 160}};
            rest(*memory, last, now, 1000);
            eeprom.drain(*memory);
            // 2000 ms per record covers the 1020 ms rest plus a gap before the next motion.
            now += 2000;
            if (c.powerCycleEach) {
                memory = std::make_unique<PoseMemory>(ourHash, servoLimits);
                ASSERT_EQ(int(powerUp(eeprom, *memory, start)), int(Recall::remembered))
                    << c.name << " " << i;
                ASSERT_TRUE(samePose(start, last)) << c.name << " " << i << ": " << text(start);
                now = 0; // a new power-up's clock
            }
        }
        PoseMemory after(ourHash, servoLimits);
        ASSERT_EQ(int(powerUp(eeprom, after, start)), int(Recall::remembered)) << c.name;
        EXPECT_TRUE(samePose(start, last)) << c.name << ": " << text(start);

        // A slot's most written cell (its sequence number's low byte changes
        // with every record there): every slot as worn as any other, give or
        // take the last turn of the ring.
        int fewest = records, most = 0;
        for (uint8_t slot = 0; slot < slotCount; ++slot) {
            const auto begin = eeprom.writes.begin() + slot * recordSize;
            // A slot's most-written cell counts how many records landed in that slot.
            const int worn = *std::max_element(begin, begin + recordSize);
            fewest = std::min(fewest, worn);
            most = std::max(most, worn);
        }
        // Bounds of one either side of records / slotCount. When slotCount is above 7 that
        // quotient is 10, so every slot must show 9 to 11 writes.
        EXPECT_GE(fewest, records / slotCount - 1) << c.name;
        EXPECT_LE(most, records / slotCount + 1) << c.name;
    }
}

} // namespace
