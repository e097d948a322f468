/*
 * Reads every record table the connection holds and reports what is wrong in it, as errors and
 * warnings that a window lists. Run hands the connection to a Checker, which reads every present
 * table's names first (repeated, empty and list-breaking names), then the world's coin types, then
 * reads each table's checked columns in one query and checks each row as it arrives. Only after
 * that does it look for near names among the names and among the category values gathered during
 * those reads. Names must all be read before any table is checked, since a reference is looked up
 * in another table's names. The free functions split the sorted problems into errors and warnings
 * and turn them into report text and summaries.
 */
#include "store/WorldCheck.h"

#include "platform/Database.h"
#include "store/Globals.h"
#include "store/NearNames.h"
#include "store/StoredForms.h"
#include "store/WorldReferences.h"
#include "tables/Tables.h"
#include "tags/TagChecker.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <iterator>

using namespace WorldReferences;

namespace {

// The key a name is compared by: case-folded (ASCII names, nearly all of them, without a
// detour through the full folding), written into a buffer that is reused.
const QString &foldInto(QStringView name, QString &buffer)
{
    // Any code unit at or above 0x80 sends the name through the full case folding; a name made
    // only of ASCII takes the cheap loop below.
    bool ascii = true;
    for (QChar c : name) {
        if (c.unicode() >= 0x80) {
            ascii = false;
            break;
        }
    }
    if (!ascii) {
        buffer = name.toString().toCaseFolded();
        return buffer;
    }
    // The result is a reference to buffer, so it holds only until the next call with the same
    // buffer; callers copy it into a set or hash before folding again.
    buffer.resize(name.size());
    QChar *out = buffer.data();
    // Only A to Z are lowered, by adding 32: 'Q' (0x51) becomes 'q' (0x71), and digits, blanks and
    // punctuation are kept.
    for (QChar c : name) {
        const char16_t u = c.unicode();
        *out++ = QChar(u >= 'A' && u <= 'Z' ? char16_t(u + 32) : u);
    }
    return buffer;
}

// Uses a fresh buffer on each call, for keys that must outlive the next fold.
QString folded(QStringView name)
{
    QString buffer;
    return foldInto(name, buffer);
}

class Checker
{
public:
    explicit Checker(platform::Database *db)
        : m_db(db)
    {
    }

    QVector<WorldProblem> run()
    {
        QStringList present;
        // Tables the connection lacks are skipped, but a reference into one still meets an empty
        // name set, created in jobsFor, so every name it holds is reported missing.
        for (const QString &table : recordTables()) {
            if (m_db->hasTable(table))
                present << table;
        }
        for (const QString &table : std::as_const(present))
            readNames(table);
        QString buffer;
        for (const QString &coin : Tables::CoinTypes(m_db))
            m_coins.insert(foldInto(coin, buffer));
        for (const QString &table : std::as_const(present))
            checkTable(table);
        for (const QString &table : std::as_const(present))
            checkNearNames(table, QStringLiteral("Name"), m_nameLists.value(table), {});
        for (const ValueList &list : std::as_const(m_valueLists))
            checkNearNames(list.table, list.column, list.values, list.records);
        sortProblems();
        return m_problems;
    }

private:
    void add(WorldProblem::Kind kind, const QString &table, const QString &record, const QString &column,
             const QString &description)
    {
        WorldProblem p;
        p.kind = kind;
        p.table = table;
        p.record = record;
        p.column = column;
        p.description = description;
        m_problems << p;
    }

    // The names of a record table: repeated, missing, or holding a separator that breaks a list.
    void readNames(const QString &tableName)
    {
        // m_names and m_rows are keyed by the folded table name, because references look their
        // target up that way; m_nameLists keeps the name as given.
        QSet<QString> &names = m_names[folded(tableName)];
        QStringList &list = m_nameLists[tableName];
        int &rows = m_rows[folded(tableName)];
        const QString seps = breakingSeparators(tableName);
        // Maps each trimmed, folded key to the first spelling seen, so a repeat is reported
        // against that spelling.
        QHash<QString, QString> first;
        QString key;
        m_db->ReadRows(QStringLiteral("select Name from ") + platform::Database::quoteIdentifier(tableName),
                       [&](const platform::RowCells &row) {
                           // Counts every row, empty and repeated names included; jobsFor uses the
                           // Abilities count as the expected length of ability lists.
                           ++rows;
                           const QString name = row.text(0);
                           if (name.isEmpty()) {
                               add(WorldProblem::Kind::BreakingName, tableName, name, QStringLiteral("Name"),
                                   QStringLiteral("A record without a name cannot be selected or named."));
                               return;
                           }
                           // Names are the same name without regard to case and to the blanks
                           // around them, as the editors compare them.
                           foldInto(QStringView(name).trimmed(), key);
                           auto seen = first.constFind(key);
                           if (seen != first.constEnd()) {
                               // The untrimmed folds decide the message: "Orc " against "Orc"
                               // differ, giving the blanks message; "ORC" against "Orc" fold
                               // alike, giving the case message.
                               const bool blanks = folded(name) != folded(*seen);
                               add(WorldProblem::Kind::RepeatedName, tableName, name, QStringLiteral("Name"),
                                   blanks ? QStringLiteral("The name \"%1\" differs from \"%2\" only in blanks "
                                                           "before or after it; names must differ without them.")
                                                .arg(name, *seen)
                                          : QStringLiteral("The name \"%1\" is used again (also \"%2\"); names "
                                                           "must differ without regard to case.")
                                                .arg(name, *seen));
                           } else {
                               // Only a first spelling enters the sets, so the near-name check
                               // sees each name once; the set holds the untrimmed fold, which is
                               // how references are looked up.
                               first.insert(key, name);
                               names.insert(folded(name));
                               list << name;
                           }
                           // Runs for repeated names too, and each separator found gives a problem
                           // of its own.
                           for (QChar sep : seps) {
                               if (name.contains(sep)) {
                                   add(WorldProblem::Kind::BreakingName, tableName, name, QStringLiteral("Name"),
                                       QStringLiteral("The name holds \"%1\", which breaks the lists that name %2.")
                                           .arg(sep)
                                           .arg(plural(tableName)));
                               }
                           }
                       });
    }

    // One job per checked column of a table.
    struct Job
    {
        // Typed: a spell's types, which should name at least one; Values: a category column, whose
        // different values are gathered into m_valueLists[valueList] for the likely typos.
        enum class What { Reference, Positional, Dice, Script, Typed, Values };
        Job(What w, const QString &c)
            : what(w)
            , column(c)
        {
        }
        What what;
        QString column;
        const Reference *ref = nullptr;
        const QSet<QString> *targetNames = nullptr;
        QSet<QString> extras;
        // The number of values a Positional column must hold.
        int expected = 0;
        QString expectedText;
        QString section;
        // Index into m_valueLists for a Values job; -1 for every other kind.
        int valueList = -1;
    };

    // The values of a category column: each once without regard to case, with the first record
    // holding it. Most values repeat; a repeated value is known by the hash of its bytes before
    // it is made a text.
    struct ValueList
    {
        QString table;
        QString column;
        // Hashes of the raw UTF-8 already met, so a repeated value is not decoded again; seen then
        // catches values that differ in bytes but fold alike, such as "Fire" and "fire".
        QSet<quint64> bytesSeen;
        QSet<QString> seen;
        QStringList values;
        QStringList records;
    };

    QString positionalText(Binding binding, int expected) const
    {
        switch (binding) {
        case Binding::AbilitiesByPosition:
            return QStringLiteral("the world's %1 (in ability order)")
                .arg(countOf(QStringLiteral("Abilities"), expected));
        case Binding::AbilitiesByName:
            return QStringLiteral("the world's %1 (in alphabetical order)")
                .arg(countOf(QStringLiteral("Abilities"), expected));
        case Binding::Levels:
            return QStringLiteral("%1 class levels").arg(expected);
        case Binding::SpellGrid:
            return QStringLiteral("%1 cells (20 levels by 10 spell levels)").arg(expected);
        }
        return QString();
    }

    // Jobs come in a fixed order (references, with a Typed job right after Spells.Types, then
    // value lists, positional lists, dice and scripts), and checkTable selects columns in that
    // same order. Tables and columns compare without regard to case; a column the table lacks gets
    // no job.
    QVector<Job> jobsFor(const QString &table)
    {
        QSet<QString> columns;
        for (const QString &c : m_db->columns(table))
            columns.insert(folded(c));
        auto has = [&columns](const QString &c) { return columns.contains(folded(c)); };
        auto same = [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; };
        QVector<Job> jobs;
        for (const Reference &ref : references()) {
            if (!same(ref.table, table) || !has(ref.column))
                continue;
            Job job{Job::What::Reference, ref.column};
            job.ref = &ref;
            // The coins target is checked against the folded coin types; an empty target leaves
            // targetNames null, so only the column's extras are accepted.
            if (ref.target == coinsTarget())
                job.targetNames = &m_coins;
            else if (!ref.target.isEmpty())
                job.targetNames = &m_names[folded(ref.target)];
            for (const QString &e : ref.extras)
                job.extras.insert(folded(e));
            jobs << job;
            // A spell without a spell type is on no class's spell list.
            if (same(ref.table, QStringLiteral("Spells")) && same(ref.column, QStringLiteral("Types"))) {
                Job typed{Job::What::Typed, ref.column};
                typed.ref = &ref;
                jobs << typed;
            }
        }
        for (const Column &c : valueLists()) {
            if (!same(c.table, table) || !has(c.column))
                continue;
            Job job{Job::What::Values, c.column};
            // The index is taken before the append, so it is the new list's index; each call
            // appends one list per category column of the table.
            job.valueList = int(m_valueLists.size());
            m_valueLists.append({table, c.column, {}, {}, {}, {}});
            jobs << job;
        }
        // Filled by readNames; 0 when the world has no Abilities table.
        const int abilities = m_rows.value(folded(QStringLiteral("Abilities")));
        for (const PositionalList &list : positionalLists()) {
            if (!same(list.table, table) || !has(list.column))
                continue;
            Job job{Job::What::Positional, list.column};
            const int fixed = fixedLength(list.binding);
            // A negative fixed length means the list follows the ability count: with 6 abilities,
            // 6 values are expected.
            job.expected = fixed < 0 ? abilities : fixed;
            job.expectedText = positionalText(list.binding, job.expected);
            jobs << job;
        }
        for (const Column &c : diceColumns()) {
            if (same(c.table, table) && has(c.column))
                jobs << Job{Job::What::Dice, c.column};
        }
        for (const ScriptSection &section : scriptSectionsOf(table)) {
            if (!has(section.column))
                continue;
            Job job{Job::What::Script, section.column};
            job.section = section.caption;
            jobs << job;
        }
        return jobs;
    }

    // One read of the table's checked columns, each row checked as it comes.
    void checkTable(const QString &table)
    {
        const QVector<Job> jobs = jobsFor(table);
        if (jobs.isEmpty())
            return;
        // Column 0 is Name and job i reads column i + 1; a column with two jobs (Types, for
        // Reference and Typed) is selected twice.
        QString sql = QStringLiteral("select Name");
        for (const Job &job : jobs)
            sql += QStringLiteral(", ") + platform::Database::quoteIdentifier(job.column);
        sql += QStringLiteral(" from ") + platform::Database::quoteIdentifier(table);
        QString key;
        m_db->ReadRows(sql, [&](const platform::RowCells &row) {
            for (int i = 0; i < jobs.size(); ++i) {
                const Job &job = jobs.at(i);
                // The raw bytes are read first, so empty cells and repeated category values are
                // passed over without making a text.
                const QByteArrayView raw = row.utf8(i + 1);
                // Checked before the empty test, because an empty Types cell is exactly a spell
                // with no type.
                if (job.what == Job::What::Typed) {
                    if (!StoredForms::holdsAnyNameUtf8(job.ref->form, raw))
                        add(WorldProblem::Kind::NoSpellType, table, row.text(0), job.column,
                            QStringLiteral("Has no spell type, so it is on no class's spell list."));
                    continue;
                }
                if (raw.isEmpty())
                    continue;
                switch (job.what) {
                case Job::What::Reference: {
                    const QString value = row.text(i + 1);
                    // A value of the wrong form still has its names checked below, so one cell can
                    // give both problems.
                    if (!wellFormed(*job.ref, value))
                        add(WorldProblem::Kind::StoredForm, table, row.text(0), job.column,
                            QStringLiteral("Holds \"%1\", which is not of the form %2.")
                                .arg(value, formText(*job.ref)));
                    StoredForms::forEachName(job.ref->form, value, [&](QStringView name) {
                        foldInto(name, key);
                        // A name passes when it is one of the column's extra items or names a
                        // record of the target; it is folded without trimming.
                        if (job.extras.contains(key) || (job.targetNames && job.targetNames->contains(key)))
                            return;
                        const QString text = job.targetNames
                                                 ? QStringLiteral("Names the %1 \"%2\", which the world does not have.")
                                                       .arg(singular(job.ref->target), name.toString())
                                                 : QStringLiteral("Holds \"%1\", which is not one of its items (%2).")
                                                       .arg(name.toString(),
                                                            job.ref->extras.join(QStringLiteral(", ")));
                        add(WorldProblem::Kind::MissingName, table, row.text(0), job.column, text);
                    });
                    break;
                }
                case Job::What::Positional: {
                    // The count from the raw bytes is compared with the expected count, and the
                    // message names both.
                    const int count = StoredForms::commaCount(raw);
                    if (count != job.expected)
                        add(WorldProblem::Kind::ListLength, table, row.text(0), job.column,
                            QStringLiteral("Holds %1 values where there should be one for each of %2.")
                                .arg(count)
                                .arg(job.expectedText));
                    break;
                }
                case Job::What::Dice: {
                    const QString value = row.text(i + 1);
                    // An empty message means the dice are accepted.
                    const QString message = Globals::DiceCheckMessage(value);
                    if (!message.isEmpty())
                        add(WorldProblem::Kind::Dice, table, row.text(0), job.column,
                            QStringLiteral("The dice \"%1\" are refused: %2").arg(value, message));
                    break;
                }
                case Job::What::Script:
                    checkScript(table, row.text(0), job, row.text(i + 1));
                    break;
                case Job::What::Values: {
                    ValueList &list = m_valueLists[job.valueList];
                    const quint64 hash = qHashBits(raw.data(), size_t(raw.size()), 0x5bd1e995);
                    // A value whose bytes were met before adds nothing more.
                    if (list.bytesSeen.contains(hash))
                        break;
                    list.bytesSeen.insert(hash);
                    const QString value = row.text(i + 1);
                    // Keeps the first record holding each value without regard to case; values and
                    // records stay parallel, as checkNearNames needs.
                    if (list.seen.contains(foldInto(value, key)))
                        break;
                    list.seen.insert(key);
                    list.values << value;
                    list.records << row.text(0);
                    break;
                }
                case Job::What::Typed:
                    break;
                }
            }
        });
    }

    void checkScript(const QString &table, const QString &record, const Job &job, const QString &value)
    {
        // The syntax is checked on the shown form of the script, so the reported position and line
        // refer to that text.
        const QString shown = scriptAsShown(value);
        const tags::CheckResult result = tags::TagChecker::CheckSyntax(shown, false);
        if (result.ok)
            return;
        WorldProblem p;
        p.kind = WorldProblem::Kind::Script;
        p.table = table;
        p.record = record;
        p.column = job.column;
        p.section = job.section;
        // The position is clamped into the text; the length is taken as the checker gives it.
        p.position = qBound(0, result.selectionStart, int(shown.size()));
        p.length = result.selectionLength;
        const int line = int(std::count(shown.begin(), shown.begin() + p.position, QLatin1Char('\r'))) + 1;
        const int lineStart = p.position > 0 ? int(shown.lastIndexOf(QLatin1Char('\r'), p.position - 1)) + 1 : 0;
        p.description = QStringLiteral("Script \"%1\", line %2, column %3: %4")
                            .arg(job.section)
                            .arg(line)
                            .arg(p.position - lineStart + 1)
                            .arg(result.message);
        m_problems << p;
    }

    // The likely typos among the names of a table, or among the values of a column (recordOf
    // gives the record holding each value; a name is its own record). Each pair is reported once,
    // at the name that came later, which is more often the one mistyped.
    void checkNearNames(const QString &table, const QString &column, const QStringList &names,
                        const QStringList &recordOf)
    {
        // pair.second is the later index, the one reported; with recordOf empty each name is its
        // own record.
        for (const NearNames::Pair &pair : NearNames::find(names)) {
            const QString &name = names.at(pair.second);
            // Any letters count other than 0 or 1 is described as two letters.
            const QString how = pair.letters == 0   ? QStringLiteral("only in spaces and punctuation")
                                : pair.letters == 1 ? QStringLiteral("by one letter")
                                                    : QStringLiteral("by two letters");
            add(WorldProblem::Kind::LikelyTypo, table, recordOf.isEmpty() ? name : recordOf.at(pair.second), column,
                QStringLiteral("\"%1\" differs from \"%2\" %3: one of the two may be mistyped.")
                    .arg(name, names.at(pair.first), how));
        }
    }

    void sortProblems()
    {
        QHash<QString, int> order;
        const QStringList &tables = recordTables();
        for (int i = 0; i < tables.size(); ++i)
            order.insert(tables.at(i), i);
        // Errors come before warnings, then tables in recordTables order (a table not in it counts
        // as 0), then records without regard to case; the stable sort keeps the order of discovery
        // for the rest.
        std::stable_sort(m_problems.begin(), m_problems.end(), [&order](const WorldProblem &a, const WorldProblem &b) {
            if (a.isWarning() != b.isWarning())
                return b.isWarning();
            const int ta = order.value(a.table), tb = order.value(b.table);
            if (ta != tb)
                return ta < tb;
            return a.record.compare(b.record, Qt::CaseInsensitive) < 0;
        });
    }

    platform::Database *m_db;
    QHash<QString, QSet<QString>> m_names; // folded table name -> folded record names
    QHash<QString, QStringList> m_nameLists; // table name -> its names, each once
    QVector<ValueList> m_valueLists;
    QHash<QString, int> m_rows; // folded table name -> number of records
    QSet<QString> m_coins;
    QVector<WorldProblem> m_problems;
};

} // namespace

namespace WorldCheck {

// A null or closed connection gives an empty list, the same result as a world without problems.
QVector<WorldProblem> Run(platform::Database *db)
{
    if (!db || !db->isConnected())
        return {};
    return Checker(db).run();
}

// Four tab-separated fields; the script section and position are not part of the line.
QString ReportLine(const WorldProblem &p)
{
    return p.table + QLatin1Char('\t') + p.record + QLatin1Char('\t') + p.column + QLatin1Char('\t') + p.description;
}

namespace {
// Keeps the problems whose warning flag matches, in their given order.
QVector<WorldProblem> onlyWarnings(const QVector<WorldProblem> &problems, bool warnings)
{
    QVector<WorldProblem> out;
    std::copy_if(problems.begin(), problems.end(), std::back_inserter(out),
                 [warnings](const WorldProblem &p) { return p.isWarning() == warnings; });
    return out;
}
} // namespace

QVector<WorldProblem> Errors(const QVector<WorldProblem> &problems)
{
    return onlyWarnings(problems, false);
}

QVector<WorldProblem> Warnings(const QVector<WorldProblem> &problems)
{
    return onlyWarnings(problems, true);
}

// Errors come first, one line each; the "Warnings:" heading is written only when there is at least
// one warning.
QString ReportText(const QVector<WorldProblem> &problems)
{
    QString out;
    for (const WorldProblem &p : Errors(problems))
        out += ReportLine(p) + QLatin1Char('\n');
    const QVector<WorldProblem> warnings = Warnings(problems);
    if (!warnings.isEmpty()) {
        out += QStringLiteral("Warnings:\n");
        for (const WorldProblem &p : warnings)
            out += ReportLine(p) + QLatin1Char('\n');
    }
    return out;
}

// 1 gives "1 problem found.", 3 gives "3 problems found."
QString Summary(int count)
{
    if (count == 0)
        return QStringLiteral("No problems found.");
    return QStringLiteral("%1 %2 found.")
        .arg(count)
        .arg(count == 1 ? QStringLiteral("problem") : QStringLiteral("problems"));
}

// 2 errors and 1 warning give "2 problems found. 1 warning."; 0 errors and 2 warnings give "No
// problems found. 2 warnings."
QString Summary(int errors, int warnings)
{
    if (warnings == 0)
        return Summary(errors);
    return Summary(errors)
           + QStringLiteral(" %1 %2.").arg(warnings).arg(warnings == 1 ? QStringLiteral("warning")
                                                                       : QStringLiteral("warnings"));
}

// Errors are counted as every problem that is not a warning.
QString Summary(const QVector<WorldProblem> &problems)
{
    const int warnings = int(Warnings(problems).size());
    return Summary(int(problems.size()) - warnings, warnings);
}

} // namespace WorldCheck
