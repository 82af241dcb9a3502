/*
 * Splits the text a step received into one answer per frame sent, in order. Each frame's echo is
 * searched from where the previous frame's part ended, and the bytes up to the next frame's echo
 * are sorted into the echo, any "done" and whatever else came. Sent entries with an empty frame
 * are left out. shownBytes() renders a byte string for messages.
 */
#include "answers.h"

#include "protocol/frame.h"

#include <algorithm>
#include <cstdio>

namespace linkcheck {

namespace {

const std::string done = protocol::doneReply;

// Takes every "done" out of bytes, counting them.
std::string withoutDones(std::string bytes, int& count) {
    count = 0;
    // The search resumes from the erase point, and count is reset first, so the caller's earlier
    // value never carries over.
    for (std::size_t at = bytes.find(done); at != std::string::npos; at = bytes.find(done, at)) {
        bytes.erase(at, done.size());
        ++count;
    }
    return bytes;
}

} // namespace

std::string shownBytes(const std::string& bytes) {
    constexpr std::size_t shownAtMost = 24;
    std::string shown;
    for (std::size_t i = 0; i < bytes.size() && i < shownAtMost; ++i) {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        // Control bytes, DEL and above, and the backslash itself become \xHH (a newline shows as
        // \x0A), so a shown backslash always starts an escape.
        if (c < 0x20 || c >= 0x7f || c == '\\') {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            shown += hex;
        } else {
            shown += static_cast<char>(c);
        }
    }
    if (bytes.size() > shownAtMost) {
        shown += "...";
    }
    return shown;
}

std::vector<FrameAnswer> readAnswers(const StepRecord& record) {
    const std::string text = record.text();
    // A position in text is used directly as an index into received.
    auto timeAt = [&](std::size_t index) { return record.received[index].at; };
    std::vector<FrameAnswer> answers;
    std::size_t pos = 0;
    std::vector<const Sent*> frames;
    for (const Sent& s : record.sent) {
        if (!s.frame.empty()) {
            frames.push_back(&s);
        }
    }
    for (std::size_t i = 0; i < frames.size(); ++i) {
        FrameAnswer answer;
        answer.frame = frames[i]->frame;
        answer.sentAt = frames[i]->done;
        const std::size_t echo = text.find(answer.frame, pos);
        std::size_t afterEcho = pos;
        if (echo != std::string::npos) {
            int dones = 0;
            // The bytes between the previous part and this echo, with any "done" taken out. A done
            // found there came before this frame's echo.
            answer.before = withoutDones(text.substr(pos, echo - pos), dones);
            answer.doneBeforeEcho = dones > 0;
            answer.echo = FrameAnswer::Echo::exact;
            answer.echoAt = timeAt(echo);
            afterEcho = echo + answer.frame.size();
        } else {
            // What came in the echo's place: everything up to the next "done".
            const std::size_t next = std::min(text.find(done, pos), text.size());
            answer.instead = text.substr(pos, next - pos);
            if (!answer.instead.empty()) {
                answer.echo = FrameAnswer::Echo::wrong;
                answer.echoAt = timeAt(pos);
            }
            afterEcho = next;
        }
        // This frame's part ends where the next frame's echo begins, or, when
        // that never came, after this frame's first "done".
        std::size_t end = text.size();
        const std::size_t firstDone = text.find(done, afterEcho);
        if (i + 1 < frames.size()) {
            const std::size_t nextEcho = text.find(frames[i + 1]->frame, afterEcho);
            if (nextEcho != std::string::npos) {
                end = nextEcho;
            } else {
                // With no later echo and no done, the part ends right after the echo, and
                // everything further is left for the next frame.
                end = firstDone == std::string::npos ? afterEcho : firstDone + done.size();
            }
        }
        if (firstDone != std::string::npos && firstDone + done.size() <= end) {
            answer.doneAt = timeAt(firstDone);
            answer.doneEndAt = timeAt(firstDone + done.size() - 1);
            // doneGapMs becomes the largest time between consecutive bytes of the first done:
            // bytes at 100, 101, 140 and 141 give 39.
            for (std::size_t b = firstDone + 1; b < firstDone + done.size(); ++b) {
                answer.doneGapMs = std::max(answer.doneGapMs, timeAt(b) - timeAt(b - 1));
            }
        }
        answer.extra = withoutDones(text.substr(afterEcho, end - afterEcho), answer.doneCount);
        answers.push_back(answer);
        // The next frame starts where this one's part ended, so no byte is counted twice.
        pos = end;
    }
    return answers;
}

} // namespace linkcheck
