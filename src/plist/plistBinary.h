#pragma once

// Binary property lists ("bplist00"), read into and written from the node
// tree by the project's own code, in time linear in the size of the file.
//
// Binary input is checked before libplist sees it: the trailer, the offset
// table and every object's extent must lie inside the data, references must
// point at objects, nesting may not exceed plist::maxDepth (a reference cycle
// counts as endless nesting), and the tree that the references spell out may
// not be vastly larger than the file (shared objects are expanded when read).

#include <QByteArray>
#include <QString>

class plistDict;

namespace plistBinary {

// Whether the data start like a binary property list ("bplist", any case).
bool looksBinary(const QByteArray &data);

// Whether the data are a binary property list that is safe to convert.
bool check(const QByteArray &data);

// Reads a binary property list into the empty root node. False when the data
// are not a sound binary property list (*problem left empty), or when they
// hold something the tree cannot (*problem says what; the rest is read).
bool read(const QByteArray &data, plistDict *root, QString *problem);

// Writes the tree under the root node as a binary property list. False when
// an entry cannot be written so (*problem names its key): a type outside the
// property-list types, or a text that is not a number, date or Base64 text of
// its type.
bool write(const plistDict *root, QByteArray *binary, QString *problem);

// Binary to XML text. False (and xml left empty) when the data are not a
// sound binary property list.
bool toXml(const QByteArray &binary, QByteArray *xml);

// XML text (or a binary property list) to binary. False when the text is not
// a property list that reads completely and converts.
bool toBinary(const QByteArray &data, QByteArray *binary);

} // namespace plistBinary
