// The equipment editors inside the application, on the sample world VeDoriz: opened from the
// main window's toolbar and from the Editors menu, edited, and saved with the world.

#include "SampleWorldApp.h"
#include "app/App.h"
#include "app/MenuBar.h"
#include "platform/Windows.h"
#include "tables/winTables.h"
#include "ui/GlobalsUi.h"
#include "ui/controls/ListBox.h"
#include "ui/editors/winArmor.h"
#include "ui/editors/winEquipment.h"
#include "ui/editors/winWeapons.h"
#include "ui/main/MainToolbar.h"
#include "ui/main/winMain.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

using testsupport::ScriptedDialogs;

// Qt Test class: each test slot below runs once for every row that its _data slot adds, and reads
// that row's columns through QFETCH.
class EquipmentAppTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void openedFromToolbarAndMenu_data();
    void openedFromToolbarAndMenu();
    void coinPopupsFollowSavedCoins_data();
    void coinPopupsFollowSavedCoins();
};

using editortest::SampleApp;

namespace {
// Joins the text of every item of a combo box with commas, in list order; an empty box gives an
// empty string. A coin pop-up holding cp, sp, gp and pp gives "cp,sp,gp,pp", which is the form the
// coin checks compare.
QString items(const QComboBox *box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out.join(',');
}
} // namespace

void EquipmentAppTest::openedFromToolbarAndMenu_data()
{
    // The route goes unchanged to SampleApp::open together with the expected title. Each of the
    // three editors is reached once through the toolbar and once through the menu, giving six
    // rows.
    QTest::addColumn<QString>("route");   // "toolbar:CAPTION" or "menu:ITEM"
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("table");
    // The object name of the QLineEdit that holds the cost: fldArmorCost in the Armor editor and
    // fldCost in the other two.
    QTest::addColumn<QString>("costField");

    QTest::newRow("toolbar Armor") << "toolbar:Armor" << "Armor" << "Armor" << "fldArmorCost";
    QTest::newRow("toolbar Weapons") << "toolbar:Weapons" << "Weapons" << "Weapons" << "fldCost";
    // The Misc. caption opens a window titled Equipment that edits the table MiscEquipment, so
    // caption, title and table all differ in this row.
    QTest::newRow("toolbar Misc.") << "toolbar:Misc." << "Equipment" << "MiscEquipment" << "fldCost";
    QTest::newRow("menu Armor") << "menu:EditorsArmor" << "Armor" << "Armor" << "fldArmorCost";
    QTest::newRow("menu Weapons") << "menu:EditorsWeapons" << "Weapons" << "Weapons" << "fldCost";
    QTest::newRow("menu Misc.") << "menu:EditorsMisc" << "Equipment" << "MiscEquipment" << "fldCost";
}

// The editor opens on the world's records; a changed cost reaches the world file when the main
// window saves, and not before.
void EquipmentAppTest::openedFromToolbarAndMenu()
{
    QFETCH(QString, route);
    QFETCH(QString, title);
    QFETCH(QString, table);
    QFETCH(QString, costField);

    // Records every dialog shown while it exists. The last check requires that none appeared, and
    // prints their texts when one did.
    ScriptedDialogs dialogs;
    SampleApp sample;
    sample.start();
    // start reports its own failures through QTest, so the test stops here rather than going on
    // with an application that did not start.
    if (QTest::currentTestFailed())
        return;
    winMain *main = sample.main;
    // qobject_cast gives null when the opened window is not a RecordEditor, and the next check
    // turns that into a failure.
    auto *editor = qobject_cast<RecordEditor *>(sample.open(route, title));
    QVERIFY(editor);
    QCOMPARE(editor->table(), table);
    const QString file = sample.database();
    // The list holds one row per record of the table. The count is turned into text because
    // queryValue returns the value as a string.
    QCOMPARE(QString::number(editor->recordList()->ListCount()),
             testsupport::queryValue(file, "select count(*) from " + table));

    // Row 1 is the second record, so the table needs at least two. Its name is kept so that the
    // same record can be found in the world file later.
    const QString name = editor->recordList()->List(1);
    editor->recordList()->setListIndex(1);
    editor->findChild<QLineEdit *>(costField)->setText("4321");
    // The save dispatched next acts on the frontmost window, so the test first waits until the
    // editor is the active window.
    QVERIFY(QTest::qWaitForWindowActive(editor));
    QVERIFY(MenuBar::instance()->dispatch("FileSave")); // File > Save goes to the frontmost editor
    QVERIFY(!CarbonDeclares::GetWindowModified(editor));
    // AddSlashes escapes the record's name for the single-quoted SQL literal, so a name holding a
    // quote still matches its row.
    const QString costSql = "select Cost from " + table + " where Name='" + Globals::AddSlashes(name) + "'";
    QVERIFY(testsupport::queryValue(file, costSql) != "4321"); // editors never commit

    // The cost reaches the file only when the editor is closed and the world is then saved, and
    // that save must return CommitResult::Ok.
    editor->close();
    QCOMPARE(main->SaveWorld(), platform::Database::CommitResult::Ok);
    QCOMPARE(testsupport::queryValue(file, costSql), QString("4321"));
    QCOMPARE(testsupport::queryValue(file, "select ModifiedBy from " + table + " where Name='"
                                               + Globals::AddSlashes(name) + "'"),
             QString("Tester"));
    QVERIFY2(dialogs.shown.isEmpty(), qPrintable(dialogs.shown.join('\n')));
    main->close();
}

void EquipmentAppTest::coinPopupsFollowSavedCoins_data()
{
    QTest::addColumn<QString>("editorRoute");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("coinPopup");
    QTest::addColumn<QString>("tablesRoute");

    // Each row pairs an editor with a route to the Tables window. Across the rows, both the
    // toolbar and the menu are used for each of the two windows.
    QTest::newRow("Armor, Tables from the toolbar")
        << "toolbar:Armor" << "Armor" << "popArmorCoinType" << "toolbar:Tables";
    QTest::newRow("Weapons, Tables from the menu") << "menu:EditorsWeapons" << "Weapons" << "popCoinType"
                                                   << "menu:EditorsTables";
    QTest::newRow("Misc., Tables from the menu") << "toolbar:Misc." << "Equipment" << "popCoinType"
                                                 << "menu:EditorsTables";
}

// Saving the grid "Coins" in the Tables window refreshes the coin pop-up of an open equipment
// editor at once: the renamed coin is listed, the record's own coin stays chosen and the
// editor is not marked modified. The change reaches the world file when the main window saves.
void EquipmentAppTest::coinPopupsFollowSavedCoins()
{
    QFETCH(QString, editorRoute);
    QFETCH(QString, title);
    QFETCH(QString, coinPopup);
    QFETCH(QString, tablesRoute);

    ScriptedDialogs dialogs;
    SampleApp sample;
    sample.start();
    if (QTest::currentTestFailed())
        return;
    auto *editor = qobject_cast<RecordEditor *>(sample.open(editorRoute, title));
    QVERIFY(editor);
    auto *coins = editor->findChild<QComboBox *>(coinPopup);
    QVERIFY(coins);
    // Before any change, the coin pop-up lists the four coins in this order.
    QCOMPARE(items(coins), QString("cp,sp,gp,pp"));
    int row = -1;
    // Selects one record after another until the pop-up shows gp. The loop stops at the first
    // match and leaves that record selected; row stays -1 when no record is paid in gp.
    for (int r = 0; r < editor->recordList()->ListCount() && row < 0; ++r) {
        editor->recordList()->setListIndex(r);
        if (coins->currentText() == "gp")
            row = r;
    }
    QVERIFY2(row >= 0, "no record paid in gp");
    // Choosing records fills the controls without marking the editor modified.
    QVERIFY(!CarbonDeclares::GetWindowModified(editor));

    auto *tables = qobject_cast<winTables *>(sample.open(tablesRoute, "Tables"));
    QVERIFY(tables);
    // Item 0 is a prompt, not a table, so a found Coins entry must have an index above 0; findText
    // gives -1 when the entry is missing.
    QCOMPARE(tables->popTables->itemText(0), QString("Choose One To Edit…"));
    const int coinsRow = tables->popTables->findText("Coins");
    QVERIFY(coinsRow > 0);
    tables->popTables->setCurrentIndex(coinsRow);
    // Choosing Coins loads that table into the grid; cp is read here to confirm this before a cell
    // is edited.
    QCOMPARE(tables->cellText(2, 1), QString("cp"));
    tables->cells->item(1, 0)->setText("copper");
    QCOMPARE(items(coins), QString("cp,sp,gp,pp")); // not before the table is saved
    // menuAction runs the Tables window's File > Save, and that store refreshes the open editor's
    // pop-up at once.
    QVERIFY(tables->menuAction("FileSave"));
    QCOMPARE(items(coins), QString("copper,sp,gp,pp"));
    // The refill keeps the record's own coin, gp, chosen even though the items changed, and
    // neither window is left marked modified.
    QCOMPARE(coins->currentText(), QString("gp"));
    QVERIFY(!CarbonDeclares::GetWindowModified(editor));
    QVERIFY(!CarbonDeclares::GetWindowModified(tables));

    tables->close();
    editor->close();
    QCOMPARE(sample.main->SaveWorld(), platform::Database::CommitResult::Ok);
    // Only the start of the stored data is compared; the rest of the value is not checked.
    QVERIFY(testsupport::queryValue(sample.database(), "select data from Tables where Name='Coins'")
                .startsWith("Coin|cp|sp|gp|pp|copper|1|"));
    QVERIFY2(dialogs.shown.isEmpty(), qPrintable(dialogs.shown.join('\n')));
    sample.main->close();
}

QTEST_MAIN(EquipmentAppTest)
#include "tst_equipment_app.moc"
