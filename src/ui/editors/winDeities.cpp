#include "ui/editors/winDeities.h"

#include "platform/Database.h"
#include "store/GlobalsUi.h"
#include "ui/controls/ListboxKeypress.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

winDeities::winDeities(QWidget *parent)
    : RecordEditor(QStringLiteral("Deities"), QStringLiteral("Deities"), QStringLiteral("deities"), parent)
{
    setObjectName(QStringLiteral("winDeities"));
    options.selectionAlwaysShows = true;
    options.rereadAfterStore = false;

    lstDeities = makeRecordList("lstDeities");

    fldName = makeNameField("fldName");
    popAlignment = popup("alignment", "popAlignment", "Alignment");
    clericOnly = check("clericOnlyCreate", "clericOnly", "Only cleric gets special abilities");
    lstAlignments = checkList("alignments", "lstAlignments", "Alignments");
    lstRaces = checkList("Races", "lstRaces", "Races");
    lstClasses = checkList("Classes", "lstClasses", "Classes");
    lstDomains = checkList("Domains", "lstDomains", "Domains");
    for (ListboxKeypress *list : {lstAlignments, lstRaces, lstClasses, lstDomains})
        list->col = 1;
    lstAbilities = commaList("abilityMinimums", "lstAbilities", "Ability Minimums");

    makeButtons("butUpdate", "butAdd", "butDelete");
    butTags = makeButton("butTags", "Tags");
    lstDeities->bindButton(butTags);
}

void winDeities::ShowDeities()
{
    FillRecordList(QStringLiteral("select Name from Deities order by Name"));
}

void winDeities::FillLists()
{
    ShowAlignments();
    ShowRaces();
    showClasses();
    ShowDomains();
    ShowAbilities();
}

namespace {
QStringList names(const QString &sql)
{
    QStringList out;
    if (!Globals::db)
        return out;
    for (auto rs = Globals::db->SQLSelect(sql); !rs->isEOF(); rs->MoveNext())
        out << rs->value(0);
    return out;
}

void refill(ListBox *list, const QString &sql, int nameColumn)
{
    list->DeleteAllRows();
    for (const QString &name : names(sql)) {
        QStringList cells(nameColumn + 1);
        cells[nameColumn] = name;
        list->AddRow(cells);
    }
}
} // namespace

void winDeities::ShowAlignments()
{
    const QString sql = QStringLiteral("select Name from Alignments order by Name");
    const QString current = popAlignment->currentText();
    {
        const QSignalBlocker quiet(popAlignment);
        popAlignment->clear();
        popAlignment->addItems(names(sql));
        popAlignment->setCurrentIndex(popAlignment->findText(current));
    }
    refill(lstAlignments, sql, 1);
}

void winDeities::ShowRaces()
{
    refill(lstRaces, QStringLiteral("select Name from Races order by Name"), 1);
}

void winDeities::showClasses()
{
    refill(lstClasses, QStringLiteral("select Name from Classes order by Name"), 1);
}

void winDeities::ShowDomains()
{
    refill(lstDomains, QStringLiteral("select Name from Domains order by Name"), 1);
}

void winDeities::ShowAbilities()
{
    refill(lstAbilities, QStringLiteral("select Name from Abilities order by Name"), 0);
}

void winDeities::UpdateDeity(bool rename, const QString &oldName)
{
    Store(rename, oldName);
}
