#pragma once

#include "jointText.h"
#include "protocol/controllerSchedule.h"
#include "viewCamera.h"

#include <string>

// How the simulated controller behaves, as chosen on its command line.
struct SimOptions {
    double speedDegPerS = protocol::defaultSpeedDegPerS;
    bool silent = false;    // never answer
    bool noDone = false;    // acknowledge, never "done"
    bool splitDone = false; // "do", a pause, "ne"
    int ackDelayMs = 0;
    std::string extra;   // sent before each acknowledgement
    int hangupAfter = 0; // close the line as this frame arrives, unanswered; 0: never
    std::string device;  // empty: a fresh pseudo-terminal
    protocol::JointLimits limits = protocol::noLimits; // none set: every value is reached
    bool view = false;                                 // open the window with the arm in 3D
    CameraPreset camera = CameraPreset::reset;
    bool help = false; // print the options table and end
};

// The options table that --help prints.
extern const char* const helpText;

// Fills options from argv; on a bad command line returns false with one
// line that says what was expected. --help ends the parsing.
bool parseOptions(int argc, char** argv, SimOptions& options, std::string& error);
