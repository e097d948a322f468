/*
 * Turns the editor's rows of spell types and level cells into a stored type/level list and back,
 * using the StoredForms readers and writers. cellLevel decides which cells are stored, and
 * typeLevelCells matches stored entries to rows through levelOf.
 */
#include "store/TypeLevelList.h"

#include "store/StoredForms.h"

namespace Globals {

int cellLevel(const QString &cell)
{
    const QString text = cell.trimmed();
    if (text.isEmpty())
        return -1;
    // Only ASCII digits pass, so "+1", "-1" and "1.5" give -1 here, before toInt could accept a
    // sign.
    for (QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return -1;
    }
    bool ok = false;
    // A digit run too long for an int still fails toInt and so reads as -1.
    const int level = text.toInt(&ok);
    return ok ? level : -1;
}

QString typeLevelList(const QVector<TypeLevel> &rows)
{
    StoredForms::Entries levels;
    for (const TypeLevel &row : rows) {
        const int level = cellLevel(row.level);
        if (level >= 0)
            levels.entries.append({row.type, QString::number(level), false});
    }
    return StoredForms::writeTypeLevels(levels);
}

QStringList typeLevelCells(const QString &stored, const QStringList &types)
{
    QStringList cells;
    for (int i = 0; i < types.size(); ++i)
        cells << QString();
    for (const QString &entry : StoredForms::barItems(stored)) {
        // The entry belongs to the longest type that begins it, so that a name holding ":"
        // still finds its row.
        int row = -1;
        qsizetype nameLength = -1;
        QString level;
        for (int i = 0; i < types.size(); ++i) {
            const QString &type = types.at(i);
            QString found;
            // The size test keeps the longest matching type. With types "A" and "A:B", the entry
            // "A:B:3" matches "A" with level "B" and "A:B" with level "3", and "A:B" wins. Of two
            // types of equal length, the earlier one wins.
            if (type.size() > nameLength && StoredForms::levelOf(entry, type, &found)) {
                row = i;
                nameLength = type.size();
                level = found;
            }
        }
        if (row >= 0)
            cells[row] = level;
    }
    return cells;
}

bool nameBreaksTypeLevels(const QString &name)
{
    return StoredForms::nameBreaks(StoredForms::Form::TypeLevel, name);
}

} // namespace Globals
