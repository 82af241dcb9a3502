/*
 * Builds the closing report from the check rows: a table whose columns fit the widest entry, a
 * one-line conclusion naming the first thing to fix, and an exit status of 1 when any row failed.
 */
#include "report.h"

#include <algorithm>

namespace linkcheck {

namespace {

std::string verdictText(const CheckRow& row) {
    switch (row.verdict) {
    case Verdict::pass:
        return "pass";
    case Verdict::fail:
        return "FAIL: " + row.reason;
    case Verdict::skipped:
        return "skipped: " + row.reason;
    case Verdict::notRun:
        return "not run: " + row.reason;
    }
    return "";
}

std::string padded(std::string text, std::size_t width) {
    // Resizes to the larger of the two lengths, so a longer text is never cut and only shorter
    // ones are padded.
    text.resize(std::max(text.size(), width), ' ');
    return text;
}

} // namespace

std::string table(const std::vector<CheckRow>& rows) {
    std::size_t checkWidth = std::string("check").size();
    std::size_t figureWidth = std::string("figure").size();
    for (const CheckRow& row : rows) {
        checkWidth = std::max(checkWidth, row.check.size());
        figureWidth = std::max(figureWidth, row.figure.size());
    }
    // Each column is its widest entry, header included, plus two spaces: with check names of at
    // most 12 characters, the check column is 14 wide.
    std::string text =
        padded("check", checkWidth + 2) + padded("figure", figureWidth + 2) + "verdict\n";
    for (const CheckRow& row : rows) {
        text += padded(row.check, checkWidth + 2) + padded(row.figure, figureWidth + 2) +
                verdictText(row) + "\n";
    }
    return text;
}

std::string conclusion(const std::vector<CheckRow>& rows) {
    const CheckRow* first = nullptr;
    for (const CheckRow& row : rows) {
        if (row.verdict == Verdict::fail && row.breaksPlayback) {
            first = &row;
            break;
        }
    }
    // breaks records whether the first pass found a failure that breaks playback; the second pass
    // fills first only when that pass found none, taking the earliest failure of any kind.
    const bool breaks = first != nullptr;
    for (const CheckRow& row : rows) {
        if (first == nullptr && row.verdict == Verdict::fail) {
            first = &row;
        }
    }
    if (first == nullptr) {
        return "The panel's playback will work with this controller.";
    }
    if (breaks) {
        return "The panel's playback will not work with this controller. First fix: " + first->fix +
               ".";
    }
    return "The panel's playback will work with this controller, but it does not keep to the "
           "protocol. First fix: " +
           first->fix + ".";
}

int exitStatus(const std::vector<CheckRow>& rows) {
    // Skipped and not-run rows leave the status at 0.
    const bool failed = std::any_of(
        rows.begin(), rows.end(), [](const CheckRow& row) { return row.verdict == Verdict::fail; });
    return failed ? 1 : 0;
}

} // namespace linkcheck
