#include "store/TypeLevelList.h"

namespace Globals {

int cellLevel(const QString &cell)
{
    const QString text = cell.trimmed();
    if (text.isEmpty())
        return -1;
    for (QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return -1;
    }
    bool ok = false;
    const int level = text.toInt(&ok);
    return ok ? level : -1;
}

QString typeLevelList(const QVector<TypeLevel> &rows)
{
    QString out;
    for (const TypeLevel &row : rows) {
        const int level = cellLevel(row.level);
        if (level >= 0)
            out += row.type + QLatin1Char(':') + QString::number(level) + QLatin1Char('|');
    }
    return out;
}

QStringList typeLevelCells(const QString &stored, const QStringList &types)
{
    QStringList cells;
    for (int i = 0; i < types.size(); ++i)
        cells << QString();
    const QStringList entries = stored.split(QLatin1Char('|'), Qt::SkipEmptyParts);
    for (const QString &entry : entries) {
        int row = -1;
        int nameLength = -1;
        for (int i = 0; i < types.size(); ++i) {
            const QString &type = types.at(i);
            if (type.isEmpty() || type.size() <= nameLength)
                continue;
            const bool withLevel = entry.size() > type.size() && entry.at(type.size()) == QLatin1Char(':')
                && entry.startsWith(type, Qt::CaseInsensitive);
            const bool bare = entry.compare(type, Qt::CaseInsensitive) == 0;
            if (withLevel || bare) {
                row = i;
                nameLength = int(type.size());
            }
        }
        if (row < 0)
            continue;
        // The level runs from after "type:" to the next ":"; a bare entry has none.
        cells[row] = entry.mid(nameLength + 1).section(QLatin1Char(':'), 0, 0);
    }
    return cells;
}

bool nameBreaksTypeLevels(const QString &name)
{
    return name.contains(QLatin1Char(':')) || name.contains(QLatin1Char('|'));
}

} // namespace Globals
