#pragma once

// Conversion between binary and XML property lists, in process, with libplist.
//
// Binary input is checked before libplist sees it: the trailer, the offset
// table and every object's extent must lie inside the data, references must
// point at objects, nesting may not exceed plist::maxDepth (a reference cycle
// counts as endless nesting), and the tree that the references spell out may
// not be vastly larger than the file (shared objects are expanded when read).

#include <QByteArray>

namespace plistBinary {

// Whether the data start like a binary property list ("bplist", any case).
bool looksBinary(const QByteArray &data);

// Whether the data are a binary property list that is safe to convert.
bool check(const QByteArray &data);

// Binary to XML text. False (and xml left empty) when the data are not a
// sound binary property list.
bool toXml(const QByteArray &binary, QByteArray *xml);

// XML text (or a binary property list) to binary. False when the text is not
// a property list that libplist accepts.
bool toBinary(const QByteArray &data, QByteArray *binary);

} // namespace plistBinary
