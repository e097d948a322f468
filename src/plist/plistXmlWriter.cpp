// plistDict's XML writer: the entries of a node as property-list text, and
// the dump that adds the search marks.

#include "plist/plistDict.h"

#include "plist/plistDocument.h"
#include "plist/plistStream.h"
#include "plist/plistText.h"
#include "plist/plistTypeNames.h"

#include <optional>
#include <vector>

using namespace plistText;
using namespace plistTypeNames;

// ---------------------------------------------------------------------------
// Writing and dumping

int plistDict::emitText(plistOutput &out, int depth, bool dump, std::optional<QByteArray> *badKey) const
{
    struct Frame
    {
        const plistDict *node;
        int next;      // position in entries
        int childPos;  // guess for the position of the next child in children
        int depth;
        bool array;    // closing tag of this level
    };
    const char eol = dump ? '\r' : '\n';
    std::vector<Frame> stack;
    // Walks the tree with an explicit stack of frames rather than recursion. The frame for this
    // node closes no tag when it is popped, so only the node's entries are written and never its
    // own opening or closing tag.
    stack.push_back(Frame{this, 0, 0, depth, isArray});
    int leftOut = 0;

    while (!stack.empty()) {
        Frame &f = stack.back();
        const plistDict *n = f.node;
        // A frame whose entries are all written is popped, and its closing tag is indented one
        // level less. For example, a child pushed at depth 2 by a parent at depth 1 closes at
        // indent 1, level with its opening tag.
        if (f.next >= n->entries.size()) {
            const int d = f.depth;
            const bool array = f.array;
            stack.pop_back();
            if (!stack.empty()) {
                out.indent(d - 1);
                out.write(array ? QByteArrayView("</array>") : QByteArrayView("</dict>"));
                out.write(eol);
            }
            continue;
        }
        // The position advances here, before any push_back, because pushing a child can invalidate
        // the reference f.
        const auto &item = n->entries.at(f.next++);
        const QByteArray &key = item.key;
        const plistEntry &entry = item.value;
        const QByteArray &type = entry.typeName();
        const int d = f.depth;
        const bool container = entry.isContainer();
        const bool dictType = container && equalsCI(type, "dict");
        // The stack size counts the open levels. A container that would exceed plist::maxDepth is
        // skipped along with its key, and the skip is counted in the return value.
        if (container && stack.size() >= size_t(plist::maxDepth)) {
            // Deeper than any reader accepts: left out, and counted.
            ++leftOut;
            continue;
        }

        // Array members have no keys. In a dump, each dict key is followed by a search-mark line.
        if (!n->isArray) {
            out.indent(d);
            out.write("<key>");
            out.write(escape(key, true));
            out.write("</key>");
            out.write(eol);
            if (dump) {
                out.indent(d);
                out.write(entry.hasMark() ? QByteArrayView("<search/>") : QByteArrayView("<nosearch/>"));
                out.write(eol);
            }
        }

        if (container) {
            // Only the first offending key is recorded; later ones leave *badKey as it is.
            if (badKey && !*badKey && hasControl(key))
                *badKey = key;
            const plistDict *c = n->childInOrder(key, &f.childPos);
            out.indent(d);
            // A missing or empty child is written as a self-closing tag. Any container that is not
            // a dict is written as an array.
            if (!c || c->entries.isEmpty()) {
                out.write(dictType ? QByteArrayView("<dict/>") : QByteArrayView("<array/>"));
                out.write(eol);
            } else {
                out.write(dictType ? QByteArrayView("<dict>") : QByteArrayView("<array>"));
                out.write(eol);
                // From here on, f may be dangling, so the loop continues at once.
                stack.push_back(Frame{c, 0, 0, d + 1, !dictType});
            }
            continue;
        }

        const QByteArray &raw = entry.text;
        if (badKey && !*badKey && (hasControl(key) || hasControl(raw)))
            *badKey = key;
        const QByteArray text = escape(raw, true);

        if (equalsCI(type, "data")) {
            out.indent(d);
            out.write("<data>");
            out.write(eol);
            out.indent(d);
            out.write(text);
            out.write(eol);
            out.indent(d);
            out.write("</data>");
            out.write(eol);
        } else if (equalsCI(type, "boolean")) {
            out.indent(d);
            // Only the text "true", in any letter case, gives <true/>; any other text gives
            // <false/>.
            out.write(equalsCI(text, "true") ? QByteArrayView("<true/>") : QByteArrayView("<false/>"));
            out.write(eol);
        } else {
            // Every other type name is used as its own tag.
            out.indent(d);
            out.write('<');
            out.write(type);
            out.write('>');
            out.write(text);
            out.write("</");
            out.write(type);
            out.write('>');
            out.write(eol);
        }
    }
    return leftOut;
}

int plistDict::Write(plistOutput &out, int depth, std::optional<QByteArray> *badKey) const
{
    return emitText(out, depth, false, badKey);
}

QByteArray plistDict::DumpText(int depth) const
{
    plistOutput out;
    // The count of left-out containers is discarded, and no bad key is collected.
    emitText(out, depth, true, nullptr);
    return out.text();
}
