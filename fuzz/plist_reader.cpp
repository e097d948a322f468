// Fuzz target for the property-list reader: any bytes, read as a preferences
// file (XML or binary), then searched, dumped, saved and read again.

#include "plist/plistDocument.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

// Reads every scalar entry through the typed getters (bounded, without recursion).
void touchValues(plistDict *root)
{
    std::vector<plistDict *> pending{root};
    int budget = 2000;
    while (!pending.empty() && budget > 0) {
        plistDict *node = pending.back();
        pending.pop_back();
        // Removal first: the children queued below must stay alive.
        if (node->isArray && node->count() > 0)
            node->Remove(0);
        const QList<QByteArray> keys = node->types.keys();
        for (const QByteArray &k : keys) {
            if (--budget <= 0)
                break;
            const QString key = QString::fromUtf8(k);
            const QString type = node->GetType(key);
            if (type.compare(QLatin1String("dict"), Qt::CaseInsensitive) == 0
                || type.compare(QLatin1String("array"), Qt::CaseInsensitive) == 0) {
                if (plistDict *c = node->childByName(k))
                    pending.push_back(c);
                continue;
            }
            node->GetString(key);
            node->GetInteger(key);
            node->GetDouble(key);
            node->GetBoolean(key);
            node->GetDate(key);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir *dir = new QTemporaryDir;
    const QString path = dir->filePath(QStringLiteral("input.plist"));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    {
        plist doc(path);
        doc.Find(QStringLiteral("a"));
        doc.FindNext(QStringLiteral("a"));
        doc.root->child(QStringLiteral("k"));
        doc.DumpText();
        touchValues(doc.root);
        doc.Save();
        plist again(doc.savePath);
        again.DumpText();
        doc.Cleanup();
    }
    QFile::remove(path);
    QFile::remove(path + QStringLiteral(" temp"));
    return 0;
}
