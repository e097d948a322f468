/*
 * Works out, before any write, what bringing a set of text rows into one table would do. It maps
 * the given column headings onto the table's own columns, reads every stored record once (rowid,
 * Name and the given columns), then walks the rows in order, matching each to a record through the
 * same folded-name key. Each row becomes a refusal, a new record, a change of the differing
 * columns, or a count of unchanged rows. A missing table, Name column or unreadable table sets
 * plan.error and returns at once; unknown columns and bad rows are collected in refused while
 * planning goes on.
 */
#include "store/RecordImport.h"

#include "platform/Database.h"

#include <QHash>

namespace store {

namespace {

// The one key for both sides of the match: "  Elf " and "elf" give the same key, so stored names
// and given names meet in byName and seen.
QString nameKey(const QString &name)
{
    return name.trimmed().toCaseFolded();
}

} // namespace

QString ImportPlan::refusal() const
{
    // error wins over refusals; with no error, only the first refusal is given, since refused is
    // in row order.
    if (!error.isEmpty())
        return error;
    if (refused.isEmpty())
        return QString();
    return QStringLiteral("Line %1: %2").arg(refused.first().line).arg(refused.first().reason);
}

ImportPlan planImport(platform::Database &db, const QString &table, const ImportRows &rows)
{
    ImportPlan plan;
    const QStringList known = db.columns(table);
    if (known.isEmpty()) {
        plan.error = QStringLiteral("The world has no table \"%1\".").arg(table);
        return plan;
    }
    // Returns the table's own spelling of a given heading (trimmed, letter case ignored), or ""
    // when the table has none; "level" gives "Level".
    auto storedColumn = [&](const QString &column) {
        for (const QString &k : known) {
            if (k.compare(column.trimmed(), Qt::CaseInsensitive) == 0)
                return k;
        }
        return QString();
    };
    const QString nameColumn = storedColumn(QStringLiteral("Name"));
    if (nameColumn.isEmpty()) {
        plan.error =
            QStringLiteral("The table %1 has no Name column, so its rows cannot be matched to records.").arg(table);
        return plan;
    }

    // The given columns under the table's own names; an unknown one is refused on the header.
    QStringList stored;
    // The first given column that maps to Name; rows are keyed by its text.
    int nameAt = -1;
    for (int c = 0; c < rows.columns.size(); ++c) {
        const QString s = storedColumn(rows.columns[c]);
        if (s.isEmpty())
            plan.refused.append({rows.headerLine, QStringLiteral("unknown column \"%1\": the table %2 has no such "
                                                                 "column.")
                                                      .arg(rows.columns[c], table)});
        else if (s == nameColumn && nameAt < 0)
            nameAt = c;
        stored << s;
    }
    if (nameAt < 0) {
        plan.error = QStringLiteral("No column is called Name: the rows are matched to the records by their names.");
        return plan;
    }

    // The stored records: the first of each name, with the text of the given columns.
    QStringList selected{QStringLiteral("rowid"), platform::Database::quoteIdentifier(nameColumn)};
    // fromCell[c] is where column c sits in selected, and so in the rows read: rowid is 0, Name is
    // 1, the others from 2. For headings ["Name","Level"] it is [-1,2], and Level's stored text is
    // record.cells[0].
    QVector<int> fromCell(stored.size(), -1);
    for (int c = 0; c < stored.size(); ++c) {
        if (!stored[c].isEmpty() && c != nameAt) {
            fromCell[c] = int(selected.size());
            selected << platform::Database::quoteIdentifier(stored[c]);
        }
    }
    struct Record
    {
        qint64 rowid;
        QString name;
        QStringList cells;
    };
    QVector<Record> records;
    QHash<QString, int> byName;
    const bool read = db.ReadRows(QStringLiteral("select ") + selected.join(QLatin1Char(',')) + QStringLiteral(" from ")
                                      + platform::Database::quoteIdentifier(table) + QStringLiteral(" order by rowid"),
                                  [&](const platform::RowCells &cells) {
                                      Record r{cells.text(0).toLongLong(), cells.text(1), {}};
                                      for (int i = 2; i < selected.size(); ++i)
                                          r.cells << cells.text(i);
                                      const QString key = nameKey(r.name);
                                      // Records are read by rowid, so the first record of a name,
                                      // the lowest rowid, is the one matched.
                                      if (!byName.contains(key))
                                          byName.insert(key, int(records.size()));
                                      records.append(std::move(r));
                                  });
    if (!read) {
        plan.error = QStringLiteral("The records of %1 could not be read: %2").arg(table, db.lastError());
        return plan;
    }

    // Only rows that pass the width, empty-name and "|" checks are entered, so a duplicate is
    // reported against the first accepted line.
    QHash<QString, int> seen; // name -> the line it was first given on
    for (int r = 0; r < rows.rows.size(); ++r) {
        const QStringList &row = rows.rows[r];
        // Without lines, row r is reported as line r+1.
        const int line = r < rows.lines.size() ? rows.lines[r] : r + 1;
        if (row.size() != rows.columns.size()) {
            plan.refused.append(
                {line,
                 QStringLiteral("the row has %1 values for %2 columns.").arg(row.size()).arg(rows.columns.size())});
            continue;
        }
        const QString name = row[nameAt];
        if (name.trimmed().isEmpty()) {
            plan.refused.append({line, QStringLiteral("empty name.")});
            continue;
        }
        if (name.contains(QLatin1Char('|'))) {
            plan.refused.append(
                {line, QStringLiteral("\"|\" in the name \"%1\": it separates the names in lists.").arg(name)});
            continue;
        }
        const QString key = nameKey(name);
        const auto first = seen.constFind(key);
        if (first != seen.constEnd()) {
            plan.refused.append(
                {line, QStringLiteral("duplicate name \"%1\", given on line %2 already.").arg(name).arg(*first)});
            continue;
        }
        seen.insert(key, line);

        const auto match = byName.constFind(key);
        if (match == byName.constEnd()) {
            ImportPlan::Write w;
            w.name = name;
            // A new record gets every known given column, Name among them, so it is stored under
            // the name as given.
            for (int c = 0; c < stored.size(); ++c) {
                if (!stored[c].isEmpty())
                    w.values.append({stored[c], row[c]});
            }
            plan.added.append(std::move(w));
            continue;
        }
        const Record &record = records[*match];
        ImportPlan::Write w;
        w.rowid = record.rowid;
        w.name = record.name;
        // Only columns with a stored cell are compared, which leaves out Name and unknown columns;
        // the matched record keeps its stored name.
        for (int c = 0; c < stored.size(); ++c) {
            if (fromCell[c] >= 0 && record.cells[fromCell[c] - 2] != row[c])
                w.values.append({stored[c], row[c]});
        }
        if (w.values.isEmpty())
            ++plan.unchanged;
        else
            plan.changed.append(std::move(w));
    }
    return plan;
}

} // namespace store
