/*
 * Searches every table of an open world for a text, ignoring case, and gives one hit per matching
 * cell. Find takes the table list from the schema. It puts the WorldReferences record tables and
 * MiscData first, drops the engine's sqlite_ tables, then selects each table's non-audit columns
 * and reads them row by row. A byte-level prefilter decides which cells are decoded and searched
 * with a QStringMatcher. Script section cells are searched again in their shown form so that
 * positions match the tags window. Snippet cuts the text around each hit for display.
 */
#include "store/WorldSearch.h"

#include "platform/Database.h"
#include "store/WorldReferences.h"

#include <QStringMatcher>

#include <algorithm>
#include <functional>

namespace {

// True for the four bookkeeping columns in any letter case; Find leaves these out of both the
// select and the search.
bool isAuditColumn(const QString &column)
{
    static const char *const audit[] = {"dateAdded", "CreatedBy", "dateModified", "ModifiedBy"};
    for (const char *a : audit) {
        if (column.compare(QLatin1String(a), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// The caption of a script section column of the table, or "".
QString sectionOf(const QString &table, const QString &column)
{
    for (const WorldReferences::ScriptSection &s : WorldReferences::scriptSectionsOf(table)) {
        if (s.column.compare(column, Qt::CaseInsensitive) == 0)
            return s.caption;
    }
    // An empty caption tells Find the column is plain text, so its hits keep positions in the
    // stored text.
    return QString();
}

} // namespace

namespace WorldSearch {

QVector<SearchHit> Find(platform::Database *db, const QString &text)
{
    QVector<SearchHit> hits;
    // A null or closed database, or an empty text, returns the empty list before any table is
    // read.
    if (!db || !db->isConnected() || text.isEmpty())
        return hits;
    const QStringMatcher matcher(text, Qt::CaseInsensitive);
    QStringList tables;
    // Without a schema record set the table list stays empty and nothing is searched.
    if (auto schema = db->TableSchema()) {
        for (; !schema->isEOF(); schema->MoveNext())
            tables << schema->value(QStringLiteral("TableName"));
    }
    // The world's own tables first, in the map's order, then any other table.
    QStringList ordered;
    // Each table of the map is kept in the schema's own spelling, so the later select names the
    // table as the database holds it.
    for (const QString &t : WorldReferences::recordTables() + QStringList{QStringLiteral("MiscData")}) {
        for (const QString &present : tables) {
            if (present.compare(t, Qt::CaseInsensitive) == 0)
                ordered << present;
        }
    }
    // The case-sensitive contains works because ordered holds only schema spellings; internal
    // sqlite_ tables are never searched.
    for (const QString &present : tables) {
        if (!ordered.contains(present) && !present.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive))
            ordered << present;
    }

    // An ASCII text is looked for in the stored bytes first: an ASCII cell matches exactly when
    // its bytes match without regard to ASCII case. Only cells that match, or that hold other
    // characters (which might fold onto the text), are turned into text and searched properly.
    const QByteArray needle = text.toUtf8();
    // True only when every UTF-8 byte of the text is below 0x80, e.g. "Orc" but not a text holding
    // an accented letter.
    bool asciiText = true;
    for (char c : needle)
        asciiText = asciiText && uchar(c) < 0x80;
    // Folds only A to Z, by adding 32 ('A' 65 becomes 'a' 97); every other byte is left as it is.
    auto lower = [](char c) { return char(c >= 'A' && c <= 'Z' ? c + 32 : c); };
    // The hash and the equality both go through lower, so 'O' and 'o' hash alike, as the searcher
    // needs.
    const std::boyer_moore_horspool_searcher searcher(
        needle.begin(), needle.end(), [&lower](char c) { return std::hash<char>()(lower(c)); },
        [&lower](char a, char b) { return lower(a) == lower(b); });
    // A cheap test on the stored bytes; false means the cell surely cannot match, true means the
    // decoded text must be searched.
    auto mayHold = [&](QByteArrayView raw) {
        if (raw.size() < 1)
            return false;
        // A non-ASCII text cannot be judged by byte folding, so every non-empty cell goes on to
        // the full search.
        if (!asciiText)
            return true;
        if (std::search(raw.begin(), raw.end(), searcher) != raw.end())
            return true;
        // An ASCII text missed in the bytes may still match a cell holding non-ASCII characters
        // once case is folded, so such cells are searched too.
        for (char c : raw) {
            if (uchar(c) >= 0x80)
                return true;
        }
        return false;
    };

    for (const QString &table : ordered) {
        // MiscData rows are named by their key column instead of Name.
        const bool settings = table.compare(QLatin1String("MiscData"), Qt::CaseInsensitive) == 0;
        const QStringList columns = db->columns(table);
        // An index into the selected columns, as row.text expects; -1 leaves every hit of the
        // table with an empty record.
        int keyColumn = -1;
        QStringList searched;
        QStringList sections;
        QString sql = QStringLiteral("select ");
        for (const QString &column : columns) {
            // Taken before the append, so it equals the index the column is about to get.
            if (column.compare(settings ? QLatin1String("key") : QLatin1String("Name"), Qt::CaseInsensitive) == 0)
                keyColumn = int(searched.size());
            if (isAuditColumn(column))
                continue;
            sql += (searched.isEmpty() ? QString() : QStringLiteral(", "))
                   + platform::Database::quoteIdentifier(column);
            searched << column;
            sections << sectionOf(table, column);
        }
        // A table whose columns are all audit columns is skipped rather than queried with an empty
        // select.
        if (searched.isEmpty())
            continue;
        sql += QStringLiteral(" from ") + platform::Database::quoteIdentifier(table);
        // The cells come in select order, which is the order of searched and sections.
        db->ReadRows(sql, [&](const platform::RowCells &row) {
            for (int c = 0; c < searched.size(); ++c) {
                if (!mayHold(row.utf8(c)))
                    continue;
                QString cell = row.text(c);
                // Only the first match counts, giving one hit per cell.
                int at = int(matcher.indexIn(cell));
                if (at < 0)
                    continue;
                SearchHit hit;
                hit.section = sections.at(c);
                // Only section cells holding the two-character escape are remapped. If the text no
                // longer matches in the shown form, the cell gives no hit.
                if (!hit.section.isEmpty() && cell.contains(QLatin1String("\\n"))) {
                    // Positions in a script count in the text the tags window shows.
                    cell = WorldReferences::scriptAsShown(cell);
                    at = int(matcher.indexIn(cell));
                    if (at < 0)
                        continue;
                }
                hit.table = table;
                hit.record = keyColumn >= 0 ? row.text(keyColumn) : QString();
                hit.column = searched.at(c);
                hit.position = at;
                // Counted in QString units, like position.
                hit.length = int(text.size());
                hit.snippet = Snippet(cell, at, hit.length);
                hits << hit;
            }
        });
    }
    return hits;
}

QString Snippet(const QString &cell, int position, int length, int context)
{
    // For a 100-character cell, position 50, length 5 and context 30: from is 20 and to is 85, so
    // 65 characters with "..." on both sides. For position 10, from is 0 and no leading "..." is
    // added.
    const int from = qMax(0, position - context);
    const int to = qMin(int(cell.size()), position + length + context);
    QString out = cell.mid(from, to - from);
    // Each break or tab becomes one blank, so the snippet stays on one line with its length
    // unchanged.
    for (QChar &ch : out) {
        if (ch == QLatin1Char('\r') || ch == QLatin1Char('\n') || ch == QLatin1Char('\t'))
            ch = QLatin1Char(' ');
    }
    if (from > 0)
        out.prepend(QLatin1String("..."));
    if (to < cell.size())
        out.append(QLatin1String("..."));
    return out;
}

} // namespace WorldSearch
