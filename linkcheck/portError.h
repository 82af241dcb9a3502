#pragma once

// Why the device would not open, in words a user can act on.
#include <string>

namespace linkcheck {

enum class PortError { none, missing, noPermission, busy, notSerial, other };

// detail: the system's own words, for PortError::other.
std::string portErrorMessage(PortError error, const std::string& device,
                             const std::string& detail = "");

} // namespace linkcheck
