// Tables to and from comma-separated values: the reader and writer, the preview of an import
// (new, changed and refused rows) on a fixture world, the import as one operation of the world,
// round trips, a large file, and the command-line modes run as the real program.
//
// A malformed file is refused with its message before anything is planned, and through the
// command line with --yes the world folder stays byte for byte as it was. Refused rows refuse
// the whole import: the operation says why, sends no notice and writes nothing.

#include "WorldFixture.h"
#include "platform/Database.h"
#include "store/CsvTable.h"
#include "store/CsvTransfer.h"
#include "store/World.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

using testsupport::FixtureWorld;

// Armor records whose values need quoting, blanks at their ends, line breaks of both kinds,
// letters beyond ASCII and a NULL; and an armor whose name differs from another's in case only
// beyond ASCII.
QString awkwardRows()
{
    // The statements are appended to the fixture's SQL, which gives the four armor rows that the
    // export tests expect. The values are built with || and char() so that the SQL text holds no
    // raw control characters. Weight has blanks at both ends, Cost holds char(9), a tab, and
    // CreatedBy holds a CRLF (char(13) char(10)) followed by a lone LF. The second row stores
    // empty text as Weight and a single double quote as CreatedBy. The third row's Category is a
    // bare comma, which has to be quoted on export.
    return QStringLiteral(
        "INSERT INTO Armor (Name, Category, Armor_Bonus, Weight, Cost, coinType, CreatedBy, dateModified) "
        "VALUES ('Plate, \"Full\"', 'Heavy, very', '8', ' 50 ', '1' || char(9) || '500', 'gp', "
        "'line one' || char(13) || char(10) || 'line two' || char(10) || 'three', NULL);\n"
        "INSERT INTO Armor (Name, Category, Weight, CreatedBy) VALUES ('Élan Mail', 'Größe ☃', '', '\"');\n"
        "INSERT INTO Armor (Name, Category) VALUES ('Zeta', ',');\n");
}

QString binary()
{
    // The path is formed at compile time by joining string literals with the WENDREL_INSTALL_DIR
    // macro. The command-line tests start the program found at this path, not code linked into the
    // test, so the program must be there before they run.
    return QStringLiteral(WENDREL_INSTALL_DIR "/wendrel-d20");
}

// Every row of every table, rowid and each cell with its stored type: equal dumps are an
// untouched world.
QString dump(platform::Database &db)
{
    QString out;
    // Walks the schema cursor one table at a time, using its TableName column.
    for (auto tables = db.TableSchema(); !tables->isEOF(); tables->MoveNext()) {
        const QString table = tables->value(QStringLiteral("TableName"));
        QStringList cells;
        // SQLite's quote() turns each cell into a literal that shows its storage type. Text '5',
        // the integer 5 and NULL therefore dump differently, and a change of type counts as a
        // change.
        for (const QString &c : db.columns(table))
            cells << "quote(" + platform::Database::quoteIdentifier(c) + ")";
        // rowid is the first selected column, so each row has cells.size() + 1 columns. Ordering
        // by rowid makes two dumps comparable line by line.
        db.ReadRows("select rowid," + cells.join(',') + " from " + platform::Database::quoteIdentifier(table)
                        + " order by rowid",
                    [&](const platform::RowCells &row) {
                        out += table;
                        // The bound is inclusive because index 0 is the rowid. For example, a
                        // table with three columns reads indexes 0 to 3.
                        for (int i = 0; i <= cells.size(); ++i)
                            out += '\t' + row.text(i);
                        out += '\n';
                    });
    }
    return out;
}

QStringList refusals(const CsvTransfer::Preview &p)
{
    QStringList out;
    for (const store::ImportPlan::Refusal &r : p.plan.refused)
        out << QString::number(r.line) + ": " + r.reason;
    return out;
}

// Keeps the plan's order, so comparisons against it also check the order of the added or changed
// records.
QStringList names(const QVector<store::ImportPlan::Write> &writes)
{
    QStringList out;
    for (const store::ImportPlan::Write &w : writes)
        out << w.name;
    return out;
}

// A fixture world held open for writing, as the editor holds it.
struct OpenWorld
{
    // The fixture builds its world from the given SQL, and the world then connects to the
    // fixture's database file. Because fixture is declared before world, it is constructed first
    // and destroyed last, after the world.
    explicit OpenWorld(const QString &sql)
        : fixture(sql)
    {
        QVERIFY2(fixture.isValid(), qPrintable(fixture.error()));
        QVERIFY(world.database().Connect(fixture.file()));
    }
    platform::Database &db() { return world.database(); }
    FixtureWorld fixture;
    store::World world;
};

// code stays -1 when the program did not end normally within the time limit, so any expected exit
// code fails to match.
struct Run
{
    int code = -1;
    QString out;
    QString err;
};

// The display variables are removed so that the program runs the command-line modes with no
// display to reach.
Run runProgram(const QStringList &arguments)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    env.remove("QT_QPA_PLATFORM");
    p.setProcessEnvironment(env);
    p.start(binary(), arguments);
    Run r;
    // The limit is 120000 ms, two minutes. On a timeout or an abnormal exit, the returned Run
    // keeps code -1 and empty output.
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit)
        return r;
    r.code = p.exitCode();
    r.out = QString::fromLocal8Bit(p.readAllStandardOutput());
    r.err = QString::fromLocal8Bit(p.readAllStandardError());
    return r;
}

// Returns true only when the open succeeds and every byte is written. The file is closed when f
// goes out of scope.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace

// Each slot with a _data partner runs once per row that the partner adds.
class TestCsv : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsRecords_data();
    void readsRecords();
    void writesRecords_data();
    void writesRecords();
    void refusesMalformedFiles_data();
    void refusesMalformedFiles();
    void refusesRows_data();
    void refusesRows();
    void previewsAndImportsAsOneOperation();
    void roundTripChangesNothing_data();
    void roundTripChangesNothing();
    void awkwardValuesReachAnEmptyWorld();
    void twentyThousandRows();
    void commandLine_data();
    void commandLine();
    void commandLineLeavesAHeldWorldAlone();
};

void TestCsv::readsRecords_data()
{
    QTest::addColumn<QByteArray>("csv");
    // Each row's fields joined by "|", rows by "/"; then the line each row starts on.
    QTest::addColumn<QString>("rows");
    QTest::addColumn<QString>("lines");
    QTest::newRow("LF") << QByteArray("Name,Cost\na,1\nb,2\n") << "a|1/b|2" << "2,3";
    QTest::newRow("CRLF, no final line break") << QByteArray("Name,Cost\r\na,1\r\nb,2") << "a|1/b|2" << "2,3";
    // The bytes EF BB BF are the UTF-8 byte-order mark. The header still reads as Name, so the
    // mark is removed before the header is parsed.
    QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBFName,Cost\r\na,1\r\n") << "a|1" << "2";
    QTest::newRow("quoted comma, quote and line breaks")
        << QByteArray("Name,Cost\n\"a, \"\"b\"\"\",\"x\r\ny\nz\"\nc,3\n") << "a, \"b\"|x\r\ny\nz/c|3" << "2,5";
    QTest::newRow("empty fields and a quoted empty field") << QByteArray("Name,Cost\n,\n\"\",\"\"\n") << "|/|" << "2,3";
    QTest::newRow("empty lines passed over") << QByteArray("Name,Cost\n\na,1\r\n\r\n") << "a|1" << "3";
    QTest::newRow("blanks kept inside values, taken off the header")
        << QByteArray(" Name , Cost\n a , 1 \n") << " a | 1 " << "2";
    QTest::newRow("non-ASCII") << QByteArray("Name,Cost\nÉlan ☃,ß\n") << "Élan ☃|ß" << "2";
}

void TestCsv::readsRecords()
{
    QFETCH(QByteArray, csv);
    QFETCH(QString, rows);
    QFETCH(QString, lines);
    const CsvTable::Read read = CsvTable::read(csv);
    QVERIFY2(read.ok(), qPrintable(read.error));
    QCOMPARE(read.header, QStringList({"Name", "Cost"}));
    QStringList got;
    for (const QStringList &r : read.rows)
        got << r.join('|');
    QCOMPARE(got.join('/'), rows);
    QStringList at;
    // read.lines runs parallel to read.rows and gives the line on which each record starts.
    for (int l : read.lines)
        at << QString::number(l);
    QCOMPARE(at.join(','), lines);
}

void TestCsv::writesRecords_data()
{
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QByteArray>("csv");
    // Every record ends in CRLF. Fields are quoted here only when they hold a comma, a quote, a
    // line break or a blank at either end.
    QTest::newRow("plain") << QStringList{"a", "b c"} << QByteArray("a,b c\r\n");
    QTest::newRow("comma and quote") << QStringList{"a,b", "say \"hi\""}
                                     << QByteArray("\"a,b\",\"say \"\"hi\"\"\"\r\n");
    QTest::newRow("line breaks") << QStringList{"a\nb", "c\r\nd"} << QByteArray("\"a\nb\",\"c\r\nd\"\r\n");
    QTest::newRow("blanks at the ends") << QStringList{" a", "b\t"} << QByteArray("\" a\",\"b\t\"\r\n");
    QTest::newRow("empty fields") << QStringList{"", ""} << QByteArray(",\r\n");
    // A lone empty field is written as "" because a bare CRLF would be an empty line, and the
    // reader passes over empty lines.
    QTest::newRow("one empty field is not an empty line") << QStringList{""} << QByteArray("\"\"\r\n");
    QTest::newRow("non-ASCII unquoted") << QStringList{"Größe"} << QByteArray("Größe\r\n");
}

void TestCsv::writesRecords()
{
    QFETCH(QStringList, fields);
    QFETCH(QByteArray, csv);
    QCOMPARE(CsvTable::record(fields), csv);
    QStringList header;
    for (int i = 0; i < fields.size(); ++i)
        header << QStringLiteral("c%1").arg(i);
    // The reader needs a header whose column count matches each row, and it refuses repeated
    // column names. So distinct names c0, c1, … are written first, in the same number as the
    // fields.
    const CsvTable::Read back = CsvTable::read(CsvTable::record(header) + csv);
    QVERIFY2(back.ok(), qPrintable(back.error));
    QCOMPARE(back.rows.value(0), fields);
}

void TestCsv::refusesMalformedFiles_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<QString>("message");
    // Lines and fields are counted from 1 in these messages.
    QTest::newRow("ragged row") << "Armor" << QByteArray("Name,Category\r\nNew,Light\r\nOther\r\n")
                                << "Line 3: the row has 1 fields, but the header names 2 columns.";
    QTest::newRow("row too long") << "Armor" << QByteArray("Name,Category\nNew,Light,x\n")
                                  << "Line 2: the row has 3 fields, but the header names 2 columns.";
    QTest::newRow("unclosed quote") << "Armor" << QByteArray("Name,Category\nNew,Light\nOther,\"Heavy\nLast,x\n")
                                    << "Line 3: field 2 opens a quote that is never closed.";
    QTest::newRow("text after a closing quote")
        << "Armor" << QByteArray("Name,Category\n\"New\"x,Light\n")
        << "Line 2: field 1 has text after its closing quote. A quote inside a quoted field is written twice (\"\").";
    QTest::newRow("quote inside an unquoted field")
        << "Armor" << QByteArray("Name,Category\nNew,6\" long\n")
        << "Line 2: field 2 holds a quote but does not begin with one. A field holding quotes is put in quotes, and "
           "each quote inside it written twice (\"\").";
    // The duplicate is found regardless of letter case: Name and NAME clash.
    QTest::newRow("a column named twice") << "Armor" << QByteArray("Name,Category,NAME\nNew,Light,New\n")
                                          << "Line 1: the header names the column \"NAME\" twice (columns 1 and 3).";
    QTest::newRow("semicolons") << "Armor" << QByteArray("Name;Category\nNew;Light\nOld;Heavy, very\n")
                                << "Line 1: the columns are separated by semicolons. Save the file as comma-separated "
                                   "values, with commas between the columns.";
    QTest::newRow("a header column without a name")
        << "Armor" << QByteArray("Name,,Cost\nNew,,1\n") << "Line 1: column 2 of the header has no name.";
    // A byte-order mark followed by a line break still counts as an empty file.
    QTest::newRow("empty file") << "Armor" << QByteArray("\xEF\xBB\xBF\r\n")
                                << "Line 1: the file is empty. Its first line must name the columns.";
    // An explicit length of 6 is needed because the bytes contain zeros, which would end a C
    // string. FF FE is the little-endian UTF-16 byte-order mark.
    QTest::newRow("UTF-16") << "Armor" << QByteArray("\xFF\xFEN\0a\0", 6)
                            << "Line 1: the file is UTF-16 text. Save it as UTF-8 comma-separated values.";
    // The literal is split after the escapes because a hex escape absorbs every hex digit that
    // follows it, and "e" is a hex digit.
    QTest::newRow("not UTF-8 on line 3")
        << "Armor"
        << QByteArray("Name,Category\nNew,Light\nOld,Gr\xF6\xDF"
                      "e\n")
        << "Line 3: the text is not UTF-8. Save the file as UTF-8 comma-separated values.";
    // This message carries no line number, unlike those above.
    QTest::newRow("no Name column") << "Armor" << QByteArray("Category,Cost\nLight,1\n")
                                    << "No column is called Name: the rows are matched to the records by their names.";
    // Here the table is refused rather than the file, because MiscData has no Name column to match
    // rows against.
    QTest::newRow("a table without names")
        << "MiscData" << QByteArray("key,value\nversion,2\n")
        << "The table MiscData has no Name column, so its rows cannot be matched to records.";
}

void TestCsv::refusesMalformedFiles()
{
    QFETCH(QString, table);
    QFETCH(QByteArray, csv);
    QFETCH(QString, message);
    OpenWorld w(worldfixture::cleanWorld());
    // The whole world is dumped before the preview, to show that the preview writes nothing.
    const QString before = dump(w.db());
    const CsvTransfer::Preview p = CsvTransfer::preview(w.db(), table, csv);
    QCOMPARE(p.error, message);
    QVERIFY(!p.writable());
    QVERIFY(p.plan.added.isEmpty() && p.plan.changed.isEmpty());
    QCOMPARE(dump(w.db()), before);
    // The database is closed before the program runs, because commandLineLeavesAHeldWorldAlone
    // shows that --yes is refused while the world is held open.
    w.world.database().Close();

    // The command line with --yes refuses it too, and the world folder stays as it was.
    QTemporaryDir dir;
    const QString file = dir.filePath("in.csv");
    QVERIFY(writeFile(file, csv));
    // The snapshot is taken after the close, so it covers the folder as it stands on disk.
    const auto snapshot = testsupport::snapshot(w.fixture.folder());
    const Run r = runProgram({"--import-csv", w.fixture.folder(), table, file, "--yes"});
    // A malformed file exits with 2. Refused rows exit with 1, as commandLine_data shows.
    QCOMPARE(r.code, 2);
    QCOMPARE(r.out, QString());
    // The message goes to standard error, prefixed with the program name and the file path in
    // native separators.
    QCOMPARE(r.err, "wendrel-d20: " + QDir::toNativeSeparators(file) + ": " + message + "\n");
    QCOMPARE(testsupport::snapshot(w.fixture.folder()), snapshot);
}

void TestCsv::refusesRows_data()
{
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<QStringList>("refused");
    QTest::newRow("unknown column") << QByteArray("Name,Colour,Cost\nNew,red,1\n")
                                    << QStringList{"1: unknown column \"Colour\": the table Armor has no such column."};
    // A name made only of blanks counts as empty, just like a name with nothing in it.
    QTest::newRow("empty name") << QByteArray("Name,Cost\nNew,1\n,2\n  ,3\n")
                                << QStringList{"3: empty name.", "4: empty name."};
    QTest::newRow("bar in a name") << QByteArray("Name,Cost\nNew|Old,1\n")
                                   << QStringList{"2: \"|\" in the name \"New|Old\": it separates the names in lists."};
    // Duplicates follow the world's case rule after surrounding blanks are trimmed: "new " repeats
    // "New", and ÉLAN MAIL repeats Élan Mail beyond ASCII. The later line is refused and the
    // message cites the first.
    QTest::newRow("duplicate name in the file, by the world's case rule")
        << QByteArray("Name,Cost\nÉlan Mail,1\nNew,2\nnew ,3\nÉLAN MAIL,4\n")
        << QStringList{"4: duplicate name \"new \", given on line 3 already.",
                       "5: duplicate name \"ÉLAN MAIL\", given on line 2 already."};
    QTest::newRow("every reason, each row once")
        << QByteArray("Name,Wheight\nA|B,1\nC,2\n,3\nc,4\n")
        << QStringList{"1: unknown column \"Wheight\": the table Armor has no such column.",
                       "2: \"|\" in the name \"A|B\": it separates the names in lists.", "4: empty name.",
                       "5: duplicate name \"c\", given on line 3 already."};
}

void TestCsv::refusesRows()
{
    QFETCH(QByteArray, csv);
    QFETCH(QStringList, refused);
    // The awkward rows are included so that Élan Mail and the other odd values are already stored.
    OpenWorld w(worldfixture::cleanWorld() + awkwardRows());
    const QString before = dump(w.db());
    const CsvTransfer::Preview p = CsvTransfer::preview(w.db(), "Armor", csv);
    QCOMPARE(p.error, QString());
    QCOMPARE(refusals(p), refused);
    QVERIFY(!p.writable());
    // The rows that could be written are not written without the others.
    QSignalSpy notices(&w.world, &store::World::changed);
    // The previewed rows are handed to the world despite the refusals, to show that the world
    // refuses them by itself as well.
    const store::Outcome out = w.world.importRecords("Armor", p.rows);
    QVERIFY(!out);
    QCOMPARE(out.message, "Line " + refused.first().section(": ", 0, 0) + ": " + refused.first().section(": ", 1));
    QCOMPARE(notices.count(), 0);
    QCOMPARE(dump(w.db()), before);
    // No recoverable changes means nothing was left in the journal either.
    QVERIFY(!w.db().hasRecoverableChanges());
}

void TestCsv::previewsAndImportsAsOneOperation()
{
    OpenWorld w(worldfixture::cleanWorld() + awkwardRows());
    // Matched by the world's case rule and surrounding blanks; a column the file leaves out is
    // kept, a value equal to the stored one is not written, a NULL reads as empty text.
    const QByteArray csv = "\xEF\xBB\xBF"
                           "name,CATEGORY,cost,dateModified\r\n"
                           "leather,Light,12,\r\n"
                           "ÉLAN MAIL ,Größe ☃,,\r\n"
                           "\"Plate, \"\"full\"\"\",\"Heavy, very\",\"1\t500\",\r\n"
                           "Quilted,\"Light\r\nPadded\",5,\r\n";
    const CsvTransfer::Preview p = CsvTransfer::preview(w.db(), "Armor", csv);
    // On failure, the preview text explains which rows blocked the write.
    QVERIFY2(p.writable(), qPrintable(CsvTransfer::previewText(p)));
    QCOMPARE(names(p.plan.added), QStringList{"Quilted"});
    // The change is reported under the stored name Leather, even though the file says "leather".
    QCOMPARE(names(p.plan.changed), QStringList{"Leather"});
    // The two unchanged records are Élan Mail and Plate: their empty Cost and dateModified cells
    // match stored empty or NULL values, and Plate's tab-holding Cost matches as written.
    QCOMPARE(p.plan.unchanged, 2);
    // Each changed record lists in parentheses the columns whose values differ.
    QCOMPARE(CsvTransfer::previewText(p), "Armor: 1 new record, 1 changed, 2 unchanged, 0 refused rows\n"
                                          "New records (1):\n  Quilted\n"
                                          "Changed records (1):\n  Leather (Cost)\n");

    QSignalSpy notices(&w.world, &store::World::changed);
    const store::Outcome out = w.world.importRecords("Armor", p.rows);
    QVERIFY2(out, qPrintable(out.message));
    QCOMPARE(notices.count(), 1);
    QCOMPARE(out.changes.label, "Import Armor: 1 new, 1 changed");
    // There is one row of changes for each record written, here one added and one changed.
    QCOMPARE(out.changes.rows.size(), 2);
    QCOMPARE(w.db().SQLSelect("select Cost, coinType, Name from Armor where Name='Leather'")->value(0), "12");
    // coinType is absent from the file, so Leather keeps its stored "gp".
    QCOMPARE(w.db().SQLSelect("select coinType from Armor where Name='Leather'")->value(0), "gp");
    auto quilted = w.db().SQLSelect("select Category, Cost, quote(Weight) from Armor where Name='Quilted'");
    QCOMPARE(quilted->value(0), "Light\r\nPadded");
    QCOMPARE(quilted->value(1), "5");
    // Quilted's Weight is not in the file, and quote() shows it was stored as empty text, not
    // NULL.
    QCOMPARE(quilted->value(2), "''");
    // The stored name keeps its letter case; the NULL stays NULL.
    QCOMPARE(w.db().SQLSelect("select count(*) from Armor where Name='Élan Mail' collate binary")->value(0), "1");
    QCOMPARE(w.db().SQLSelect("select quote(dateModified) from Armor where Name like 'Plate%'")->value(0), "NULL");

    // The same file again changes nothing and sends no notice.
    const CsvTransfer::Preview again = CsvTransfer::preview(w.db(), "Armor", csv);
    // The preview is still writable but has nothing to write.
    QVERIFY(again.writable() && !again.hasWrites());
    const store::Outcome none = w.world.importRecords("Armor", again.rows);
    QVERIFY(none);
    QVERIFY(none.changes.rows.isEmpty());
    // The count is still one, from the first import.
    QCOMPARE(notices.count(), 1);
}

void TestCsv::roundTripChangesNothing_data()
{
    QTest::addColumn<QString>("table");
    // These are sixteen tables, each exported and read back as its own data row.
    for (const char *t :
         {"Armor", "Weapons", "MiscEquipment", "Races", "Classes", "Deities", "Domains", "Feats", "Skills", "Spells",
          "Languages", "Alignments", "Abilities", "SpellTypes", "Schools", "Tables"})
        QTest::newRow(t) << QString::fromLatin1(t);
}

void TestCsv::roundTripChangesNothing()
{
    QFETCH(QString, table);
    OpenWorld w(worldfixture::cleanWorld() + awkwardRows());
    QByteArray csv;
    QString error;
    QVERIFY2(CsvTransfer::exportTable(w.db(), table, &csv, &error), qPrintable(error));
    // The exported header lists the table's columns in the database's order.
    QCOMPARE(CsvTable::read(csv).header, w.db().columns(table));
    const QString before = dump(w.db());
    // The same export with every CRLF turned into LF, including those inside quoted values.
    const QByteArray lf = QByteArray(csv).replace("\r\n", "\n");
    // Each table is read back three ways: as exported, with a byte-order mark, and with LF line
    // ends.
    for (const QByteArray &text : {csv, "\xEF\xBB\xBF" + csv, lf}) {
        const CsvTransfer::Preview p = CsvTransfer::preview(w.db(), table, text);
        QVERIFY2(p.writable(), qPrintable(CsvTransfer::previewText(p)));
        // The text != csv check handles exports that contain no CRLF; there the LF variant is the
        // export itself, and the Armor exception does not apply.
        if (text == lf && text != csv && table == "Armor") {
            // Rewritten with LF line ends, the one value holding a CRLF of its own differs.
            QCOMPARE(names(p.plan.changed), QStringList{"Plate, \"Full\""});
            continue;
        }
        QVERIFY2(!p.hasWrites(), qPrintable(CsvTransfer::previewText(p)));
        // Every stored record is matched and counted as unchanged.
        QCOMPARE(p.plan.unchanged, w.db().SQLSelect("select count(*) from " + table)->value(0).toInt());
        // Importing a plan with no writes still succeeds.
        QVERIFY(w.world.importRecords(table, p.rows));
    }
    // An equal dump shows that no value or storage type changed in any of the three passes.
    QCOMPARE(dump(w.db()), before);
}

void TestCsv::awkwardValuesReachAnEmptyWorld()
{
    OpenWorld from(worldfixture::cleanWorld() + awkwardRows());
    // Braces are used because OpenWorld to(QString()) would declare a function. Empty SQL gives an
    // empty world.
    OpenWorld to{QString()};
    QByteArray csv;
    QString error;
    QVERIFY(CsvTransfer::exportTable(from.db(), "Armor", &csv, &error));
    // Sorted by name under the case rule, accented letters beside their base letters.
    QCOMPARE(CsvTable::read(csv).rows.size(), 4);
    QStringList order;
    for (const QStringList &r : CsvTable::read(csv).rows)
        order << r.first();
    QCOMPARE(order, QStringList({"Élan Mail", "Leather", "Plate, \"Full\"", "Zeta"}));
    const CsvTransfer::Preview p = CsvTransfer::preview(to.db(), "Armor", csv);
    // The empty world receives every exported row as a new record, in export order.
    QCOMPARE(names(p.plan.added), order);
    QVERIFY(to.world.importRecords("Armor", p.rows));
    // Every value arrives byte for byte; a NULL arrives as empty text, which CSV cannot tell apart.
    const QString cells = "select hex(Name), hex(Category), hex(Weight), hex(Cost), hex(CreatedBy), "
                          "hex(coalesce(dateModified, '')) from Armor order by Name collate nocase";
    QStringList a, b;
    from.db().ReadRows(cells, [&](const platform::RowCells &r) {
        // Six columns are read for each row, matching the six hex() cells in the query.
        for (int i = 0; i < 6; ++i)
            a << r.text(i);
    });
    to.db().ReadRows(cells, [&](const platform::RowCells &r) {
        for (int i = 0; i < 6; ++i)
            b << r.text(i);
    });
    QCOMPARE(b, a);
    QByteArray back;
    QVERIFY(CsvTransfer::exportTable(to.db(), "Armor", &back, &error));
    // Exporting the imported world reproduces the first export byte for byte.
    QCOMPARE(back, csv);
}

void TestCsv::twentyThousandRows()
{
    OpenWorld w(worldfixture::cleanWorld());
    QByteArray csv = "Name,Category,Cost,CreatedBy\r\n";
    // The names are zero-padded to five digits, so all 20000 are distinct and have the same
    // length, e.g. "Armor 00042".
    for (int i = 0; i < 20000; ++i)
        csv += CsvTable::record(
            {QStringLiteral("Armor %1").arg(i, 5, 10, QLatin1Char('0')), "Light", QString::number(i), "a, \"b\"\nc"});
    CsvTransfer::Preview p = CsvTransfer::preview(w.db(), "Armor", csv);
    QVERIFY(p.writable());
    QCOMPARE(p.plan.added.size(), 20000);
    QCOMPARE(p.rows.lines.last(), 1 + 2 * 20000 - 1);
    const store::Outcome out = w.world.importRecords("Armor", p.rows);
    QVERIFY2(out, qPrintable(out.message));
    QCOMPARE(out.changes.rows.size(), 20000);
    // The count of 20001 includes the fixture's Leather.
    QCOMPARE(w.db().SQLSelect("select count(*) from Armor")->value(0), "20001");
    // Changed in one column of every row, then nothing left to change.
    csv.replace(",Light,", ",Medium,");
    p = CsvTransfer::preview(w.db(), "Armor", csv);
    QCOMPARE(p.plan.changed.size(), 20000);
    QVERIFY(w.world.importRecords("Armor", p.rows));
    QCOMPARE(w.db().SQLSelect("select count(*) from Armor where Category='Medium'")->value(0), "20000");
    QByteArray exported;
    QString error;
    QVERIFY(CsvTransfer::exportTable(w.db(), "Armor", &exported, &error));
    p = CsvTransfer::preview(w.db(), "Armor", exported);
    // The export covers Leather too, so all 20001 records match.
    QCOMPARE(p.plan.unchanged, 20001);
    QVERIFY(!p.hasWrites());
}

void TestCsv::commandLine_data()
{
    // %w is replaced before %f in each argument.
    QTest::addColumn<QStringList>("arguments"); // %w the world folder, %f the CSV file
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");
    QTest::addColumn<QString>("leather"); // Leather's Cost afterwards, read from the saved file
    const QByteArray change = "Name,Cost\nLeather,12\nQuilted,5\n";
    // The table name is matched regardless of case: "armor" is reported as Armor. Without --yes
    // the exit code is 0 and nothing is written.
    QTest::newRow("preview writes nothing")
        << QStringList{"--import-csv", "%w", "armor", "%f"} << change << 0
        << "Armor: 1 new record, 1 changed, 0 unchanged, 0 refused rows\nNew records (1):\n  Quilted\n"
           "Changed records (1):\n  Leather (Cost)\nNothing written: run again with --yes to import.\n"
        << "" << "";
    // --yes is accepted before the mode as well as after the file.
    QTest::newRow("--yes writes and saves")
        << QStringList{"--yes", "--import-csv", "%w", "Armor", "%f"} << change << 0
        << "Armor: 1 new record, 1 changed, 0 unchanged, 0 refused rows\nNew records (1):\n  Quilted\n"
           "Changed records (1):\n  Leather (Cost)\nWritten and saved.\n"
        << "" << "12";
    // Refused rows give exit code 1, unlike malformed input, which gives 2.
    QTest::newRow("refused rows: exit 1, nothing written")
        << QStringList{"--import-csv", "%w", "Armor", "%f", "--yes"} << QByteArray("Name,Cost\nLeather,12\n,5\n") << 1
        << "Armor: 0 new records, 1 changed, 0 unchanged, 1 refused row\nChanged records (1):\n  Leather (Cost)\n"
           "Refused rows (1):\n  line 3: empty name.\nNothing written: mend the refused rows and import the file "
           "again.\n"
        << "" << "";
    QTest::newRow("unknown table") << QStringList{"--import-csv", "%w", "Armour", "%f"} << change << 2 << ""
                                   << "wendrel-d20: the world has no table \"Armour\".\n"
                                   << "";
    // The err column is matched with contains(), so only the end of the path is given.
    QTest::newRow("missing file") << QStringList{"--import-csv", "%w", "Armor", "%f.missing"} << change << 2 << ""
                                  << "table.csv.missing: The file could not be read: No such file or directory\n"
                                  << "";
    // %f.none becomes the file path plus ".none", a folder that does not exist. The message checks
    // the name of the database file a world folder must hold.
    QTest::newRow("not a world") << QStringList{"--import-csv", "%f.none", "Armor", "%f"} << change << 2 << ""
                                 << "wendrel-d20: %f.none is not a world folder: it holds no Database.wkdb.\n"
                                 << "";
    QTest::newRow("missing argument") << QStringList{"--import-csv", "%w", "Armor"} << change << 2 << ""
                                      << "wendrel-d20: --import-csv needs a world folder, a table and a file.\n\n"
                                         "Usage: wendrel-d20 --import-csv WORLD TABLE FILE [--yes]\n"
                                      << "";
    // csv is empty, so no file is written beforehand, and the export creates it.
    QTest::newRow("export") << QStringList{"--export-csv", "%w", "armor", "%f"} << QByteArray() << 0
                            << "Armor: 1 record written to %f\n"
                            << "" << "";
    // --yes is rejected for export with the usage error, exit code 2.
    QTest::newRow("export with --yes") << QStringList{"--export-csv", "%w", "Armor", "%f", "--yes"} << QByteArray() << 2
                                       << "" << "needs a world folder, a table and a file." << "";
    // The output path lies under a file, not a folder, so it cannot be created.
    QTest::newRow("export into a missing folder")
        << QStringList{"--export-csv", "%w", "Armor", "%f/none/out.csv"} << QByteArray() << 2 << ""
        << "out.csv could not be written" << "";
}

void TestCsv::commandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, csv);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QString, err);
    QFETCH(QString, leather);
    FixtureWorld world(worldfixture::cleanWorld());
    QVERIFY2(world.isValid(), qPrintable(world.error()));
    QTemporaryDir dir;
    const QString file = dir.filePath("table.csv");
    if (!csv.isEmpty())
        QVERIFY(writeFile(file, csv));
    // The folder and file paths are substituted into the arguments and into the expected outputs
    // alike.
    for (QString &a : arguments)
        a.replace("%w", world.folder()).replace("%f", file);
    out.replace("%f", file);
    err.replace("%f", file);
    const auto before = testsupport::snapshot(world.folder());
    const Run r = runProgram(arguments);
    // First checks that standard error is empty exactly when nothing is expected. Then, because
    // some expected texts are fragments, it checks containment.
    QCOMPARE(r.err.isEmpty(), err.isEmpty());
    QVERIFY2(r.err.contains(err), qPrintable(r.err));
    QCOMPARE(r.out, out);
    QCOMPARE(r.code, exitCode);
    if (leather.isEmpty()) {
        // An export writes outside the world folder, so the folder must match its snapshot
        // whenever no saved Cost is expected.
        QCOMPARE(testsupport::snapshot(world.folder()), before);
    } else {
        // Read from the saved file after the program exits. A count of 2 means Leather plus the
        // new Quilted.
        QCOMPARE(testsupport::queryValue(world.file(), "select Cost from Armor where Name='Leather'"), leather);
        QCOMPARE(testsupport::queryValue(world.file(), "select count(*) from Armor"), "2");
        // No journal remains, so the write was saved rather than left pending.
        QVERIFY(!QFile::exists(platform::Database::journalFile(world.file())));
    }
    if (arguments.first() == "--export-csv" && exitCode == 0) {
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The export begins with the Armor header in table column order.
        QVERIFY(f.readAll().startsWith("Name,Category,Armor_Bonus,"));
    }
}

// An editor holds the world for writing: the preview reads the saved state, --yes is refused.
// Unsaved changes an editor left in the journal when it stopped are never overwritten.
void TestCsv::commandLineLeavesAHeldWorldAlone()
{
    QTemporaryDir dir;
    const QString file = dir.filePath("in.csv");
    QVERIFY(writeFile(file, "Name,Cost\nLeather,12\n"));
    // held keeps the world open for writing through the first two runs.
    OpenWorld held(worldfixture::cleanWorld());
    const QString folder = held.fixture.folder();
    // The preview alone succeeds while another editor holds the world.
    Run r = runProgram({"--import-csv", folder, "Armor", file});
    QCOMPARE(r.code, 0);
    QVERIFY2(r.out.startsWith("Armor: 0 new records, 1 changed,"), qPrintable(r.out + r.err));
    r = runProgram({"--import-csv", folder, "Armor", file, "--yes"});
    QCOMPARE(r.code, 2);
    QCOMPARE(r.err, "wendrel-d20: the world " + QDir::toNativeSeparators(held.fixture.file())
                        + " is open in another editor. Close it there first.\n");

    // The editor writes without saving and stops: its journal keeps the change for the next start.
    store::ImportRows rows;
    // Only Name and Weight are given. The other columns of Leather are not in rows.
    rows.columns = QStringList{"Name", "Weight"};
    rows.rows = {{"Leather", "9"}};
    QVERIFY(held.world.importRecords("Armor", rows));
    // Closing the database without saving leaves the journal behind, as an editor that stopped
    // would.
    held.db().Close();
    QVERIFY(QFile::exists(platform::Database::journalFile(held.fixture.file())));
    const auto before = testsupport::snapshot(folder);
    // The world is no longer held, but its journal still blocks --yes.
    r = runProgram({"--import-csv", folder, "Armor", file, "--yes"});
    QCOMPARE(r.code, 2);
    QVERIFY2(r.err.contains("has unsaved changes that an editor left when it stopped"), qPrintable(r.err));
    QCOMPARE(testsupport::snapshot(folder), before);
}

// Creates a main that runs TestCsv under a QCoreApplication, with no GUI. The moc include is
// needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestCsv)
#include "tst_csv.moc"
