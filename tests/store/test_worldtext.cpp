// The world as text: round trips of the sample worlds and of every awkward value, the text forms
// an import refuses (and leaves no world behind), the differences a comparison reports, and the
// command line with git using the dump as its text conversion.

#include "WorldFixture.h"
#include "platform/Database.h"
#include "store/WorldDiff.h"
#include "store/WorldText.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using testsupport::FixtureWorld;

namespace {

// Checks the conversion between a world database and its text form, one JSON file per table:
// export, import and export again must give the same bytes and the same typed cells, for the built
// sample worlds, a fixture of awkward values and a generated world of over 50 MB. A damaged text
// form must be refused with its file, line and reason and leave no folder, and an import never
// writes into a folder that holds anything. The record comparison's report is checked case by
// case, then the program's --diff, --dump, --export and --import modes and their exit codes, and
// git using --dump to show a world database's changes as text.
QString binary()
{
    return QStringLiteral(WENDREL_INSTALL_DIR "/wendrel-d20");
}

// Every value the text must carry exactly: line breaks of both kinds, tabs, blanks around a
// value, non-ASCII, empty text, a NUL, numbers stored as text, and every storage type.
QString awkwardWorld()
{
    // SQLite strings have no escapes, so '\n' here is a backslash and an n, and real breaks come
    // from char(10) and char(13). 9e999 is stored as an infinity, and -9223372036854775807 - 1
    // gives the smallest 64-bit integer without a literal that would overflow into a real. The
    // races with a NULL and an empty Name test records that have no usable name.
    return QStringLiteral(R"SQL(
INSERT INTO MiscData (key, value) VALUES ('version', '42');
INSERT INTO MiscData (key, value) VALUES ('abilityModifier', '3.50');
INSERT INTO MiscData (key, value) VALUES ('bonusSpells', NULL);
INSERT INTO Alignments (Name) VALUES ('Neutral'), ('Good'), ('Evil');
INSERT INTO Abilities (Name, Description, ApplyTo, Position) VALUES ('Strength', '', 'x', 1);
INSERT INTO Abilities (Name, Description, ApplyTo, Position) VALUES ('Dexterity', NULL, x'00ff10', 2.5);
INSERT INTO Abilities (Name, Description, ApplyTo, Position) VALUES ('Wit', '  blanks  ', '', 'seven');
INSERT INTO Abilities (Name, Description, ApplyTo, Position) VALUES ('Luck', 'tab' || char(9) || 'end', '', 9e999);
INSERT INTO Abilities (Name, Description, ApplyTo, Position) VALUES ('Grit', 'nul' || char(0) || 'end', x'', -9e999);
INSERT INTO Abilities (Name, Description, ApplyTo, Position) VALUES ('Zeal', '"quoted" \ back', '', -9223372036854775807 - 1);
INSERT INTO Races (Name, favoredClass, "create", sheet) VALUES
    ('Élan', 'crlf' || char(13) || char(10) || 'line', 'one\ntwo\n\nfour\', '\n');
INSERT INTO Races (Name, favoredClass, "create", sheet) VALUES
    ('elf', 'lf' || char(10) || char(10), 'line\nwith' || char(10) || 'real break\r', '');
INSERT INTO Races (Name, favoredClass, "create") VALUES ('Dwarf', char(13), 'Ünïcødé ✓ 𝄞' || char(1));
INSERT INTO Races (Name, favoredClass) VALUES ('zed', '007');
INSERT INTO Races (Name, favoredClass) VALUES (NULL, '0x10');
INSERT INTO Races (Name, favoredClass) VALUES ('', '1e3');
)SQL");
}

// A world whose Spells.json is over 50 MB: 20,000 spells, each with a text of 60 lines (written
// as an array of lines) and a few escapes and non-ASCII letters.
QString largeWorld()
{
    // hex(zeroblob(60)) is 120 characters of '00' pairs, and replacing each pair gives 60 lines,
    // each ending in a line feed, for every one of the 20,000 spells.
    return QStringLiteral(R"SQL(
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000)
INSERT INTO Spells (Name, Range, Damage, Duration, Types, Schools, Domains)
SELECT 'Spell ' || i, 'Close "25 ft."', replace(hex(zeroblob(60)), '00', 'Damage line of spell ' || i || ' ' || char(10)),
       'Ünïcødé' || char(9) || i, 'Arcane|', 'Evocation|', ''
FROM n;
)SQL");
}

// Maps each plain file's name to its bytes. Subfolders are skipped, and a file that cannot be
// opened is left out, so a comparison of two maps sees it as missing.
QMap<QString, QByteArray> filesIn(const QString &folder)
{
    QMap<QString, QByteArray> out;
    for (const QString &name : QDir(folder).entryList(QDir::Files)) {
        QFile f(QDir(folder).filePath(name));
        if (f.open(QIODevice::ReadOnly))
            out.insert(name, f.readAll());
    }
    return out;
}

// The error from whichever step failed is printed here because the caller's QVERIFY only sees
// false.
bool readWorld(const QString &path, WorldText::Contents *contents)
{
    platform::Database db;
    QString error;
    if (!WorldText::openForReading(path, db, &error) || !WorldText::read(db, contents, &error)) {
        qWarning() << error;
        return false;
    }
    return true;
}

// The rows of a table whose order is content, in rowid order, every value quoted with its type.
QString rowsInOrder(const QString &file, const QString &table)
{
    // typeof and quote keep '42' as text and 42 as an integer apart (they become text'42' and
    // integer42), so a value that changed its storage type would change the string.
    const QString cells = table == QLatin1String("MiscData")
                              ? "typeof(key) || quote(key) || typeof(value) || quote(value)"
                              : "typeof(Name) || quote(Name)";
    return testsupport::queryValue(file, QStringLiteral(
                                             "select group_concat(x, ';') from (select %1 as x from %2 order by rowid)")
                                             .arg(cells, table));
}

} // namespace

class TestWorldText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void roundTrip_data();
    void roundTrip();
    void keepsStorageTypes();
    void refused_data();
    void refused();
    void neverWritesIntoAWorld();
    void differences_data();
    void differences();
    void damagedWorld_data();
    void damagedWorld();
    void differentSchemas();
    void commandLine();
    void gitDiff();
};

void TestWorldText::roundTrip_data()
{
    QTest::addColumn<QString>("source"); // a built world file, or "" for the awkward fixture
    QTest::newRow("VeDoriz") << QStringLiteral(WENDREL_BINARY_DIR "/worlds/VeDoriz.wkdb");
    QTest::newRow("Northreach") << QStringLiteral(WENDREL_BINARY_DIR "/worlds/Northreach.wkdb");
    QTest::newRow("awkward values") << QString();
    // 'large' is a marker: roundTrip builds the generated world only for this row.
    QTest::newRow("a file of 50 MB") << QStringLiteral("large");
}

// Export, import, export again: the same files byte for byte, and the same cells in the world.
void TestWorldText::roundTrip()
{
    QFETCH(QString, source);
    FixtureWorld awkward(awkwardWorld());
    QVERIFY2(awkward.isValid(), qPrintable(awkward.error()));
    if (source.isEmpty())
        source = awkward.file();
    // The pointer keeps the large world, and with it the source file, alive until the reads below,
    // and it also flags the size check.
    std::unique_ptr<FixtureWorld> large;
    if (source == QLatin1String("large")) {
        large = std::make_unique<FixtureWorld>(largeWorld(), true, "Large");
        QVERIFY2(large->isValid(), qPrintable(large->error()));
        source = large->file();
    }
    // Every import in this file is handed the file of a default fixture world as its third
    // argument.
    FixtureWorld empty;
    QTemporaryDir dir;
    QString error;
    // Export to first, import that into the new folder Imported, then export Imported to second.
    // Anything the import lost or altered shows up as a difference between second and first.
    QVERIFY2(WorldText::exportWorld(source, dir.filePath("first"), &error), qPrintable(error));
    QVERIFY2(WorldText::importWorld(dir.filePath("first"), dir.filePath("Imported"), empty.file(), &error),
             qPrintable(error));
    QVERIFY2(WorldText::exportWorld(dir.filePath("Imported"), dir.filePath("second"), &error), qPrintable(error));
    const auto first = filesIn(dir.filePath("first"));
    // 17 files, one per table, as the missing-file message of refused_data states.
    QCOMPARE(first.size(), 17);
    if (large)
        QVERIFY(first.value("Spells.json").size() > 50 * 1024 * 1024);
    // QMap equality compares the file names and every byte, so an extra, missing or changed file
    // fails.
    QCOMPARE(filesIn(dir.filePath("second")), first);
    // Nothing but the world is left in the new folder.
    QCOMPARE(QDir(dir.filePath("Imported")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{"Database.wkdb"});

    // Equal text could still hide changed cells, so the source and the imported world are also
    // read and compared record by record, and an empty report means nothing changed.
    WorldText::Contents a, b;
    QVERIFY(readWorld(source, &a));
    QVERIFY(readWorld(dir.filePath("Imported"), &b));
    QVector<WorldDiff::RecordChange> changes;
    QVERIFY2(WorldDiff::compare(a, b, &changes, &error), qPrintable(error));
    QCOMPARE(WorldDiff::reportText(changes), QString());
    // The settings and the alignments keep their row order.
    for (const char *table : {"MiscData", "Alignments"})
        QCOMPARE(rowsInOrder(dir.filePath("Imported/Database.wkdb"), table), rowsInOrder(source, table));
}

void TestWorldText::keepsStorageTypes()
{
    FixtureWorld awkward(awkwardWorld());
    QVERIFY2(awkward.isValid(), qPrintable(awkward.error()));
    FixtureWorld empty;
    QTemporaryDir dir;
    QString error;
    // export takes the world's folder here, where roundTrip passes a file.
    QVERIFY2(WorldText::exportWorld(awkward.folder(), dir.filePath("text"), &error), qPrintable(error));
    QVERIFY2(WorldText::importWorld(dir.filePath("text"), dir.filePath("W"), empty.file(), &error), qPrintable(error));
    const QString file = dir.filePath("W/Database.wkdb");
    // typeof with hex shows each cell's storage type and exact bytes, so text '' and blob x'',
    // integer and real, or a NUL inside text can never pass as equal. Ordering by Name lines up
    // the rows of the two files.
    for (const char *column : {"Name", "Description", "ApplyTo", "Position"}) {
        const QString sql = QStringLiteral("select group_concat(typeof(%1) || '=' || hex(%1), ';') from (select %1 "
                                           "from Abilities order by Name)")
                                .arg(column);
        QCOMPARE(testsupport::queryValue(file, sql), testsupport::queryValue(awkward.file(), sql));
    }
    // create is quoted because it is an SQL keyword, and rowid orders rows whose names are equal.
    for (const char *column : {"Name", "favoredClass", "\"create\"", "sheet"}) {
        const QString sql = QStringLiteral("select group_concat(typeof(%1) || '=' || hex(%1), ';') from (select %1 "
                                           "from Races order by Name, rowid)")
                                .arg(column);
        QCOMPARE(testsupport::queryValue(file, sql), testsupport::queryValue(awkward.file(), sql));
    }
    // How the text shows them: a script line by line at its escapes, other text at line feeds,
    // numbers stored as text as strings, the infinities and blobs tagged.
    QFile races(dir.filePath("text/Races.json"));
    QVERIFY(races.open(QIODevice::ReadOnly));
    const QByteArray text = races.readAll();
    QVERIFY2(text.contains(
                 "      \"create\": [\n        \"one\",\n        \"two\",\n        \"\",\n        \"four\\\\\"\n"
                 "      ],\n"),
             text.constData());
    // 'lf' followed by two real line feeds becomes "lf", "", "": each trailing empty line marks
    // one break at the end.
    QVERIFY(text.contains("      \"favoredClass\": [\n        \"lf\",\n        \"\",\n        \"\"\n      ],\n"));
    // CR LF text is split only at the line feed, so the carriage return stays at the end of the
    // first line as \r rather than the text being written as one string.
    QVERIFY(text.contains("      \"favoredClass\": \"crlf\\r\\nline\",\n") == false);
    QVERIFY(text.contains("        \"crlf\\r\",\n        \"line\"\n"));
    // '007' stays a JSON string, so an import stores it as text and not as the number 7.
    QVERIFY(text.contains("\"favoredClass\": \"007\","));
    QVERIFY(text.contains("\"Ünïcødé ✓ 𝄞\\u0001\""));
    QFile abilities(dir.filePath("text/Abilities.json"));
    QVERIFY(abilities.open(QIODevice::ReadOnly));
    const QByteArray a = abilities.readAll();
    for (const char *expected :
         {"\"Position\": 2.5\n", "\"Position\": {\"real\": \"inf\"}\n", "\"Position\": {\"real\": \"-inf\"}\n",
          "\"Position\": \"seven\"\n", "\"ApplyTo\": {\"blob\": \"00ff10\"},\n", "\"ApplyTo\": {\"blob\": \"\"},\n",
          "\"Description\": null,\n", "\"Description\": \"nul\\u0000end\",\n", "\"Position\": -9223372036854775808\n",
          "\"Description\": \"\\\"quoted\\\" \\\\ back\",\n", "\"Description\": \"tab\\tend\",\n"})
        QVERIFY2(a.contains(expected), expected);
    // Sorted under the case rule: accented letters beside their base letter, case ignored.
    QVERIFY(text.indexOf("\"Name\": \"Dwarf\"") < text.indexOf("\"Name\": \"Élan\""));
    // Plain code-point order would put Élan after zed, since É lies above z, so this ordering
    // proves the case rule is used.
    QVERIFY(text.indexOf("\"Name\": \"Élan\"") < text.indexOf("\"Name\": \"elf\""));
    QVERIFY(text.indexOf("\"Name\": \"elf\"") < text.indexOf("\"Name\": \"zed\""));
}

void TestWorldText::refused_data()
{
    QTest::addColumn<QString>("file");    // the file changed ("" to leave the files as they are)
    QTest::addColumn<QString>("from");    // the text replaced ("" to replace the whole file)
    QTest::addColumn<QString>("to");      // its replacement ("<FF>" a byte 0xff); "DELETE" removes the file
    QTest::addColumn<QString>("message"); // the reason the import gives

    // A row with an empty from replaces the whole file with to, and DELETE removes the file.
    QTest::newRow("missing file") << "Skills.json" << "" << "DELETE"
                                  << "Skills.json: missing; the text form of a world has one file per table";
    QTest::newRow("unknown table") << "Monsters.json" << "" << "{\"table\": \"Monsters\", \"records\": []}\n"
                                   << "Monsters.json: a world has no table Monsters";
    QTest::newRow("extra column") << "Armor.json" << "\"Category\": \"Light\",\n"
                                  << "\"Category\": \"Light\",\n      \"Colour\": \"red\",\n"
                                  << "Armor.json:7: unknown column \"Colour\" of the table Armor";
    QTest::newRow("column twice") << "Armor.json" << "\"Category\": \"Light\",\n"
                                  << "\"Category\": \"Light\",\n      \"category\": \"Heavy\",\n"
                                  << "Armor.json:7: the column \"category\" is given twice";
    QTest::newRow("value cut short") << "Armor.json" << "\"Category\": \"Light\",\n"
                                     << "\"Category\": \"Lig\n"
                                     << "Armor.json:6: a string runs past the end of its line (a closing quote is "
                                        "missing)";
    // Removing the closing bracket and brace cuts the file, so the reader runs out of text inside
    // the records list.
    QTest::newRow("file cut short") << "Weapons.json" << "  ]\n}\n"
                                    << ""
                                    << "Weapons.json:23: the text ends before \",\" or \"]\"";
    // The name is now COMMON, beside the file's existing Common: names that differ only in letter
    // case count as the same name, and the message points back to the first one.
    QTest::newRow("name twice") << "Languages.json" << "\"Name\": \"Elven\"" << "\"Name\": \"COMMON\""
                                << "Languages.json:13: the name \"COMMON\" is given twice (first on line 4)";
    // The bar separates the elements of list columns such as races ('Half-Elf|Sylph|'), so a name
    // holding one could not be named in a list.
    QTest::newRow("name holding a bar") << "Feats.json" << "\"Name\": \"Dodge\"" << "\"Name\": \"Dodge|Roll\""
                                        << "Feats.json:21: the name \"Dodge|Roll\" holds \"|\", which breaks the lists "
                                           "that name it";
    QTest::newRow("a file of another table") << "Schools.json" << "\"table\": \"Schools\"" << "\"table\": \"Spells\""
                                             << "Schools.json:2: the file names the table \"Spells\", not Schools";
    QTest::newRow("true is no value") << "Feats.json" << "\"Name\": \"Dodge\"" << "\"Name\": true"
                                      << "Feats.json:22: Name: true and false are not values of a world; write 1 or 0, "
                                         "or \"1\" or \"0\"";
    QTest::newRow("blob not hexadecimal")
        << "Schools.json" << "\"Name\": \"Evocation\"" << "\"Name\": {\"blob\": \"0g\"}"
        << "Schools.json:5: Name: a blob that is not hexadecimal digits in pairs";
    // Twenty digits lie beyond the 64-bit integer range, whose largest value has 19 digits, and
    // the import refuses the number instead of storing it as a real.
    QTest::newRow("number out of range")
        << "Schools.json" << "\"Name\": \"Evocation\"" << "\"Name\": 99999999999999999999"
        << "Schools.json:5: Name: the whole number 99999999999999999999 is out of range";
    QTest::newRow("not json") << "Schools.json" << "" << "Name: Evocation\n" << "Schools.json:1: expected a value";
    QTest::newRow("text after the table") << "Schools.json" << "" << "{\"table\": \"Schools\", \"records\": []} []"
                                          << "Schools.json:1: text after the end of the table";
    QTest::newRow("records not a list") << "Schools.json" << "" << "{\"table\": \"Schools\", \"records\": {}}"
                                        << "Schools.json:1: \"records\" must be a list [...] of records";
    QTest::newRow("unknown member") << "Schools.json" << "" << "{\"table\": \"Schools\", \"records\": [], \"x\": 1}"
                                    << "Schools.json:1: unknown or repeated member \"x\"";
    QTest::newRow("unknown escape") << "Schools.json" << "\"Name\": \"Evocation\"" << "\"Name\": \"Evo\\q\""
                                    << "Schools.json:5: an unknown escape \\q";
    QTest::newRow("half a character") << "Schools.json" << "\"Name\": \"Evocation\"" << "\"Name\": \"\\ud800x\""
                                      << "Schools.json:5: a \\u escape of half a character";
    // <FF> becomes the raw byte 0xff, which never occurs in UTF-8.
    QTest::newRow("not UTF-8") << "Schools.json" << "\"Name\": \"Evocation\"" << "\"Name\": \"Evo<FF>\""
                               << "Schools.json:5: a string that is not UTF-8";
    QTest::newRow("empty lines") << "Schools.json" << "\"Name\": \"Evocation\"" << "\"Name\": []"
                                 << "Schools.json:5: Name: a text of lines with no line";
}

// Each refused text form gives its file, line and reason, and no new world is left.
void TestWorldText::refused()
{
    QFETCH(QString, file);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, message);
    FixtureWorld world(worldfixture::cleanWorld());
    QVERIFY2(world.isValid(), qPrintable(world.error()));
    FixtureWorld empty;
    QTemporaryDir dir;
    QString error;
    const QString text = dir.filePath("text");
    QVERIFY2(WorldText::exportWorld(world.folder(), text, &error), qPrintable(error));
    // The world is exported cleanly first, and then only the one file is damaged, so the error can
    // only come from that change.
    QFile f(QDir(text).filePath(file));
    if (to == QLatin1String("DELETE")) {
        QVERIFY(f.remove());
    } else {
        QByteArray content;
        if (!from.isEmpty()) {
            QVERIFY(f.open(QIODevice::ReadOnly));
            content = f.readAll();
            f.close();
            QVERIFY2(content.contains(from.toUtf8()), qPrintable(from));
            // <FF> is replaced only after UTF-8 encoding, because no QString encodes to a lone
            // 0xff byte.
            content.replace(from.toUtf8(), to.toUtf8().replace("<FF>", "\xff"));
        } else {
            content = to.toUtf8();
        }
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
        f.close();
    }
    const QString target = dir.filePath("New World");
    QVERIFY(!WorldText::importWorld(text, target, empty.file(), &error));
    QCOMPARE(error, message);
    // The import fails before leaving anything behind: the target folder does not exist after the
    // refusal.
    QVERIFY(!QFileInfo::exists(target));
}

// An existing world (or any folder with something in it) is never written into; an empty
// folder may take the new world.
void TestWorldText::neverWritesIntoAWorld()
{
    FixtureWorld world(worldfixture::cleanWorld());
    FixtureWorld other("INSERT INTO Races (Name) VALUES ('Orc');", true, "Other");
    QVERIFY(world.isValid() && other.isValid());
    FixtureWorld empty;
    QTemporaryDir dir;
    QString error;
    QVERIFY2(WorldText::exportWorld(world.folder(), dir.filePath("text"), &error), qPrintable(error));
    // The whole tree under the other world's root is recorded, so the later comparison catches any
    // file the failed import creates or changes there.
    const auto before = testsupport::snapshot(other.root());
    QVERIFY(!WorldText::importWorld(dir.filePath("text"), other.folder(), empty.file(), &error));
    QCOMPARE(error,
             QStringLiteral("%1 already exists; an import makes a new world and never writes into an existing one")
                 .arg(other.folder()));
    QCOMPARE(testsupport::snapshot(other.root()), before);
    // An existing but empty folder is accepted as the place of a new world.
    QVERIFY(QDir().mkpath(dir.filePath("Empty")));
    QVERIFY2(WorldText::importWorld(dir.filePath("text"), dir.filePath("Empty"), empty.file(), &error),
             qPrintable(error));
    // 2 is the clean world's number of races, so the folder now holds the imported world.
    QCOMPARE(testsupport::queryValue(dir.filePath("Empty/Database.wkdb"), "select count(*) from Races"), "2");
}

void TestWorldText::differences_data()
{
    QTest::addColumn<QString>("sql");    // run on a copy of the clean world to make the second world
    QTest::addColumn<QString>("report"); // the differences from the clean world to it

    QTest::newRow("a world and itself") << "" << "";
    QTest::newRow("record added") << "INSERT INTO Races (Name) VALUES ('Sylph');" << "Races: added Sylph\n";
    QTest::newRow("record removed") << "DELETE FROM Feats WHERE Name='Dodge';" << "Feats: removed Dodge\n";
    QTest::newRow("field changed") << "UPDATE Weapons SET damage='1d10' WHERE Name='Sword';"
                                   << "Weapons: changed Sword\n    damage: \"1d8\" → \"1d10\"\n";
    QTest::newRow("list elements") << "UPDATE Classes SET races='Half-Elf|Sylph|' WHERE Name='Fighter';"
                                   << "Classes: changed Fighter\n    races: +Sylph −Elf\n";
    QTest::newRow("pair list value") << "UPDATE Classes SET ageModifier='Elf=5|Half-Elf=1|' WHERE Name='Fighter';"
                                     << "Classes: changed Fighter\n    ageModifier: +Elf=5 −Elf=4\n";
    // When only the order of the elements changed, there is nothing to list as + or −, so the
    // whole old and new values are shown.
    QTest::newRow("list order only") << "UPDATE Classes SET races='Half-Elf|Elf|' WHERE Name='Fighter';"
                                     << "Classes: changed Fighter\n    races: \"Elf|Half-Elf|\" → \"Half-Elf|Elf|\"\n";
    // In the C++ text \\n becomes backslash-n in the SQL, the escape the script lines are split
    // at. The report therefore shows only the added second line and not the whole field.
    QTest::newRow("script lines")
        << "UPDATE Races SET \"create\"='<MISC NAME=\"Grace\" VAR=grace>\\n<MISC NAME=\"Poise\" VAR=poise>' "
           "WHERE Name='Elf';"
        << "Races: changed Elf\n    create:\n        +<MISC NAME=\"Poise\" VAR=poise>\n";
    // Records are matched ignoring letter case, so Climb renamed CLIMB is one changed record under
    // its new name, not a removal and an addition.
    QTest::newRow("letter case of a name") << "UPDATE Skills SET Name='CLIMB' WHERE Name='Climb';"
                                           << "Skills: changed CLIMB\n    Name: \"Climb\" → \"CLIMB\"\n";
    // ſ (U+017F) case-folds to s, so ſword is still the record Sword, which plain ASCII case
    // folding would not find.
    QTest::newRow("letter case beyond ASCII") << "UPDATE Weapons SET Name='\u017Fword' WHERE Name='Sword';"
                                              << "Weapons: changed \u017Fword\n    Name: \"Sword\" → \"\u017Fword\"\n";
    // The second world holds Elf and ELF, and the extra one is reported as added rather than as a
    // change to Elf.
    QTest::newRow("a name twice in one world") << "INSERT INTO Races (Name) VALUES ('ELF');"
                                               << "Races: added ELF\n";
    QTest::newRow("storage type") << "UPDATE Abilities SET Position='first' WHERE Name='Strength';"
                                  << "Abilities: changed Strength\n    Position: 1 → \"first\"\n";
    // NULL and the empty string are different values, and the report shows them as null and "".
    QTest::newRow("null and empty") << "UPDATE Languages SET Races=NULL WHERE Name='Common';"
                                    << "Languages: changed Common\n    Races: \"\" → null\n";
    // Deleting and reinserting Good moves it to the end in rowid order: the records are the same,
    // so only the order change is reported.
    QTest::newRow("alignment order") << "DELETE FROM Alignments WHERE Name='Good';"
                                        "INSERT INTO Alignments (Name) VALUES ('Good');"
                                     << "Alignments: order changed\n";
    // MiscData records are named by their key, and the clean world has no settings, as its dump in
    // commandLine shows.
    QTest::newRow("setting") << "INSERT INTO MiscData (key, value) VALUES ('version', '2');"
                             << "MiscData: added version\n";
    // Tables come in a fixed order that is not alphabetical (Races, then Feats, then Spells), and
    // within a table the records come by name.
    QTest::newRow("several, by table and name")
        << "INSERT INTO Races (Name) VALUES ('Aasimar');DELETE FROM Races WHERE Name='Half-Elf';"
           "INSERT INTO Spells (Name) VALUES ('Zap');UPDATE Feats SET skills='' WHERE Name='Cleave';"
        << "Races: added Aasimar\nRaces: removed Half-Elf\nFeats: changed Cleave\n    skills: −Climb\n"
           "Spells: added Zap\n";
}

void TestWorldText::differences()
{
    QFETCH(QString, sql);
    QFETCH(QString, report);
    FixtureWorld a(worldfixture::cleanWorld());
    // The second world is the clean world with the row's SQL applied, built under its own name.
    FixtureWorld b(worldfixture::cleanWorld() + sql, true, "Second");
    QVERIFY2(a.isValid() && b.isValid(), qPrintable(a.error() + b.error()));
    QVector<WorldDiff::RecordChange> changes;
    QString error;
    // The first world is given by folder and the second by file, so both forms of a world path are
    // accepted.
    QVERIFY2(WorldDiff::compareWorlds(a.folder(), b.file(), &changes, &error), qPrintable(error));
    QCOMPARE(WorldDiff::reportText(changes), report);
    // The report is empty exactly when there are no changes.
    QCOMPARE(changes.isEmpty(), report.isEmpty());
}

// A damaged world is refused with the engine's finding, whether its pages are damaged or the
// file was cut short, and nothing is compared or dumped.
void TestWorldText::damagedWorld_data()
{
    QTest::addColumn<QString>("damage");
    QTest::newRow("damaged page") << "page";
    QTest::newRow("cut short") << "cut";
}

void TestWorldText::damagedWorld()
{
    QFETCH(QString, damage);
    FixtureWorld a(worldfixture::cleanWorld());
    FixtureWorld b(worldfixture::cleanWorld(), true, "Second");
    QVERIFY(a.isValid() && b.isValid());
    QFile f(b.file());
    QVERIFY(f.open(QIODevice::ReadWrite));
    // Pages of 4096 bytes are assumed. More than four pages make the middle page lie well past the
    // start of the file.
    const qint64 pages = f.size() / 4096;
    QVERIFY(pages > 4);
    // With 10 pages, for example, the damage is 2000 bytes of 0xff at offset 20488, inside page 5,
    // and the cut leaves 20480 bytes.
    if (damage == QLatin1String("page"))
        QVERIFY(f.seek(4096 * (pages / 2) + 8) && f.write(QByteArray(2000, '\xff')) == 2000);
    else
        QVERIFY(f.resize(4096 * (pages / 2)));
    f.close();
    QVector<WorldDiff::RecordChange> changes;
    QString error;
    QVERIFY(!WorldDiff::compareWorlds(a.folder(), b.folder(), &changes, &error));
    // The message names the file with the platform's separators, followed by the engine's own
    // finding.
    QVERIFY2(error.startsWith("the world database " + QDir::toNativeSeparators(b.file()) + " could not be read: "),
             qPrintable(error));
    QVERIFY(changes.isEmpty());
    QByteArray text;
    error.clear();
    // The dump refuses the damaged file too, rather than writing partial text.
    QVERIFY(!WorldText::dumpWorld(b.file(), &text, &error));
    QVERIFY2(error.contains("could not be read"), qPrintable(error));
}

void TestWorldText::differentSchemas()
{
    FixtureWorld a(worldfixture::cleanWorld());
    // Only the schema differs, by one column, and the comparison refuses to compare the records.
    FixtureWorld b(worldfixture::cleanWorld() + "ALTER TABLE Races ADD COLUMN wings TEXT;", true, "Second");
    QVERIFY(a.isValid() && b.isValid());
    QVector<WorldDiff::RecordChange> changes;
    QString error;
    QVERIFY(!WorldDiff::compareWorlds(a.folder(), b.folder(), &changes, &error));
    QVERIFY2(error.startsWith("the worlds cannot be compared, their tables differ: the table Races has the columns "),
             qPrintable(error));
    QVERIFY(error.endsWith(", wings in the second"));
}

// The real program without a display: exit codes, and the dump writes nothing beside the world.
void TestWorldText::commandLine()
{
    FixtureWorld a(worldfixture::cleanWorld());
    FixtureWorld b(worldfixture::cleanWorld() + "UPDATE Weapons SET damage='1d10' WHERE Name='Sword';", true, "Second");
    QVERIFY(a.isValid() && b.isValid());
    QTemporaryDir dir;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Without any display variable, the program must still run these modes on the command line.
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    env.remove("QT_QPA_PLATFORM");
    // A timeout or a crash yields -1, which cannot be confused with the program's exit codes 0, 1
    // and 2.
    const auto run = [&](const QStringList &arguments, QByteArray *out = nullptr, QByteArray *err = nullptr) {
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(binary(), arguments);
        if (!p.waitForFinished(60000))
            return -1;
        if (out)
            *out = p.readAllStandardOutput();
        if (err)
            *err = p.readAllStandardError();
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    };
    QByteArray out, err;
    // Exit code 0 means equal worlds, 1 means differences (which are printed with their count),
    // and 2 means an error reported on standard error.
    QCOMPARE(run({"--diff", a.folder(), a.folder()}, &out), 0);
    QCOMPARE(out, "The worlds are equal.\n");
    QCOMPARE(run({"--diff", a.folder(), b.folder()}, &out), 1);
    QCOMPARE(out, "Weapons: changed Sword\n    damage: \"1d8\" → \"1d10\"\n1 difference.\n");
    QCOMPARE(run({"--diff", a.folder(), dir.filePath("none")}, &out, &err), 2);
    QVERIFY2(err.startsWith("wendrel-d20: ") && err.contains("is not a world"), err.constData());

    // The dump reads a world nobody may write and leaves its folder as it was.
    const auto before = testsupport::snapshot(a.root());
    QCOMPARE(run({"--dump", a.file()}, &out), 0);
    // MiscData comes first and is empty in the clean world, and then Alignments.
    QVERIFY(out.startsWith("{\n  \"table\": \"MiscData\",\n  \"records\": []\n}\n{\n  \"table\": \"Alignments\""));
    QCOMPARE(testsupport::snapshot(a.root()), before);

    QCOMPARE(run({"--export", b.folder(), dir.filePath("text")}), 0);
    QCOMPARE(run({"--import", dir.filePath("text"), dir.filePath("New")}, &out, &err), 0);
    QVERIFY2(out.startsWith("Imported " + dir.filePath("New").toUtf8() + ".\n"), out.constData());
    QVERIFY2(out.endsWith("No problems found.\n"), out.constData());
    // The export and import through the program give back a world equal to the one exported.
    QCOMPARE(run({"--diff", b.folder(), dir.filePath("New")}, &out), 0);
    // An import whose world the check finds problems in is imported, and says so.
    QVERIFY(QFile::remove(dir.filePath("text/Skills.json")));
    QFile skills(dir.filePath("text/Skills.json"));
    QVERIFY(skills.open(QIODevice::WriteOnly));
    skills.write("{\"table\": \"Skills\", \"records\": [{\"Name\": \"Lore\", \"keyAbility\": \"None\"}]}\n");
    skills.close();
    // Exit code 1 reports the problems, yet the world is imported: the second import into Newer
    // fails because that folder now exists.
    QCOMPARE(run({"--import", dir.filePath("text"), dir.filePath("Newer")}, &out, &err), 1);
    QVERIFY2(out.contains("Climb"), out.constData());
    QCOMPARE(run({"--import", dir.filePath("text"), dir.filePath("Newer")}, &out, &err), 2);
    QVERIFY2(err.contains("already exists"), err.constData());
    // One path instead of two is a usage error with exit code 2.
    QCOMPARE(run({"--export", a.folder()}, &out, &err), 2);
    QVERIFY2(err.startsWith("wendrel-d20: --export needs two paths."), err.constData());
}

// git diff of a world database, with the dump as its text conversion: record changes as lines.
void TestWorldText::gitDiff()
{
    const QString git = QStandardPaths::findExecutable("git");
    // The test is skipped rather than failed where git is not installed.
    if (git.isEmpty())
        QSKIP("git is not installed");
    QTemporaryDir repo;
    const auto run = [&](const QStringList &arguments, QByteArray *out = nullptr) {
        QProcess p;
        p.setWorkingDirectory(repo.path());
        // The name and email are given for each command, so the commit does not depend on any git
        // configuration on the machine.
        p.start(git, QStringList{"-c", "user.name=Test", "-c", "user.email=test@example.invalid"} + arguments);
        if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit)
            return -1;
        if (out)
            *out = p.readAllStandardOutput();
        return p.exitCode();
    };
    QCOMPARE(run({"init", "-q"}), 0);
    QVERIFY(QDir(repo.path()).mkpath("Worlds/Fixture"));
    const QString world = repo.filePath("Worlds/Fixture/Database.wkdb");
    QVERIFY(testsupport::runSql(world, testsupport::schemaSql() + worldfixture::cleanWorld()));
    QFile attributes(repo.filePath(".gitattributes"));
    QVERIFY(attributes.open(QIODevice::WriteOnly));
    // The attribute links every Database.wkdb to the diff driver wendrel, whose text conversion is
    // set next.
    attributes.write("Database.wkdb diff=wendrel\n");
    attributes.close();
    // The program's folder has a blank in its name: quoted for the shell git runs it with.
    QCOMPARE(run({"config", "diff.wendrel.textconv", "'" + binary() + "' --dump"}), 0);
    QCOMPARE(run({"add", "."}), 0);
    QCOMPARE(run({"commit", "-q", "-m", "world"}), 0);
    QVERIFY(testsupport::runSql(world, "UPDATE Weapons SET damage='1d10' WHERE Name='Sword';"
                                       "INSERT INTO Races (Name) VALUES ('Sylph');"));
    QByteArray out;
    // git diff exits 0 with differences unless asked otherwise, and -U0 drops context lines, so
    // only the changed dump lines appear.
    QCOMPARE(run({"diff", "--no-color", "-U0"}, &out), 0);
    QVERIFY2(out.contains("\n-      \"damage\": \"1d8\",\n+      \"damage\": \"1d10\",\n"), out.constData());
    QVERIFY2(out.contains("\n+      \"Name\": \"Sylph\",\n"), out.constData());
    // No Binary files line means git compared the dump text and not the raw database.
    QVERIFY2(!out.contains("Binary files"), out.constData());
    // Comparing with the committed version hands the dump a temporary file of another name.
    QCOMPARE(run({"diff", "--no-color", "HEAD~0", "--", "Worlds/Fixture/Database.wkdb"}, &out), 0);
    QVERIFY(out.contains("+      \"damage\": \"1d10\","));
    // Neither git diff left any file beside the world.
    QCOMPARE(QDir(repo.filePath("Worlds/Fixture")).entryList(QDir::Files | QDir::Hidden), QStringList{"Database.wkdb"});
}

// Runs the tests with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestWorldText)
#include "test_worldtext.moc"
