/*
 * Keeps a copy of the EEPROM as last loaded or written, and compares the board's EEPROM against
 * it. Load must run first: after it, the copy matches the chip, so keep writes nothing until the
 * firmware changes a byte. lastPose reads that copy through the pose memory's reader, not the live
 * chip.
 */
#include "eepromFile.h"

#include "poseMemory.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

namespace {

// The bytes lastPose() reads through the pose memory's plain function.
const std::vector<uint8_t>* reading = nullptr;

// Bytes past the end of the copy read as 0xFF, the value setEeprom pads with.
uint8_t readingByte(uint16_t address) {
    return address < reading->size() ? (*reading)[address] : 0xFF;
}

} // namespace

bool EepromFile::load(EmulatedBoard& board, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        // With no file, the chip's own contents become the baseline, and the first change writes
        // the file.
        if (errno == ENOENT) {
            saved = board.eeprom();
            return true;
        }
        error = "cannot read the EEPROM file " + path + ": " + std::strerror(errno);
        return false;
    }
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                     std::istreambuf_iterator<char>()};
    board.setEeprom(bytes);
    saved = board.eeprom();
    return true;
}

bool EepromFile::keep(const EmulatedBoard& board, std::string& error) {
    std::vector<uint8_t> now = board.eeprom();
    // This is called on every simulated millisecond, so an unchanged EEPROM costs one compare.
    if (now == saved) {
        return true;
    }
    // Whole or not at all: a board stopped meanwhile leaves the older file.
    const std::string fresh = path + ".new";
    {
        std::ofstream out(fresh, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(now.data()), std::streamsize(now.size()));
        if (!out.flush()) {
            error = "cannot write the EEPROM file " + fresh;
            return false;
        }
    }
    if (std::rename(fresh.c_str(), path.c_str()) != 0) {
        error = "cannot write the EEPROM file " + path + ": " + std::strerror(errno);
        return false;
    }
    saved = std::move(now);
    return true;
}

bool EepromFile::lastPose(protocol::Joints& pose) const {
    // The reader is a plain function with no context, so the bytes it reads are set only for this
    // call.
    reading = &saved;
    arm::poseMemory::Record record;
    uint8_t slot;
    const bool found = arm::poseMemory::newest(readingByte, record, slot);
    reading = nullptr;
    if (found) {
        pose = record.pose;
    }
    return found;
}
