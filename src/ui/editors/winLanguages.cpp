/*
 * Builds the Languages editor on RecordEditor: a record list, a name field and two check lists of
 * races and classes, with the Update, Add and Delete buttons. The check lists are filled from the
 * Races and Classes tables, and they are refilled whenever WorldChanges announces a change to
 * either table. Storing goes through the base class's Store.
 */
#include "ui/editors/winLanguages.h"

#include "ui/controls/ListboxKeypress.h"

#include <QLineEdit>

winLanguages::winLanguages(QWidget *parent)
    : RecordEditor(QStringLiteral("Languages"), QStringLiteral("Languages"), QStringLiteral("languages"), parent)
{
    setObjectName(QStringLiteral("winLanguages"));
    // The Races editor lists the languages in its automatic-language combo box.

    lstLanguages = makeRecordList("lstLanguages");
    fldName = makeNameField("fldName");
    lstRaces = checkList("Races", "lstRaces", "Allowed Races");
    lstClasses = checkList("Classes", "lstClasses", "Allowed Classes");

    makeButtons("butUpdate", "butAdd", "butDelete");

    // The singleton's signals keep both check lists current while this window stays open.
    auto &changes = WorldChanges::instance();
    connect(&changes, &WorldChanges::racesChanged, this, &winLanguages::ShowRaces);
    connect(&changes, &WorldChanges::classesChanged, this, &winLanguages::ShowClasses);
}

void winLanguages::ShowLanguages()
{
    FillRecordList(QStringLiteral("select * from languages order by Name"));
}

void winLanguages::FillLists()
{
    ShowRaces();
    ShowClasses();
}

void winLanguages::ShowRaces()
{
    fillCheckList(lstRaces, QStringLiteral("select * from Races order by Name"));
}

void winLanguages::ShowClasses()
{
    fillCheckList(lstClasses, QStringLiteral("select * from Classes order by Name"));
}

void winLanguages::UpdateLanguage(bool rename, const QString &oldName)
{
    Store(rename, oldName);
}
