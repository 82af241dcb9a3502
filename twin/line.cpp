/*
 * Owns the descriptors of the simulator's serial end. That end is either a fresh pseudo-terminal,
 * whose far end it also holds open, or a device opened by path, with terminals put in raw mode.
 * send writes a whole reply through the non-blocking line descriptor, waiting for room when the
 * line is full. close, which the destructor also runs, releases both descriptors.
 */
#include "line.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace {

constexpr int sendStallMs = 1000;

// Nothing translated or interpreted on either side: the panel's frames and
// our answers travel byte for byte.
bool makeRaw(int fd) {
    termios settings{};
    if (tcgetattr(fd, &settings) != 0) {
        return false;
    }
    cfmakeraw(&settings);
    settings.c_cflag |= CLOCAL | CREAD;
    // A read returns as soon as one byte is there, with no timer.
    settings.c_cc[VMIN] = 1;
    settings.c_cc[VTIME] = 0;
    return tcsetattr(fd, TCSANOW, &settings) == 0;
}

std::string reason(const char* what) {
    return std::string(what) + ": " + std::strerror(errno);
}

} // namespace

Line::~Line() {
    close();
}

bool Line::openPseudoTerminal(std::string& devicePath, std::string& error) {
    lineFd = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    // On a failure here, any descriptors already open stay in the object until close or the
    // destructor releases them.
    if (lineFd < 0 || grantpt(lineFd) != 0 || unlockpt(lineFd) != 0) {
        error = reason("pseudo-terminal");
        return false;
    }
    const char* name = ptsname(lineFd);
    if (name == nullptr) {
        error = reason("ptsname");
        return false;
    }
    devicePath = name;
    holdFd = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (holdFd < 0 || !makeRaw(holdFd) || !makeRaw(lineFd)) {
        error = reason(name);
        return false;
    }
    // Only the master is made non-blocking; send relies on that to see EAGAIN instead of stalling.
    fcntl(lineFd, F_SETFL, fcntl(lineFd, F_GETFL) | O_NONBLOCK);
    return true;
}

bool Line::openDevice(const std::string& path, std::string& error) {
    lineFd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (lineFd < 0) {
        error = reason(path.c_str());
        return false;
    }
    // Only terminals get raw settings; a file or pipe given by path is used as it is.
    if (isatty(lineFd) && !makeRaw(lineFd)) {
        error = reason(path.c_str());
        return false;
    }
    return true;
}

bool Line::send(const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::write(lineFd, bytes.data() + sent, bytes.size() - sent);
        if (n > 0) {
            sent += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // A zero return or EAGAIN falls through to wait up to sendStallMs for room. A timeout,
        // error or hang-up ends the send, and the bytes already written stay sent.
        if (n < 0 && errno != EAGAIN) {
            return false;
        }
        pollfd waitFor{lineFd, POLLOUT, 0};
        if (poll(&waitFor, 1, sendStallMs) <= 0 || (waitFor.revents & (POLLERR | POLLHUP))) {
            return false;
        }
    }
    return true;
}

void Line::close() {
    if (holdFd >= 0) {
        ::close(holdFd);
        // Reset to -1 so that a second close, or the destructor after close, closes nothing twice.
        holdFd = -1;
    }
    if (lineFd >= 0) {
        ::close(lineFd);
        lineFd = -1;
    }
}
