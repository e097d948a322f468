// An empty world made from a copy of the template: every table emptied and saved, or, when the
// copy cannot be emptied, a failure with its reason (never a full copy taken for an empty world).

#include "store/WorldCreation.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QtTest>

class TestWorldCreation : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void emptyWorldFile_data();
    void emptyWorldFile();
};

void TestWorldCreation::emptyWorldFile_data()
{
    QTest::addColumn<QString>("sql");      // the copied template's extra rows and rules
    QTest::addColumn<bool>("database");    // false: the copy is not a world database
    QTest::addColumn<QString>("error");    // the start of the reason, "" for an emptied world
    QTest::addColumn<QString>("remaining"); // races and alignments in the file afterwards

    const QString rows = "INSERT INTO Races (Name) VALUES ('Elf'), ('Dwarf');\n"
                         "INSERT INTO Alignments (Name) VALUES ('Good');\n"
                         "INSERT INTO MiscData (key, value) VALUES ('version', '1');\n";
    QTest::newRow("emptied") << rows << true << "" << "0/0";
    QTest::newRow("refused by the world")
        << rows + "CREATE TRIGGER keep BEFORE DELETE ON Races BEGIN SELECT RAISE(ABORT, 'kept'); END;\n"
        << true << "the copied template could not be emptied (kept)" << "2/1";
    QTest::newRow("not a world") << QString() << false << "the copied template could not be opened to be emptied ("
                                 << "";
}

void TestWorldCreation::emptyWorldFile()
{
    QFETCH(QString, sql);
    QFETCH(bool, database);
    QFETCH(QString, error);
    testsupport::FixtureWorld world(sql);
    QVERIFY2(world.isValid(), qPrintable(world.error()));
    if (!database) {
        QFile file(world.file());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("not a database, but some text of a file the copy left");
    }
    QString reason;
    QCOMPARE(store::emptyWorldFile(world.file(), &reason), error.isEmpty());
    if (error.isEmpty())
        QCOMPARE(reason, QString());
    else
        QVERIFY2(reason.startsWith(error), qPrintable(reason));
    if (!database)
        return;
    // Read by another connection: an emptied world is saved empty; a refused one keeps every row.
    QTEST(testsupport::queryValue(world.file(), "select (select count(*) from Races) || '/' || "
                                                "(select count(*) from Alignments)"),
          "remaining");
    if (error.isEmpty())
        QCOMPARE(testsupport::queryValue(world.file(), "select count(*) from MiscData"), QString("0"));
}

QTEST_MAIN(TestWorldCreation)
#include "test_worldcreation.moc"
