#pragma once

// Tries the device before the serial port opens it, to tell a missing
// device from one without permission or one that is busy.
#include "portError.h"

#include <string>

namespace linkcheck {

// The name the system's serial calls take: on Windows "COM12" becomes
// "\\.\COM12" (names past COM9 need it); elsewhere the name as given.
std::string systemPortName(const std::string& device);

PortError probePort(const std::string& device, std::string& detail);

} // namespace linkcheck
