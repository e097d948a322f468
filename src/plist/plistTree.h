#pragma once

// Building the node tree while reading: the rules every reader (XML, line by line, binary)
// follows, so that the same keys read the same way from any form of a file.

#include <QByteArray>

#include <cstdint>

class plistDict;

namespace plistTree {

// Gives the key a type; true when the key is new. A key given again (keys compare without
// regard to letter case) keeps its place and takes the later type; when a container is
// involved, untidy is set and the node is tidied by finish.
bool setType(plistDict *node, bool &untidy, const QByteArray &key, uint8_t code);
// Stores the value text of a scalar entry that setType has just typed.
void setValue(plistDict *node, const QByteArray &key, const QByteArray &text, bool isNew);
// The node is complete: each container key keeps the child read last (when untidy), and the
// room kept for growth is given back.
void finish(plistDict *node, bool untidy);

} // namespace plistTree
