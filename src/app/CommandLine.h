#pragma once

// The command-line modes, run without a window and without a display:
//
//   wendrel-d20 --check PATH   prints the world check of the world folder at PATH (or of the
//                              database file PATH) and exits 1 when it finds problems
//   wendrel-d20 --export WORLD DIR, --import DIR NEWWORLD, --dump WORLD, --diff A B
//                              the world as text, and two worlds compared (WorldTextCommands.cpp)
//   wendrel-d20 --import-csv WORLD TABLE FILE [--yes], --export-csv WORLD TABLE FILE
//                              a table from and to comma-separated values (CsvCommand.h)
//   wendrel-d20 --help         prints the usage
//   wendrel-d20 --version      prints the name and version
//
// An argument that is neither one of these nor one of the toolkit's own options (such as
// -platform or -style) prints the usage and exits 2; any other command line starts the editor.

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

// The world-as-text modes; each gives its exit code: Clean, ProblemsFound (--import: the world
// check found problems in the imported world; --diff: the worlds differ) or Unusable.
int exportWorld(const QString &world, const QString &folder, FILE *out, FILE *err);
int importWorld(const QString &folder, const QString &newWorld, FILE *out, FILE *err);
int dumpWorld(const QString &world, FILE *out, FILE *err);
int diffWorlds(const QString &a, const QString &b, FILE *out, FILE *err);

// Around the making of the editor's application object: with on true, a window system that
// cannot be started (no display) ends the program with a plain message and the exit code
// Unusable instead of an abort; with on false, that watch ends and the toolkit's messages held
// meanwhile are passed on.
void expectDisplay(bool on);

} // namespace CommandLine
