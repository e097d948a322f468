// The Classes editor inside the application, on the sample world VeDoriz: opened from the main
// window's toolbar and from the Editors menu, its Tags button, and an edit saved with the world.

#include "SampleWorldApp.h"
#include "platform/Windows.h"
#include "tags/winTags.h"
#include "ui/GlobalsUi.h"
#include "ui/controls/FieldArray.h"
#include "ui/controls/ListBox.h"
#include "ui/editors/winClasses.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

using testsupport::ScriptedDialogs;

class ClassesAppTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void openedFromToolbarAndMenu_data();
    void openedFromToolbarAndMenu();
};

void ClassesAppTest::openedFromToolbarAndMenu_data()
{
    QTest::addColumn<QString>("route"); // "toolbar:CAPTION" or "menu:ITEM"
    QTest::newRow("toolbar") << "toolbar:Classes";
    QTest::newRow("menu") << "menu:EditorsClasses";
}

// The editor opens on the world's classes and abilities; Tags opens the tags window on the
// selected class (without the "Powers" section); an edited level row reaches the world file when
// the main window saves, and not before.
void ClassesAppTest::openedFromToolbarAndMenu()
{
    QFETCH(QString, route);

    ScriptedDialogs dialogs;
    editortest::SampleApp sample;
    sample.start();
    if (QTest::currentTestFailed())
        return;
    winMain *main = sample.main;
    auto *editor = qobject_cast<winClasses *>(sample.open(route, "Classes"));
    QVERIFY(editor);
    const QString file = sample.database();
    QCOMPARE(QString::number(editor->lstClasses->ListCount()),
             testsupport::queryValue(file, "select count(*) from Classes"));
    // One ability row per row of the main window's ability list, in its order.
    QCOMPARE(editor->controlArray("lblClassAbility")->text(1), main->lstAbilities->List(0));
    QCOMPARE(editor->controlArray("classMin")->count(), main->lstAbilities->ListCount() + 1);

    Globals::SetListbox(editor->lstClasses, "Fighter");
    QStringList sections;
    dialogs.modal([&sections](QDialog *d) {
        auto *tags = qobject_cast<winTags *>(d);
        QVERIFY(tags);
        for (int i = 0; i < tags->lstSections->count(); ++i)
            sections << tags->lstSections->itemText(i);
        d->reject();
    });
    editor->butClassTags->click();
    QCOMPARE(sections.size(), 7);
    QVERIFY(!sections.contains("Powers"));
    QVERIFY(dialogs.allUsed());

    editor->findChild<QLineEdit *>("fldBaseAttack_19")->setText("+21");
    QVERIFY(QTest::qWaitForWindowActive(editor));
    QVERIFY(MenuBar::instance()->dispatch("FileSave")); // File > Save goes to the frontmost editor
    QVERIFY(!CarbonDeclares::GetWindowModified(editor));
    const QString sql = "select baseAttackBonus from Classes where Name='Fighter'";
    QVERIFY(!testsupport::queryValue(file, sql).endsWith("+21,")); // editors never commit

    editor->close();
    QCOMPARE(main->SaveWorld(), platform::Database::CommitResult::Ok);
    QVERIFY(testsupport::queryValue(file, sql).endsWith(",+21,"));
    QCOMPARE(testsupport::queryValue(file, "select ModifiedBy from Classes where Name='Fighter'"), QString("Tester"));
    QVERIFY2(dialogs.shown.isEmpty(), qPrintable(dialogs.shown.join('\n')));
    main->close();
}

QTEST_MAIN(ClassesAppTest)
#include "tst_classes_app.moc"
