/*
 * Opens the device once and closes it again, to sort a failure into missing, no permission, busy,
 * not serial or other before the session's real open. On Windows the handle is opened without
 * sharing and asked for its serial settings. Elsewhere the path is opened non-blocking, checked to
 * be a terminal, and tried with an exclusive flock.
 */
#include "portProbe.h"

#ifdef _WIN32
#include <windows.h>
#else
#include "comm/comm.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace linkcheck {

#ifdef _WIN32

std::string systemPortName(const std::string& device) {
    // The |0x20 lowers ASCII letters, so "com3" and "COM3" both match; "COM" alone, with nothing
    // after it, is left as it is.
    const bool com = device.size() > 3 && (device[0] | 0x20) == 'c' && (device[1] | 0x20) == 'o' &&
                     (device[2] | 0x20) == 'm';
    return com ? "\\\\.\\" + device : device;
}

PortError probePort(const std::string& device, std::string& detail) {
    // Share mode 0 asks for the port alone, so a port another program holds fails to open here.
    HANDLE handle = CreateFileA(systemPortName(device).c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                                nullptr, OPEN_EXISTING, 0, nullptr);
    if (handle != INVALID_HANDLE_VALUE) {
        DCB dcb{};
        dcb.DCBlength = sizeof dcb;
        const bool serial = GetCommState(handle, &dcb) != 0;
        CloseHandle(handle);
        return serial ? PortError::none : PortError::notSerial;
    }
    const DWORD error = GetLastError();
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return PortError::missing;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
        // Windows answers a port another program holds with "access denied".
        return PortError::busy;
    default:
        detail = "Windows error " + std::to_string(error);
        return PortError::other;
    }
}

#else

std::string systemPortName(const std::string& device) {
    return device;
}

PortError probePort(const std::string& device, std::string& detail) {
    const std::string path = commDevicePath(device);
    // An empty path from commDevicePath is taken as a device that does not exist.
    if (path.empty()) {
        return PortError::missing;
    }
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        switch (errno) {
        case ENOENT:
        case ENODEV:
        case ENXIO:
            return PortError::missing;
        case EACCES:
        case EPERM:
            return PortError::noPermission;
        case EBUSY:
            return PortError::busy;
        default:
            detail = std::strerror(errno);
            return PortError::other;
        }
    }
    PortError error = PortError::none;
    if (!isatty(fd)) {
        error = PortError::notSerial;
    } else if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        error = PortError::busy;
    }
    ::close(fd);
    return error;
}

#endif

} // namespace linkcheck
