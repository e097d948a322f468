// The Deities, Domains, Feats and Skills editors inside the application, on the sample world
// VeDoriz: opened from the main window's toolbar and from the Editors menu, edited and saved
// with the world, and the Tags button of Deities and Domains opening the scripts with "Powers".

#include "app/App.h"
#include "app/AppFixture.h"
#include "app/MenuBar.h"
#include "platform/Windows.h"
#include "tags/tagEditor.h"
#include "tags/winTags.h"
#include "ui/GlobalsUi.h"
#include "ui/controls/ListBox.h"
#include "ui/editors/RecordEditor.h"
#include "ui/main/MainToolbar.h"
#include "ui/main/winMain.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "SampleWorldApp.h"

using testsupport::ScriptedDialogs;

namespace {
// The application on a copy of VeDoriz, its main window shown and active.
struct RunningApp : editortest::SampleApp
{
    RunningApp() { start(); }
    ~RunningApp()
    {
        if (main)
            main->close();
    }

    // Opens the editor through "toolbar:CAPTION" or "menu:ITEM".
    RecordEditor *open(const QString &route, const QString &title)
    {
        return qobject_cast<RecordEditor *>(SampleApp::open(route, title));
    }

    QString file() const { return database(); }
};
} // namespace

class DeitiesFeatsAppTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void openedFromToolbarAndMenu_data();
    void openedFromToolbarAndMenu();
    void tagsWithPowers_data();
    void tagsWithPowers();
};

void DeitiesFeatsAppTest::openedFromToolbarAndMenu_data()
{
    QTest::addColumn<QString>("route");
    QTest::addColumn<QString>("title");

    for (const char *title : {"Deities", "Domains", "Feats", "Skills"}) {
        QTest::addRow("toolbar %s", title) << QString("toolbar:") + title << QString(title);
        QTest::addRow("menu %s", title) << QString("menu:Editors") + title << QString(title);
    }
}

// The editor lists the world's records; a rename reaches the world file when the main window
// saves, and not before.
void DeitiesFeatsAppTest::openedFromToolbarAndMenu()
{
    QFETCH(QString, route);
    QFETCH(QString, title);
    ScriptedDialogs dialogs;
    RunningApp run;
    RecordEditor *editor = run.open(route, title);
    QVERIFY(editor);
    QCOMPARE(editor->table(), title);
    QCOMPARE(QString::number(editor->recordList()->ListCount()),
             testsupport::queryValue(run.file(), "select count(*) from " + title));

    // Domains warns about spells of the world's domains only when they are missing; VeDoriz has none.
    editor->recordList()->setListIndex(1);
    const QString name = editor->recordList()->Text();
    editor->nameField()->setText(name + " Renamed");
    QVERIFY(QTest::qWaitForWindowActive(editor));
    QVERIFY(MenuBar::instance()->dispatch("FileSave"));
    QVERIFY(!CarbonDeclares::GetWindowModified(editor));
    const QString countSql = "select count(*) from " + title + " where Name='" + Globals::AddSlashes(name)
                             + " Renamed'";
    QCOMPARE(testsupport::queryValue(run.file(), countSql), QString("0")); // editors never commit

    editor->close();
    QCOMPARE(run.main->SaveWorld(), platform::Database::CommitResult::Ok);
    QCOMPARE(testsupport::queryValue(run.file(), countSql), QString("1"));
    QVERIFY2(dialogs.shown.isEmpty(), qPrintable(dialogs.shown.join('\n')));
}

// Tags opens the scripts of the selected record with the eighth section "Powers"; a script saved
// there is stored in the record's Powers column.
void DeitiesFeatsAppTest::tagsWithPowers_data()
{
    QTest::addColumn<QString>("title");
    QTest::addRow("Deities") << "Deities";
    QTest::addRow("Domains") << "Domains";
}

void DeitiesFeatsAppTest::tagsWithPowers()
{
    QFETCH(QString, title);
    ScriptedDialogs dialogs;
    RunningApp run;
    RecordEditor *editor = run.open("menu:Editors" + title, title);
    QVERIFY(editor);
    auto *tags = editor->findChild<QPushButton *>("butTags");
    QVERIFY(tags);
    QVERIFY(!tags->isEnabled()); // enabled exactly while a record is selected
    editor->recordList()->setListIndex(0);
    QVERIFY(tags->isEnabled());
    const QString name = editor->recordList()->Text();

    QStringList sections;
    QString windowTitle;
    dialogs.modal([&](QDialog *d) {
        auto *w = qobject_cast<winTags *>(d);
        QVERIFY(w);
        windowTitle = w->windowTitle();
        for (int i = 0; i < w->lstSections->count(); ++i)
            sections << w->lstSections->itemText(i);
        w->lstSections->setCurrentIndex(7);
        w->fldTags->setPlainText("<power>");
        QVERIFY(w->SaveCurrentItem());
        w->done(0);
    });
    tags->click();
    QVERIFY2(dialogs.unexpected.isEmpty(), qPrintable(dialogs.unexpected.join('\n')));
    QCOMPARE(sections.size(), 8);
    QCOMPARE(sections.constLast(), QString("Powers"));
    QCOMPARE(windowTitle, "Tags for " + name + "[*]");
    QCOMPARE(Globals::db->SQLSelect("select Powers from " + title + " where Name=?", {name})->value(0),
             QString("<power>"));
}

QTEST_MAIN(DeitiesFeatsAppTest)
#include "tst_deities_feats_app.moc"
