/*
 * Parses the command line against one table whose rows each hold an option's name, its argument
 * label, its help text and a setter. The usage line, the lookup, the parser and the --help text
 * all walk that same table, so a new row is a new option in all four places. Parsing stops with a
 * message at the first unknown word or missing value, and it stops with success as soon as --help
 * is seen.
 */
#include "boardOptions.h"

#include <cstdio>

namespace {

struct OptionRow {
    const char* name;
    const char* argument; // nullptr: a switch
    const char* help;
    // The setter is called with the word after the option, or with nullptr for a switch, and it
    // writes one field of the options.
    void (*set)(BoardOptions&, const char* value);
};

const OptionRow rows[] = {
    {"--view", nullptr, "shows the arm where the pulses put it, in the simulator's 3D view",
     [](BoardOptions& o, const char*) { o.view = true; }},
    {"--hex", "FIRMWARE.hex", "runs this firmware instead of build-avr/tallomir-arm.hex",
     [](BoardOptions& o, const char* value) { o.hex = value; }},
    {"--eeprom", "FILE",
     "keeps the chip's EEPROM in FILE: loaded at start, written back as it changes",
     [](BoardOptions& o, const char* value) { o.eeprom = value; }},
    {"--pulses", nullptr, "logs each change of a pulse width, not each motion",
     [](BoardOptions& o, const char*) { o.pulses = true; }},
    {"--help", nullptr, "prints this table and ends",
     [](BoardOptions& o, const char*) { o.help = true; }},
};

std::string usage() {
    std::string text = "usage: tallomir-board";
    for (const OptionRow& row : rows) {
        // For example, "--hex" with "FIRMWARE.hex" adds " [--hex FIRMWARE.hex]", and a switch adds
        // only " [--view]".
        text += std::string(" [") + row.name +
                (row.argument ? std::string(" ") + row.argument : "") + "]";
    }
    return text;
}

const OptionRow* find(const std::string& name) {
    for (const OptionRow& row : rows) {
        if (name == row.name) {
            return &row;
        }
    }
    return nullptr;
}

} // namespace

bool parseBoardOptions(int argc, char** argv, BoardOptions& options, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const std::string name = argv[i];
        const OptionRow* row = find(name);
        if (!row) {
            error = "unknown option " + name + "; " + usage();
            return false;
        }
        const char* value = nullptr;
        if (row->argument) {
            if (i + 1 >= argc) {
                error = name + " needs a value (" + row->argument + "); " + usage();
                return false;
            }
            // The next word is taken as the value whatever it looks like, so "--hex --view" sets
            // hex to "--view".
            value = argv[++i];
        }
        row->set(options, value);
        // Words after --help are never checked, so "--help --bogus" still succeeds and prints the
        // help.
        if (options.help) {
            return true;
        }
    }
    return true;
}

std::string boardHelp() {
    std::string text = "usage: tallomir-board [OPTION...]\n"
                       "Runs the arm's firmware on an emulated ATmega328P, its serial line on a\n"
                       "pseudo-terminal: prints its path on the first line, then one line per\n"
                       "motion of the servos.\n\n";
    for (const OptionRow& row : rows) {
        std::string left =
            std::string("  ") + row.name + (row.argument ? std::string(" ") + row.argument : "");
        char line[512];
        // The name and argument are padded to 25 columns; a row longer than the 512-byte buffer is
        // cut short by snprintf.
        std::snprintf(line, sizeof line, "%-25s %s\n", left.c_str(), row.help);
        text += line;
    }
    return text;
}
