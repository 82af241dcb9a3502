#pragma once

// tallomir-board's command line, as one table: each option's name, its
// argument (none for a switch), its help text and what it sets. --help prints
// the table; an unknown option or a missing argument is named.
#include <string>

struct BoardOptions {
    std::string hex = FIRMWARE_HEX;
    std::string eeprom; // kept in this file across runs, when named
    bool view = false;
    bool pulses = false; // a line per width change instead of per motion
    bool help = false;
};

// False with the one line to print (without the program's name) when the
// command line is not understood.
bool parseBoardOptions(int argc, char** argv, BoardOptions& options, std::string& error);

// The usage line and the table, for --help.
std::string boardHelp();
