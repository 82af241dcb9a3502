#pragma once

// The emulated board's EEPROM kept in a file, as a real board keeps it when
// switched off: loaded at start, written back whenever it has changed, so
// that stopping and starting the board is a power cycle. The file holds the
// bytes as they are, from address 0; a missing file is a new chip.
#include "emulatedBoard.h"

#include "protocol/joints.h"

#include <cstdint>
#include <string>
#include <vector>

class EepromFile {
  public:
    explicit EepromFile(std::string path) : path(std::move(path)) {}

    // False with why when the file is there but cannot be read.
    bool load(EmulatedBoard& board, std::string& error);
    // Writes the file when the EEPROM differs from what was loaded or last
    // written; false with why when it cannot.
    bool keep(const EmulatedBoard& board, std::string& error);

    // Where the arm stood when the board was last stopped: the pose of the
    // newest intact record, whichever arm it was made for (the firmware may
    // not trust it; the arm stands there all the same).
    bool lastPose(protocol::Joints& pose) const;

  private:
    std::string path;
    std::vector<uint8_t> saved;
};
