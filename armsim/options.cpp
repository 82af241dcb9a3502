/*
 * Reads the simulator's command line into SimOptions. parseOptions walks argv once. Names that
 * takesValue lists consume the next argument and go to parseValued; every other name must be a
 * flag that parseFlag knows. Parsing stops at the first bad argument with one error line. An
 * option given twice keeps its last value, except --limits, which adds to the ranges already set.
 */
#include "options.h"

#include <cstdlib>
#include <cstring>
#include <limits>

const char* const usageText =
    "usage: tallomir-armsim [--speed DEG_PER_S] [--silent] [--no-done] [--split-done] "
    "[--ack-delay MS] [--extra BYTES] [--hangup-after N] [--device PATH] "
    "[--limits JOINT=LOW-HIGH[,...]] [--view] [--camera side|top|front] [--help]";

const char* const helpText =
    "usage: tallomir-armsim [OPTION...]\n"
    "Plays the arm's controller on a pseudo-terminal: prints its path on the first line,\n"
    "then one line per event.\n"
    "\n"
    "  --speed DEG_PER_S        motion speed, default 90: a move takes its largest joint\n"
    "                           change at this speed, at least 100 ms\n"
    "  --silent                 never answers\n"
    "  --no-done                acknowledges, never sends \"done\"\n"
    "  --split-done             sends \"do\", waits 100 ms, sends \"ne\"\n"
    "  --ack-delay MS           delays each acknowledgement\n"
    "  --extra BYTES            sends these bytes before each acknowledgement\n"
    "  --hangup-after N         closes the line when the Nth frame arrives, before\n"
    "                           answering it, as a pulled cable would\n"
    "  --device PATH            uses this device instead of a new pseudo-terminal\n"
    "  --limits JOINT=LOW-HIGH[,...]\n"
    "                           joint ranges, e.g. shoulder=15-165,elbow=0-170 (joints\n"
    "                           base, shoulder, elbow, gripper, in the values typed into\n"
    "                           the panel; none by default)\n"
    "  --view                   opens the window \"Tallomir arm\" with the arm in 3D\n"
    "  --camera side|top|front  the view's first camera; default a free three-quarter view\n"
    "  --help                   prints this table and ends\n";

namespace {

// Always returns false, so each check reads `parse(...) || badValue(...)`, which both reports the
// problem and fails.
bool badValue(const std::string& name, const char* value, const char* expected,
              std::string& error) {
    error = "bad value for " + name + ": " + value + " (expected " + expected + ")";
    return false;
}

bool parseNumber(const char* text, double minimum, double& value) {
    char* end = nullptr;
    value = std::strtod(text, &end);
    // Trailing text is refused ("90deg" stops at 'd'), as is empty text, where end equals text.
    // NaN fails the comparison with the minimum.
    return end != text && *end == '\0' && value >= minimum;
}

bool parseCount(const char* text, int minimum, int& value) {
    double number = 0;
    // Checked against the largest int first: converting a larger double is undefined.
    if (!parseNumber(text, minimum, number) || number > std::numeric_limits<int>::max() ||
        number != static_cast<int>(number)) {
        return false;
    }
    value = static_cast<int>(number);
    return true;
}

bool parseValued(const std::string& name, const char* value, SimOptions& options,
                 std::string& error) {
    if (name == "--limits") {
        // parseLimits writes its own error text, so badValue is not used here.
        return parseLimits(value, options.limits, error);
    }
    if (name == "--camera") {
        return parseCameraPreset(value, options.camera) ||
               badValue(name, value, "side, top or front", error);
    }
    if (name == "--speed") {
        // The minimum keeps the speed above zero. scheduleSettings rounds it to thousandths of a
        // degree, so 0.001 becomes 1.
        return parseNumber(value, 0.001, options.speedDegPerS) ||
               badValue(name, value, "a number of degrees per second, at least 0.001", error);
    }
    if (name == "--ack-delay") {
        return parseCount(value, 0, options.ackDelayMs) ||
               badValue(name, value, "a whole number of milliseconds, 0 or more", error);
    }
    if (name == "--hangup-after") {
        // The minimum is 1 because 0 in SimOptions means never hang up.
        return parseCount(value, 1, options.hangupAfter) ||
               badValue(name, value, "a whole number of frames, 1 or more", error);
    }
    if (name == "--extra") {
        // Any text is accepted. An empty value leaves extra empty, which sends nothing before the
        // acknowledgements.
        options.extra = value;
        return true;
    }
    if (name == "--device") {
        options.device = value;
        // An empty path is refused because an empty device means a fresh pseudo-terminal.
        return !options.device.empty() || badValue(name, value, "the path of a device", error);
    }
    return false;
}

bool parseFlag(const std::string& name, SimOptions& options) {
    if (name == "--silent") {
        options.silent = true;
    } else if (name == "--no-done") {
        options.noDone = true;
    } else if (name == "--split-done") {
        options.splitDone = true;
    } else if (name == "--view") {
        options.view = true;
    } else if (name == "--help") {
        options.help = true;
    } else {
        return false;
    }
    return true;
}

bool takesValue(const std::string& name) {
    return name == "--speed" || name == "--ack-delay" || name == "--hangup-after" ||
           name == "--extra" || name == "--device" || name == "--limits" || name == "--camera";
}

} // namespace

bool parseOptions(int argc, char** argv, SimOptions& options, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const std::string name = argv[i];
        // A bare value typed without its option also ends up here and is reported as an unknown
        // option.
        if (!takesValue(name)) {
            if (!parseFlag(name, options)) {
                error = "unknown option " + name + "; " + usageText;
                return false;
            }
            // Returning at once leaves later arguments unchecked, so "--help --bogus" still
            // succeeds.
            if (options.help) {
                return true;
            }
            continue;
        }
        // The option was the last argument, so it has no value.
        if (i + 1 >= argc) {
            error = name + " needs a value; " + usageText;
            return false;
        }
        // The ++i consumes the value, so it is never read as an option. "--extra --silent" sets
        // extra to "--silent".
        if (!parseValued(name, argv[++i], options, error)) {
            return false;
        }
    }
    return true;
}
