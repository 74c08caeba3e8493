// The command line: `vorn` alone is the full-screen program; options and
// subcommands run without the screen, for scripts.
//
// Conventions shared by every subcommand: usage on --help (exit 0), messages
// on stderr, exit status 0 for success, 1 when some input was rejected or
// the work failed, 2 for a usage error or an unreadable file.
#pragma once

#include "labels/labels.h"

namespace vorn {

constexpr int CLI_OK = 0;
constexpr int CLI_REJECTED = 1;
constexpr int CLI_USAGE = 2;

constexpr const char *VORN_VERSION = "5.5";

// One subcommand: `vorn NAME ...`. `run` gets the arguments after NAME
// (argv[0] is NAME itself) and returns the exit status.
struct Subcommand {
    const char *name;
    const char *synopsis;  // the arguments, for the usage text
    const char *summary;   // one line
    int (*run)(int argc, char **argv);
};

// Handles a command line with at least one argument; returns the exit
// status. Never touches the terminal's modes.
int cli_main(int argc, char **argv);

// Loads the options and label lines of this program file's settings block,
// as the full-screen program does at start.
void cli_load_settings(const char *argument0);
// This program's own file, as cli_load_settings found it.
const char *cli_program_file();

// Prints "vorn: " and the message to stderr.
void cli_error(const char *format, ...) __attribute__((format(printf, 1, 2)));
// Says that the label or log file failed, as the full-screen program's
// fatal window says it, and returns the file error's number as the exit
// status.
int cli_file_error(FileError error);

// ---- subcommands (one file each) ---------------------------------------------
int settings_from_command(int argc, char **argv);
int print_command(int argc, char **argv);
int sheets_command(int argc, char **argv);
int import_command(int argc, char **argv);
int count_command(int argc, char **argv);
int sort_command(int argc, char **argv);
int list_command(int argc, char **argv);

}  // namespace vorn
