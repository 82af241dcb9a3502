// The receive interrupt's seam on the host: a byte the UART flagged (a
// framing error, an overrun, a parity error) spoils its frame as a non-digit
// does, so a corrupted digit never moves a joint; the stream resynchronises
// on silence as before.
#include "receivedByte.h"

#include "protocol/controllerSchedule.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using arm::usart::receivedByte;

// The frame byte by byte through the seam, byte `spoilt` with the status
// given, the rest with a clean one; what the controller answers by `now`.
std::string answerTo(protocol::ControllerSchedule& schedule, const std::string& frame,
                     size_t spoilt, uint8_t status, uint32_t now) {
    const uint8_t clean = 0xA0; // RXC0 and UDRE0, no error
    for (size_t i = 0; i < frame.size(); ++i) {
        const char byte = static_cast<char>(
            receivedByte(i == spoilt ? status : clean, static_cast<uint8_t>(frame[i])));
        schedule.receive(&byte, 1, now + static_cast<uint32_t>(i));
    }
    char out[protocol::dueCapacity];
    return std::string(out, schedule.due(now + 12, out, sizeof out));
}

TEST(ReceivedByte, AFlaggedByteSpoilsItsFrameAndTheNextFrameAfterSilenceIsAnswered) {
    struct Case {
        const char* name;
        uint8_t status;
        bool answered;
    };
    const Case cases[] = {
        {"clean", 0xA0, true},
        {"double speed and the transmitter's flags are no error", 0x63, true},
        {"framing error", 0xA0 | arm::usart::frameErrorBit, false},
        {"overrun: a byte before this one was lost", 0xA0 | arm::usart::overrunBit, false},
        {"parity error", 0xA0 | arm::usart::parityErrorBit, false},
        {"all three", 0xA0 | arm::usart::receiveErrorBits, false},
    };
    const std::string frame = "450090090090";
    for (const Case& c : cases) {
        protocol::ControllerSchedule schedule;
        // Byte 5 is a '9' received as '1' with the flag up: 450010090090
        // would send the shoulder to 10.
        std::string sent = frame;
        sent[5] = '1';
        const std::string first = answerTo(schedule, sent, 5, c.status, 1000);
        EXPECT_EQ(first, c.answered ? sent : "") << c.name;
        EXPECT_EQ(schedule.busy(), c.answered) << c.name << ": no motion";
        if (!c.answered) {
            // After the silence the line is in step again.
            EXPECT_EQ(answerTo(schedule, frame, frame.size(), 0xA0, 1100), frame) << c.name;
        }
    }
}

} // namespace
