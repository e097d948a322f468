// The world schema (data/schema.sql) and the sample worlds built on it: every table has the
// columns the editors and the character generator use, values keep their text, names compare
// without regard to case, abilities sort by number, and the sample worlds load with the
// records they promise and with lists that name real records.

#include <QFile>
#include <QHash>
#include <QSet>
#include <QtTest>

#include <sqlite3.h>

#include <memory>

namespace {

// Builds an absolute path by joining the source-directory string literal WENDREL_SOURCE_DIR, fixed
// at compile time, to a path relative to the source tree. Data files are therefore found no matter
// which directory the test runs from.
QString sourceFile(const char *relative)
{
    return QStringLiteral(WENDREL_SOURCE_DIR "/") + QString::fromLatin1(relative);
}

// Returns an empty array both when the file cannot be opened and when it is really empty. Callers
// cannot tell these apart and treat empty as a failure to read.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

// Deleter for Db, so each connection is closed when its Db goes out of scope. This also covers a
// QVERIFY or QCOMPARE that returns early from a test. std::unique_ptr never calls the deleter for
// a null pointer.
struct DbCloser
{
    void operator()(sqlite3 *db) const { sqlite3_close(db); }
};
using Db = std::unique_ptr<sqlite3, DbCloser>;

// Runs SQL text; returns the engine's message on failure, an empty string on success.
QString exec(sqlite3 *db, const QByteArray &sql)
{
    // sqlite3_exec allocates the message, and it must be released with sqlite3_free. sqlite3_exec
    // runs every statement in the text in turn and stops at the first failure, so the statements
    // before a failing one stay applied.
    char *err = nullptr;
    if (sqlite3_exec(db, sql.constData(), nullptr, nullptr, &err) == SQLITE_OK)
        return QString();
    // A failure without a message still yields non-empty text, so callers can keep treating an
    // empty result as success.
    const QString message = QString::fromUtf8(err ? err : "error");
    sqlite3_free(err);
    // Guards against the engine reporting an empty message, which would otherwise read as success.
    return message.isEmpty() ? QStringLiteral("error") : message;
}

// Every row of a one-column select, as text (NULL reads as "").
QStringList column(sqlite3 *db, const QString &sql)
{
    QStringList out;
    sqlite3_stmt *st = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    // Only the first statement of the text is compiled, because the tail pointer is discarded, so
    // the SQL must be a single statement. A prepare failure gives an empty list plus a warning,
    // which the caller sees as zero rows.
    if (sqlite3_prepare_v2(db, utf8.constData(), -1, &st, nullptr) != SQLITE_OK) {
        qWarning("prepare failed: %s: %s", utf8.constData(), sqlite3_errmsg(db));
        return out;
    }
    // The loop ends on SQLITE_DONE and on any step error alike, so an error partway through gives
    // the rows read so far.
    while (sqlite3_step(st) == SQLITE_ROW) {
        // Only column 0 is read. sqlite converts numbers to text here, so count(*) comes back as
        // text such as "2", and an INTEGER value 10 comes back as "10".
        const unsigned char *t = sqlite3_column_text(st, 0);
        out << (t ? QString::fromUtf8(reinterpret_cast<const char *>(t)) : QString());
    }
    sqlite3_finalize(st);
    return out;
}

// Gives the first row's text, or a null QString when the query returns no rows. toInt() on that
// null string yields 0.
QString value(sqlite3 *db, const QString &sql)
{
    const QStringList rows = column(db, sql);
    return rows.isEmpty() ? QString() : rows.first();
}

// Wraps an identifier in double quotes and doubles any embedded quote, so a"b becomes "a""b".
// Names are then read as identifiers even when they clash with SQL keywords.
QString quoted(const QString &identifier)
{
    return QLatin1Char('"') + QString(identifier).replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
}

// The declared columns of a table, as (name, declared type) in schema order.
QList<QPair<QString, QString>> tableColumns(sqlite3 *db, const QString &table)
{
    QList<QPair<QString, QString>> out;
    sqlite3_stmt *st = nullptr;
    const QByteArray sql = QStringLiteral("pragma table_info(%1)").arg(quoted(table)).toUtf8();
    // An unknown table gives no rows at all, so an empty result means the table does not exist,
    // which columns() relies on.
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) != SQLITE_OK)
        return out;
    while (sqlite3_step(st) == SQLITE_ROW) {
        out << qMakePair(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 1))),
                         QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 2))));
    }
    sqlite3_finalize(st);
    return out;
}

// Elements of a list whose every element is followed by the separator ("a|b|" -> a, b).
QStringList elements(const QString &text, QChar separator)
{
    // With the default split mode, an empty text gives one empty part, which removeLast drops, so
    // empty text means zero elements. A text lacking the final separator loses its last real
    // element: "a|b" gives only a. The checks in worldLists test the trailing separator
    // separately.
    QStringList parts = text.split(separator);
    if (!parts.isEmpty())
        parts.removeLast(); // the empty text after the final separator
    return parts;
}

// Tag-script columns shared by Races, Classes, Deities and Domains.
const QStringList kTags = {"create",       "sheet",         "levelChange",  "buySection",
                           "featsSection", "skillsSection", "spellsSection"};
// Audit columns appended to the equipment tables and most reference tables.
const QStringList kAudit = {"dateAdded", "CreatedBy", "dateModified", "ModifiedBy"};

// The columns that the editors read and write, table by table.
const QList<QPair<QString, QStringList>> &expectedTables()
{
    // Built once on first call, so the returned reference stays valid for every data function.
    // Names are compared in lowercase elsewhere, so their letter case here does not matter. The
    // list order sets the order of the data rows.
    static const QList<QPair<QString, QStringList>> tables = {
        {"MiscData", {"key", "value"}},
        {"Alignments", {"Name"}},
        {"Abilities", {"Name", "Description", "ApplyTo", "Position"}},
        {"Armor", QStringList{"Name", "Category", "Armor_Bonus", "Armor_Check_Penalty", "Max_Dex_Bonus",
                              "Spell_Failure", "Speed_20", "Speed_30", "Weight", "Cost", "coinType"}
                      + kAudit},
        {"Weapons", QStringList{"Name", "Category", "weaponType", "size", "attackType", "damage", "critical",
                                "rangeIncrement", "qty", "featUse", "Weight", "Cost", "coinType"}
                        + kAudit},
        {"MiscEquipment", QStringList{"Name", "Category", "qty", "UOM", "Weight", "Cost", "coinType"} + kAudit},
        {"Races", QStringList{"Name", "abilityMinimums", "abilityMaximums", "abilityModifiers", "favoredClass",
                              "mbaseHeight", "fbaseHeight", "mHeightModifier", "mbaseWeight", "fbaseWeight",
                              "weightModifier", "automaticLanguage", "baseAC", "baseAge", "extraFeatsFirstLevel",
                              "bonusFeatsPerLevel", "extraSkillPointsFirstLevel", "bonusSkillPointsPerLevel"}
                      + kAudit + kTags},
        {"Classes", QStringList{"Name",
                                "abilityMinimums",
                                "alignments",
                                "races",
                                "ageModifier",
                                "classSkills",
                                "weaponProfs",
                                "armorProfs",
                                "hitDice",
                                "coinType",
                                "moneyDice",
                                "moneyMultiplier",
                                "moneyBonus",
                                "cleric",
                                "baseAttackBonus",
                                "fortSave",
                                "willSave",
                                "refSave",
                                "spellType",
                                "spellCastingAbility",
                                "school",
                                "spellCastingMinimum",
                                "spellTable",
                                "spellsPerDay",
                                "prohibitedSchools"}
                        + kAudit + kTags},
        {"Deities", QStringList{"Name", "alignment", "alignments", "Races", "Classes", "Domains", "clericOnlyCreate",
                                "abilityMinimums"}
                        + kAudit + kTags + QStringList{"Powers"}},
        {"Domains", QStringList{"Name", "Spells"} + kAudit + kTags + QStringList{"Powers"}},
        {"Feats", QStringList{"Name", "type", "selectionType", "level", "attackBonus", "proficientWithWeapon",
                              "abilityMinimums", "classes", "prerequisites", "skills", "benefits"}
                      + kAudit},
        {"Skills",
         QStringList{"Name", "keyAbility", "trainedOnly", "armorCheck", "inputRequired", "caption", "classOnly"}
             + kAudit},
        {"Spells", QStringList{"Name", "Range", "Damage", "Duration", "Types", "Schools", "Domains"} + kAudit},
        {"Languages", QStringList{"Name", "Races", "Classes"} + kAudit},
        {"SpellTypes", {"Name"}},
        {"Schools", {"Name"}},
        {"Tables", {"Name", "rows", "columns", "data"}},
    };
    // Both the columns test and the noOtherTables test use this list, so adding a table here
    // requires the schema to add it too, and the reverse.
    return tables;
}

} // namespace

// QtTest runs the private slots in declaration order, starting with initTestCase. Each test opens
// its own in-memory database, so m_schema is the only state shared between tests.
class TestSchema : public QObject
{
    Q_OBJECT

private:
    // Text of data/schema.sql, read once in initTestCase and replayed into every fresh database
    // that open() creates.
    QByteArray m_schema;

    // A fresh in-memory database holding the schema and, optionally, a world's content.
    Db open(const char *world = nullptr)
    {
        // Each ":memory:" connection gets its own private database, so two open() calls, as in
        // secondWorldDiffers, never see each other's rows.
        sqlite3 *raw = nullptr;
        sqlite3_open(":memory:", &raw);
        Db db(raw);
        const QString error = exec(db.get(), m_schema);
        // Only a warning here. Tests that need a clean load assert on the results, and
        // initTestCase already fails the run if the schema does not execute.
        if (!error.isEmpty())
            qWarning("schema.sql: %s", qPrintable(error));
        if (world) {
            const QByteArray sql = readFile(sourceFile(world));
            // An unreadable world only warns, and the empty text then executes as nothing. Tests
            // such as worldCounts then fail on their row counts.
            if (sql.isEmpty())
                qWarning("cannot read %s", world);
            // Loads the whole world inside one transaction. If a statement fails, the statements
            // before it are still committed, which leaves a partial world.
            exec(db.get(), "begin");
            const QString e = exec(db.get(), sql);
            if (!e.isEmpty())
                qWarning("%s: %s", world, qPrintable(e));
            exec(db.get(), "commit");
        }
        return db;
    }

private slots:
    void initTestCase()
    {
        // If this setup fails, QtTest skips every remaining test, so a missing or broken schema
        // stops the run at once.
        m_schema = readFile(sourceFile("data/schema.sql"));
        QVERIFY2(!m_schema.isEmpty(), "data/schema.sql is missing or empty");
        // The connection is placed under Db ownership right after the open, so the QVERIFY2 below
        // can return early without leaking it.
        Db db(nullptr);
        sqlite3 *raw = nullptr;
        QCOMPARE(sqlite3_open(":memory:", &raw), SQLITE_OK);
        db.reset(raw);
        // This is the only place where a schema execution error fails a test; open() merely warns
        // about the same error.
        const QString error = exec(db.get(), m_schema);
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }

    // Adds one data row per expected table, named after the table, so each failure names the table
    // it concerns.
    void columns_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QStringList>("expected");
        for (const auto &t : expectedTables())
            QTest::newRow(qPrintable(t.first)) << t.first << t.second;
    }

    // Each table has exactly the expected columns (compared without regard to case), all of
    // them text except the ability position.
    void columns()
    {
        QFETCH(QString, table);
        QFETCH(QStringList, expected);
        Db db = open();
        const auto actual = tableColumns(db.get(), table);
        // An empty result can only mean the table is absent, since a table always has at least one
        // column.
        QVERIFY2(!actual.isEmpty(), qPrintable("no table " + table));

        QSet<QString> have;
        for (const auto &c : actual) {
            // Names are lowered before the check, so Name and NAME count as one column.
            QVERIFY2(!have.contains(c.first.toLower()), qPrintable("duplicate column " + c.first));
            have.insert(c.first.toLower());
            // Abilities.Position is the only column allowed a numeric type. A column without a
            // declared type reads as "" and fails the comparison.
            const bool isPosition = table == QLatin1String("Abilities")
                                    && c.first.compare(QLatin1String("Position"), Qt::CaseInsensitive) == 0;
            // The type is upper-cased, so a declaration of "text" or "Integer" also passes.
            QCOMPARE(c.second.toUpper(), isPosition ? QStringLiteral("INTEGER") : QStringLiteral("TEXT"));
        }
        QSet<QString> want;
        for (const QString &c : expected)
            want.insert(c.toLower());
        // The two set differences report expected columns that are absent and present columns that
        // are not expected. Both messages use lowercase names in no fixed order.
        const QSet<QString> missing = want - have;
        const QSet<QString> extra = have - want;
        QVERIFY2(missing.isEmpty(), qPrintable("missing: " + QStringList(missing.values()).join(", ")));
        QVERIFY2(extra.isEmpty(), qPrintable("unexpected: " + QStringList(extra.values()).join(", ")));
    }

    // No table beyond the expected ones: an emptied world (every table cleared) must still be
    // a world the editor understands.
    void noOtherTables()
    {
        Db db = open();
        QSet<QString> want;
        for (const auto &t : expectedTables())
            want.insert(t.first.toLower());
        // The LIKE pattern drops sqlite's own tables, such as sqlite_sequence. LIKE ignores ASCII
        // case, so the check is not affected by the case of those names.
        const QStringList tables =
            column(db.get(), "select name from sqlite_master where type='table' and name not like 'sqlite%'");
        for (const QString &t : tables)
            QVERIFY2(want.contains(t.toLower()), qPrintable("unexpected table " + t));
        // The loop above only catches extra tables, and the count comparison catches expected
        // tables that are missing.
        QCOMPARE(tables.size(), want.size());
    }

    // Values written as text come back exactly as written: leading zeros, signs, and list
    // texts that look like numbers are not turned into numbers.
    void valuesStayText()
    {
        // Values go in as quoted text. In a TEXT column they stay text, while a column with
        // INTEGER or NUMERIC affinity would store '010' as 10 and read back "10".
        Db db = open();
        QCOMPARE(exec(db.get(), "insert into Races (Name, baseAC, abilityModifiers, mbaseHeight) "
                                "values ('Elf', '010', '+2', '5.50')"),
                 QString());
        QCOMPARE(value(db.get(), "select baseAC from Races"), QStringLiteral("010"));
        QCOMPARE(value(db.get(), "select abilityModifiers from Races"), QStringLiteral("+2"));
        QCOMPARE(value(db.get(), "select mbaseHeight from Races"), QStringLiteral("5.50"));
        // Tables.rows must keep "02" as written, even though code elsewhere reads it with toInt().
        QCOMPARE(exec(db.get(), "insert into Tables (Name, rows, columns, data) values ('T', '02', '1', '1|2|')"),
                 QString());
        QCOMPARE(value(db.get(), "select rows from Tables"), QStringLiteral("02"));
    }

    // Abilities are listed by ascending position as numbers, also when the position was
    // written as quoted text the way the main window does.
    void positionSortsNumerically()
    {
        Db db = open();
        // The values are inserted as quoted text. Position's INTEGER affinity turns '10' into the
        // integer 10, so ordering is numeric: 1, 2, 9, 10, 11. Text ordering would give 1, 10, 11,
        // 2, 9.
        for (int i : {10, 2, 9, 1, 11}) {
            const QString sql = QStringLiteral("insert into abilities (Name,Position) values ('A%1','%1')").arg(i);
            QCOMPARE(exec(db.get(), sql.toUtf8()), QString());
        }
        QCOMPARE(column(db.get(), "select Name from Abilities order by position"),
                 QStringList({"A1", "A2", "A9", "A10", "A11"}));
        // Moving A11 to position 3 places it between A2 at 2 and A9 at 9.
        QCOMPARE(exec(db.get(), "update Abilities set position=3 where name='A11'"), QString());
        QCOMPARE(column(db.get(), "select Name from Abilities order by position"),
                 QStringList({"A1", "A2", "A11", "A9", "A10"}));
        // The stored integer is read back as the text "10", with no decimal point or quotes.
        QCOMPARE(value(db.get(), "select Position from Abilities where Name='A10'"), QStringLiteral("10"));
    }

    // A select without "order by" gives the rows in insertion order, also after the table has
    // been rebuilt in a new order (the main window's alignment reorder).
    void insertionOrder()
    {
        Db db = open();
        // Insert errors are not checked here; a failed insert shows up as a mismatch in the
        // comparison that follows.
        for (const char *n : {"Neutral", "Lawful Good", "Chaotic Evil"})
            exec(db.get(), QStringLiteral("insert into Alignments (name) values ('%1')").arg(n).toUtf8());
        // Alignments has only the Name column, so select * yields the names. The test expects
        // sqlite's plain scan to return rows in rowid order, which is insertion order.
        QCOMPARE(column(db.get(), "select * from Alignments"), QStringList({"Neutral", "Lawful Good", "Chaotic Evil"}));
        // Deleting and re-inserting is how the reorder is rebuilt, and the new rows take new
        // rowids in the new order.
        exec(db.get(), "delete from Alignments");
        for (const char *n : {"Chaotic Evil", "Neutral", "Lawful Good"})
            exec(db.get(), QStringLiteral("insert into Alignments (name) values ('%1')").arg(n).toUtf8());
        QCOMPARE(column(db.get(), "select * from Alignments"), QStringList({"Chaotic Evil", "Neutral", "Lawful Good"}));
    }

    // MiscData is left out because it has key and value columns and no Name column.
    void namesIgnoreCase_data()
    {
        QTest::addColumn<QString>("table");
        for (const auto &t : expectedTables())
            if (t.first != QLatin1String("MiscData"))
                QTest::newRow(qPrintable(t.first)) << t.first;
    }

    // Records are found by name in any letter case and listed by name in alphabetical order
    // regardless of case; a name with an apostrophe (doubled in SQL) is stored with one.
    void namesIgnoreCase()
    {
        QFETCH(QString, table);
        Db db = open();
        // The doubled apostrophe is SQL escaping, so the stored name is Elf's Bane with a single
        // apostrophe.
        for (const char *n : {"banner", "Apple", "Elf''s Bane"}) {
            const QString sql = QStringLiteral("insert into %1 (Name) values ('%2')").arg(quoted(table), n);
            QCOMPARE(exec(db.get(), sql.toUtf8()), QString());
        }
        // sqlite compares text in binary by default, so matching 'BANNER' to banner passes only if
        // the schema gives Name a case-insensitive collation.
        QCOMPARE(value(db.get(), QStringLiteral("select Name from %1 where name='BANNER'").arg(quoted(table))),
                 QStringLiteral("banner"));
        QCOMPARE(value(db.get(), QStringLiteral("select Name from %1 where Name='elf''S bane'").arg(quoted(table))),
                 QStringLiteral("Elf's Bane"));
        // A binary order would give Apple, Elf's Bane, banner, because uppercase sorts before
        // lowercase. The expected order puts banner second.
        QCOMPARE(column(db.get(), QStringLiteral("select Name from %1 order by name").arg(quoted(table))),
                 QStringList({"Apple", "banner", "Elf's Bane"}));
        // The lowercase 'apple' must delete the record stored as Apple, so exactly two rows
        // remain.
        QCOMPARE(exec(db.get(), QStringLiteral("delete from %1 where name='apple'").arg(quoted(table)).toUtf8()),
                 QString());
        QCOMPARE(value(db.get(), QStringLiteral("select count(*) from %1").arg(quoted(table))), QStringLiteral("2"));
    }

    // Two records whose names differ only in case can both be inserted: the editors check
    // names themselves and the schema must not make an insert fail behind their back.
    void noUniqueConstraints()
    {
        // All tables share one database. Each gets two rows whose names differ only in case,
        // inserted by one exec call, so a UNIQUE constraint, whether case-insensitive or not,
        // makes the second insert fail and returns its message.
        Db db = open();
        for (const auto &t : expectedTables()) {
            if (t.first == QLatin1String("MiscData"))
                continue;
            const QString sql = QStringLiteral(
                                    "insert into %1 (Name) values ('Elf'); insert into %1 (Name) values ('elf');")
                                    .arg(quoted(t.first));
            QVERIFY2(exec(db.get(), sql.toUtf8()).isEmpty(), qPrintable(t.first));
        }
    }

    // Each row gives a world file, a table and the minimum row count expected. VeDoriz is checked
    // on every table. Northreach is checked on six tables only: at least 5 MiscData rows and at
    // least 1 row in each of the others.
    void worldCounts_data()
    {
        QTest::addColumn<QString>("world");
        QTest::addColumn<QString>("table");
        QTest::addColumn<int>("least");
        const QList<QPair<const char *, int>> vedoriz = {{"MiscData", 5},       {"Abilities", 6},  {"Alignments", 9},
                                                         {"Races", 7},          {"Classes", 11},   {"Deities", 10},
                                                         {"Domains", 15},       {"Skills", 35},    {"Feats", 60},
                                                         {"Spells", 100},       {"SpellTypes", 6}, {"Schools", 8},
                                                         {"Languages", 8},      {"Armor", 15},     {"Weapons", 40},
                                                         {"MiscEquipment", 60}, {"Tables", 3}};
        for (const auto &c : vedoriz)
            QTest::addRow("VeDoriz %s", c.first) << "data/worlds/VeDoriz.sql" << c.first << c.second;
        for (const char *t : {"MiscData", "Abilities", "Alignments", "Races", "Classes", "Tables"})
            QTest::addRow("Northreach %s", t)
                << "data/worlds/Northreach.sql" << t << (QByteArray(t) == "MiscData" ? 5 : 1);
    }

    void worldCounts()
    {
        QFETCH(QString, world);
        QFETCH(QString, table);
        QFETCH(int, least);
        // Load errors only warn inside open(), so a world that breaks partway through shows up
        // here as a count below least.
        Db db = open(world.toUtf8().constData());
        // A missing table makes the query fail, and the null text then reads as 0 rows.
        const int n = value(db.get(), QStringLiteral("select count(*) from %1").arg(quoted(table))).toInt();
        QVERIFY2(n >= least, qPrintable(QStringLiteral("%1 has %2 rows").arg(table).arg(n)));
    }

    // The template world's SQL loads without an error into the schema, and the five settings
    // have the stored forms the main window reads.
    void templateSettings()
    {
        Db db = open();
        // The world is executed directly rather than through open(), so a SQL error fails this
        // test with the engine's message instead of only warning. Here the world runs without a
        // surrounding transaction.
        const QString error = exec(db.get(), readFile(sourceFile("data/worlds/VeDoriz.sql")));
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // integrity_check returns the single row "ok" when the database file structure is sound.
        QCOMPARE(value(db.get(), "pragma integrity_check"), QStringLiteral("ok"));

        QStringList keys = column(db.get(), "select \"key\" from MiscData");
        // Sorting makes the comparison independent of row order, and the check demands exactly
        // these five keys, no more and no fewer.
        keys.sort();
        QCOMPARE(keys,
                 QStringList({"abilityBonusLevel", "abilityBonusValue", "abilityModifier", "bonusSpells", "version"}));
        // The setting must split on commas into exactly three parts, and the first must read as an
        // integer from -10 to 10.
        const QStringList modifier =
            value(db.get(), "select value from MiscData where key='abilityModifier'").split(',');
        QCOMPARE(modifier.size(), 3);
        QVERIFY(modifier[0].toInt() >= -10 && modifier[0].toInt() <= 10);
        // bonusSpells is a '|'-terminated list of 10 pairs. In each pair, every value is "--" or a
        // whole number, the first from 1 to 40 and the second from 1 to 20. For example, "12,3"
        // and "--,5" pass, while "0,1" fails because its first value is below 1.
        const QStringList pairs = elements(value(db.get(), "select value from MiscData where key='bonusSpells'"), '|');
        QCOMPARE(pairs.size(), 10);
        for (const QString &p : pairs) {
            const QStringList two = p.split(',');
            QCOMPARE(two.size(), 2);
            for (int i = 0; i < 2; ++i) {
                bool ok = false;
                const int n = two[i].toInt(&ok);
                QVERIFY2(two[i] == QLatin1String("--") || (ok && n >= 1 && n <= (i == 0 ? 40 : 20)), qPrintable(p));
            }
        }
    }

    // worldLists runs once for each sample world.
    void worldLists_data()
    {
        QTest::addColumn<QString>("world");
        QTest::newRow("VeDoriz") << "data/worlds/VeDoriz.sql";
        QTest::newRow("Northreach") << "data/worlds/Northreach.sql";
    }

    // Lists in the sample worlds name records that exist, positional lists have one element
    // per ability or level, and every grid table holds rows x columns cells.
    void worldLists()
    {
        QFETCH(QString, world);
        Db db = open(world.toUtf8().constData());
        sqlite3 *d = db.get();

        // Collects a table's names in lowercase, so references can be matched regardless of case,
        // the same way the schema compares names.
        auto names = [&](const char *table) {
            QSet<QString> out;
            for (const QString &n : column(d, QStringLiteral("select Name from %1").arg(quoted(table))))
                out.insert(n.toLower());
            return out;
        };
        // Reads the Coins grid in row-major order with cols cells per row. The loop starts at row
        // 2 to skip the heading row and takes the first cell of each row. With 5 columns and 25
        // cells, rows 2 to 5 read cells 5, 10, 15 and 20. The condition row*cols <= size admits
        // only rows that are fully present.
        const QSet<QString> coins = [&] {
            QSet<QString> out;
            const QString data = value(d, "select data from Tables where Name='Coins'");
            const int cols = value(d, "select columns from Tables where Name='Coins'").toInt();
            const QStringList cells = elements(data, '|');
            for (int row = 2; row * cols <= cells.size(); ++row)
                out.insert(cells[(row - 1) * cols].toLower());
            return out;
        }();
        // Fails early if no coins were found, since every coinType check below depends on this
        // set.
        QVERIFY(!coins.isEmpty());

        // A column whose values are '|'-terminated lists in which every element must be one of the
        // names in targets.
        struct Ref
        {
            const char *table;
            const char *column;
            QSet<QString> targets;
        };
        // Proficiency lists may name weapon or armor categories as well as single records, so
        // those category words are added to the allowed names.
        QSet<QString> weaponRows = names("Weapons") + QSet<QString>{"normal", "martial"};
        QSet<QString> armorRows = names("Armor") + QSet<QString>{"light", "medium", "heavy", "shield"};
        const QList<Ref> refs = {
            {"Classes", "alignments", names("Alignments")}, {"Classes", "races", names("Races")},
            {"Classes", "classSkills", names("Skills")},    {"Classes", "weaponProfs", weaponRows},
            {"Classes", "armorProfs", armorRows},           {"Classes", "prohibitedSchools", names("Schools")},
            {"Deities", "alignments", names("Alignments")}, {"Deities", "Races", names("Races")},
            {"Deities", "Classes", names("Classes")},       {"Deities", "Domains", names("Domains")},
            {"Domains", "Spells", names("Spells")},         {"Feats", "classes", names("Classes")},
            {"Feats", "prerequisites", names("Feats")},     {"Feats", "skills", names("Skills")},
            {"Skills", "classOnly", names("Classes")},      {"Spells", "Schools", names("Schools")},
            {"Spells", "Domains", names("Domains")},        {"Languages", "Races", names("Races")},
            {"Languages", "Classes", names("Classes")},
        };
        // Each value must be empty or end with '|', and each element is matched in lowercase
        // against the targets.
        for (const Ref &r : refs) {
            const QStringList values =
                column(d, QStringLiteral("select %1 from %2").arg(quoted(r.column), quoted(r.table)));
            for (const QString &v : values) {
                QVERIFY2(v.isEmpty() || v.endsWith('|'),
                         qPrintable(QStringLiteral("%1.%2: %3").arg(r.table, r.column, v)));
                for (const QString &e : elements(v, '|'))
                    QVERIFY2(r.targets.contains(e.toLower()),
                             qPrintable(QStringLiteral("%1.%2 names %3").arg(r.table, r.column, e)));
            }
        }

        // Classes: ageModifier pairs match races; level columns and spell grids are full.
        const QSet<QString> spellTypes = names("SpellTypes") + QSet<QString>{"none"};
        for (const QString &cls : column(d, "select Name from Classes")) {
            // Apostrophes in the class name are doubled so that the name can sit inside the quoted
            // SQL literal.
            const QString where = QStringLiteral(" from Classes where Name='%1'").arg(QString(cls).replace('\'', "''"));
            QStringList pairRaces;
            // ageModifier elements take the form race=…, and the text before '=' must list the
            // same races in the same order as the class's races column. An element without '='
            // counts as a race name as a whole.
            for (const QString &p : elements(value(d, "select ageModifier" + where), '|'))
                pairRaces << p.section('=', 0, 0);
            QCOMPARE(pairRaces, elements(value(d, "select races" + where), '|'));
            // Each per-level column must have exactly 20 comma-terminated elements.
            for (const char *c : {"baseAttackBonus", "fortSave", "willSave", "refSave"})
                QCOMPARE(elements(value(d, QStringLiteral("select %1").arg(c) + where), ',').size(), 20);
            // Both spell grids must have exactly 200 comma-terminated elements.
            for (const char *c : {"spellTable", "spellsPerDay"})
                QCOMPARE(elements(value(d, QStringLiteral("select %1").arg(c) + where), ',').size(), 200);
            // spellType may be "none" as well as a SpellTypes name. Both this check and the
            // coinType check ignore case.
            QVERIFY(spellTypes.contains(value(d, "select spellType" + where).toLower()));
            QVERIFY(coins.contains(value(d, "select coinType" + where).toLower()));
        }

        // One element per ability in every per-ability list.
        const int abilities = value(d, "select count(*) from Abilities").toInt();
        const QList<QPair<const char *, const char *>> perAbility = {{"Races", "abilityMinimums"},
                                                                     {"Races", "abilityMaximums"},
                                                                     {"Races", "abilityModifiers"},
                                                                     {"Classes", "abilityMinimums"},
                                                                     {"Deities", "abilityMinimums"},
                                                                     {"Feats", "abilityMinimums"}};
        // Every per-ability list must end with ',' and hold one element per Abilities row. With 6
        // abilities, "0,0,0,0,0,0," passes. An empty value fails because it lacks the final comma.
        for (const auto &pa : perAbility)
            for (const QString &v : column(d, QStringLiteral("select %1 from %2").arg(pa.second, pa.first)))
                QVERIFY2(v.endsWith(',') && elements(v, ',').size() == abilities,
                         qPrintable(QStringLiteral("%1.%2: %3").arg(pa.first, pa.second, v)));

        // Spell types and levels from 0 (cantrips, which every world has) to 9.
        int cantrips = 0;
        // Types is a '|'-terminated list of type:level entries. For an entry like X:3, the type is
        // X and the level is everything after the first colon, here 3.
        for (const QString &types : column(d, "select Types from Spells")) {
            QVERIFY2(!types.isEmpty(), "a spell without a spell type");
            for (const QString &e : elements(types, '|')) {
                QVERIFY2(spellTypes.contains(e.section(':', 0, 0).toLower()), qPrintable(e));
                bool whole = false;
                const int level = e.section(':', 1).toInt(&whole);
                // toInt's ok flag rejects a level that is not a whole number, such as 3a.
                QVERIFY2(whole && level >= 0 && level <= 9, qPrintable(e));
                // Counts level-0 entries across all spells in the world.
                cantrips += level == 0 ? 1 : 0;
            }
        }
        QVERIFY(cantrips > 0);

        // Equipment prices are in coins of the world's coin table.
        for (const char *t : {"Armor", "Weapons", "MiscEquipment"})
            for (const QString &c : column(d, QStringLiteral("select coinType from %1").arg(t)))
                QVERIFY2(coins.contains(c.toLower()), qPrintable(QStringLiteral("%1 coin %2").arg(t, c)));

        // Races: favoured class and automatic language.
        const QSet<QString> classes = names("Classes") + QSet<QString>{"any"};
        // "any" is accepted in addition to real class names.
        for (const QString &f : column(d, "select favoredClass from Races"))
            QVERIFY2(classes.contains(f.toLower()), qPrintable(f));
        // Each automaticLanguage must have exactly two elements: first the literal Common, matched
        // with case, and then a Languages name, matched without case.
        for (const QString &l : column(d, "select automaticLanguage from Races")) {
            const QStringList two = elements(l, '|');
            QCOMPARE(two.size(), 2);
            QCOMPARE(two[0], QStringLiteral("Common"));
            QVERIFY2(names("Languages").contains(two[1].toLower()), qPrintable(l));
        }

        // Grid tables.
        for (const QString &t : column(d, "select Name from Tables")) {
            // Apostrophes in a table name are doubled for the SQL literal, as is done for class
            // names above.
            const QString where = QStringLiteral(" from Tables where Name='%1'").arg(QString(t).replace('\'', "''"));
            const int rows = value(d, "select rows" + where).toInt();
            const int cols = value(d, "select columns" + where).toInt();
            // Non-numeric rows or columns read as 0, which fails this 1 to 20 range check.
            QVERIFY(rows >= 1 && rows <= 20 && cols >= 1 && cols <= 20);
            const QString data = value(d, "select data" + where);
            QVERIFY(data.endsWith('|'));
            // The cell count must equal rows times columns; a 5 by 5 grid needs 25 cells.
            QCOMPARE(elements(data, '|').size(), rows * cols);
        }
    }

    // The template's coin table lists cp, sp, gp and pp below its heading, in a grid as wide
    // as it is high, so the coin pop-ups offer all four whether they count rows or columns.
    void templateCoins()
    {
        // The grid is five by five: a heading row followed by one row per coin.
        Db db = open("data/worlds/VeDoriz.sql");
        QCOMPARE(value(db.get(), "select rows from Tables where Name='Coins'"), QStringLiteral("5"));
        QCOMPARE(value(db.get(), "select columns from Tables where Name='Coins'"), QStringLiteral("5"));
        // The query looks up 'coins' in lowercase, so it relies on Name comparing without regard
        // to case.
        const QStringList cells = elements(value(db.get(), "select data from Tables where Name='coins'"), '|');
        QCOMPARE(cells.size(), 25);
        // In a row-major grid five cells wide, indexes 5, 10, 15 and 20 are the first cells of
        // rows 2 to 5.
        QCOMPARE((QStringList{cells[5], cells[10], cells[15], cells[20]}), QStringList({"cp", "sp", "gp", "pp"}));
    }

    // Tag scripts are stored with carriage returns between lines; one script in the template
    // keeps backslash-n escapes, which the tags window turns into line breaks.
    void templateScripts()
    {
        Db db = open("data/worlds/VeDoriz.sql");
        sqlite3 *d = db.get();
        // char(13) is a carriage return, so at least one race script must contain one.
        QVERIFY(value(d, "select count(*) from Races where \"create\" like '%' || char(13) || '%'").toInt() > 0);
        // In the SQL text, '\n' is a backslash followed by n, since SQL string literals have no
        // escapes. Exactly one race script may contain that pair.
        QVERIFY(value(d, "select count(*) from Races where instr(\"create\", '\\n') > 0").toInt() == 1);
        // Each of these tables needs at least one row with some non-empty tag script. A NULL tag
        // never counts, because NULL <> '' is NULL and not true.
        for (const char *t : {"Classes", "Deities", "Domains"})
            QVERIFY2(value(d, QStringLiteral("select count(*) from %1 where \"create\" <> '' or sheet <> '' or "
                                             "levelChange <> '' or buySection <> '' or featsSection <> '' or "
                                             "skillsSection <> '' or spellsSection <> ''")
                                  .arg(t))
                             .toInt()
                         > 0,
                     t);
        QVERIFY(value(d, "select count(*) from Deities where Powers <> ''").toInt() > 0);
        QVERIFY(value(d, "select count(*) from Domains where Powers <> ''").toInt() > 0);
        // No race script may contain a line feed (char(10)), so line breaks in stored scripts are
        // carriage returns only.
        QVERIFY(value(d, "select count(*) from Races where \"create\" like '%' || char(10) || '%'").toInt() == 0);
    }

    // The second sample world differs visibly from the template.
    void secondWorldDiffers()
    {
        // The two worlds load into separate in-memory databases, so their contents can be compared
        // side by side.
        Db a = open("data/worlds/VeDoriz.sql");
        Db b = open("data/worlds/Northreach.sql");
        const char *version = "select value from MiscData where key='version'";
        QVERIFY(!value(b.get(), version).isEmpty());
        QVERIFY(value(a.get(), version) != value(b.get(), version));
        // QStringList comparison depends on order, so alignments that differ only in order also
        // count as different.
        QVERIFY(column(a.get(), "select Name from Alignments") != column(b.get(), "select Name from Alignments"));
        QVERIFY(value(b.get(), "select count(*) from Races").toInt()
                < value(a.get(), "select count(*) from Races").toInt());
    }
};

// Runs the tests with a non-GUI application object. The moc include is needed because a Q_OBJECT
// class is declared inside this .cpp file.
QTEST_GUILESS_MAIN(TestSchema)
#include "test_schema.moc"
