#pragma once

// The command-line modes that move a world table to and from comma-separated values, run
// without a window and without a display:
//
//   wendrel-d20 --import-csv WORLD TABLE FILE [--yes]
//       prints the preview of importing FILE into TABLE of the world folder (or database file)
//       WORLD; with --yes, writes it as one change and saves the world. Exit 0 when the file
//       can be imported (and, with --yes, was written and saved), 1 when rows are refused
//       (nothing is written), 2 when the file or the world cannot be used.
//   wendrel-d20 --export-csv WORLD TABLE FILE
//       writes TABLE as CSV to FILE. Exit 0 when written, 2 otherwise.

#include <QStringList>

#include <cstdio>

namespace CsvCommand {

enum ExitCode { Done = 0, RowsRefused = 1, Failed = 2 };

// True when the arguments (without the program name) ask for one of these modes.
bool isCsvMode(const QStringList &arguments);

// Runs the mode, writing to out and err; gives the exit code.
int run(const QStringList &arguments, FILE *out, FILE *err);

} // namespace CsvCommand
