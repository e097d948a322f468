// File > Export Table as CSV... and File > Import CSV... in the record editors: every editor
// offers both and exports its own table; an import shows its preview and writes nothing until
// Import is clicked, which makes one change of the world that the editor's list follows; a
// file with refused rows cannot be imported from the preview, and a malformed one is refused
// with its message.

#include "EditorTest.h"
#include "store/CsvTransfer.h"
#include "store/WorldFixture.h"
#include "ui/editors/CsvImportDialog.h"
#include "ui/editors/winArmor.h"
#include "ui/editors/winClasses.h"
#include "ui/editors/winDeities.h"
#include "ui/editors/winDomains.h"
#include "ui/editors/winEquipment.h"
#include "ui/editors/winFeats.h"
#include "ui/editors/winLanguages.h"
#include "ui/editors/winRaces.h"
#include "ui/editors/winSkills.h"
#include "ui/editors/winSpells.h"
#include "ui/editors/winWeapons.h"

#include <QLabel>
#include <QListWidget>
#include <QSignalSpy>
#include <QTemporaryDir>

using editortest::World;
using testsupport::ScriptedDialogs;

using OpenEditor = std::function<RecordEditor *(World &)>;
// Q_DECLARE_METATYPE lets the std::function type be used as a QTest data column and read back with
// QFETCH.
Q_DECLARE_METATYPE(OpenEditor)

namespace {

// Returns the items' texts in list order, for comparison with the expected rows.
QStringList rows(QListWidget *list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // True only when the file opens and every byte is written. A short write counts as failure.
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace

class CsvMenuTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyEditorExportsItsTable_data();
    void everyEditorExportsItsTable();
    void importShowsPreviewFirst_data();
    void importShowsPreviewFirst();
    void malformedFileIsRefused();
    void unsavedEditsComeFirst();
};

void CsvMenuTest::everyEditorExportsItsTable_data()
{
    QTest::addColumn<OpenEditor>("open");
    QTest::addColumn<QString>("table");
    // Each row pairs a way of opening an editor with the table it should export. The equipment
    // editor's table is MiscEquipment.
    QTest::newRow("armor") << OpenEditor([](World &w) { return w.open<winArmor>(); }) << "Armor";
    QTest::newRow("weapons") << OpenEditor([](World &w) { return w.open<winWeapons>(); }) << "Weapons";
    QTest::newRow("equipment") << OpenEditor([](World &w) { return w.open<winEquipment>(); }) << "MiscEquipment";
    QTest::newRow("races") << OpenEditor([](World &w) { return w.open<winRaces>(); }) << "Races";
    QTest::newRow("classes") << OpenEditor([](World &w) { return w.open<winClasses>(); }) << "Classes";
    QTest::newRow("deities") << OpenEditor([](World &w) { return w.open<winDeities>(); }) << "Deities";
    QTest::newRow("domains") << OpenEditor([](World &w) { return w.open<winDomains>(); }) << "Domains";
    QTest::newRow("feats") << OpenEditor([](World &w) { return w.open<winFeats>(); }) << "Feats";
    QTest::newRow("skills") << OpenEditor([](World &w) { return w.open<winSkills>(); }) << "Skills";
    QTest::newRow("spells") << OpenEditor([](World &w) { return w.open<winSpells>(); }) << "Spells";
    QTest::newRow("languages") << OpenEditor([](World &w) { return w.open<winLanguages>(); }) << "Languages";
}

void CsvMenuTest::everyEditorExportsItsTable()
{
    QFETCH(OpenEditor, open);
    QFETCH(QString, table);
    World world(worldfixture::cleanWorld());
    ScriptedDialogs dialogs;
    RecordEditor *w = open(world);
    // The table name is compared without regard to case.
    QCOMPARE(w->table().toLower(), table.toLower());
    MenuState menus;
    // enableMenuItems records in menus which items the editor enables.
    w->enableMenuItems(menus);
    QVERIFY(menus.isEnabled("FileExportCsv"));
    QVERIFY(menus.isEnabled("FileImportCsv"));
    QTemporaryDir dir;
    const QString file = dir.filePath("out.csv");
    // The file dialog that the export opens answers with this path.
    dialogs.file(file);
    QVERIFY(w->menuAction("FileExportCsv"));
    QByteArray expected;
    QString error;
    // The expected bytes come from CsvTransfer::exportTable on the same database. The menu's
    // export must match them byte for byte.
    QVERIFY(CsvTransfer::exportTable(world.db(), table, &expected, &error));
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), expected);
    // The export shows no message and opens no dialog that the test did not script.
    QVERIFY(dialogs.messages.isEmpty());
    QVERIFY(dialogs.unexpected.isEmpty());
}

void CsvMenuTest::importShowsPreviewFirst_data()
{
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<QString>("button"); // clicked in the preview
    QTest::addColumn<QString>("summary");
    QTest::addColumn<QStringList>("added");
    QTest::addColumn<QStringList>("changed");
    QTest::addColumn<QStringList>("refused");
    QTest::addColumn<QString>("list"); // the editor's record list afterwards
    // Line endings are CRLF. "leather" in lower case matches the existing Leather, so its Cost of
    // 12 counts as a change and it is not a new record. Quilted is new.
    const QByteArray good = "Name,Category,Cost\r\nleather,Light,12\r\nQuilted,Light,5\r\n";
    QTest::newRow("confirmed") << good << "butCsvImport"
                               << "Importing in.csv into Armor: 1 new record, 1 changed, 0 unchanged, 0 refused rows."
                               << QStringList{"Quilted"} << QStringList{"Leather (Cost)"} << QStringList()
                               << "Leather,Quilted";
    QTest::newRow("cancelled") << good << "butCsvCancel"
                               << "Importing in.csv into Armor: 1 new record, 1 changed, 0 unchanged, 0 refused rows."
                               << QStringList{"Quilted"} << QStringList{"Leather (Cost)"} << QStringList() << "Leather";
    QTest::newRow("refused rows cannot be imported")
        << QByteArray("Name,Colour\nQuilted,red\nA|B,x\n") << "butCsvCancel"
        << "Importing in.csv into Armor: 1 new record, 0 changed, 0 unchanged, 2 refused rows."
        << QStringList{"Quilted"} << QStringList()
        << QStringList{"Line 1: unknown column \"Colour\": the table Armor has no such column.",
                       "Line 3: \"|\" in the name \"A|B\": it separates the names in lists."}
        << "Leather";
}

void CsvMenuTest::importShowsPreviewFirst()
{
    QFETCH(QByteArray, csv);
    QFETCH(QString, button);
    QFETCH(QString, summary);
    QFETCH(QStringList, added);
    QFETCH(QStringList, changed);
    QFETCH(QStringList, refused);
    QFETCH(QString, list);
    World world(worldfixture::cleanWorld());
    ScriptedDialogs dialogs;
    auto *w = world.open<winArmor>();
    // Leather is selected first so the test can check that it is shown again after the import.
    editortest::run(w, "select:Leather", dialogs, world);
    QTemporaryDir dir;
    const QString file = dir.filePath("in.csv");
    QVERIFY(writeFile(file, csv));
    // Counts the world's change notices. A confirmed import must send exactly one, however many
    // rows it writes.
    QSignalSpy notices(&world.model(), &store::World::changed);
    // Kept so the cancelled cases can show that Cost did not change.
    const QString costBefore = world.value("select Cost from Armor where Name='Leather'");
    bool shown = false;
    // The callback runs while the preview is modal. It checks the preview, then clicks the chosen
    // button to close it.
    dialogs.file(file).modal([&](QDialog *d) {
        auto *p = qobject_cast<CsvImportDialog *>(d);
        QVERIFY(p);
        shown = true;
        // Nothing is written while the preview is up.
        QCOMPARE(notices.count(), 0);
        QCOMPARE(p->lblCsvSummary->text(), summary);
        QCOMPARE(rows(p->lstCsvNew), added);
        QCOMPARE(rows(p->lstCsvChanged), changed);
        QCOMPARE(rows(p->lstCsvRefused), refused);
        // Import is enabled only when no row was refused.
        QCOMPARE(p->butCsvImport->isEnabled(), refused.isEmpty());
        (button == "butCsvImport" ? p->butCsvImport : p->butCsvCancel)->click();
    });
    QVERIFY(w->menuAction("FileImportCsv"));
    // Proves that the preview appeared, since the checks inside the callback run only if it did.
    QVERIFY(shown);
    // The expected list joins the record names with commas. After a cancel it still holds only
    // Leather.
    QCOMPARE(editortest::listRows(w->recordList()), list);
    if (button == "butCsvImport") {
        QCOMPARE(notices.count(), 1);
        QCOMPARE(world.value("select Cost from Armor where Name='Leather'"), "12");
        // The record shown before is shown again, as the import left it.
        QCOMPARE(w->recordList()->ListIndex(), 0);
        QCOMPARE(editortest::child<QLineEdit>(w, "fldArmorCost")->text(), "12");
    } else {
        QCOMPARE(notices.count(), 0);
        QCOMPARE(world.value("select Cost from Armor where Name='Leather'"), costBefore);
        // A cancelled import leaves nothing in the database that could be recovered.
        QVERIFY(!world.db().hasRecoverableChanges());
    }
    QVERIFY(dialogs.messages.isEmpty());
    QVERIFY(dialogs.unexpected.isEmpty());
}

void CsvMenuTest::malformedFileIsRefused()
{
    World world(worldfixture::cleanWorld());
    ScriptedDialogs dialogs;
    auto *w = world.open<winArmor>();
    QTemporaryDir dir;
    const QString file = dir.filePath("semi.csv");
    // The columns are separated by semicolons instead of commas.
    QVERIFY(writeFile(file, "Name;Cost\nQuilted;5\n"));
    QSignalSpy notices(&world.model(), &store::World::changed);
    dialogs.file(file);
    QVERIFY(w->menuAction("FileImportCsv"));
    // The message names the file and the table. The details name the line and how to save the
    // file.
    QCOMPARE(dialogs.messages, QStringList{"semi.csv cannot be imported into Armor."});
    QCOMPARE(dialogs.details, QStringList{"Line 1: the columns are separated by semicolons. Save the file as "
                                          "comma-separated values, with commas between the columns."});
    // The file is refused before any preview is shown.
    QVERIFY(dialogs.modalsShown.isEmpty());
    QCOMPARE(notices.count(), 0);
    // The record list is left as it was.
    QCOMPARE(editortest::listRows(w->recordList()), "Leather");
}

// An import refills the list and shows the record again: edits not yet stored are stored first.
void CsvMenuTest::unsavedEditsComeFirst()
{
    World world(worldfixture::cleanWorld());
    ScriptedDialogs dialogs;
    auto *w = world.open<winArmor>();
    // Cost is edited to 99 and not stored, which leaves the window modified.
    editortest::run(w, "select:Leather;set:fldArmorCost=99", dialogs, world);
    // The menu action is handled but refused with a message, before any file is asked for.
    QVERIFY(w->menuAction("FileImportCsv"));
    QCOMPARE(dialogs.messages,
             QStringList{
                 "The record shown has changes that are not saved. Update it before importing into the table."});
    QVERIFY(dialogs.unexpected.isEmpty());
    // The unsaved edit is left in the field, and the window stays marked as modified.
    QCOMPARE(editortest::child<QLineEdit>(w, "fldArmorCost")->text(), "99");
    QVERIFY(w->isWindowModified());
}

QTEST_MAIN(CsvMenuTest)
#include "tst_csvmenu.moc"
