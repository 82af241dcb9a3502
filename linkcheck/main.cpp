// tallomir-linkcheck: checks the arm's controller on a serial device
// against the panel's wire protocol and says what to fix first.
#include "checks.h"
#include "options.h"
#include "plan.h"
#include "portProbe.h"
#include "report.h"
#include "serialPort.h"
#include "session.h"

#include <iostream>
#include <string>
#include <vector>

namespace {

// Exit status 2, as the usage text gives for "could not run"; 0 and 1 come from the checks.
constexpr int cannotRun = 2;

// Returns the status so that callers can write return complain(...); the message goes to stderr,
// away from the report on stdout.
int complain(const std::string& line) {
    std::cerr << "tallomir-linkcheck: " << line << std::endl;
    return cannotRun;
}

} // namespace

// The steps run in order: parse, probe the port, open it, plan, announce, wait for Enter, run the
// session, judge the record, then print and exit. Every failure before the session exits with 2
// before anything is sent.
int main(int argc, char** argv) {
    const linkcheck::ParsedOptions parsed =
        linkcheck::parseOptions(std::vector<std::string>(argv + 1, argv + argc));
    // Help is printed to stdout and exits 0 without touching any port.
    if (parsed.outcome == linkcheck::ParsedOptions::Outcome::help) {
        std::cout << linkcheck::usage();
        return 0;
    }
    if (parsed.outcome == linkcheck::ParsedOptions::Outcome::error) {
        return complain(parsed.error);
    }
    const linkcheck::Options& options = parsed.options;

    std::string detail;
    // Probed before opening, so the message can name what is wrong with the device instead of a
    // bare open failure.
    const linkcheck::PortError error = linkcheck::probePort(options.device, detail);
    if (error != linkcheck::PortError::none) {
        return complain(linkcheck::portErrorMessage(error, options.device, detail));
    }
    SerialPort port(linkcheck::systemPortName(options.device));
    if (!port.open()) {
        return complain("cannot open " + options.device + " as a serial port at 9600 8N1");
    }

    const linkcheck::Plan plan = linkcheck::makePlan(options);
    std::cout << linkcheck::announce(options, plan);
    // Without --yes, end of input before an Enter stops the program with nothing sent.
    if (!options.yes) {
        std::cout << "Press Enter to start (Ctrl-C to stop)." << std::endl;
        std::string line;
        if (!std::getline(std::cin, line)) {
            return complain("no Enter came: nothing was sent");
        }
    }
    std::cout << "Checking (9600 8N1):" << std::endl;
    linkcheck::Session session(port, std::cout);
    // The session only records; every verdict below is judged from this record alone.
    const linkcheck::RunRecord run = session.run(plan);
    const std::vector<linkcheck::CheckRow> rows = linkcheck::judgeRun(run);
    std::cout << "\n" << linkcheck::table(rows) << "\n" << linkcheck::conclusion(rows) << std::endl;
    // The status comes from the rows: 0 when all passed, 1 when one failed.
    return linkcheck::exitStatus(rows);
}
