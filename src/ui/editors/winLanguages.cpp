#include "ui/editors/winLanguages.h"

#include "store/Globals.h"
#include "ui/controls/ListboxKeypress.h"

#include <QLineEdit>

winLanguages::winLanguages(QWidget *parent)
    : RecordEditor(QStringLiteral("Languages"), QStringLiteral("Languages"), QStringLiteral("languages"), parent)
{
    setObjectName(QStringLiteral("winLanguages"));

    lstLanguages = makeRecordList("lstLanguages");
    fldName = makeNameField("fldName");
    lstRaces = checkList("Races", "lstRaces", "Allowed Races");
    lstClasses = checkList("Classes", "lstClasses", "Allowed Classes");

    makeButtons("butUpdate", "butAdd", "butDelete");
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

namespace {
void fillChecks(ListBox *list, const QString &sql)
{
    list->DeleteAllRows();
    if (!Globals::db)
        return;
    for (auto rs = Globals::db->SQLSelect(sql); !rs->isEOF(); rs->MoveNext())
        list->AddRow(QStringList{QString(), rs->value(QStringLiteral("Name"))});
}
} // namespace

void winLanguages::ShowRaces()
{
    fillChecks(lstRaces, QStringLiteral("select * from Races order by Name"));
}

void winLanguages::ShowClasses()
{
    fillChecks(lstClasses, QStringLiteral("select * from Classes order by Name"));
}

void winLanguages::UpdateLanguage(bool rename, const QString &oldName)
{
    Store(rename, oldName);
}

void winLanguages::RecordStored()
{
}
