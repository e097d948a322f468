#pragma once

// The command-line modes, run without a window and without a display:
//
//   wendrel-d20 --check PATH   prints the world check of the world folder at PATH (or of the
//                              database file PATH) and exits 1 when it finds problems
//   wendrel-d20 --help         prints the usage
//   wendrel-d20 --version      prints the name and version
//
// Any other command line starts the editor.

#include <QStringList>

#include <cstdio>

namespace CommandLine {

// Exit codes of --check.
enum ExitCode { Clean = 0, ProblemsFound = 1, Unusable = 2 };

// True when the arguments (without the program name) ask for a command-line mode.
bool isCommandLineMode(const QStringList &arguments);

// Runs the mode the arguments ask for, writing to out and err; gives the exit code.
int run(const QStringList &arguments, const QString &version, FILE *out, FILE *err);

// The world check of the world at path, as printed by --check; exit code as run gives.
int checkWorld(const QString &path, FILE *out, FILE *err);

} // namespace CommandLine
