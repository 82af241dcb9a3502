#pragma once

// The emulated board's serial line on a fresh pseudo-terminal: the panel
// opens its device, the board reads and writes the master. The device is
// held open here too, so that the panel closing it never hangs the line up.
// The pseudo-terminal is the twin's Line, as the simulator's is.
#include "line.h"

#include <string>

class PtyBridge {
  public:
    // False with why; devicePath is what the panel opens.
    bool open(std::string& devicePath, std::string& error);
    // Whatever the panel wrote; waits up to waitMicros for the first byte.
    std::string read(long waitMicros);
    // All of it, for as long as the panel's side takes it.
    void write(const std::string& bytes);

  private:
    Line line;
};
