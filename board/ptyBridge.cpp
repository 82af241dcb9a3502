#include "ptyBridge.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace {

// Byte for byte, nothing translated, on both sides.
bool makeRaw(int fd) {
    termios settings{};
    if (tcgetattr(fd, &settings) != 0) {
        return false;
    }
    cfmakeraw(&settings);
    settings.c_cflag |= CLOCAL | CREAD;
    return tcsetattr(fd, TCSANOW, &settings) == 0;
}

std::string reason(const std::string& what) {
    return what + ": " + std::strerror(errno);
}

} // namespace

PtyBridge::~PtyBridge() {
    if (holdFd >= 0) {
        ::close(holdFd);
    }
    if (masterFd >= 0) {
        ::close(masterFd);
    }
}

bool PtyBridge::open(std::string& devicePath, std::string& error) {
    masterFd = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (masterFd < 0 || grantpt(masterFd) != 0 || unlockpt(masterFd) != 0) {
        error = reason("pseudo-terminal");
        return false;
    }
    const char* name = ptsname(masterFd);
    if (name == nullptr) {
        error = reason("ptsname");
        return false;
    }
    devicePath = name;
    holdFd = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (holdFd < 0 || !makeRaw(holdFd) || !makeRaw(masterFd)) {
        error = reason(devicePath);
        return false;
    }
    fcntl(masterFd, F_SETFL, fcntl(masterFd, F_GETFL) | O_NONBLOCK);
    return true;
}

std::string PtyBridge::read(long waitMicros) {
    if (waitMicros > 0) {
        pollfd ready{masterFd, POLLIN, 0};
        const timespec wait{waitMicros / 1000000, (waitMicros % 1000000) * 1000};
        ppoll(&ready, 1, &wait, nullptr);
    }
    std::string bytes;
    char buffer[256];
    for (;;) {
        const ssize_t got = ::read(masterFd, buffer, sizeof buffer);
        if (got <= 0) {
            return bytes;
        }
        bytes.append(buffer, static_cast<size_t>(got));
    }
}

void PtyBridge::write(const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t put = ::write(masterFd, bytes.data() + done, bytes.size() - done);
        if (put > 0) {
            done += static_cast<size_t>(put);
        } else if (put < 0 && errno == EAGAIN) {
            pollfd ready{masterFd, POLLOUT, 0};
            if (poll(&ready, 1, 100) <= 0) {
                return; // nobody drains the line: what is left is lost, as on a wire
            }
        } else if (put < 0 && errno != EINTR) {
            return;
        }
    }
}
