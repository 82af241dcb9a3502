/*
 * Turns a PortError into the one line a user sees. Each line starts "cannot open <device>: " and
 * gives a concrete step for each known cause, or the system's own words for any other.
 */
#include "portError.h"

namespace linkcheck {

std::string portErrorMessage(PortError error, const std::string& device,
                             const std::string& detail) {
    const std::string cannot = "cannot open " + device + ": ";
    switch (error) {
    case PortError::none:
        return "";
    case PortError::missing:
        return cannot +
               "no such device. Is the board plugged in? On Linux `ls /dev/ttyACM* /dev/ttyUSB*` "
               "lists the USB serial devices; on Windows the Device Manager lists the ports under "
               "\"Ports (COM & LPT)\"";
    case PortError::noPermission:
        return cannot +
               "no permission. Add yourself to the dialout group (sudo adduser $USER dialout), "
               "then log out and in again";
    case PortError::busy:
        return cannot +
               "the port is busy: another program has it open (the panel, a serial monitor, "
               "avrdude?). Close that program and try again";
    case PortError::notSerial:
        return cannot + "not a serial device. Give the arm controller's port, such as "
                        "/dev/ttyACM0 or COM3";
    case PortError::other:
        return cannot + detail;
    }
    // Reached only for a value outside the named enumerators, which is reported with its detail
    // like PortError::other.
    return cannot + detail;
}

} // namespace linkcheck
