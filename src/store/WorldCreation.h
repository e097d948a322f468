#pragma once

// Making a new world: an empty world is a copy of the template world with every table emptied.

#include <QString>

namespace store {

// Empties every table of the world file (a fresh copy of the template) and saves it, so that the
// new world opens empty to any reader. Gives false, with the reason in *error, when the file does
// not open for writing, the world refuses the emptying or the save fails; the file is then not
// an empty world, and the caller removes it.
bool emptyWorldFile(const QString &file, QString *error);

} // namespace store
