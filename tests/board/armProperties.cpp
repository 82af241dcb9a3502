#include "armProperties.h"

#include "firmwareRun.h"

#include "protocol/frame.h"
#include "protocol/jointLimits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

namespace {

constexpr double tickMicros = 0.5;
constexpr double servoFrameMs = 20.0;
// Long enough for nine queued motions of the slowest arm to end.
constexpr double settleMs = 40000;

// What the line brought, as the random mix makes it. Each draw is a
// statement of its own: the order a compiler evaluates arguments in would
// otherwise give another mix on another machine.
class Line {
  public:
    Line(FirmwareRun& run, const ArmFacts& arm, uint32_t seed) : run(run), arm(arm), random(seed) {}

    // The mix for about simulatedMs; the frames sent whole, in order.
    void play(double simulatedMs) {
        const uint64_t end = run.board.now() + msToCycles(simulatedMs);
        while (run.board.now() < end) {
            switch (pick(0, 9)) {
            case 0:
            case 1:
            case 2: {
                const std::string whole = frame();
                sendFrames({whole}, pause());
                break;
            }
            case 3: {
                const std::string whole = longFrame();
                sendFrames({whole}, pause());
                break;
            }
            case 4: {
                const std::string bytes = garbage();
                send(bytes, 25 + pause()); // the line resynchronises on silence
                break;
            }
            case 5: {
                const std::string whole = frame();
                const size_t cut = pick(1, int(whole.size()) - 1);
                frames.push_back(whole);
                send(whole.substr(0, cut), pick(1, 15));
                send(whole.substr(cut), pause());
                break;
            }
            case 6: {
                std::vector<std::string> burst;
                for (int i = pick(2, 12); i > 0; --i) {
                    burst.push_back(pick(0, 4) == 0 ? longFrame() : frame());
                }
                sendFrames(burst, pause());
                break;
            }
            case 7: {
                const std::string whole = frame();
                const std::string part = whole.substr(0, pick(1, 11));
                send(part, 25 + pause()); // dropped after silence
                break;
            }
            default:
                ASSERT_TRUE(run.runMs(pick(0, 3000)));
            }
        }
    }

    std::vector<std::string> frames;

  private:
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }
    double pause() { return pick(0, 4) == 0 ? 0 : pick(0, 1500); }

    // Near the joint's limits mostly, anywhere a frame can say at times.
    int value(int joint) {
        if (pick(0, 3) == 0) {
            return pick(0, 999) - (joint == 0 ? protocol::baseOffset : 0);
        }
        return pick(arm.limits[joint].low - 20, arm.limits[joint].high + 20);
    }

    std::string frame() {
        char text[32];
        int base = std::max(0, std::min(999, value(0) + protocol::baseOffset));
        if (base / 100 == 1) {
            base -= 100; // a leading 1 starts a 13-digit frame
        }
        int v[3];
        for (int j = 1; j < 4; ++j) {
            v[j - 1] = std::max(0, std::min(999, value(j)));
        }
        std::snprintf(text, sizeof text, "%03d%03d%03d%03d", base, v[0], v[1], v[2]);
        return text;
    }

    // A base of 640 and over: 1000..1359.
    std::string longFrame() {
        char text[32];
        const int base = pick(1000, 1359);
        int v[3];
        for (int& value : v) {
            value = pick(0, 999);
        }
        std::snprintf(text, sizeof text, "%04d%03d%03d%03d", base, v[0], v[1], v[2]);
        return text;
    }

    std::string garbage() {
        static const char bytes[] = "0123456789x \r\n\xff#-";
        std::string text;
        for (int i = pick(1, 15); i > 0; --i) {
            text.push_back(bytes[pick(0, int(sizeof bytes) - 2)]);
        }
        // A non-digit before any 12 digits could make a frame.
        text.insert(text.begin() + pick(0, std::min(int(text.size()), 11)), 'x');
        return text;
    }

    // Frames back to back, each one that may be echoed.
    void sendFrames(const std::vector<std::string>& whole, double thenMs) {
        std::string bytes;
        for (const std::string& f : whole) {
            frames.push_back(f);
            bytes += f;
        }
        send(bytes, thenMs);
    }

    void send(const std::string& bytes, double thenMs) {
        // In fine steps: a pause meant to keep a frame whole must not grow
        // towards the silence that splits one.
        ASSERT_TRUE(run.sendWhole(bytes, 0.1));
        ASSERT_TRUE(run.runMs(thenMs));
    }

    FirmwareRun& run;
    const ArmFacts& arm;
    std::mt19937 random;
};

struct Reply {
    bool done;
    std::string frame;
    uint64_t at; // its first byte's start bit
};

// The output cut into echoes and "done"s; false if anything else is in it.
bool replies(const FirmwareRun& run, std::vector<Reply>& out) {
    const std::string text = run.text();
    for (size_t at = 0; at < text.size();) {
        if (text.compare(at, protocol::doneLength, protocol::doneReply) == 0) {
            out.push_back({true, "", run.sentAt(at)});
            at += protocol::doneLength;
            continue;
        }
        const size_t length = protocol::frameLength(text[at]);
        if (length == 0 || at + length > text.size()) {
            return false;
        }
        out.push_back({false, text.substr(at, length), run.sentAt(at)});
        at += length;
    }
    return true;
}

// The widths a frame's pose within the limits gives.
std::vector<double> widthsOf(const ArmFacts& arm, const std::string& frame) {
    protocol::Joints pose{};
    EXPECT_TRUE(protocol::decodeFrame(frame.data(), frame.size(), pose)) << frame;
    protocol::JointLimits limits{};
    for (int j = 0; j < 4; ++j) {
        limits.set[j] = true;
        limits.range[j] = {arm.limits[j].low, arm.limits[j].high};
    }
    protocol::clampToLimits(pose, limits);
    std::vector<double> widths;
    for (int j = 0; j < 4; ++j) {
        widths.push_back(arm.micros(j, int32_t{pose.value[j]} * 1000));
    }
    return widths;
}

} // namespace

void checkArmProperties(const ArmFacts& arm, const std::string& hex, uint32_t seed) {
    SCOPED_TRACE(std::string(arm.name) + ", seed " + std::to_string(seed));
    FirmwareRun run(hex);
    ASSERT_TRUE(run.loaded) << run.error;
    // Bytes that come before the firmware listens are lost, as on a real
    // chip (whose bootloader alone takes longer): the mix starts after that.
    ASSERT_TRUE(run.runMs(100));
    Line line(run, arm, seed);
    line.play(60000);
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    ASSERT_TRUE(run.runMs(settleMs));
    ASSERT_GT(line.frames.size(), 30u) << "a long mix";

    // Nothing unasked: echoes of frames sent, in their order, each answered.
    std::vector<Reply> said;
    ASSERT_TRUE(replies(run, said)) << run.text();
    size_t nextSent = 0;
    int open = 0;
    int echoes = 0;
    for (const Reply& r : said) {
        if (r.done) {
            ASSERT_EQ(open, 1) << "a done for no frame";
            --open;
            continue;
        }
        ASSERT_EQ(open, 0) << "an echo before the last frame was done";
        ++open;
        ++echoes;
        while (nextSent < line.frames.size() && line.frames[nextSent] != r.frame) {
            ++nextSent;
        }
        ASSERT_LT(nextSent, line.frames.size())
            << r.frame << " was never sent, or out of order: " << run.text();
        ++nextSent;
    }
    EXPECT_EQ(open, 0) << "the last frame answered";
    EXPECT_GT(echoes, 20);

    for (int j = 0; j < 4; ++j) {
        SCOPED_TRACE("joint " + std::to_string(j));
        const std::vector<BoardPulse> pulses = run.pulsesOf(j);
        ASSERT_GT(pulses.size(), 100u);
        // Within the widths of the limits, every one.
        const double atLow = arm.micros(j, int32_t{arm.limits[j].low} * 1000);
        const double atHigh = arm.micros(j, int32_t{arm.limits[j].high} * 1000);
        const double narrowest = std::min(atLow, atHigh);
        const double widest = std::max(atLow, atHigh);
        // The speed's step for this joint: its degrees a servo frame, in µs.
        const arm::Calibration& c = arm.calibration[j];
        const double microsPerDegree =
            std::fabs(double(c.microsB) - c.microsA) / std::fabs(double(c.degreesB) - c.degreesA);
        const double step = arm.speedDegPerS * servoFrameMs / 1000 * microsPerDegree;
        const double parked = arm.micros(j, int32_t{arm.parkedPose[j]} * 1000);
        EXPECT_LE(std::fabs(pulses.front().micros() - parked), step + tickMicros)
            << "the first pulse, from the parked pose";
        double worstStep = 0;
        for (size_t i = 0; i < pulses.size(); ++i) {
            const double w = pulses[i].micros();
            ASSERT_GE(w, narrowest - tickMicros) << "at " << pulses[i].rise;
            ASSERT_LE(w, widest + tickMicros) << "at " << pulses[i].rise;
            if (i > 0) {
                // The pulses before it in the frame change their widths.
                ASSERT_NEAR(double(pulses[i].rise - pulses[i - 1].rise), msToCycles(servoFrameMs),
                            cyclesPerMicro * 3 * (widest - narrowest + 1))
                    << "a pulse every servo frame";
                worstStep = std::max(worstStep, std::fabs(w - pulses[i - 1].micros()));
            }
        }
        EXPECT_LE(worstStep, step + tickMicros);
    }

    // After each "done", at the frame's widths until the next echo.
    std::string frame;
    for (size_t i = 0; i < said.size(); ++i) {
        if (!said[i].done) {
            frame = said[i].frame;
            continue;
        }
        const uint64_t from = said[i].at;
        const uint64_t until = i + 1 < said.size() ? said[i + 1].at : run.board.now();
        const std::vector<double> widths = widthsOf(arm, frame);
        int seen = 0;
        for (const BoardPulse& p : run.pulses) {
            if (p.rise >= from && p.rise < until) {
                ASSERT_NEAR(p.micros(), widths[p.joint], tickMicros)
                    << frame << " joint " << p.joint << " moved after its done, at " << p.rise;
                ++seen;
            }
        }
        EXPECT_GT(seen, 0) << frame;
    }
}
