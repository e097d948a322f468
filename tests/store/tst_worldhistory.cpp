// Undo and redo of the world's operations on a small fixture world.
//
// Each operation kind is done, undone and redone: after the undo every row of the file is as it
// was before (rowid, values and the types the engine stores), after the redo as the operation
// left it, and each of them is an operation of its own that the windows hear of and that the
// recovery journal holds whole. An undo on a world that cannot be written, or of a step whose
// rows were changed since by something outside the history, is refused, names the record, and
// writes nothing.
//
// Bad input: a step that changed 100,000 rows is undone and redone row for row; a program killed
// with SIGKILL in the middle of an undo leaves a recovery journal that gives back the world as it
// was before the undo or after it, never a part of it.

#include "WorldFile.h"
#include "store/World.h"

#include <QSignalSpy>
#include <QtTest>

#include <csignal>
#include <functional>

#include <poll.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using WorldOperation = std::function<store::Outcome(store::World &)>;
Q_DECLARE_METATYPE(WorldOperation)

namespace {

using namespace worldfile;
using store::ChangeSet;
using store::Outcome;
using store::World;

int inChild(const std::function<int()> &work)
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

// A row of every kind of value the engine keeps in a text column, at a rowid past a gap.
const char *const kTypedArmor = "INSERT INTO Armor (rowid, Name, Category, Cost, Weight, coinType) "
                                "VALUES (7, 'Chain', 'Heavy', x'00ff', NULL, '');";

// Classes 1 to count, each allowing the Elf and a race of its own and giving the Elf an age
// modifier, so that a rename or a removal of the Elf rewrites every one of them.
QString manyClasses(int count)
{
    return QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                          "INSERT INTO Classes (Name, races, ageModifier, classSkills) "
                          "SELECT 'Class ' || i, 'Dwarf|Elf|Race ' || i || '|', 'Elf=' || (i % 7) || '|', 'Climb|' "
                          "FROM n;")
        .arg(count);
}

qint64 fileSize(const QString &file)
{
    struct stat st;
    return ::stat(QFile::encodeName(file).constData(), &st) == 0 ? qint64(st.st_size) : -1;
}

bool writeDump(const QString &file, const Dump &d)
{
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    QDataStream out(&f);
    out << d;
    return f.flush();
}

// How the child of killedInTheMiddleOfAnUndo is stopped.
enum class Kill {
    AsUndoBegins,   // as soon as it says the undo begins
    AsJournalGrows, // as soon as the recovery journal grows past its size before the undo
    WhenUndone,     // once the undo is done
    JournalCutShort // the undo's journal writes fail past a file-size limit; killed once it is done
};

// The child: renames the Elf, carried into every class, without a save; writes the world as
// the rename left it to dumpFile; then says 'u' on tell and undoes the rename, says 'd' (done)
// or 'f' (refused) and waits to be killed.
int undoChild(const QString &file, const QString &dumpFile, int tell, Kill how)
{
    World world;
    if (!world.database().Connect(file))
        return 2;
    const Outcome renamed = world.updateRecord("Races", "Elf", {{"Name", "Sylph"}});
    if (!renamed)
        return 3;
    if (!writeDump(dumpFile, digests(world.database())))
        return 4;
    if (how == Kill::JournalCutShort) {
        // The journal may grow by a little: the undo's first writes fit, the others fail as
        // on a full disk (the signal the limit sends is ignored, so that the write fails).
        const qint64 size = fileSize(platform::Database::journalFile(file));
        const rlimit limit{rlim_t(size + 100000), rlim_t(size + 100000)};
        if (size < 0 || ::signal(SIGXFSZ, SIG_IGN) == SIG_ERR || ::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            return 5;
    }
    if (::write(tell, "u", 1) != 1)
        return 6;
    const Outcome undone = world.undoStep(renamed.changes);
    if (::write(tell, undone ? "d" : "f", 1) != 1)
        return 6;
    for (;;)
        ::pause();
}

} // namespace

Q_DECLARE_METATYPE(Kill)

class TestWorldHistory : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void undoAndRedoRestoreEveryRow_data();
    void undoAndRedoRestoreEveryRow();
    void refusedAfterAnOutsideChange_data();
    void refusedAfterAnOutsideChange();
    void refusedOnAReadOnlyWorld();
    void stepOfManyRows_data();
    void stepOfManyRows();
    void killedInTheMiddleOfAnUndo_data();
    void killedInTheMiddleOfAnUndo();
};

void TestWorldHistory::undoAndRedoRestoreEveryRow_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<WorldOperation>("operation");
    QTest::addColumn<QString>("label");

    QTest::newRow("update") << QString() << WorldOperation([](World &w) {
        return w.updateRecord("Armor", "Leather", {{"Category", "Medium"}, {"Cost", "5"}});
    }) << "Update Armor Leather";
    QTest::newRow("update of a row holding a blob and a null") << kTypedArmor << WorldOperation([](World &w) {
        return w.updateRecord("Armor", "Chain", {{"Cost", "40"}, {"Weight", ""}});
    }) << "Update Armor Chain";
    QTest::newRow("rename carried") << QString() << WorldOperation([](World &w) {
        return w.updateRecord("Races", "Elf", {{"Name", "Sylph"}, {"favoredClass", "Wizard"}});
    }) << "Rename Elf to Sylph";
    QTest::newRow("rename of an ability that moves it") << QString() << WorldOperation([](World &w) {
        return w.updateRecord("Abilities", "Dexterity", {{"Name", "Zeal"}});
    }) << "Rename Dexterity to Zeal";
    QTest::newRow("rename carried into its own table")
        << QString() << WorldOperation([](World &w) { return w.updateRecord("Feats", "Dodge", {{"Name", "Evade"}}); })
        << "Rename Dodge to Evade";
    QTest::newRow("add") << QString() << WorldOperation([](World &w) {
        return w.addRecord("Weapons", {{"Name", "Axe"}}, {{"damage", "1d8"}});
    }) << "Add Weapon Axe";
    QTest::newRow("duplicate") << QString() << WorldOperation([](World &w) {
        return w.duplicateRecord("Classes", "Fighter", {{"Name", "Knight"}});
    }) << "Duplicate Class Fighter";
    QTest::newRow("delete, leaving references") << QString() << WorldOperation([](World &w) {
        return w.deleteRecord("Races", "Elf", World::References::Leave);
    }) << "Delete Race Elf";
    QTest::newRow("delete of a row holding a blob and a null, past a gap")
        << kTypedArmor
        << WorldOperation([](World &w) { return w.deleteRecord("Armor", "Chain", World::References::Leave); })
        << "Delete Armor Chain";
    QTest::newRow("delete, removing references") << QString() << WorldOperation([](World &w) {
        return w.deleteRecord("Races", "Elf", World::References::Remove);
    }) << "Delete Elf and remove 4 references";
    QTest::newRow("delete, removing one reference") << QString() << WorldOperation([](World &w) {
        return w.deleteRecord("Feats", "Dodge", World::References::Remove);
    }) << "Delete Dodge and remove 1 reference";
    QTest::newRow("settings, a changed one and a new key") << QString() << WorldOperation([](World &w) {
        return w.storeSettings({{"version", "2"}, {"bonusSpells", "1"}}, "bonusSpells");
    }) << "Change Settings";
    QTest::newRow("reorder alignments") << QString() << WorldOperation([](World &w) {
        return w.reorderAlignments({"Neutral", "Good", "Evil"});
    }) << "Reorder Alignments";
    QTest::newRow("add ability") << QString() << WorldOperation([](World &w) {
        return w.addAbility("Wisdom", {{"Description", "Insight"}});
    }) << "Add Ability Wisdom";
    QTest::newRow("reorder abilities") << QString() << WorldOperation([](World &w) {
        return w.reorderAbilities({"Dexterity", "Strength"});
    }) << "Reorder Abilities";
    QTest::newRow("store a new table") << QString() << WorldOperation([](World &w) {
        return w.storeTable("Gems", 1, 2, "Gem|Value|");
    }) << "Save Table Gems";
    QTest::newRow("store an existing table")
        << QString() << WorldOperation([](World &w) { return w.storeTable("Coins", 3, 2, "Coin|Value|gp|1|sp|1/10|"); })
        << "Save Table Coins";
    QTest::newRow("store a tag script") << QString() << WorldOperation([](World &w) {
        return w.storeScript("Races", "Elf", "create", "<MISC NAME=\"Song\" VAR=song>");
    }) << "Update Tags of Race Elf";
    QTest::newRow("empty every table") << QString() << WorldOperation([](World &w) { return w.emptyTables(); })
                                       << "Empty World";
}

// Done, undone and redone; the undo and the redo are journaled whole, so that a world closed
// without a save and opened again gives back the state they left.
void TestWorldHistory::undoAndRedoRestoreEveryRow()
{
    QFETCH(QString, setup);
    QFETCH(WorldOperation, operation);
    QFETCH(QString, label);

    Fixture fixture(setup);
    QVERIFY2(fixture.isValid(), qPrintable(fixture.error()));
    Dump start, end;
    ChangeSet step;
    {
        World world;
        QVERIFY(world.database().Connect(fixture.file()));
        start = dump(world.database());
        const Outcome done = operation(world);
        QVERIFY2(done.done, qPrintable(done.message));
        QCOMPARE(done.changes.label, label);
        QVERIFY(!done.changes.replayed);
        step = done.changes;
        end = dump(world.database());
        QVERIFY(!changedRows(start, end).isEmpty());

        QSignalSpy notices(&world, &World::changed);
        const Outcome undone = world.undoStep(step);
        QVERIFY2(undone.done, qPrintable(undone.message + " / " + world.database().lastError()));
        QCOMPARE(undone.changes.label, "Undo " + label);
        QCOMPARE(differences(start, dump(world.database())), QStringList());
        QVERIFY(dump(world.database()) == start);
        // The windows hear of it as of any operation, with the rows and names it changed.
        QCOMPARE(notices.count(), 1);
        const auto told = notices.at(0).at(0).value<ChangeSet>();
        QVERIFY(told.replayed);
        QCOMPARE(told.rows.size(), step.rows.size());
        QCOMPARE(told.tables(), step.tables());
        QCOMPARE(told.namesCarried, step.namesCarried);

        const Outcome redone = world.redoStep(step);
        QVERIFY2(redone.done, qPrintable(redone.message + " / " + world.database().lastError()));
        QCOMPARE(redone.changes.label, "Redo " + label);
        QCOMPARE(differences(end, dump(world.database())), QStringList());
        QVERIFY(dump(world.database()) == end);
        QVERIFY(world.undoStep(step));
        world.database().Close(); // without a save
    }
    // Opened again, the journal gives back the operation, its undo, its redo and the last undo.
    World again;
    QVERIFY(again.database().Connect(fixture.file()));
    QVERIFY(again.database().hasRecoverableChanges());
    QVERIFY(again.restoreRecovered());
    QCOMPARE(differences(start, dump(again.database())), QStringList());
    QVERIFY(dump(again.database()) == start);
    // and the step still applies to the restored world
    QVERIFY(again.redoStep(step));
    QVERIFY(dump(again.database()) == end);
}

void TestWorldHistory::refusedAfterAnOutsideChange_data()
{
    QTest::addColumn<QString>("outside");    // SQL run after the step, not through the world
    QTest::addColumn<bool>("undo");          // undo the step (or, after an undo, redo it)
    QTest::addColumn<QString>("message");

    const QString rename = QStringLiteral("Rename Elf to Sylph could not be ");
    QTest::newRow("the renamed record changed") << "update Races set favoredClass='Wizard' where rowid=1" << true
                                                << rename + "undone: Race Sylph was changed since.";
    QTest::newRow("a record the rename was carried into changed")
        << "update Languages set Classes='' where Name='Elven'" << true
        << rename + "undone: Language Elven was changed since.";
    QTest::newRow("a record the rename was carried into is gone")
        << "delete from Deities where Name='Sun'" << true << rename + "undone: Deity Sun was changed since.";
    QTest::newRow("the value stored as another type") << "update Races set abilityMinimums=3 where rowid=1" << true
                                                      << rename + "undone: Race Sylph was changed since.";
    QTest::newRow("after the undo, the record changed") << "update Races set favoredClass='Wizard' where rowid=1"
                                                        << false << rename + "redone: Race Elf was changed since.";
}

void TestWorldHistory::refusedAfterAnOutsideChange()
{
    QFETCH(QString, outside);
    QFETCH(bool, undo);
    QFETCH(QString, message);

    Fixture fixture;
    QVERIFY2(fixture.isValid(), qPrintable(fixture.error()));
    World world;
    QVERIFY(world.database().Connect(fixture.file()));
    const Outcome done = world.updateRecord("Races", "Elf", {{"Name", "Sylph"}});
    QVERIFY(done);
    if (!undo)
        QVERIFY(world.undoStep(done.changes));
    QVERIFY(world.database().SQLExecute(outside));
    const Dump before = dump(world.database());
    const QByteArray journal = contents(fixture.journal());
    QSignalSpy notices(&world, &World::changed);

    const Outcome refused = undo ? world.undoStep(done.changes) : world.redoStep(done.changes);
    QVERIFY(!refused.done);
    QCOMPARE(refused.message, message);
    QVERIFY(refused.changes.rows.isEmpty());
    QVERIFY(dump(world.database()) == before);
    QCOMPARE(notices.count(), 0);
    QCOMPARE(contents(fixture.journal()), journal);
}

// The step was done and saved; the world file and folder were then made read-only, and the
// world opened again (by a user other than the owner, as root may write anything).
void TestWorldHistory::refusedOnAReadOnlyWorld()
{
    Fixture fixture;
    QVERIFY2(fixture.isValid(), qPrintable(fixture.error()));
    ChangeSet step;
    {
        World world;
        QVERIFY(world.database().Connect(fixture.file()));
        const Outcome done = world.deleteRecord("Races", "Elf", World::References::Remove);
        QVERIFY(done);
        step = done.changes;
        QCOMPARE(world.save(), platform::Database::CommitResult::Ok);
        world.database().Close();
    }
    // Every folder above the world can be entered by the other user.
    QVERIFY(::chmod(QFile::encodeName(QFileInfo(fixture.path("x")).absolutePath()).constData(), 0755) == 0);
    const QByteArray folder = QFile::encodeName(QFileInfo(fixture.file()).absolutePath());
    const QByteArray file = QFile::encodeName(fixture.file());
    QVERIFY(::chmod(file.constData(), 0444) == 0);
    QVERIFY(::chmod(folder.constData(), 0555) == 0);
    const QByteArray bytes = contents(fixture.file());
    const int code = inChild([&] {
        if (::geteuid() == 0) {
            const passwd *nobody = ::getpwnam("nobody");
            if (!nobody || ::setgid(nobody->pw_gid) != 0 || ::setuid(nobody->pw_uid) != 0)
                return 10;
        }
        World world;
        if (!world.database().Connect(fixture.file()) || !world.isReadOnly())
            return 11;
        const Dump before = dump(world.database());
        int notices = 0;
        QObject::connect(&world, &World::changed, [&notices] { ++notices; });
        const Outcome refused = world.undoStep(step);
        if (refused.done || refused.message != "Delete Elf and remove 4 references could not be undone.")
            return 12;
        if (!(dump(world.database()) == before) || notices != 0)
            return 13;
        return 0;
    });
    ::chmod(folder.constData(), 0755);
    ::chmod(file.constData(), 0644);
    QCOMPARE(code, 0);
    QCOMPARE(contents(fixture.file()), bytes);
    QVERIFY(!QFileInfo::exists(fixture.journal()));
}

void TestWorldHistory::stepOfManyRows_data()
{
    QTest::addColumn<WorldOperation>("operation");
    QTest::addColumn<QString>("label");

    QTest::newRow("a rename carried into 100,000 classes")
        << WorldOperation([](World &w) { return w.updateRecord("Races", "Elf", {{"Name", "Sylph"}}); })
        << "Rename Elf to Sylph";
    QTest::newRow("every row of a world of 100,000 classes deleted")
        << WorldOperation([](World &w) { return w.emptyTables(); }) << "Empty World";
}

// A step of more than 100,000 rows (a world built with SQL): undone, every row is as it was
// before, by rowid (rows rewritten, or deleted rows added back); redone, as the step left it.
void TestWorldHistory::stepOfManyRows()
{
    QFETCH(WorldOperation, operation);
    QFETCH(QString, label);

    Fixture fixture(manyClasses(100000));
    QVERIFY2(fixture.isValid(), qPrintable(fixture.error()));
    World world;
    QVERIFY(world.database().Connect(fixture.file()));
    const Dump start = digests(world.database());
    const Outcome done = operation(world);
    QVERIFY2(done.done, qPrintable(done.message));
    QCOMPARE(done.changes.label, label);
    QVERIFY(done.changes.rows.size() > 100000);
    const Dump end = digests(world.database());
    QCOMPARE(changedRows(start, end).size(), done.changes.rows.size());

    const Outcome undone = world.undoStep(done.changes);
    QVERIFY2(undone.done, qPrintable(undone.message + " / " + world.database().lastError()));
    QCOMPARE(undone.changes.rows.size(), done.changes.rows.size());
    QCOMPARE(changedRows(start, digests(world.database())), QStringList());
    const Outcome redone = world.redoStep(done.changes);
    QVERIFY2(redone.done, qPrintable(redone.message + " / " + world.database().lastError()));
    QCOMPARE(changedRows(end, digests(world.database())), QStringList());
}

void TestWorldHistory::killedInTheMiddleOfAnUndo_data()
{
    QTest::addColumn<Kill>("how");
    QTest::addColumn<bool>("undone"); // only the world after the undo may come back

    QTest::newRow("as the undo begins") << Kill::AsUndoBegins << false;
    QTest::newRow("as the undo's writes reach the recovery journal") << Kill::AsJournalGrows << false;
    QTest::newRow("once the undo is done") << Kill::WhenUndone << true;
    QTest::newRow("the undo's journal writes cut short by a file-size limit") << Kill::JournalCutShort << false;
}

// A child process renames the Elf, carried into 20,000 classes, and undoes the rename; it is
// killed with SIGKILL at some moment of the undo. Opened again as the program opens a world on
// start, with the recovery journal restored, the world is as the rename left it or as the undo
// left it, row for row, and nothing in between.
void TestWorldHistory::killedInTheMiddleOfAnUndo()
{
    QFETCH(Kill, how);
    QFETCH(bool, undone);

    Fixture fixture(manyClasses(20000));
    QVERIFY2(fixture.isValid(), qPrintable(fixture.error()));
    Dump start;
    {
        World world;
        QVERIFY(world.database().Connect(fixture.file()));
        start = digests(world.database());
        world.database().Close();
    }
    const QString dumpFile = fixture.path("renamed.dump");
    const QString journal = fixture.journal();
    int pipeEnds[2];
    QVERIFY(::pipe(pipeEnds) == 0);
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(pipeEnds[0]);
        ::_exit(undoChild(fixture.file(), dumpFile, pipeEnds[1], how));
    }
    ::close(pipeEnds[1]);
    char said = 0;
    const bool began = ::read(pipeEnds[0], &said, 1) == 1 && said == 'u';
    if (began && how == Kill::AsJournalGrows) {
        // Watched without a pause, so that the kill comes while the journal is being written.
        const qint64 before = fileSize(journal);
        pollfd done{pipeEnds[0], POLLIN, 0};
        while (fileSize(journal) <= before && ::poll(&done, 1, 0) == 0) {
        }
    } else if (began && (how == Kill::WhenUndone || how == Kill::JournalCutShort)) {
        if (::read(pipeEnds[0], &said, 1) != 1)
            said = 0;
    }
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::close(pipeEnds[0]);
    QVERIFY2(began, qPrintable(QStringLiteral("the child ended with %1").arg(WEXITSTATUS(status))));
    QVERIFY(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    if (how == Kill::WhenUndone || how == Kill::JournalCutShort)
        QCOMPARE(said, 'd');

    Dump renamed;
    QFile f(dumpFile);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QDataStream in(&f);
    in >> renamed;
    QCOMPARE(in.status(), QDataStream::Ok);
    // the classes, the race, and the fixture's class, deity and language
    QCOMPARE(changedRows(start, renamed).size(), 20000 + 4);

    World world;
    QVERIFY(world.database().Connect(fixture.file()));
    QVERIFY(world.database().hasRecoverableChanges());
    QVERIFY(world.restoreRecovered());
    const Dump restored = digests(world.database());
    const QStringList fromStart = changedRows(start, restored);
    const QStringList fromRenamed = changedRows(renamed, restored);
    QVERIFY2(fromStart.isEmpty() || (!undone && fromRenamed.isEmpty()),
             qPrintable(
                 QStringLiteral("%1 rows differ from the world the undo leaves, %2 from the world before the undo")
                     .arg(fromStart.size())
                     .arg(fromRenamed.size())));
}

QTEST_GUILESS_MAIN(TestWorldHistory)

#include "tst_worldhistory.moc"
