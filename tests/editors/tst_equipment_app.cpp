// The equipment editors inside the application, on the sample world VeDoriz: opened from the
// main window's toolbar and from the Editors menu, edited, and saved with the world.

#include "app/App.h"
#include "app/AppFixture.h"
#include "app/MenuBar.h"
#include "platform/Windows.h"
#include "store/GlobalsUi.h"
#include "ui/controls/ListBox.h"
#include "ui/editors/winArmor.h"
#include "ui/editors/winEquipment.h"
#include "ui/editors/winWeapons.h"
#include "ui/main/MainToolbar.h"
#include "ui/main/winMain.h"

#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using testsupport::ScriptedDialogs;

class EquipmentAppTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void openedFromToolbarAndMenu_data();
    void openedFromToolbarAndMenu();
};

void EquipmentAppTest::openedFromToolbarAndMenu_data()
{
    QTest::addColumn<QString>("route");   // "toolbar:CAPTION" or "menu:ITEM"
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("costField");

    QTest::newRow("toolbar Armor") << "toolbar:Armor" << "Armor" << "Armor" << "fldArmorCost";
    QTest::newRow("toolbar Weapons") << "toolbar:Weapons" << "Weapons" << "Weapons" << "fldCost";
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

    QFile sample(WENDREL_SOURCE_DIR "/data/worlds/VeDoriz.sql");
    QVERIFY(sample.open(QIODevice::ReadOnly));
    apptest::Installation inst;
    QVERIFY(inst.addWorld("VeDoriz", "BEGIN;\n" + QString::fromUtf8(sample.readAll()) + "\nCOMMIT;"));
    inst.writePrefs("VeDoriz");
    ScriptedDialogs dialogs;
    App::setCurrentUser("Tester");
    App app;
    app.Open();
    winMain *main = app.mainWindow();
    QVERIFY(main);
    main->show();
    main->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(main));

    if (route.startsWith("toolbar:")) {
        QAction *button = main->toolbar->button(route.mid(8));
        QVERIFY(button && button->isEnabled());
        button->trigger();
    } else {
        QVERIFY(MenuBar::instance()->dispatch(route.mid(5)));
    }
    auto *editor = qobject_cast<RecordEditor *>(platform::findWindowByTitle(title));
    QVERIFY(editor);
    QCOMPARE(editor->table(), table);
    const QString file = inst.database("VeDoriz");
    QCOMPARE(QString::number(editor->recordList()->ListCount()),
             testsupport::queryValue(file, "select count(*) from " + table));

    const QString name = editor->recordList()->List(1);
    editor->recordList()->setListIndex(1);
    editor->findChild<QLineEdit *>(costField)->setText("4321");
    QVERIFY(QTest::qWaitForWindowActive(editor));
    QVERIFY(MenuBar::instance()->dispatch("FileSave")); // File > Save goes to the frontmost editor
    QVERIFY(!CarbonDeclares::GetWindowModified(editor));
    const QString costSql = "select Cost from " + table + " where Name='" + Globals::AddSlashes(name) + "'";
    QVERIFY(testsupport::queryValue(file, costSql) != "4321"); // editors never commit

    editor->close();
    QCOMPARE(main->SaveWorld(), platform::Database::CommitResult::Ok);
    QCOMPARE(testsupport::queryValue(file, costSql), QString("4321"));
    QCOMPARE(testsupport::queryValue(file, "select ModifiedBy from " + table + " where Name='"
                                               + Globals::AddSlashes(name) + "'"),
             QString("Tester"));
    QVERIFY2(dialogs.shown.isEmpty(), qPrintable(dialogs.shown.join('\n')));
    main->close();
}

QTEST_MAIN(EquipmentAppTest)
#include "tst_equipment_app.moc"
