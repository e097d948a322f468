/*
 * Compares two worlds read as WorldText contents and lists their differences record by record.
 * compare first requires both worlds to have the same tables with the same columns. compareTables
 * then matches records by the keys built by identity and keys, and collects removed, changed and
 * added records sorted by name. fieldChange chooses how each differing cell is summarised, and
 * reportText and summary turn the changes into text.
 */
#include "store/WorldDiff.h"

#include "platform/Database.h"
#include "store/WorldReferences.h"

#include <QHash>
#include <QLocale>

#include <algorithm>
#include <cstring>
#include <vector>

namespace WorldDiff {

namespace {

// Removed elements and lines are marked with the minus sign U+2212 rather than a hyphen.
const QString kMinus = QStringLiteral("\u2212");

// A column is a list when any reference of the map names it, ignoring case, with a stored form
// other than Plain.
bool isListColumn(const QString &table, const QString &column)
{
    for (const auto &ref : WorldReferences::references()) {
        if (ref.form != StoredForms::Form::Plain && ref.table.compare(table, Qt::CaseInsensitive) == 0
            && ref.column.compare(column, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

bool sameCell(const QVariant &a, const QVariant &b)
{
    // Cells of different storage types always differ, so the number 1 and the text "1" count as a
    // change.
    if (a.typeId() != b.typeId())
        return false;
    switch (a.typeId()) {
    case QMetaType::LongLong:
        return a.toLongLong() == b.toLongLong();
    case QMetaType::Double: {
        // the same bits: 0.0 and -0.0 are different values of the file
        const double x = a.toDouble(), y = b.toDouble();
        return std::memcmp(&x, &y, sizeof x) == 0;
    }
    case QMetaType::QByteArray:
        return a.toByteArray() == b.toByteArray();
    case QMetaType::QString:
        return a.toString() == b.toString();
    default:
        return true;
    }
}

// The elements of a bar list, the empty text after the last "|" left out.
QStringList elements(const QString &stored)
{
    QStringList parts = stored.split(QLatin1Char('|'));
    // A trailing bar closes the list, so "a|b|" gives a and b, while "a||b" keeps its empty middle
    // element.
    if (!parts.isEmpty() && parts.last().isEmpty())
        parts.removeLast();
    return parts;
}

// "+added −removed", each element once per time it was added or removed, in stored order.
QStringList listSummary(const QString &before, const QString &after)
{
    const QStringList a = elements(before), b = elements(after);
    // Elements are matched as a multiset. Before "a|b|a|" and after "b|c|" count a twice and b
    // once; the after list uses up b and adds c, and both a's remain, giving the single text "+c
    // −a −a".
    QHash<QString, int> count;
    for (const QString &e : a)
        ++count[e];
    QStringList added, removed;
    for (const QString &e : b) {
        if (count.value(e) > 0)
            --count[e];
        else
            added << QLatin1Char('+') + e;
    }
    QHash<QString, int> left = count;
    for (const QString &e : a) {
        if (left.value(e) > 0) {
            --left[e];
            removed << kMinus + e;
        }
    }
    // An empty result makes fieldChange fall back to the before → after form.
    if (added.isEmpty() && removed.isEmpty())
        return {};
    return {(added + removed).join(QLatin1Char(' '))};
}

// The lines removed and added, by the longest common run of lines; each "−line" or "+line".
QStringList lineSummary(const QString &before, const QString &after, const QString &separator)
{
    const QStringList a = before.split(separator), b = after.split(separator);
    const qsizetype n = a.size(), m = b.size();
    QStringList out;
    // The table holds (n+1)(m+1) ints, so past four million cells the whole old text is listed as
    // removed and the whole new one as added.
    if (n * m > 4'000'000) {
        for (const QString &l : a)
            out << kMinus + l;
        for (const QString &l : b)
            out << QLatin1Char('+') + l;
        return out;
    }
    std::vector<int> lcs(size_t((n + 1) * (m + 1)), 0);
    const auto cell = [&](qsizetype i, qsizetype j) -> int & { return lcs[size_t(i * (m + 1) + j)]; };
    // cell(i, j) is the length of the longest common run between a from i and b from j, filled
    // backward from the ends.
    for (qsizetype i = n - 1; i >= 0; --i) {
        for (qsizetype j = m - 1; j >= 0; --j)
            cell(i, j) = a[i] == b[j] ? cell(i + 1, j + 1) + 1 : std::max(cell(i + 1, j), cell(i, j + 1));
    }
    qsizetype i = 0, j = 0;
    while (i < n || j < m) {
        if (i < n && j < m && a[i] == b[j]) {
            ++i;
            ++j;
        } else if (j < m && (i == n || cell(i, j + 1) >= cell(i + 1, j))) {
            out << QLatin1Char('+') + b[j++];
        } else {
            out << kMinus + a[i++];
        }
    }
    return out;
}

FieldChange fieldChange(const QString &table, const QString &column, const QVariant &before, const QVariant &after)
{
    FieldChange change{column, before, after, {}, false};
    const bool texts = before.typeId() == QMetaType::QString && after.typeId() == QMetaType::QString;
    // Only texts get a detailed summary. List columns are summarised by elements, and script
    // columns by lines split on the stored two characters backslash and n. Any other text holding
    // a real newline is summarised by its lines.
    if (texts && isListColumn(table, column))
        change.summary = listSummary(before.toString(), after.toString());
    else if (texts && WorldText::isScriptColumn(table, column))
        change.summary = lineSummary(before.toString(), after.toString(), QStringLiteral("\\n"));
    else if (texts && (before.toString().contains(QLatin1Char('\n')) || after.toString().contains(QLatin1Char('\n'))))
        change.summary = lineSummary(before.toString(), after.toString(), QStringLiteral("\n"));
    // byLine is set only for line summaries, since a list summary is a single text shown beside
    // its column.
    change.byLine = !change.summary.isEmpty() && !(texts && isListColumn(table, column));
    if (change.summary.isEmpty())
        change.summary << shown(before) + QStringLiteral(" \u2192 ") + shown(after);
    return change;
}

// The identity of a record: its name, or the first column of a settings table, case folded
// (with its storage type, so that a name and a number never meet); a second record of the same
// identity in one world is told apart by its place.
QByteArray identity(const WorldText::Table &table, const WorldText::Record &row)
{
    WorldText::Record::Type type;
    // A table without a name column keys its records by column 0.
    const QByteArrayView bytes = row.cell(table.nameColumn >= 0 ? table.nameColumn : 0, &type);
    const char tag = char('0' + int(type));
    const bool text = type == WorldText::Record::Text;
    for (const char ch : bytes) {
        // A byte with the high bit set means non-ASCII UTF-8 and takes full Unicode case folding.
        // Pure ASCII text only lowers A to Z, and other types are copied as they are.
        if (text && (ch & 0x80)) {
            QByteArray folded = QString::fromUtf8(bytes).toCaseFolded().toUtf8();
            folded.prepend(tag);
            return folded;
        }
    }
    // One allocation per key: a world's every record has one.
    QByteArray out(bytes.size() + 1, Qt::Uninitialized);
    char *p = out.data();
    *p++ = tag;
    for (const char ch : bytes)
        *p++ = text && ch >= 'A' && ch <= 'Z' ? char(ch + ('a' - 'A')) : ch;
    return out;
}

QString nameOf(const WorldText::Table &table, const WorldText::Record &row)
{
    const QVariant v = row.value(table.nameColumn >= 0 ? table.nameColumn : 0);
    return v.typeId() == QMetaType::QString ? v.toString() : shown(v);
}

// The keys of a table's records in row order, and in *index each key's row.
QVector<QByteArray> keys(const WorldText::Table &table, QHash<QByteArray, int> *index)
{
    QVector<QByteArray> out;
    out.reserve(table.rows.size());
    index->reserve(table.rows.size());
    QHash<QByteArray, int> repeats; // the identities met more than once, and how often again
    for (int r = 0; r < table.rows.size(); ++r) {
        QByteArray id = identity(table, table.rows[r]);
        auto at = index->find(id);
        if (at != index->end()) {
            // A repeat gets a suffix counting its repeats, so three records keyed K become K,
            // K\x1f1 and K\x1f2. The nth repeat in one world thus meets the nth in the other.
            id += '\x1f' + QByteArray::number(++repeats[id]);
            at = index->find(id);
        }
        // A suffixed key already in the index is pointed at the later row rather than inserted
        // twice.
        if (at != index->end())
            *at = r;
        else
            index->insert(id, r);
        out << id;
    }
    return out;
}

void compareTables(const WorldText::Table &a, const WorldText::Table &b, QVector<RecordChange> *changes)
{
    QHash<QByteArray, int> inA, inB;
    const QVector<QByteArray> keysA = keys(a, &inA), keysB = keys(b, &inB);

    struct Entry
    {
        QString name;
        RecordChange change;
    };
    QVector<Entry> found;
    for (int i = 0; i < keysA.size(); ++i) {
        const int j = inB.value(keysA[i], -1);
        if (j >= 0 && a.rows[i] == b.rows[j])
            continue;
        const QString name = nameOf(a, a.rows[i]);
        if (j < 0) {
            found.append({name, {RecordChange::Removed, a.name, name, {}}});
            continue;
        }
        RecordChange change{RecordChange::Changed, a.name, name, {}};
        const QVariantList before = a.rows[i].values(), after = b.rows[j].values();
        // Columns are compared by position, which holds because compare has already required equal
        // column lists.
        for (int c = 0; c < a.columns.size(); ++c) {
            if (!sameCell(before[c], after[c]))
                change.fields << fieldChange(a.name, a.columns[c], before[c], after[c]);
        }
        // Rows that differ while every cell compares equal under sameCell are not reported.
        if (!change.fields.isEmpty()) {
            // a renamed letter case shows under the new name
            change.name = nameOf(b, b.rows[j]);
            found.append({change.name, change});
        }
    }
    for (int j = 0; j < keysB.size(); ++j) {
        if (!inA.contains(keysB[j])) {
            const QString name = nameOf(b, b.rows[j]);
            found.append({name, {RecordChange::Added, b.name, name, {}}});
        }
    }
    // Among equal names, the stable sort keeps removed and changed records ahead of added ones.
    std::stable_sort(found.begin(), found.end(),
                     [](const Entry &x, const Entry &y) { return platform::nameOrder(x.name, y.name) < 0; });
    // Where the order of the rows is content, the same records in another order are a change.
    if (a.ordered && found.isEmpty()) {
        // A reordering is reported only when no record was added, removed or changed, and the keys
        // are compared with their repeat suffixes.
        if (keysA != keysB)
            changes->append({RecordChange::Reordered, a.name, QString(), {}});
    }
    for (const Entry &e : std::as_const(found))
        changes->append(e.change);
}

} // namespace

// Numbers are shown plainly, doubles in the shortest form that reads back to the same value, and
// bytes as x'…' hex. Text is shown in double quotes and anything else as null.
QString shown(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::LongLong:
        return QString::number(value.toLongLong());
    case QMetaType::Double:
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QMetaType::QByteArray:
        return QStringLiteral("x'") + QString::fromLatin1(value.toByteArray().toHex()) + QLatin1Char('\'');
    case QMetaType::QString:
        return QLatin1Char('"') + value.toString() + QLatin1Char('"');
    default:
        return QStringLiteral("null");
    }
}

bool compare(const WorldText::Contents &a, const WorldText::Contents &b, QVector<RecordChange> *changes, QString *error)
{
    changes->clear();
    QStringList different;
    // Every table or column mismatch is gathered before failing, so the error names them all at
    // once.
    for (const auto &t : a.tables) {
        const WorldText::Table *other = b.table(t.name);
        if (!other)
            different << QStringLiteral("the first has the table %1, the second does not").arg(t.name);
        else if (other->columns != t.columns)
            different << QStringLiteral("the table %1 has the columns %2 in the first, %3 in the second")
                             .arg(t.name, t.columns.join(QStringLiteral(", ")),
                                  other->columns.join(QStringLiteral(", ")));
    }
    for (const auto &t : b.tables) {
        if (!a.table(t.name))
            different << QStringLiteral("the second has the table %1, the first does not").arg(t.name);
    }
    if (!different.isEmpty()) {
        *error = QStringLiteral("the worlds cannot be compared, their tables differ: ")
                 + different.join(QStringLiteral("; "));
        return false;
    }
    // Changes follow the first world's table order, and b.table cannot be null here after the
    // checks above.
    for (const auto &t : a.tables)
        compareTables(t, *b.table(t.name), changes);
    return true;
}

bool compareWorlds(const QString &a, const QString &b, QVector<RecordChange> *changes, QString *error)
{
    WorldText::Contents first, second;
    return WorldText::readWorld(a, &first, error, false) && WorldText::readWorld(b, &second, error, false)
           && compare(first, second, changes, error);
}

QString reportText(const QVector<RecordChange> &changes)
{
    QString out;
    for (const RecordChange &c : changes) {
        switch (c.kind) {
        case RecordChange::Added:
            out += c.table + QStringLiteral(": added ") + c.name + QLatin1Char('\n');
            break;
        case RecordChange::Removed:
            out += c.table + QStringLiteral(": removed ") + c.name + QLatin1Char('\n');
            break;
        case RecordChange::Reordered:
            out += c.table + QStringLiteral(": order changed\n");
            break;
        case RecordChange::Changed:
            out += c.table + QStringLiteral(": changed ") + c.name + QLatin1Char('\n');
            for (const FieldChange &f : c.fields) {
                // A one-line summary follows the column name, while a line summary goes on its own
                // lines indented eight spaces.
                if (!f.byLine) {
                    out += QStringLiteral("    ") + f.column + QStringLiteral(": ") + f.summary.first()
                           + QLatin1Char('\n');
                    continue;
                }
                out += QStringLiteral("    ") + f.column + QStringLiteral(":\n");
                for (const QString &line : f.summary)
                    out += QStringLiteral("        ") + line + QLatin1Char('\n');
            }
            break;
        }
    }
    return out;
}

QString summary(const QVector<RecordChange> &changes)
{
    // A changed record counts once however many fields changed, and so does a reordering.
    if (changes.isEmpty())
        return QStringLiteral("The worlds are equal.");
    return changes.size() == 1 ? QStringLiteral("1 difference.")
                               : QStringLiteral("%1 differences.").arg(changes.size());
}

} // namespace WorldDiff
