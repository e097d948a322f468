// plistDict's key cursor and paths.

#include "plist/plistDict.h"

#include "plist/plistText.h"

using namespace plistText;

// ---------------------------------------------------------------------------
// Key cursor

void plistDict::MoveFirst()
{
    currentIndex = 0;
    eof = false;
}

void plistDict::MoveNext()
{
    // Going past the last key wraps to 0 and sets eof; on an empty node the first call sets eof.
    ++currentIndex;
    if (currentIndex >= entries.size()) {
        currentIndex = 0;
        eof = true;
    }
}

void plistDict::MoveLast()
{
    // On an empty node this gives -1, which CurrentKey then reports as eof.
    currentIndex = entries.size() - 1;
}

QString plistDict::CurrentKey()
{
    // An index out of range gives an empty key, sets eof and resets the cursor to 0.
    if (currentIndex < 0 || currentIndex >= entries.size()) {
        eof = true;
        currentIndex = 0;
        return QString();
    }
    return str(entries.keyAt(currentIndex));
}

// ---------------------------------------------------------------------------
// Paths

QString plistDict::BuildPath(plistDict *node, plistDict *ancestor, const QString &pathSoFar)
{
    Q_UNUSED(node)
    // Walk up collecting names, then join them once: a deep node costs
    // linear time.
    QList<QByteArray> names;
    bool reachedRoot = false;
    for (plistDict *a = ancestor; a; a = a->parent) {
        // The walk stops at the first node named "root" in any case. For root, a, b, b's
        // AbsolutePath collects ["a"] and gives ":root:a" + ":b" = ":root:a:b"; with no root-named
        // ancestor, the ":root" prefix is absent.
        if (equalsCI(a->name, "root")) {
            reachedRoot = true;
            break;
        }
        names.append(a->name);
    }
    QByteArray text;
    if (reachedRoot)
        text += ":root";
    for (auto it = names.crbegin(); it != names.crend(); ++it)
        text += ':' + *it;
    return str(text) + pathSoFar;
}

QString plistDict::AbsolutePath()
{
    // The result is kept in path as well as returned.
    path = BuildPath(this, parent, QLatin1Char(':') + str(name));
    return path;
}
