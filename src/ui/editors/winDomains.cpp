#include "ui/editors/winDomains.h"

#include "platform/Database.h"
#include "platform/Dialogs.h"
#include "store/DomainSpells.h"
#include "store/GlobalsUi.h"
#include "ui/controls/ListboxKeypress.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

winDomains::winDomains(QWidget *parent)
    : RecordEditor(QStringLiteral("Domains"), QStringLiteral("Domains"), QStringLiteral("domains"), parent)
{
    setObjectName(QStringLiteral("winDomains"));
    options.selectionAlwaysShows = true;

    popSpellTypes = makeListFilter("popSpellTypes", "Show", {DomainSpells::allSpellTypes()});
    lstDomains = makeRecordList("lstDomains");

    fldName = makeNameField("fldName");
    lstSpells = checkList("Spells", "lstSpells", "Spells");
    lstSpells->col = 1;

    makeButtons("butUpdate", "butAdd", "butDelete");
    butTags = makeButton("butTags", "Tags");
    lstDomains->bindButton(butTags);

    connect(popSpellTypes, &QComboBox::currentIndexChanged, this, &winDomains::popSpellTypes_Change);
}

void winDomains::ShowDomains()
{
    FillRecordList(QStringLiteral("select Name from Domains order by Name"));
}

void winDomains::FillLists()
{
    ShowSpells();
    ShowSpellTypes();
}

void winDomains::ShowSpells()
{
    lstSpells->DeleteAllRows();
    if (!Globals::db)
        return;
    const QString type = popSpellTypes->currentIndex() > 0 ? popSpellTypes->currentText() : QString();
    QVariantList params;
    const QString sql = DomainSpells::spellListSelect(type, params);
    for (auto rs = Globals::db->SQLSelect(sql, params); !rs->isEOF(); rs->MoveNext())
        lstSpells->AddRow({QString(), rs->value(0)});
}

void winDomains::ShowSpellTypes()
{
    const QString current = popSpellTypes->currentText();
    const QSignalBlocker quiet(popSpellTypes);
    popSpellTypes->clear();
    popSpellTypes->addItem(DomainSpells::allSpellTypes());
    if (Globals::db) {
        for (auto rs = Globals::db->SQLSelect(QStringLiteral("select * from SpellTypes order by Name")); !rs->isEOF();
             rs->MoveNext())
            popSpellTypes->addItem(rs->value(QStringLiteral("Name")));
    }
    popSpellTypes->setCurrentIndex(qMax(0, popSpellTypes->findText(current)));
}

void winDomains::popSpellTypes_Change()
{
    ShowSpells();
    ShowItem();
}

void winDomains::ItemShown(platform::RecordSet &record)
{
    m_shownSpells = record.value(QStringLiteral("Spells"));
    QStringList shown;
    for (int r = 0; r < lstSpells->ListCount(); ++r)
        shown << lstSpells->Cell(r, 1);
    const QString warning = DomainSpells::hiddenSpellsWarning(DomainSpells::hiddenSpells(m_shownSpells, shown));
    if (!warning.isEmpty())
        platform::MsgBox(warning);
}

// The spells the filter hides are not rows of the list; they keep the place the stored list
// gave them, so that a store writes the same list whatever the filter shows.
void winDomains::StoreFields(platform::RecordSet &record)
{
    QStringList all;
    for (auto rs = Globals::db->SQLSelect(QStringLiteral("select Name from spells order by Name")); !rs->isEOF();
         rs->MoveNext())
        all << rs->value(0);
    QStringList rows;
    QStringList checked;
    for (int r = 0; r < lstSpells->ListCount(); ++r) {
        rows << lstSpells->Cell(r, 1);
        if (lstSpells->CellCheck(r, 0))
            checked << rows.constLast();
    }
    record.Field(QStringLiteral("Spells")).setStringValue(DomainSpells::storedSpells(all, rows, checked, m_shownSpells));
}

void winDomains::UpdateDomain(bool rename, const QString &oldName)
{
    Store(rename, oldName);
}

void winDomains::RecordStored()
{
    RefreshWindow(QStringLiteral("Spells"), "ShowDomains");
}
