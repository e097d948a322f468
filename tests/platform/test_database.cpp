// The world database layer: connecting, selects, row updates, the transaction rules, and
// sharing the file with a reader.

#include "platform/Database.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <sqlite3.h>

#include <csignal>
#include <cstdio>
#include <iostream>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using platform::Database;
using testsupport::queryValue;
using testsupport::runSql;

namespace {

const char kSmallSchema[] = R"(
create table Alignments (Name text collate nocase);
create table Abilities (Name text collate nocase, Description text, ApplyTo text, Position integer);
create table MiscData ("key" text, "value" text);
create table Weapons (Name text collate nocase, "create" text, "Range" text, "rows" text, "columns" text, dateAdded text);
)";

QString makeWorld(const QTemporaryDir &dir, const QString &extra = QString())
{
    const QString file = dir.filePath("Database.wkdb");
    QString error;
    if (!runSql(file, QString::fromLatin1(kSmallSchema) + extra, &error))
        qWarning() << error;
    return file;
}

// A separate, plain SQLite connection standing for the character generator reading the world.
struct Reader
{
    sqlite3 *db = nullptr;
    explicit Reader(const QString &file)
    {
        sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    }
    ~Reader() { sqlite3_close(db); }
    // Gives -1 when the read fails (locked out).
    int count(const char *sql)
    {
        sqlite3_stmt *s = nullptr;
        int result = -1;
        if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
            result = sqlite3_column_int(s, 0);
        sqlite3_finalize(s);
        return result;
    }
    bool exec(const char *sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }
};

// Runs work in a forked copy of this process (for a file-size limit or another user) and gives
// its exit code; a child killed by a signal gives 128 + the signal.
template<class Work>
int inChild(Work work)
{
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t pid = ::fork();
    if (pid == 0)
        ::_exit(work());
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Every row of every table, in a fixed order, as text.
QString dump(Database &db)
{
    QString out;
    auto tables = db.TableSchema();
    for (; !tables->isEOF(); tables->MoveNext()) {
        const QString table = tables->value(0);
        out += "[" + table + "]\n";
        auto rs = db.SQLSelect("select * from " + Database::quoteIdentifier(table) + " order by rowid");
        for (; !rs->isEOF(); rs->MoveNext()) {
            QStringList row;
            for (int c = 0; c < rs->columnCount(); ++c)
                row << rs->value(c);
            out += row.join('|') + "\n";
        }
    }
    return out;
}

QByteArray fileBytes(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Starts this test program as a helper process (the flag picks its part) on the world file, and
// waits until it says it is ready.
void startHelper(QProcess &helper, const char *flag, const QString &file)
{
    helper.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(flag), file});
    QVERIFY(helper.waitForStarted());
    QVERIFY(helper.waitForReadyRead(60000));
    QCOMPARE(helper.readLine().trimmed(), QByteArray("ready"));
}

} // namespace

class TestDatabase : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void connectFailsCleanly_data();
    void connectFailsCleanly();
    void selectsInInsertionOrderAndMatchesNamesWithoutCase();
    void awkwardValuesSurvive_data();
    void awkwardValuesSurvive();
    void quotedTextsInStatements_data();
    void quotedTextsInStatements();
    void updateWritesOnlyTheCurrentRow();
    void updateOfKeywordColumnsAndUnassignedColumns();
    void insertRecordAndSchemas();
    void repeatedSelectSeesChangedTable();
    void failedStatementChangesNothing();
    void transactionRules();
    void readerIsNeverLockedOut();
    void commitWaitsForReaderAndReportsFailure();
    void recordSetOutlivingConnectionIsHarmless();
    void killedSessionKeepsLastCommit();
    void readOnlyWorldStoresNothingAndSaysSo_data();
    void readOnlyWorldStoresNothingAndSaysSo();
    void secondEditorIsRefusedWhileReadersRead();
    void damagedWorldIsNeverWritten();
    void fullDiskAtCommitKeepsChangesPending();
    void writeMadeAgainIsNotReportedMissing_data();
    void writeMadeAgainIsNotReportedMissing();
    void journalIsWrittenWholeOnceThereIsRoom();
    void operationOnAFullDiskIsJournaledOnceThereIsRoom();
    void abandonedTransactionIsRestored();
    void updateChecksTheNameItRead();
    void oneCaseRuleForNames();
    void killedSessionIsRecovered();
    void journalWithTornTail_data();
    void journalWithTornTail();
    void journalOfAnotherStateIsNotOffered();
};

void TestDatabase::connectFailsCleanly_data()
{
    QTest::addColumn<QByteArray>("content"); // null: no file at all
    QTest::newRow("missing file") << QByteArray();
    QTest::newRow("empty file") << QByteArray("");
    QTest::newRow("text file") << QByteArray("this is not a database\n");
    QTest::newRow("truncated header") << QByteArray("SQLite format 3\0\x10\0", 19);
}

void TestDatabase::connectFailsCleanly()
{
    QFETCH(QByteArray, content);
    QTemporaryDir dir;
    const QString file = dir.filePath("Database.wkdb");
    if (!content.isNull()) {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    Database db;
    QVERIFY(!db.Connect(file));
    QVERIFY(!db.isConnected());
    QVERIFY(!db.lastError().isEmpty());
    // nothing was created, and an existing file is left as it was
    QCOMPARE(QFile::exists(file), !content.isNull());
    if (!content.isNull()) {
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), content);
    }
    // a select on a failed connection is simply empty
    auto rs = db.SQLSelect("select * from Alignments");
    QVERIFY(rs->isEOF());
    QCOMPARE(rs->Field("Name").StringValue(), QString());
}

void TestDatabase::selectsInInsertionOrderAndMatchesNamesWithoutCase()
{
    QTemporaryDir dir;
    const QString file =
        makeWorld(dir, "insert into Alignments values ('Neutral'),('Lawful Good'),('Chaotic Evil'),('Abyssal');");
    Database db;
    QVERIFY(db.Connect(file));
    auto rs = db.SQLSelect("select * from alignments");
    QStringList names;
    for (; !rs->isEOF(); rs->MoveNext())
        names << rs->Field("NAME").StringValue();
    QCOMPARE(names, QStringList({"Neutral", "Lawful Good", "Chaotic Evil", "Abyssal"}));

    // a deleted row and a new one: the new one still comes last
    QVERIFY(db.SQLExecute("delete from alignments where Name='Chaotic Evil'"));
    QVERIFY(db.SQLExecute("insert into Alignments (name) values ('Chaotic Evil')"));
    rs = db.SQLSelect("select Name from ALIGNMENTS");
    names.clear();
    for (; !rs->isEOF(); rs->MoveNext())
        names << rs->value("name");
    QCOMPARE(names, QStringList({"Neutral", "Lawful Good", "Abyssal", "Chaotic Evil"}));

    // a field of a select with no row, or a column that is not there, reads as ""
    rs = db.SQLSelect("select * from Abilities where Name='nobody'");
    QVERIFY(rs->isEOF());
    QCOMPARE(rs->Field("Description").StringValue(), QString());
    rs = db.SQLSelect("select * from Alignments");
    QCOMPARE(rs->Field("NoSuchColumn").StringValue(), QString());
}

void TestDatabase::awkwardValuesSurvive_data()
{
    QTest::addColumn<QString>("value");
    QTest::newRow("apostrophes") << QString("Elf's Bane 'quoted'");
    QTest::newRow("percent and underscore") << QString("100% of_the_time");
    QTest::newRow("bar") << QString("a|b|");
    QTest::newRow("non-ASCII") << QString::fromUtf8("Ælfrǽd Ünter Ёж 龍");
    QTest::newRow("double quotes and backslash") << QString("say \"hi\" \\ there");
    QTest::newRow("sql") << QString("x'); drop table Alignments; --");
}

void TestDatabase::awkwardValuesSurvive()
{
    QFETCH(QString, value);
    QTemporaryDir dir;
    const QString file = makeWorld(dir);
    Database db;
    QVERIFY(db.Connect(file));
    // through quoting, as the editors build their statements ...
    const QString quoted = QString(value).replace("'", "''");
    QVERIFY(db.SQLExecute("insert into Alignments (name) values ('" + quoted + "')"));
    auto rs = db.SQLSelect("select * from Alignments where Name='" + quoted + "'");
    QVERIFY(!rs->isEOF());
    QCOMPARE(rs->Field("Name").StringValue(), value);
    // ... through bound parameters, and through a row update
    QVERIFY(db.SQLExecute("insert into Abilities (Name, Description) values (?, ?)", {"A", value}));
    rs = db.SQLSelect("select * from Abilities where Name=?", {"A"});
    QCOMPARE(rs->value("Description"), value);
    QVERIFY(rs->Edit());
    rs->Field("ApplyTo").setStringValue(value);
    QVERIFY(rs->Update());
    QCOMPARE(db.SQLSelect("select ApplyTo from Abilities")->value(0), value);
    QVERIFY(db.hasTable("Alignments"));
    QCOMPARE(db.Commit(), Database::CommitResult::Ok);
    QCOMPARE(queryValue(file, "select count(*) from Alignments"), QString("1"));
}

void TestDatabase::quotedTextsInStatements_data()
{
    // Statements as the editors write them, quoted texts and all; the first column of the
    // first row of the final select is compared.
    QTest::addColumn<QStringList>("statements");
    QTest::addColumn<QString>("select");
    QTest::addColumn<QString>("expected");
    QTest::newRow("doubled quotes in set and where")
        << QStringList{"update Abilities set Description='it''s' where Name='Elf''s Bane'"}
        << "select Description from Abilities where Name='Elf''s Bane'" << "it's";
    QTest::newRow("where inside a quoted text")
        << QStringList{"update Abilities set Description='where ''x''' where Name='Elf''s Bane'"}
        << "select Description from Abilities where Name='Elf''s Bane'" << "where 'x'";
    QTest::newRow("quoted identifiers")
        << QStringList{"update Abilities set \"Description\"='d' where \"Name\"='Elf''s Bane'"}
        << "select \"Description\" from Abilities where Name='elf''s bane'" << "d";
    QTest::newRow("like with escaped wildcards")
        << QStringList{"insert into Alignments (name) values ('100%_sure')",
                       "insert into Alignments (name) values ('100 times')"}
        << "select count(*) from Alignments where Name like '100\\%\\_%' escape '\\'" << "1";
    QTest::newRow("quoted text as a result column keeps its name")
        << QStringList{} << "select 'lit' as c from Abilities where Name='Elf''s Bane'" << "lit";
    QTest::newRow("comment in a statement")
        << QStringList{"delete from Abilities where Name='Elf''s Bane' -- gone"}
        << "select count(*) from Abilities /* all */ where Name='Elf''s Bane'" << "0";
    QTest::newRow("number unquoted") << QStringList{"update Abilities set position=7 where name='Elf''s Bane'"}
                                     << "select Position from Abilities where Position=7" << "7";
}

void TestDatabase::quotedTextsInStatements()
{
    QFETCH(QStringList, statements);
    QFETCH(QString, select);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    const QString file = makeWorld(dir, "insert into Abilities values ('Elf''s Bane', '', '', 1);");
    Database db;
    QVERIFY(db.Connect(file));
    for (const QString &sql : statements)
        QVERIFY2(db.SQLExecute(sql), qPrintable(sql + ": " + db.lastError()));
    auto rs = db.SQLSelect(select);
    QVERIFY2(!rs->isEOF(), qPrintable(db.lastError()));
    QCOMPARE(rs->value(0), expected);
    if (select.contains(" as c "))
        QCOMPARE(rs->columnName(0), QString("c"));
}

void TestDatabase::updateWritesOnlyTheCurrentRow()
{
    QTemporaryDir dir;
    // three identical rows: only the row the cursor is on may change
    const QString file = makeWorld(dir, "insert into Abilities values ('Strength','same','x',1),"
                                        "('Strength','same','x',2),('Strength','same','x',3);");
    Database db;
    QVERIFY(db.Connect(file));
    auto rs = db.SQLSelect("select * from Abilities where name='strength'");
    rs->MoveNext();
    QVERIFY(rs->Edit());
    rs->Field("Description").setStringValue("changed");
    QCOMPARE(rs->Field("Description").StringValue(), QString("changed"));
    QVERIFY(rs->Update());
    QCOMPARE(rs->value("Description"), QString("changed"));
    rs->Close();
    auto check = db.SQLSelect("select Position, Description from Abilities order by Position");
    QStringList got;
    for (; !check->isEOF(); check->MoveNext())
        got << check->value(0) + "=" + check->value(1);
    QCOMPARE(got, QStringList({"1=same", "2=changed", "3=same"}));

    // an assignment outside Edit/Update is ignored, and Update without Edit writes nothing
    rs = db.SQLSelect("select * from Abilities");
    rs->Field("Description").setStringValue("ignored");
    QVERIFY(!rs->Update());
    QCOMPARE(db.SQLSelect("select count(*) from Abilities where Description='ignored'")->value(0), QString("0"));
    // a select with no single table cannot be edited
    rs = db.SQLSelect("select count(*) as n from Abilities");
    QVERIFY(!rs->Edit());
    rs = db.SQLSelect("select distinct Description from Abilities");
    QVERIFY(!rs->Edit());
}

void TestDatabase::updateOfKeywordColumnsAndUnassignedColumns()
{
    QTemporaryDir dir;
    const QString file = makeWorld(dir, "insert into Weapons values ('Sword','c1','r1','2','3','2004-01-01');"
                                        "insert into MiscData values ('version','1.0');");
    Database db;
    QVERIFY(db.Connect(file));
    auto rs = db.SQLSelect("select * from weapons where Name='SWORD'");
    QVERIFY(rs->Edit());
    rs->Field("create").setStringValue("c2");
    rs->Field("range").setStringValue("r2");
    rs->Field("ROWS").setStringValue("5");
    QVERIFY(rs->Update());
    auto after = db.SQLSelect("select * from Weapons");
    QCOMPARE(after->value("create") + after->value("Range") + after->value("rows") + after->value("columns")
                 + after->value("dateAdded"),
             QString("c2r25"
                     "3"
                     "2004-01-01"));
    rs = db.SQLSelect("select * from miscdata where key='version'");
    QVERIFY(rs->Edit());
    rs->Field("value").setStringValue("2.0");
    QVERIFY(rs->Update());
    QCOMPARE(db.SQLSelect("select value from MiscData")->value(0), QString("2.0"));
}

void TestDatabase::insertRecordAndSchemas()
{
    QTemporaryDir dir;
    const QString file = makeWorld(dir);
    Database db;
    QVERIFY(db.Connect(file));
    platform::DatabaseRecord r;
    r.Column("name", "Mace");
    r.Column("Range", "10");
    r.Column("noSuchColumn", "dropped");
    QVERIFY(db.InsertRecord("weapons", r));
    auto rs = db.SQLSelect("select * from Weapons");
    QCOMPARE(rs->value("Name") + "/" + rs->value("range") + "/" + rs->value("dateAdded"), QString("Mace/10/"));
    QVERIFY(!db.InsertRecord("NoSuchTable", r));

    QStringList tables;
    for (auto t = db.TableSchema(); !t->isEOF(); t->MoveNext())
        tables << t->Field("TableName").StringValue();
    QCOMPARE(tables, QStringList({"Alignments", "Abilities", "MiscData", "Weapons"}));
    QStringList columns;
    for (auto c = db.FieldSchema("WEAPONS"); !c->isEOF(); c->MoveNext())
        columns << c->Field("ColumnName").StringValue();
    QCOMPARE(columns, QStringList({"Name", "create", "Range", "rows", "columns", "dateAdded"}));
}

void TestDatabase::repeatedSelectSeesChangedTable()
{
    QTemporaryDir dir;
    const QString file = makeWorld(dir, "insert into Alignments values ('Neutral');");
    Database db;
    QVERIFY(db.Connect(file));
    QCOMPARE(db.SQLSelect("select * from Alignments")->columnCount(), 1);
    QVERIFY(db.SQLExecute("alter table Alignments add column Notes text default 'n'"));
    auto rs = db.SQLSelect("select * from Alignments");
    QCOMPARE(rs->columnNames(), QStringList({"Name", "Notes"}));
    QCOMPARE(rs->value("notes"), QString("n"));
    QVERIFY(rs->Edit());
    rs->Field("Notes").setStringValue("changed");
    QVERIFY(rs->Update());
    QCOMPARE(db.SQLSelect("select Notes from Alignments")->value(0), QString("changed"));
}

void TestDatabase::failedStatementChangesNothing()
{
    QTemporaryDir dir;
    const QString file = makeWorld(dir, "insert into Alignments values ('Neutral');");
    Database db;
    QVERIFY(db.Connect(file));
    QVERIFY(db.SQLExecute("insert into Alignments (name) values ('Good')"));
    const QStringList bad = {
        "insert into Alignments (name) values ('it's')", // unescaped quote
        "update NoSuchTable set x=1",
        "insert into Alignments (nosuch) values ('x')",
        "select * from",
        "",
        "commit",
        "rollback",
        "delete from Alignments; delete from Abilities",
    };
    for (const QString &sql : bad) {
        QVERIFY2(!db.SQLExecute(sql), qPrintable(sql));
        QVERIFY2(!db.lastError().isEmpty(), qPrintable(sql));
    }
    auto rs = db.SQLSelect("select * from NoSuchTable");
    QVERIFY(rs->isEOF());
    // the transaction is intact and usable: both rows are there, and commit makes them durable
    QCOMPARE(db.SQLSelect("select count(*) from Alignments")->value(0), QString("2"));
    QVERIFY(db.SQLExecute("insert into Alignments (name) values ('Evil')"));
    // the save stores what succeeded and says that the failed writes were not stored
    QCOMPARE(db.Commit(), Database::CommitResult::Incomplete);
    QCOMPARE(db.lastCommitFailures().size(), bad.size());
    QVERIFY(db.lastCommitFailures().first().contains("it's"));
    QCOMPARE(queryValue(file, "select count(*) from Alignments"), QString("3"));
    // reported once: the next save has nothing to report
    QCOMPARE(db.Commit(), Database::CommitResult::Ok);
}

void TestDatabase::transactionRules()
{
    QTemporaryDir dir;
    const QString file = makeWorld(dir, "insert into Alignments values ('Neutral');");
    {
        Database db;
        QVERIFY(db.Connect(file));
        QVERIFY(db.SQLExecute("insert into Alignments (name) values ('Good')"));
        // visible on the same connection, not in the file
        QCOMPARE(db.SQLSelect("select count(*) from Alignments")->value(0), QString("2"));
        QCOMPARE(queryValue(file, "select count(*) from Alignments"), QString("1"));
        QCOMPARE(db.Commit(), Database::CommitResult::Ok);
        QCOMPARE(queryValue(file, "select count(*) from Alignments"), QString("2"));
        // after a commit the next transaction is open: this change is discarded by Close
        QVERIFY(db.SQLExecute("delete from Alignments"));
        db.Close();
        QVERIFY(!db.isConnected());
        QCOMPARE(db.Commit(), Database::CommitResult::NotConnected);
    }
    QCOMPARE(queryValue(file, "select count(*) from Alignments"), QString("2"));
    {
        // a connection destroyed without Commit discards as well
        Database db;
        QVERIFY(db.Connect(file));
        QVERIFY(db.SQLExecute("delete from Alignments"));
    }
    QCOMPARE(queryValue(file, "select count(*) from Alignments"), QString("2"));
}

void TestDatabase::readerIsNeverLockedOut()
{
    QTemporaryDir dir;
    const QString file = makeWorld(dir, "insert into Alignments values ('Neutral');");
    Database db;
    QVERIFY(db.Connect(file));
    // far more uncommitted data than the page cache holds
    const QString big(2000, QChar('x'));
    for (int i = 0; i < 20000; ++i)
        QVERIFY(db.SQLExecute("insert into Abilities (Name, Description) values (?, ?)", {QString::number(i), big}));
    Reader reader(file);
    QCOMPARE(reader.count("select count(*) from Alignments"), 1);
    QCOMPARE(reader.count("select count(*) from Abilities"), 0);
    QCOMPARE(db.Commit(), Database::CommitResult::Ok);
    QCOMPARE(reader.count("select count(*) from Abilities"), 20000);
}

void TestDatabase::commitWaitsForReaderAndReportsFailure()
{
    QTemporaryDir dir;
    const QString file = makeWorld(dir, "insert into Alignments values ('Neutral');");
    Database db;
    QVERIFY(db.Connect(file));
    QVERIFY(db.SQLExecute("insert into Alignments (name) values ('Good')"));
    Reader reader(file);
    // the reader holds a read transaction open for longer than the commit waits
    QVERIFY(reader.exec("begin"));
    QCOMPARE(reader.count("select count(*) from Alignments"), 1);
    QCOMPARE(db.Commit(), Database::CommitResult::Failed);
    QVERIFY(!db.lastError().isEmpty());
    // nothing was lost: the change is still pending, and a later commit writes it
    QCOMPARE(db.SQLSelect("select count(*) from Alignments")->value(0), QString("2"));
    QVERIFY(reader.exec("commit"));
    QCOMPARE(db.Commit(), Database::CommitResult::Ok);
    QCOMPARE(reader.count("select count(*) from Alignments"), 2);
}

void TestDatabase::recordSetOutlivingConnectionIsHarmless()
{
    QTemporaryDir dir;
    const QString file = makeWorld(dir, "insert into Alignments values ('Neutral');");
    auto db = std::make_unique<Database>();
    QVERIFY(db->Connect(file));
    auto rs = db->SQLSelect("select * from Alignments");
    db->Close();
    QVERIFY(!rs->Edit());
    QVERIFY(!rs->Update());
    QCOMPARE(rs->value("Name"), QString("Neutral"));
    db.reset();
    QVERIFY(!rs->Edit());
}

// The child runs an editing session: commits some changes, makes more, and waits to be killed.
static int childSession(const QString &file)
{
    Database db;
    if (!db.Connect(file))
        return 2;
    for (int i = 0; i < 200; ++i)
        db.SQLExecute("insert into Alignments (name) values (?)", {"committed " + QString::number(i)});
    if (db.Commit() != Database::CommitResult::Ok)
        return 3;
    const QString big(1000, QChar('y'));
    for (int i = 0; i < 20000; ++i)
        db.SQLExecute("insert into Abilities (Name, Description) values (?, ?)", {QString::number(i), big});
    db.SQLExecute("delete from Alignments where Name like 'committed 1%'");
    std::cout << "ready" << std::endl;
    for (;;)
        std::getchar();
}

void TestDatabase::killedSessionKeepsLastCommit()
{
    QTemporaryDir dir;
    const QString file = makeWorld(dir, "insert into Alignments values ('Neutral');");
    QProcess child;
    startHelper(child, "--child-session", file);
    if (QTest::currentTestFailed())
        return;
    ::kill(pid_t(child.processId()), SIGKILL);
    QVERIFY(child.waitForFinished());

    Reader reader(file);
    QCOMPARE(queryValue(file, "pragma integrity_check"), QString("ok"));
    QCOMPARE(reader.count("select count(*) from Alignments"), 201);
    QCOMPARE(reader.count("select count(*) from Abilities"), 0);
    // and the editor can open it again
    Database db;
    QVERIFY(db.Connect(file));
    QCOMPARE(db.SQLSelect("select count(*) from Alignments")->value(0), QString("201"));
}

void TestDatabase::readOnlyWorldStoresNothingAndSaysSo_data()
{
    QTest::addColumn<bool>("fileWritable");
    QTest::newRow("file cannot be written") << false;
    QTest::newRow("folder cannot be written") << true;
}

void TestDatabase::readOnlyWorldStoresNothingAndSaysSo()
{
    QFETCH(bool, fileWritable);
    QTemporaryDir dir;
    const QString file = makeWorld(dir, "insert into Alignments values ('Neutral');");
    // The folder can be entered by anyone but written only by its owner; the file likewise,
    // unless the row says otherwise. As root, the test drops to another user in a child.
    QVERIFY(::chmod(QFile::encodeName(dir.path()).constData(), 0755) == 0);
    QVERIFY(::chmod(QFile::encodeName(file).constData(), fileWritable ? 0666 : 0644) == 0);
    const bool root = ::geteuid() == 0;
    if (!root) {
        QVERIFY(::chmod(QFile::encodeName(dir.path()).constData(), 0555) == 0);
        if (!fileWritable)
            QVERIFY(::chmod(QFile::encodeName(file).constData(), 0444) == 0);
    }
    const QByteArray before = fileBytes(file);
    const int code = inChild([&] {
        if (root) {
            const passwd *nobody = ::getpwnam("nobody");
            if (!nobody || ::setgid(nobody->pw_gid) != 0 || ::setuid(nobody->pw_uid) != 0)
                return 10;
        }
        Database db;
        if (!db.Connect(file))
            return 11;
        if (!db.isReadOnly() || db.openProblem() != Database::OpenProblem::ReadOnly)
            return 12;
        if (db.SQLSelect("select count(*) from Alignments")->value(0) != "1")
            return 13; // reading works
        if (db.SQLExecute("insert into Alignments (name) values ('Good')"))
            return 14;
        if (db.Commit() != Database::CommitResult::ReadOnly)
            return 15;
        return 0;
    });
    ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
    QCOMPARE(code, 0);
    QCOMPARE(fileBytes(file), before);
    QVERIFY(!QFileInfo::exists(Database::journalFile(file)));
}

// A second process holding the world for writing, as another copy of the editor does.
static int holdWorld(const QString &file)
{
    Database db;
    if (!db.Connect(file))
        return 2;
    db.SQLExecute("insert into Alignments (name) values ('Held')");
    std::cout << "ready" << std::endl;
    for (;;)
        std::getchar();
}

void TestDatabase::secondEditorIsRefusedWhileReadersRead()
{
    QTemporaryDir dir;
    const QString file = makeWorld(dir, "insert into Alignments values ('Neutral');");
    QProcess other;
    startHelper(other, "--hold-world", file);
    if (QTest::currentTestFailed())
        return;

    Database db;
    QVERIFY(!db.Connect(file));
    QCOMPARE(db.openProblem(), Database::OpenProblem::InUse);
    QVERIFY(!db.isConnected());
    // a reader such as the character generator still reads the last saved state
    Reader reader(file);
    QCOMPARE(reader.count("select count(*) from Alignments"), 1);

    ::kill(pid_t(other.processId()), SIGKILL);
    QVERIFY(other.waitForFinished());
    QVERIFY(db.Connect(file));
    QCOMPARE(db.openProblem(), Database::OpenProblem::None);
    // the other editor's unsaved write is offered from its journal, not in the world
    QVERIFY(db.hasRecoverableChanges());
    QCOMPARE(db.SQLSelect("select count(*) from Alignments")->value(0), QString("1"));
}

void TestDatabase::damagedWorldIsNeverWritten()
{
    QTemporaryDir dir;
    QString rows;
    for (int i = 0; i < 400; ++i)
        rows +=
            QString("insert into Abilities (Name, Description) values ('A%1', '%2');").arg(i).arg(QString(200, 'd'));
    const QString file = makeWorld(dir, rows);
    {
        // overwrite the middle of an interior page of the Abilities table
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadWrite));
        const qint64 pages = f.size() / 4096;
        QVERIFY(pages > 6);
        QVERIFY(f.seek(4096 * (pages / 2) + 8));
        f.write(QByteArray(2000, '\xff'));
    }
    const QByteArray before = fileBytes(file);
    Database db;
    QVERIFY(!db.Connect(file));
    QCOMPARE(db.openProblem(), Database::OpenProblem::Damaged);
    QVERIFY(!db.lastError().isEmpty());
    QVERIFY(!db.SQLExecute("insert into Alignments (name) values ('x')"));
    QCOMPARE(fileBytes(file), before);
    QString error;
    QVERIFY(!Database::CopyWorld(file, dir.filePath("copy.wkdb"), &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!QFileInfo::exists(dir.filePath("copy.wkdb")));
}

void TestDatabase::fullDiskAtCommitKeepsChangesPending()
{
    QTemporaryDir dir;
    const QString file = makeWorld(dir, "insert into Alignments values ('Neutral');");
    const qint64 size = QFileInfo(file).size();
    // In a child: a file-size limit just above the world's size stands for a full disk.
    const int code = inChild([&] {
        std::signal(SIGXFSZ, SIG_IGN);
        Database db;
        if (!db.Connect(file))
            return 10;
        for (int i = 0; i < 200; ++i)
            db.SQLExecute("insert into Abilities (Name, Position) values (?, ?)", {"Ability " + QString::number(i), i});
        // one small statement that makes the world grow far beyond the limit
        db.SQLExecute("update Abilities set Description=replace(hex(zeroblob(3000)), '00', 'ab')");
        rlimit limit;
        ::getrlimit(RLIMIT_FSIZE, &limit);
        rlimit low = limit;
        low.rlim_cur = rlim_t(size + 16384);
        ::setrlimit(RLIMIT_FSIZE, &low);
        if (db.Commit() != Database::CommitResult::Failed)
            return 11;
        if (db.lastError().isEmpty())
            return 12;
        // the changes are still pending
        if (db.SQLSelect("select count(*) from Abilities where length(Description)=6000")->value(0) != "200")
            return 13;
        // space is freed: saving again stores them
        ::setrlimit(RLIMIT_FSIZE, &limit);
        if (db.Commit() != Database::CommitResult::Ok)
            return 14;
        return QFileInfo::exists(Database::journalFile(file)) ? 15 : 0;
    });
    QCOMPARE(code, 0);
    QCOMPARE(queryValue(file, "pragma integrity_check"), QString("ok"));
    QCOMPARE(queryValue(file, "select count(*) from Abilities where length(Description)=6000"), QString("200"));
}

void TestDatabase::writeMadeAgainIsNotReportedMissing_data()
{
    QTest::addColumn<bool>("rowUpdate"); // an editor's Update (a record set) or a statement
    QTest::newRow("row update") << true;
    QTest::newRow("statement") << false;
}

void TestDatabase::writeMadeAgainIsNotReportedMissing()
{
    QFETCH(bool, rowUpdate);
    QTemporaryDir dir;
    const QString file = makeWorld(dir, "insert into Weapons (Name, \"Range\") values ('Dagger', '10 ft.');"
                                        "insert into Alignments values ('Neutral');");
    // In a child: a file-size limit of nothing stands for a full disk (no file may grow).
    const int code = inChild([&] {
        std::signal(SIGXFSZ, SIG_IGN);
        Database db;
        if (!db.Connect(file))
            return 10;
        const auto setRange = [&](const QString &range) {
            if (!rowUpdate)
                return db.SQLExecute("update Weapons set \"Range\"=? where Name=?", {range, "Dagger"});
            auto rs = db.SQLSelect("select * from Weapons where Name='Dagger'");
            if (!rs->Edit())
                return false;
            rs->Field("Range").setStringValue(range);
            return rs->Update();
        };
        if (!db.SQLExecute("insert into Alignments (name) values ('Before')"))
            return 11;
        // and enough that the save must make the world grow
        if (!db.SQLExecute("insert into Abilities (Name, Description) values ('Big', hex(zeroblob(50000)))"))
            return 11;
        rlimit limit;
        ::getrlimit(RLIMIT_FSIZE, &limit);
        rlimit none = limit;
        none.rlim_cur = 0;
        ::setrlimit(RLIMIT_FSIZE, &none);
        // the disk is full: both writes fail, and the journal cannot take what follows
        if (setRange("30 ft.") || db.SQLExecute("insert into Alignments (name) values ('Lost')"))
            return 12;
        if (db.failedWriteCount() != 2)
            return 13;
        if (db.Commit() == Database::CommitResult::Ok)
            return 14;
        // space is freed, and the range is set again: that failure is made good, the other not
        ::setrlimit(RLIMIT_FSIZE, &limit);
        if (!setRange("30 ft."))
            return 15;
        if (db.failedWriteCount() != 1 || !db.journalComplete())
            return 16;
        if (db.Commit() != Database::CommitResult::Incomplete)
            return 17;
        const QStringList failures = db.lastCommitFailures();
        if (failures.size() != 1 || !failures.first().contains("Lost") || failures.first().contains("Range"))
            return 18;
        return 0;
    });
    QCOMPARE(code, 0);
    QCOMPARE(queryValue(file, "select \"Range\" from Weapons"), QString("30 ft."));
    QCOMPARE(queryValue(file, "select group_concat(Name) from Alignments"), QString("Neutral,Before"));
}

void TestDatabase::journalIsWrittenWholeOnceThereIsRoom()
{
    QTemporaryDir dir;
    const QString file = makeWorld(dir, "insert into Alignments values ('Neutral');");
    const int code = inChild([&] {
        std::signal(SIGXFSZ, SIG_IGN);
        Database db;
        if (!db.Connect(file))
            return 10;
        if (!db.SQLExecute("insert into Alignments (name) values ('One')") || !db.journalComplete())
            return 11;
        rlimit limit;
        ::getrlimit(RLIMIT_FSIZE, &limit);
        rlimit none = limit;
        none.rlim_cur = 0;
        ::setrlimit(RLIMIT_FSIZE, &none);
        // The engine holds the change in memory, but the journal beside the world cannot grow.
        if (!db.SQLExecute("update Alignments set Name='Two' where Name='One'"))
            return 12;
        if (db.journalComplete())
            return 13;
        // Room again: the next write puts the whole journal back.
        ::setrlimit(RLIMIT_FSIZE, &limit);
        if (!db.SQLExecute("insert into Alignments (name) values ('Three')"))
            return 14;
        if (!db.journalComplete())
            return 15;
        return 0; // ends without a save, as a crash would
    });
    QCOMPARE(code, 0);
    QVERIFY(!QFileInfo::exists(Database::journalFile(file) + "-new"));
    Database db;
    QVERIFY(db.Connect(file));
    QCOMPARE(db.recoverableCount(), 3);
    QVERIFY(db.RestoreRecoverable());
    QCOMPARE(db.SQLSelect("select group_concat(Name) from Alignments")->value(0), QString("Neutral,Two,Three"));
}

// On a full disk, an operation the engine can hold in memory is made, and although the journal
// cannot take it then, it is not lost; one that needs new room in the world is refused whole.
// Once there is room, the next operation puts back the ones before and writes the journal anew
// whole, and a restart without a save brings every operation back, each whole.
void TestDatabase::operationOnAFullDiskIsJournaledOnceThereIsRoom()
{
    QTemporaryDir dir;
    const QString file = makeWorld(dir, "insert into Alignments values ('Neutral');");
    const int code = inChild([&] {
        std::signal(SIGXFSZ, SIG_IGN);
        Database db;
        if (!db.Connect(file))
            return 10;
        if (!db.beginOperation() || !db.SQLWrite("insert into Alignments (name) values (?)", {"Zero"})
            || !db.endOperation(true))
            return 11;
        rlimit limit;
        ::getrlimit(RLIMIT_FSIZE, &limit);
        rlimit none = limit;
        none.rlim_cur = 0;
        ::setrlimit(RLIMIT_FSIZE, &none);
        // the page already held: made, but the journal cannot take it
        if (!db.beginOperation() || !db.SQLWrite("insert into Alignments (name) values (?)", {"One"})
            || !db.SQLWrite("insert into Alignments (name) values (?)", {"Two"}) || !db.endOperation(true))
            return 12;
        if (db.journalComplete())
            return 13;
        // new pages: refused, and nothing of it stays
        if (!db.beginOperation() || !db.SQLWrite("insert into Alignments (name) values (?)", {"Lost"}))
            return 14;
        if (db.SQLWrite("insert into Abilities (Name, Description) values (?, hex(zeroblob(50000)))", {"Big"})
            || db.endOperation(true))
            return 15;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        if (!db.beginOperation() || !db.SQLWrite("insert into Alignments (name) values (?)", {"Three"})
            || !db.endOperation(true))
            return 16;
        if (!db.journalComplete() || db.failedWriteCount() != 0)
            return 17;
        return 0; // ends without a save, as a crash would
    });
    QCOMPARE(code, 0);
    Database db;
    QVERIFY(db.Connect(file));
    QCOMPARE(db.recoverableCount(), 4);
    QVERIFY(db.RestoreRecoverable());
    QCOMPARE(db.SQLSelect("select group_concat(Name) from Alignments")->value(0),
             QString("Neutral,Zero,One,Two,Three"));
    QCOMPARE(db.SQLSelect("select count(*) from Abilities where Name='Big'")->value(0), QString("0"));
}

void TestDatabase::abandonedTransactionIsRestored()
{
    QTemporaryDir dir;
    const QString file = makeWorld(dir, "insert into Alignments values ('Neutral');"
                                        "insert into Abilities (Name) values ('Old Race');"
                                        "create table Tokens (n integer unique); insert into Tokens values (1);");
    Database db;
    QVERIFY(db.Connect(file));
    // a rename carried into another table: both halves are pending
    auto rs = db.SQLSelect("select * from Abilities where Name='Old Race'");
    QVERIFY(rs->Edit());
    rs->Field("Name").setStringValue("New Race");
    QVERIFY(rs->Update());
    QVERIFY(db.SQLExecute("update Alignments set Name='New Race' where Name='Neutral'"));
    // the engine abandons the whole transaction
    QVERIFY(!db.SQLExecute("insert or rollback into Tokens values (1)"));
    // ... and the layer puts the pending writes back at once
    QVERIFY(!db.transactionLost());
    QCOMPARE(db.SQLSelect("select Name from Abilities")->value(0), QString("New Race"));
    QCOMPARE(db.SQLSelect("select Name from Alignments")->value(0), QString("New Race"));
    QVERIFY(db.SQLExecute("insert into Alignments (name) values ('After')"));
    QCOMPARE(db.Commit(), Database::CommitResult::Incomplete);
    QCOMPARE(db.lastCommitFailures().size(), 1);
    QCOMPARE(queryValue(file, "select Name from Abilities"), QString("New Race"));
    QCOMPARE(queryValue(file, "select group_concat(Name) from Alignments"), QString("New Race,After"));
}

void TestDatabase::updateChecksTheNameItRead()
{
    QTemporaryDir dir;
    const QString file = makeWorld(dir,
                                   "insert into Abilities (Name, Position) values ('Strength', 1), ('Dexterity', 2);");
    Database db;
    QVERIFY(db.Connect(file));
    auto rs = db.SQLSelect("select * from Abilities order by Position desc");
    QCOMPARE(rs->value("Name"), QString("Dexterity"));
    // the row goes away and a new record takes its rowid
    QVERIFY(db.SQLExecute("delete from Abilities where Name='Dexterity'"));
    QVERIFY(db.SQLExecute("insert into Abilities (Name, Position) values ('Charisma', 2)"));
    QCOMPARE(db.SQLSelect("select count(*) from Abilities where rowid=2")->value(0), QString("1"));
    QVERIFY(rs->Edit());
    rs->Field("Position").setStringValue("9");
    QVERIFY(!rs->Update());
    QCOMPARE(db.SQLSelect("select Position from Abilities where Name='Charisma'")->value(0), QString("2"));
    QCOMPARE(db.failedWriteCount(), 1);
    QCOMPARE(db.Commit(), Database::CommitResult::Incomplete);
}

void TestDatabase::oneCaseRuleForNames()
{
    QTemporaryDir dir;
    const QString file = makeWorld(dir, "insert into Alignments values ('zed'), ('Épées'), ('apple'), ('épées'), "
                                        "('Élan'), ('ÉLAN_X'), ('Straße');");
    Database db;
    QVERIFY(db.Connect(file));
    QCOMPARE(db.SQLSelect("select count(*) from Alignments where Name='ÉPÉES'")->value(0), QString("2"));
    QCOMPARE(db.SQLSelect("select count(*) from Alignments where Name=? collate nocase", {"épées"})->value(0),
             QString("2"));
    QStringList order;
    for (auto rs = db.SQLSelect("select Name from Alignments order by Name"); !rs->isEOF(); rs->MoveNext())
        order << rs->value(0);
    QCOMPARE(order.first(), QString("apple"));
    QCOMPARE(order.last(), QString("zed"));
    QVERIFY(order.indexOf("Élan") < order.indexOf("Épées"));
    QCOMPARE(db.SQLSelect("select count(*) from Alignments where Name like '%PÉE%'")->value(0), QString("2"));
    QCOMPARE(db.SQLSelect("select count(*) from Alignments where Name like 'élan\\_%' escape '\\'")->value(0),
             QString("1"));
    QCOMPARE(db.SQLSelect("select count(*) from Alignments where Name like 'élan_'")->value(0), QString("0"));
    // A pattern read once for a statement is not taken for another pattern or escape: each
    // row matches itself, and an escape that changes from row to row is honoured.
    QCOMPARE(db.SQLSelect("select count(*) from Alignments a, Alignments b where a.Name like b.Name")->value(0),
             QString("9"));
    QCOMPARE(db.SQLSelect("select group_concat(ok, '') from (select 'a_b' like x escape e as ok from "
                          "(select 'a!_b' as x, '!' as e union all select 'a!_b', '#' union all "
                          "select 'a#_b', '#'))")
                 ->value(0),
             QString("101"));
    QCOMPARE(db.SQLSelect("select count(*) from Alignments where Name like ?", {"%A%"})->value(0), QString("4"));
    // distinct and group by merge what the toolkit's comparison merges
    QCOMPARE(db.SQLSelect("select count(distinct Name) from Alignments")->value(0), QString("6"));
}

// The child edits a world in every way the layer offers, prints what its transaction sees, and
// waits to be killed.
static int editAndWait(const QString &file)
{
    Database db;
    if (!db.Connect(file))
        return 2;
    db.SQLExecute("insert into Alignments (name) values ('Saved')");
    if (db.Commit() != Database::CommitResult::Ok)
        return 3;
    db.SQLExecute("insert into Alignments (name) values (?)", {"Pending's"});
    db.SQLExecute("update Alignments set Name='Neutral Évil' where Name='Neutral'");
    platform::DatabaseRecord record;
    record.Column("Name", "Dagger");
    record.Column("create", "now");
    db.InsertRecord("Weapons", record);
    auto rs = db.SQLSelect("select * from Weapons where Name='Dagger'");
    rs->Edit();
    rs->Field("Range").setStringValue("10 ft.");
    rs->Update();
    db.SQLExecute("delete from Alignments where Name='Saved'");
    for (int i = 0; i < 300; ++i)
        db.SQLExecute("insert into Abilities (Name, Position) values (?, ?)", {"A" + QString::number(i), i});
    const QByteArray state = dump(db).toUtf8().toBase64();
    std::cout << state.constData() << std::endl;
    for (;;)
        std::getchar();
}

void TestDatabase::killedSessionIsRecovered()
{
    QTemporaryDir dir;
    const QString file = makeWorld(dir, "insert into Alignments values ('Neutral');");
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {"--edit-and-wait", file});
    QVERIFY(child.waitForStarted());
    QVERIFY(child.waitForReadyRead(60000));
    while (!child.canReadLine())
        QVERIFY(child.waitForReadyRead(60000));
    const QString before = QString::fromUtf8(QByteArray::fromBase64(child.readLine().trimmed()));
    ::kill(pid_t(child.processId()), SIGKILL);
    QVERIFY(child.waitForFinished());
    QVERIFY(before.contains("Pending's"));

    Database db;
    QVERIFY(db.Connect(file));
    QVERIFY(db.hasRecoverableChanges());
    QVERIFY(db.recoverableCount() > 300);
    QVERIFY(dump(db) != before); // not in the world until restored
    QVERIFY(db.RestoreRecoverable());
    QCOMPARE(dump(db), before);
    // the restored edits are pending like any others: writes go on, and a save stores all
    QVERIFY(db.SQLExecute("insert into Alignments (name) values ('Later')"));
    QCOMPARE(db.Commit(), Database::CommitResult::Ok);
    QVERIFY(!QFileInfo::exists(Database::journalFile(file)));
    db.Close();
    QVERIFY(db.Connect(file));
    QVERIFY(!db.hasRecoverableChanges());
    QCOMPARE(dump(db), QString(before).replace("Pending's\n", "Pending's\nLater\n"));
}

void TestDatabase::journalWithTornTail_data()
{
    QTest::addColumn<int>("cut");        // bytes cut from the end of the journal
    QTest::addColumn<QByteArray>("tail"); // bytes then appended
    QTest::addColumn<int>("kept");       // writes found
    QTest::newRow("whole") << 0 << QByteArray() << 3;
    QTest::newRow("last record cut short") << 5 << QByteArray() << 2;
    QTest::newRow("garbage after the last record") << 0 << QByteArray(40, '\0') << 3;
    QTest::newRow("last record overwritten") << 20 << QByteArray(20, 'x') << 2;
}

void TestDatabase::journalWithTornTail()
{
    QFETCH(int, cut);
    QFETCH(QByteArray, tail);
    QFETCH(int, kept);
    QTemporaryDir dir;
    const QString file = makeWorld(dir, "insert into Alignments values ('Neutral');");
    {
        Database db;
        QVERIFY(db.Connect(file));
        QVERIFY(db.SQLExecute("insert into Alignments (name) values ('One')"));
        QVERIFY(db.SQLExecute("insert into Alignments (name) values ('Two')"));
        QVERIFY(db.SQLExecute("insert into Alignments (name) values (?)", {QString(30, 'z')}));
        // closed without a save: the journal stays, as after a crash
    }
    const QString journal = Database::journalFile(file);
    QByteArray bytes = fileBytes(journal);
    QVERIFY(!bytes.isEmpty());
    bytes.chop(cut);
    bytes += tail;
    {
        QFile f(journal);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    Database db;
    QVERIFY(db.Connect(file));
    QCOMPARE(db.recoverableCount(), kept);
    QVERIFY(db.RestoreRecoverable());
    QCOMPARE(db.SQLSelect("select count(*) from Alignments")->value(0), QString::number(1 + kept));
    // writes after the restore follow the last whole record
    QVERIFY(db.SQLExecute("insert into Alignments (name) values ('Three')"));
    db.Close();
    QVERIFY(db.Connect(file));
    QCOMPARE(db.recoverableCount(), kept + 1);
    db.DiscardRecoverable();
    QVERIFY(!QFileInfo::exists(journal));
    QCOMPARE(db.SQLSelect("select count(*) from Alignments")->value(0), QString("1"));
}

void TestDatabase::journalOfAnotherStateIsNotOffered()
{
    QTemporaryDir dir;
    const QString file = makeWorld(dir, "insert into Alignments values ('Neutral');");
    {
        Database db;
        QVERIFY(db.Connect(file));
        QVERIFY(db.SQLExecute("insert into Alignments (name) values ('Lost')"));
    }
    const QByteArray journal = fileBytes(Database::journalFile(file));
    {
        // the world is saved by someone else in between; then the old journal turns up
        Database db;
        QVERIFY(db.Connect(file));
        db.DiscardRecoverable();
        QVERIFY(db.SQLExecute("insert into Alignments (name) values ('Saved')"));
        QCOMPARE(db.Commit(), Database::CommitResult::Ok);
    }
    QFile f(Database::journalFile(file));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(journal);
    f.close();
    Database db;
    QVERIFY(db.Connect(file));
    QVERIFY(!db.hasRecoverableChanges());
    QVERIFY(!QFileInfo::exists(Database::journalFile(file)));
}

int main(int argc, char **argv)
{
    if (argc == 3 && QByteArray(argv[1]) == "--hold-world") {
        QCoreApplication app(argc, argv);
        return holdWorld(QString::fromLocal8Bit(argv[2]));
    }
    if (argc == 3 && QByteArray(argv[1]) == "--edit-and-wait") {
        QCoreApplication app(argc, argv);
        return editAndWait(QString::fromLocal8Bit(argv[2]));
    }
    if (argc == 3 && QByteArray(argv[1]) == "--child-session") {
        QCoreApplication app(argc, argv);
        return childSession(QString::fromLocal8Bit(argv[2]));
    }
    QCoreApplication app(argc, argv);
    TestDatabase test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_database.moc"
