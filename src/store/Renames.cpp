#include "store/Renames.h"

#include "platform/Database.h"
#include "store/Globals.h"

#include <QHash>
#include <QVector>

namespace Globals {

namespace {
bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool isAscii(const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() > 0x7f)
            return false;
    }
    return true;
}
} // namespace

QString renameInStored(const QString &stored, StoredForm form, const QString &oldName, const QString &newName,
                       bool *changed)
{
    bool any = false;
    QString out;
    if (form == StoredForm::PlainName) {
        any = !stored.isEmpty() && sameName(stored, oldName);
        out = any ? newName : stored;
    } else {
        // Split on every "|" and join again, so that a value without its closing bar keeps that form.
        QStringList parts = stored.split(QLatin1Char('|'));
        for (QString &part : parts) {
            if (form == StoredForm::BarList) {
                if (!part.isEmpty() && sameName(part, oldName)) {
                    part = newName;
                    any = true;
                }
            } else {
                const int eq = part.indexOf(QLatin1Char('='));
                const QString name = eq < 0 ? part : part.left(eq);
                if (!name.isEmpty() && sameName(name, oldName)) {
                    part = newName + (eq < 0 ? QString() : part.mid(eq));
                    any = true;
                }
            }
        }
        out = any ? parts.join(QLatin1Char('|')) : stored;
    }
    if (changed)
        *changed = any;
    return out;
}

QStringList carryRename(platform::Database &db, const QString &table, const QString &column, StoredForm form,
                        const QString &oldName, const QString &newName, const QString &where)
{
    QStringList report;
    if (oldName.isEmpty() || sameName(oldName, newName))
        return report;
    const QString col = platform::Database::quoteIdentifier(column);
    QString sql = "select rowid, Name, " + col + " from " + platform::Database::quoteIdentifier(table);
    QVariantList params;
    // The engine folds only ASCII letters, so it may narrow the rows down only for an ASCII name;
    // the match itself is made below, element by element.
    if (isAscii(oldName)) {
        sql += " where " + col + " like ? escape '\\'";
        params << QString(QLatin1Char('%') + LikeEscape(oldName) + QLatin1Char('%'));
    }
    auto rs = db.SQLSelect(sql, params);
    // Rows that hold the same text get the same new text, so each distinct text is rewritten once.
    QHash<QString, QString> rewritten;
    QVariantList ids;   // rowid and new text of each row to change
    QStringList names;  // its Name, for the report
    for (; !rs->isEOF(); rs->MoveNext()) {
        const QString stored = rs->value(2);
        auto it = rewritten.constFind(stored);
        if (it == rewritten.constEnd()) {
            bool changed = false;
            const QString now = renameInStored(stored, form, oldName, newName, &changed);
            it = rewritten.insert(stored, changed ? now : QString());
        }
        if (it->isNull())
            continue;
        ids << rs->value(0).toLongLong() << *it;
        names << rs->value(1);
    }
    rs->Close();

    // The rows are written in batches, each one statement that joins the new texts to the rows
    // by rowid; a batch that fails reports none of its rows.
    constexpr int kBatch = 250;
    const QString head = "update " + platform::Database::quoteIdentifier(table) + " set " + col
        + "=v.column2 from (values ";
    const QString tail = ") as v where " + platform::Database::quoteIdentifier(table) + ".rowid=v.column1";
    for (int first = 0; first < names.size(); first += kBatch) {
        const int count = qMin(kBatch, int(names.size()) - first);
        QString marks;
        marks.reserve(count * 6);
        for (int i = 0; i < count; ++i)
            marks += i == 0 ? QStringLiteral("(?,?)") : QStringLiteral(",(?,?)");
        if (!db.SQLExecute(head + marks + tail, ids.mid(first * 2, count * 2)))
            continue;
        for (int i = first; i < first + count; ++i)
            report << "Replaced " + oldName + " with " + newName + " in the " + where + " of " + names[i];
    }
    return report;
}

} // namespace Globals
