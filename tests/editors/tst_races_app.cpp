// The Races editor inside the application, on the sample world VeDoriz: opened from the main
// window's toolbar and from the Editors menu, its ability rows following the main window's
// abilities, and its Tags button opening the tags window.

#include "SampleWorldApp.h"
#include "app/App.h"
#include "app/MenuBar.h"
#include "platform/Windows.h"
#include "tags/winTags.h"
#include "ui/controls/FieldArray.h"
#include "ui/controls/FilterField.h"
#include "ui/controls/ListBox.h"
#include "ui/editors/winRaces.h"
#include "ui/main/MainToolbar.h"
#include "ui/main/winMain.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using testsupport::ScriptedDialogs;

class RacesAppTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void openedFromToolbarAndMenu_data();
    void openedFromToolbarAndMenu();
};

void RacesAppTest::openedFromToolbarAndMenu_data()
{
    QTest::addColumn<QString>("route"); // "toolbar:CAPTION" or "menu:ITEM"
    QTest::newRow("toolbar") << "toolbar:Races";
    QTest::newRow("menu") << "menu:EditorsRaces";
}

void RacesAppTest::openedFromToolbarAndMenu()
{
    QFETCH(QString, route);
    ScriptedDialogs dialogs;
    editortest::SampleApp sample;
    sample.start();
    if (QTest::currentTestFailed())
        return;
    winMain *main = sample.main;
    auto *races = qobject_cast<winRaces *>(sample.open(route, "Races"));
    QVERIFY(races);
    const QString file = sample.database();
    QCOMPARE(QString::number(races->lstRaces->ListCount()),
             testsupport::queryValue(file, "select count(*) from Races"));
    QCOMPARE(races->totalAbilities, main->lstAbilities->ListCount());
    for (int r = 0; r < main->lstAbilities->ListCount(); ++r)
        QCOMPARE(races->lblRaceAbility->text(r + 1), main->lstAbilities->List(r));

    // An ability added in the main window adds a row to the open editor.
    const int before = main->lstAbilities->ListCount();
    main->fldAbilName->setText("Luck");
    main->butAddAbil->click();
    QCOMPARE(races->totalAbilities, before + 1);
    QCOMPARE(races->lblRaceAbility->text(before + 1), QString("Luck"));
    QVERIFY(!races->raceMin->at(before + 1)->isHidden());

    // The Tags button hands the selected race to the tags window (seven sections, no Powers).
    races->lstRaces->setListIndex(0);
    const QString name = races->lstRaces->Text();
    QVERIFY(races->butRaceTags->isEnabled());
    QString shownName;
    int sections = 0;
    dialogs.modal([&](QDialog *d) {
        auto *tags = qobject_cast<winTags *>(d);
        QVERIFY(tags);
        shownName = tags->currentRecord->value("Name");
        sections = int(tags->fields.size());
        d->reject();
    });
    races->butRaceTags->click();
    QCOMPARE(shownName, name);
    QCOMPARE(sections, 7);
    QVERIFY2(dialogs.shown.isEmpty(), qPrintable(dialogs.shown.join('\n')));
    races->close();
    main->close();
}

QTEST_MAIN(RacesAppTest)
#include "tst_races_app.moc"
