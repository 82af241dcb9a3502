/*
 * Moves bytes between the emulated board and the pseudo-terminal. read() waits up to a deadline
 * for input and then gathers everything waiting; write() keeps writing until every byte is taken
 * or the other side stops draining.
 */
#include "ptyBridge.h"

#include <cerrno>
#include <poll.h>
#include <unistd.h>

bool PtyBridge::open(std::string& devicePath, std::string& error) {
    return line.openPseudoTerminal(devicePath, error);
}

std::string PtyBridge::read(long waitMicros) {
    if (waitMicros > 0) {
        pollfd ready{line.fd(), POLLIN, 0};
        // Splits the wait into whole seconds and nanoseconds: 1500000 µs gives 1 s and 500000000
        // ns.
        const timespec wait{waitMicros / 1000000, (waitMicros % 1000000) * 1000};
        ppoll(&ready, 1, &wait, nullptr);
    }
    std::string bytes;
    char buffer[256];
    for (;;) {
        const ssize_t got = ::read(line.fd(), buffer, sizeof buffer);
        // Returns what was gathered at the first read that yields nothing or fails.
        if (got <= 0) {
            return bytes;
        }
        bytes.append(buffer, static_cast<size_t>(got));
    }
}

void PtyBridge::write(const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t put = ::write(line.fd(), bytes.data() + done, bytes.size() - done);
        if (put > 0) {
            done += static_cast<size_t>(put);
        } else if (put < 0 && errno == EAGAIN) {
            pollfd ready{line.fd(), POLLOUT, 0};
            if (poll(&ready, 1, 100) <= 0) {
                return; // nobody drains the line: what is left is lost, as on a wire
            }
        } else if (put < 0 && errno != EINTR) {
            return;
        }
    }
}
