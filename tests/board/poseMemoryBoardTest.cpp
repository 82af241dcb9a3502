// The arm remembering where it stopped, end to end: the very .hex on the
// emulated board in simulated time, its EEPROM kept from one run to the next
// as a board switched off and on keeps it.
#include "firmwareRun.h"

#include "armConfig.h"
#include "poseMemory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr double frameMs = 20.0;
// 90°/s: 1.8° a servo frame, 18 µs in the default calibration.
constexpr double speedStepMicros = 18.0;
// The motion's clock starts with its first servo frame, so the first pulse
// is the start pose's width, to the timer's tick.
constexpr double tickMicros = 0.5;

const std::vector<uint8_t>* image = nullptr;
uint8_t imageByte(uint16_t address) {
    return address < image->size() ? (*image)[address] : 0xFF;
}

bool newestIn(const std::vector<uint8_t>& eeprom, arm::poseMemory::Record& record) {
    image = &eeprom;
    uint8_t slot;
    return arm::poseMemory::newest(imageByte, record, slot);
}

// Slots whose bytes differ between two images.
int slotsChanged(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    int changed = 0;
    for (size_t slot = 0; slot < arm::poseMemory::slotCount; ++slot) {
        for (size_t i = 0; i < arm::poseMemory::recordSize; ++i) {
            const size_t at = slot * arm::poseMemory::recordSize + i;
            if (a.at(at) != b.at(at)) {
                ++changed;
                break;
            }
        }
    }
    return changed;
}

// Moves the arm to pose, lets it rest until its record is surely written,
// and hands back the EEPROM as it stands.
std::vector<uint8_t> stopAt(const int (&pose)[4], const std::vector<uint8_t>& eeprom = {},
                            const std::string& hex = FIRMWARE_HEX) {
    FirmwareRun run(hex, eeprom);
    EXPECT_TRUE(run.loaded) << run.error;
    EXPECT_TRUE(run.runMs(50));
    const std::string frame = frameOf(pose);
    run.send(frame);
    EXPECT_TRUE(run.runUntilSent(frame + "done", 3000)) << run.text();
    EXPECT_TRUE(run.runMs(2000));
    return run.board.eeprom();
}

// After a power-up on eeprom: a frame to target, and each joint's pulses
// from the first. Nothing at all before the frame.
std::vector<std::vector<BoardPulse>> powerUpAndMove(const std::vector<uint8_t>& eeprom,
                                                    const int (&target)[4],
                                                    const std::string& hex = FIRMWARE_HEX) {
    FirmwareRun run(hex, eeprom);
    EXPECT_TRUE(run.loaded) << run.error;
    EXPECT_TRUE(run.runMs(1500));
    EXPECT_EQ(run.text(), "");
    EXPECT_TRUE(run.pulses.empty());
    const std::string frame = frameOf(target);
    run.send(frame);
    EXPECT_TRUE(run.runUntilSent(frame + "done", 4000)) << run.text();
    EXPECT_TRUE(run.runMs(100));
    std::vector<std::vector<BoardPulse>> pulses;
    for (int joint = 0; joint < 4; ++joint) {
        pulses.push_back(run.pulsesOf(joint));
    }
    return pulses;
}

// Each joint's first pulse sets off from `from` toward `to` (at most as far
// as the motion's clock has run), every step after is within the speed's,
// and the last is at `to`.
void expectSetsOffFrom(const std::vector<std::vector<BoardPulse>>& pulses,
                       const double (&fromMicros)[4], const int (&to)[4], const std::string& what) {
    for (int joint = 0; joint < 4; ++joint) {
        const std::vector<BoardPulse>& p = pulses[joint];
        ASSERT_GE(p.size(), 10u) << what << " joint " << joint;
        const double first = p.front().micros();
        const double toward = defaultArmMicros(to[joint]) - fromMicros[joint];
        const double along = first - fromMicros[joint];
        EXPECT_LE(std::fabs(along), tickMicros)
            << what << " joint " << joint << ": first " << first << " from " << fromMicros[joint];
        EXPECT_GE(along * toward, 0) << what << " joint " << joint << ": the wrong way";
        double largest = 0;
        for (size_t i = 1; i < p.size(); ++i) {
            largest = std::max(largest, std::fabs(p[i].micros() - p[i - 1].micros()));
        }
        EXPECT_LE(largest, speedStepMicros + 0.5) << what << " joint " << joint;
        EXPECT_EQ(p.back().micros(), defaultArmMicros(to[joint])) << what << " joint " << joint;
    }
}

TEST(PoseMemoryBoard, APowerCycleSetsOffFromWhereTheArmStopped) {
    const int stopped[4] = {120, 45, 150, 30};
    const std::vector<uint8_t> kept = stopAt(stopped);
    arm::poseMemory::Record record{};
    ASSERT_TRUE(newestIn(kept, record));
    for (int joint = 0; joint < 4; ++joint) {
        EXPECT_EQ(record.pose.value[joint], stopped[joint]);
    }

    // Far from the parked 0 0 0 160: from there, the base's first pulse
    // would be 1200 µs from where the arm stands.
    const int target[4] = {60, 90, 100, 80};
    const double remembered[4] = {defaultArmMicros(120), defaultArmMicros(45),
                                  defaultArmMicros(150), defaultArmMicros(30)};
    expectSetsOffFrom(powerUpAndMove(kept, target), remembered, target, "power cycle");

    // Twice over: the second power-up sets off from where the first stopped.
    const std::vector<uint8_t> again = stopAt(target, kept);
    const int back[4] = {0, 0, 0, 160};
    const double fromTarget[4] = {defaultArmMicros(60), defaultArmMicros(90), defaultArmMicros(100),
                                  defaultArmMicros(80)};
    expectSetsOffFrom(powerUpAndMove(again, back), fromTarget, back, "second power cycle");
}

TEST(PoseMemoryBoard, AProgramOfManyWaypointsWritesOneRecordOnceTheArmRests) {
    FirmwareRun run;
    ASSERT_TRUE(run.loaded) << run.error;
    ASSERT_TRUE(run.runMs(50));
    const std::vector<uint8_t> blank = run.board.eeprom();
    // Twenty waypoints, each sent 300 ms after the one before is done (the
    // panel plays a program faster, even on a busy machine); the EEPROM
    // looked at every servo frame.
    std::string answered;
    int changesDuring = 0;
    std::vector<uint8_t> seen = blank;
    int last[4] = {};
    for (int i = 0; i < 20; ++i) {
        const int pose[4] = {30 + 5 * i, 90 - 3 * i, 40 + (i % 3) * 10, 100};
        const std::string frame = frameOf(pose);
        answered += frame + "done";
        run.send(frame);
        const uint64_t end = run.board.now() + msToCycles(3000);
        while (run.text() != answered && run.board.now() < end) {
            ASSERT_TRUE(run.runMs(frameMs));
            const std::vector<uint8_t> now = run.board.eeprom();
            changesDuring += slotsChanged(seen, now);
            seen = now;
        }
        ASSERT_EQ(run.text(), answered);
        for (int pause = 0; pause < 300 / frameMs; ++pause) {
            ASSERT_TRUE(run.runMs(frameMs));
            const std::vector<uint8_t> now = run.board.eeprom();
            changesDuring += slotsChanged(seen, now);
            seen = now;
        }
        std::copy(std::begin(pose), std::end(pose), std::begin(last));
    }
    EXPECT_EQ(changesDuring, 0) << "records written between waypoints";

    // At rest: one record, the chip's first, with the last waypoint's pose;
    // its bytes each written once.
    int bytesWritten = 0;
    for (int i = 0; i < 5000 / frameMs; ++i) {
        ASSERT_TRUE(run.runMs(frameMs));
        const std::vector<uint8_t> now = run.board.eeprom();
        for (size_t at = 0; at < now.size(); ++at) {
            bytesWritten += now[at] != seen[at] ? 1 : 0;
        }
        seen = now;
    }
    EXPECT_EQ(slotsChanged(blank, seen), 1);
    EXPECT_GT(bytesWritten, 0);
    EXPECT_LE(bytesWritten, arm::poseMemory::recordSize);
    arm::poseMemory::Record record{};
    ASSERT_TRUE(newestIn(seen, record));
    EXPECT_EQ(record.sequence, 1);
    for (int joint = 0; joint < 4; ++joint) {
        EXPECT_EQ(record.pose.value[joint], last[joint]) << "joint " << joint;
    }
}

TEST(PoseMemoryBoard, EveryUntrustedMemoryFallsBackToTheParkedPose) {
    const int stopped[4] = {120, 45, 150, 30};
    const std::vector<uint8_t> kept = stopAt(stopped);
    arm::poseMemory::Record record{};
    ASSERT_TRUE(newestIn(kept, record));
    // The record's slot: the only one written.
    const std::vector<uint8_t> blank(kept.size(), 0xFF);
    size_t slotStart = 0;
    while (slotStart < kept.size() && kept[slotStart] == 0xFF) {
        ++slotStart;
    }
    slotStart -= slotStart % arm::poseMemory::recordSize;

    // The firmware's own hash, whatever its build's stamp.
    const uint32_t ourHash = record.configHash;
    auto withRecord = [&](const arm::poseMemory::Record& made) {
        std::vector<uint8_t> eeprom = blank;
        uint8_t bytes[arm::poseMemory::recordSize];
        arm::poseMemory::encode(made, bytes);
        std::copy(std::begin(bytes), std::end(bytes), eeprom.begin() + long(slotStart));
        return eeprom;
    };

    struct Case {
        const char* name;
        std::vector<uint8_t> eeprom;
    };
    std::vector<Case> cases;
    cases.push_back({"a new chip", blank});
    {
        std::vector<uint8_t> torn = blank; // power lost after 9 of the 16 bytes
        std::copy(kept.begin() + long(slotStart), kept.begin() + long(slotStart) + 9,
                  torn.begin() + long(slotStart));
        cases.push_back({"a torn write", torn});
    }
    {
        std::vector<uint8_t> spoilt = kept;
        spoilt[slotStart + 3] ^= 0x01;
        cases.push_back({"a wrong checksum", spoilt});
    }
    cases.push_back({"another arm's record", withRecord({record.sequence, record.pose, ~ourHash})});
    cases.push_back({"a pose outside the limits",
                     withRecord({record.sequence, {{200, 45, 150, 30}}, ourHash})});
    const int target[4] = {60, 90, 100, 80};
    const double parked[4] = {defaultArmMicros(0), defaultArmMicros(0), defaultArmMicros(0),
                              defaultArmMicros(160)};
    for (const Case& c : cases) {
        expectSetsOffFrom(powerUpAndMove(c.eeprom, target), parked, target, c.name);
    }
    // The same record unspoilt is trusted: the cases above differ from it
    // only in what they spoil.
    const double remembered[4] = {defaultArmMicros(120), defaultArmMicros(45),
                                  defaultArmMicros(150), defaultArmMicros(30)};
    expectSetsOffFrom(powerUpAndMove(withRecord(record), target), remembered, target, "intact");
}

TEST(PoseMemoryBoard, AnotherConfigurationsFirmwareDoesNotTrustTheRecord) {
    // Written by the default arm, read by the tests' own (its elbow mounted
    // backwards): it sets off from its parked 90 90 90 90. And the other
    // way round.
    const int stopped[4] = {120, 45, 150, 30};
    const std::vector<uint8_t> ours = stopAt(stopped);
    const int target[4] = {100, 100, 100, 100};
    const auto usersPulses = powerUpAndMove(ours, target, TEST_ARM_HEX);
    // The user's arm's widths at 90° (its calibrations in testArm.h).
    const double usersParked[4] = {500 + 2000.0 * 90 / 180, 600 + 10.0 * 90,
                                   2100 - 10.0 * (90 - 30), 1500};
    for (int joint = 0; joint < 4; ++joint) {
        ASSERT_FALSE(usersPulses[joint].empty());
        // At 45°/s: 9 µs (base 11.1 µs, elbow 10 µs) a frame in its calibrations.
        EXPECT_NEAR(usersPulses[joint].front().micros(), usersParked[joint], tickMicros)
            << "joint " << joint;
    }

    const int theirs[4] = {20, 150, 60, 170};
    const std::vector<uint8_t> users = stopAt(theirs, {}, TEST_ARM_HEX);
    const double parked[4] = {defaultArmMicros(0), defaultArmMicros(0), defaultArmMicros(0),
                              defaultArmMicros(160)};
    expectSetsOffFrom(powerUpAndMove(users, target), parked, target, "the user's record");
}

TEST(PoseMemoryBoard, AFirmwareBuiltToForgetSetsOffFromTheParkedPoseThenRemembersAgain) {
    const int stopped[4] = {120, 45, 150, 30};
    const std::vector<uint8_t> before = stopAt(stopped);
    const int target[4] = {60, 90, 100, 80};
    const double parked[4] = {defaultArmMicros(0), defaultArmMicros(0), defaultArmMicros(0),
                              defaultArmMicros(160)};
    expectSetsOffFrom(powerUpAndMove(before, target, FORGETFUL_HEX), parked, target, "forgotten");

    // Its own records it trusts; the earlier build does not.
    const std::vector<uint8_t> after = stopAt(target, before, FORGETFUL_HEX);
    // The hash compiled for the chip is the one worked out here.
    arm::poseMemory::Record record{};
    ASSERT_TRUE(newestIn(after, record));
    EXPECT_EQ(record.configHash,
              arm::poseMemory::configHash(arm::config::pins, arm::config::calibration,
                                          arm::config::shortestPulseMicros,
                                          arm::config::longestPulseMicros, FORGETFUL_STAMP));
    const double fromTarget[4] = {defaultArmMicros(60), defaultArmMicros(90), defaultArmMicros(100),
                                  defaultArmMicros(80)};
    expectSetsOffFrom(powerUpAndMove(after, stopped, FORGETFUL_HEX), fromTarget, stopped,
                      "remembered again");
    expectSetsOffFrom(powerUpAndMove(after, stopped), parked, stopped, "the earlier build");
}

TEST(PoseMemoryBoard, AFrameAtPowerUpIsAnsweredWhileTheRingIsRead) {
    // Every slot holding an intact record: the longest read at power-up.
    const int stopped[4] = {90, 90, 90, 90};
    arm::poseMemory::Record made{};
    ASSERT_TRUE(newestIn(stopAt(stopped), made));
    const uint32_t ourHash = made.configHash;
    std::vector<uint8_t> full;
    for (uint16_t slot = 0; slot < arm::poseMemory::slotCount; ++slot) {
        uint8_t bytes[arm::poseMemory::recordSize];
        arm::poseMemory::encode({slot, {{int16_t(slot), 90, 90, 90}}, ourHash}, bytes);
        full.insert(full.end(), std::begin(bytes), std::end(bytes));
    }
    FirmwareRun run(FIRMWARE_HEX, full);
    ASSERT_TRUE(run.loaded) << run.error;
    // The frame a millisecond after reset: the UART has been on for long,
    // the ring's read has just begun. (The board hands the UART all the
    // bytes it can hold at once; at the first cycle they would find the
    // receiver still off.)
    ASSERT_TRUE(run.runMs(1));
    const int target[4] = {63, 90, 90, 100};
    const std::string frame = frameOf(target);
    const uint64_t arrived = run.send(frame);
    ASSERT_TRUE(run.runUntilSent(frame + "done", 2000)) << run.text();
    EXPECT_LT(cyclesToMicros(run.sentAt(0) - arrived), 500);
    // From the newest record's pose, slot 63's.
    EXPECT_EQ(run.pulsesOf(0).front().micros(), defaultArmMicros(63));
}

TEST(PoseMemoryBoard, PulsesStayExactAndTheLineAnswersWhileARecordIsWritten) {
    FirmwareRun run;
    ASSERT_TRUE(run.loaded) << run.error;
    ASSERT_TRUE(run.runMs(50));
    const int pose[4] = {90, 90, 90, 90};
    const std::string frame = frameOf(pose);
    run.send(frame);
    ASSERT_TRUE(run.runUntilSent(frame + "done", 3000));
    const std::vector<uint8_t> before = run.board.eeprom();
    const uint64_t rested = run.board.now();
    // The record goes out a second after "done", a byte a servo frame; a
    // frame that keeps the arm where it is comes in the middle of it.
    bool writing = false;
    std::vector<uint8_t> seen = before;
    uint64_t echoFrom = 0, arrived = 0;
    for (int i = 0; i < 2500 / frameMs; ++i) {
        ASSERT_TRUE(run.runMs(frameMs));
        const std::vector<uint8_t> now = run.board.eeprom();
        if (now != seen && !writing) {
            writing = true;
            ASSERT_TRUE(run.runMs(4 * frameMs));
            echoFrom = run.sent.size();
            arrived = run.send(frame);
        }
        seen = run.board.eeprom();
    }
    ASSERT_TRUE(writing) << "no record written";
    ASSERT_GT(echoFrom, 0u);
    EXPECT_EQ(run.text(), frame + "done" + frame + "done");
    EXPECT_LT(cyclesToMicros(run.sentAt(echoFrom) - arrived), 500);
    // The whole record written, one slot.
    EXPECT_EQ(slotsChanged(before, seen), 1);
    arm::poseMemory::Record record{};
    ASSERT_TRUE(newestIn(seen, record));
    EXPECT_EQ(record.pose.value[0], 90);

    double worst = 0;
    for (int joint = 0; joint < 4; ++joint) {
        const std::vector<BoardPulse> held = run.pulsesOf(joint, rested);
        ASSERT_GT(held.size(), 100u);
        for (const BoardPulse& p : held) {
            worst = std::max(worst, std::fabs(p.micros() - defaultArmMicros(90)));
        }
    }
    EXPECT_LE(worst, 0.5) << "the worst width error while the record was written";
}

} // namespace
