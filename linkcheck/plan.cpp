/*
 * Works out, from the options alone, every frame the check will send: the frame of --around, that
 * pose shifted by +span and -span on all joints, the two sequences built from these, and the
 * --beyond pose when one is asked for. announce turns the same values into the text shown before
 * anything moves. largestChange decodes two frames to measure the biggest joint step between them.
 */
#include "plan.h"

#include "protocol/frame.h"

#include <cstdlib>
#include <sstream>

namespace linkcheck {

namespace {

// Copies only frame.length characters of the encoded text, so the string holds exactly the frame's
// bytes.
std::string frameOf(protocol::Joints pose) {
    const protocol::FieldsText frame = protocol::encodeFrame(pose);
    return std::string(frame.text, frame.length);
}

// Adds by to every joint alike: with --around all 90 and span 10, the result is all 100, or all 80
// for -10.
protocol::Joints shifted(const protocol::Joints& pose, int by) {
    protocol::Joints moved = pose;
    for (int16_t& value : moved.value) {
        value = static_cast<int16_t>(value + by);
    }
    return moved;
}

std::string poseText(const protocol::Joints& pose) {
    std::ostringstream text;
    for (int joint = 0; joint < protocol::jointCount; ++joint) {
        text << (joint ? ", " : "") << protocol::jointNames[joint] << " " << pose.value[joint];
    }
    return text.str();
}

} // namespace

Plan makePlan(const Options& options) {
    Plan plan;
    plan.span = options.span;
    plan.speed = options.speed;
    plan.around = frameOf(options.around);
    plan.plus = frameOf(shifted(options.around, options.span));
    plan.minus = frameOf(shifted(options.around, -options.span));
    // From --around the singles move by span, 2 span, then span: with span 10, changes of 10, 20
    // and 10 degrees.
    plan.singles = {plan.plus, plan.minus, plan.around};
    plan.queued = {plan.plus, plan.minus, plan.plus, plan.minus, plan.around};
    if (options.beyondGiven) {
        protocol::Joints beyond = options.around;
        beyond.value[options.beyondJoint] = static_cast<int16_t>(options.beyondValue);
        plan.beyond = frameOf(beyond);
    }
    return plan;
}

int largestChange(const std::string& from, const std::string& to) {
    protocol::Joints a{};
    protocol::Joints b{};
    if (!protocol::decodeFrame(from.data(), from.size(), a) ||
        !protocol::decodeFrame(to.data(), to.size(), b)) {
        // A frame that does not decode counts as no change at all.
        return 0;
    }
    int largest = 0;
    for (int joint = 0; joint < protocol::jointCount; ++joint) {
        const int change = std::abs(a.value[joint] - b.value[joint]);
        largest = change > largest ? change : largest;
    }
    return largest;
}

std::string announce(const Options& options, const Plan& plan) {
    std::ostringstream text;
    text << "tallomir-linkcheck will move the arm on " << options.device << ":\n"
         << "  to " << poseText(options.around) << " (--around), then every joint up to "
         << options.span << " degrees either side of it, at the controller's speed,\n"
         << "  frames " << plan.around << ", " << plan.plus << " and " << plan.minus << ".\n";
    if (!plan.beyond.empty()) {
        protocol::Joints beyond = options.around;
        // Rebuilds the beyond pose just as makePlan does: --around with the one chosen joint
        // replaced.
        beyond.value[options.beyondJoint] = static_cast<int16_t>(options.beyondValue);
        text << "  Then " << poseText(beyond) << " (--beyond, frame " << plan.beyond << "): the "
             << protocol::jointNames[options.beyondJoint]
             << " goes as far as the controller lets it.\n";
    }
    text << "It ends at --around. Keep clear of the arm and its power switch within reach.\n";
    return text.str();
}

} // namespace linkcheck
