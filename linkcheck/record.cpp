/*
 * Flattens a step: text() joins received bytes in arrival order, and frames() lists the frames
 * that writes completed, skipping writes that completed none.
 */
#include "record.h"

namespace linkcheck {

std::string StepRecord::text() const {
    std::string bytes;
    for (const Received& r : received) {
        bytes += r.byte;
    }
    return bytes;
}

std::vector<std::string> StepRecord::frames() const {
    std::vector<std::string> found;
    for (const Sent& s : sent) {
        if (!s.frame.empty()) {
            found.push_back(s.frame);
        }
    }
    return found;
}

} // namespace linkcheck
