// The Spells and Languages editors inside the application, on the sample world VeDoriz: opened
// from the main window's toolbar and from the Editors menu, a cantrip stored and saved with the
// world, the formula help opened from its icon, and a language's races stored.

#include "app/App.h"
#include "app/AppFixture.h"
#include "app/MenuBar.h"
#include "platform/Windows.h"
#include "tags/winFormulaHelp.h"
#include "ui/GlobalsUi.h"
#include "ui/controls/ListboxKeypress.h"
#include "ui/editors/winLanguages.h"
#include "ui/editors/winSpells.h"
#include "ui/main/MainToolbar.h"
#include "ui/main/winMain.h"

#include <QAction>
#include <QFile>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

#include "SampleWorldApp.h"

#include <memory>

using testsupport::ScriptedDialogs;

namespace {

// VeDoriz installed and open in the application, its main window in front, with scripted
// dialogs until the application has gone.
struct RunningApp : editortest::SampleApp
{
    RunningApp() { start(); }
    ~RunningApp() { app.reset(); }

    QString query(const QString &sql) { return testsupport::queryValue(database(), sql); }

    ScriptedDialogs dialogs;
};

int rowOf(ListBox *list, int column, const QString &name)
{
    for (int r = 0; r < list->ListCount(); ++r) {
        if (list->Cell(r, column) == name)
            return r;
    }
    return -1;
}

} // namespace

class SpellsAppTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void spells_data();
    void spells();
    void languages_data();
    void languages();
};

void SpellsAppTest::spells_data()
{
    QTest::addColumn<QString>("route");
    QTest::newRow("toolbar") << "toolbar:Spells";
    QTest::newRow("menu") << "menu:EditorsSpells";
}

// The editor lists the world's spells, shows a cantrip's level 0, stores a new cantrip level
// that reaches the world file when the main window saves, and opens the formula help.
void SpellsAppTest::spells()
{
    QFETCH(QString, route);
    RunningApp run;
    auto *w = qobject_cast<winSpells *>(run.open(route, "Spells"));
    QVERIFY(w);
    QCOMPARE(QString::number(w->lstSpells->ListCount()), run.query("select count(*) from Spells"));

    Globals::SetListbox(w->lstSpells, "Light");
    QCOMPARE(w->lstSpellTypes->Cell(rowOf(w->lstSpellTypes, 0, "Cleric"), 1), QString("0"));
    Globals::SetListbox(w->lstSpells, "Flame Burst");
    w->lstSpellTypes->item(rowOf(w->lstSpellTypes, 0, "Bard"), 1)->setText("0");
    QVERIFY(QTest::qWaitForWindowActive(w));
    QVERIFY(MenuBar::instance()->dispatch("FileSave"));
    QVERIFY(!CarbonDeclares::GetWindowModified(w));

    QTest::mouseClick(w->cvsHelp, Qt::LeftButton);
    auto *help = platform::WindowRegistry::find<winFormulaHelp>();
    QVERIFY(help);
    QVERIFY(QTest::qWaitForWindowExposed(help));
    QCOMPARE(platform::windowTitle(help), QString("Formula Help"));
    help->PushButton1->click();

    w->close();
    QCOMPARE(run.main->SaveWorld(), platform::Database::CommitResult::Ok);
    QCOMPARE(run.query("select Types from Spells where Name='Flame Burst'"), QString("Arcane:3|Bard:0|"));
    QVERIFY2(run.dialogs.shown.isEmpty(), qPrintable(run.dialogs.shown.join('\n')));
    run.main->close();
}

void SpellsAppTest::languages_data()
{
    QTest::addColumn<QString>("route");
    QTest::newRow("toolbar") << "toolbar:Languages";
    QTest::newRow("menu") << "menu:EditorsLanguages";
}

void SpellsAppTest::languages()
{
    QFETCH(QString, route);
    RunningApp run;
    auto *w = qobject_cast<winLanguages *>(run.open(route, "Languages"));
    QVERIFY(w);
    QCOMPARE(QString::number(w->lstLanguages->ListCount()), run.query("select count(*) from Languages"));
    QCOMPARE(QString::number(w->lstRaces->ListCount()), run.query("select count(*) from Races"));
    QCOMPARE(QString::number(w->lstClasses->ListCount()), run.query("select count(*) from Classes"));

    Globals::SetListbox(w->lstLanguages, "Orcish");
    const QString before = run.query("select Races from Languages where Name='Orcish'");
    QVERIFY(!before.contains("Elf|"));
    w->lstRaces->item(rowOf(w->lstRaces, 1, "Elf"), 0)->setCheckState(Qt::Checked);
    w->updateButton()->click();
    w->close();
    QCOMPARE(run.main->SaveWorld(), platform::Database::CommitResult::Ok);
    QVERIFY(run.query("select Races from Languages where Name='Orcish'").contains("Elf|"));
    QVERIFY2(run.dialogs.shown.isEmpty(), qPrintable(run.dialogs.shown.join('\n')));
    run.main->close();
}

QTEST_MAIN(SpellsAppTest)
#include "tst_spells_app.moc"
