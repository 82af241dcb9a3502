#include "playback.h"

#include "panelClock.h"
#include "protocol/frame.h"
#include "utils.h"

#include <algorithm>
#include <iostream>
#include <string>

namespace {

constexpr int readSize = 128;
// A waypoint frame has at least 12 characters; anything much shorter is not
// one and must not reach the controller.
constexpr std::string::size_type minimumFrameLength = 9;

std::string withoutSpaces(std::string line) {
    line.erase(std::remove(line.begin(), line.end(), ' '), line.end());
    return line;
}

void reportStop(int lineNumber, const char* reason) {
    std::cerr << "Error: Playback stopped at line " << lineNumber << ": " << reason << std::endl;
}

// One read into data; false, reported, when the line is dead.
bool readOrStop(SerialPort& serial, int lineNumber, std::string& data) {
    data = serial.read(readSize);
    if (serial.lastReadFailed()) {
        reportStop(lineNumber, "the serial port cannot be read");
        return false;
    }
    return true;
}

// What of the acknowledgement read already belongs to the wait for this
// frame's "done": the bytes after the frame's own echo. Bytes before the echo
// are left over from earlier commands (the receive queue is never cleared),
// so a "done" there is not this frame's; the last echo is taken, since an
// earlier Send of the same frame leaves the same digits queued. A controller
// that does not echo gets nothing counted, as before.
std::string afterEcho(const std::string& acknowledgement, const std::string& frame) {
    const std::string::size_type echo = acknowledgement.rfind(frame);
    return echo == std::string::npos ? "" : acknowledgement.substr(echo + frame.size());
}

bool holdsDone(const std::string& receivedData) {
    if (receivedData.find(protocol::doneReply) == std::string::npos) {
        return false;
    }
    std::cout << "'done' received from serial device!" << std::endl;
    return true;
}

// Reads until "done" has come, possibly split over several reads and
// possibly begun in what receivedData already holds. False when the line
// failed or the time limit passed first.
bool waitForDone(SerialPort& serial, int lineNumber, panelClock::TimePoint deadline,
                 std::string receivedData) {
    if (holdsDone(receivedData)) {
        return true;
    }
    std::string data;
    while (true) {
        if (!readOrStop(serial, lineNumber, data)) {
            return false;
        }
        if (!data.empty()) {
            receivedData += data;
            if (holdsDone(receivedData)) {
                return true;
            }
        }
        if (panelClock::now() >= deadline) {
            reportStop(lineNumber, "no 'done' came");
            return false;
        }
    }
}

// Sends one frame and waits for the controller to finish it. False when the
// playback must stop.
bool playLine(SerialPort& serial, const std::string& lineRead, int lineNumber) {
    const auto deadline = panelClock::now() + doneTimeLimit;
    serial.write(lineRead);
    std::cout << "lineRead = " << lineRead << "\n";
    std::cout << "\n";
    std::string acknowledgement;
    if (!readOrStop(serial, lineNumber, acknowledgement)) {
        return false;
    }
    std::cout << acknowledgement << "\n";
    // A quick controller's "done" can come within the acknowledgement
    // read's 50 ms, and a busy machine can join it to that read too.
    return waitForDone(serial, lineNumber, deadline, afterEcho(acknowledgement, lineRead));
}

} // namespace

void runPlayback(ProgramPanel& programPanel, SerialPort& serial) {
    if (!programPanel.isPlayPressed) {
        return;
    }
    programPanel.isPlayPressed = false;
    const std::string& path = programPanel.currentFilePath;
    // The file is counted afresh for every line: it is read, not held.
    for (int i = 1; i <= countLinesInFile(path); ++i) {
        const std::string lineRead = withoutSpaces(readLine(path, countLinesInFile(path) - i));
        if (lineRead.empty()) {
            continue;
        }
        if (lineRead.size() < minimumFrameLength) {
            std::cerr << "Error: Line " << i << " is too short for a frame, skipped" << std::endl;
            continue;
        }
        if (!playLine(serial, lineRead, i)) {
            return;
        }
    }
}
