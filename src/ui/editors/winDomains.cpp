#include "ui/editors/winDomains.h"

#include "platform/Database.h"
#include "platform/Dialogs.h"
#include "store/DomainSpells.h"
#include "store/StoredForms.h"
#include "store/WorldReferences.h"
#include "ui/GlobalsUi.h"
#include "ui/controls/ListboxKeypress.h"
#include "ui/editors/WorldChanges.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

winDomains::winDomains(QWidget *parent)
    : RecordEditor(QStringLiteral("Domains"), QStringLiteral("Domains"), QStringLiteral("domains"), parent)
{
    setObjectName(QStringLiteral("winDomains"));
    options.selectionAlwaysShows = true;
    // The Spells editor's domain list follows the domains.

    popSpellTypes = makeListFilter("popSpellTypes", "Show", {DomainSpells::allSpellTypes()});
    lstDomains = makeRecordList("lstDomains");

    fldName = makeNameField("fldName");
    lstSpells = checkList("Spells", "lstSpells", "Spells");
    lstSpells->col = 1;

    makeButtons("butUpdate", "butAdd", "butDelete");
    butTags = makeTagsButton("butTags", true);

    connect(popSpellTypes, &QComboBox::currentIndexChanged, this, &winDomains::popSpellTypes_Change);
    const WorldChanges &changes = WorldChanges::instance();
    connect(&changes, &WorldChanges::spellsChanged, this, &winDomains::spellsChanged);
    // A spell type added or deleted in the Spells editor joins or leaves the filter at once.
    connect(&changes, &WorldChanges::spellTypesChanged, this, &winDomains::spellsChanged);
    connect(&changes, &WorldChanges::namesChanging, this, &winDomains::spellNamesChanging);
}

// A spell is being renamed or taken out of the domains: the spells the filter hides, which the
// next store writes from the stored list, follow as the stored domains do. A spell on show is a
// row, which keeps its own check through the rename.
void winDomains::spellNamesChanging(const QString &table, const QString &oldName, const QString &newName, bool removing)
{
    for (int r = 0; r < lstSpells->ListCount() && !removing; ++r) {
        if (lstSpells->Cell(r, 1).compare(oldName, Qt::CaseInsensitive) == 0)
            return;
    }
    for (const WorldReferences::Reference &ref : WorldReferences::referencesTo(table)) {
        if (ref.table.compare(this->table(), Qt::CaseInsensitive) != 0
            || ref.column.compare(QLatin1String("Spells"), Qt::CaseInsensitive) != 0)
            continue;
        m_shownSpells = removing ? WorldReferences::removed(ref, m_shownSpells, oldName)
                                 : WorldReferences::renamed(ref, m_shownSpells, oldName, newName);
    }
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
    const QString type = popSpellTypes->currentIndex() > 0 ? popSpellTypes->currentText() : QString();
    QVariantList params;
    const QString sql = DomainSpells::spellListSelect(type, params);
    fillCheckList(lstSpells, sql, {}, params);
}

// The Spells editor changed the spells or their types. The rows that remain keep their checks;
// a row the list did not have (a new spell, or every spell when the filter's type is gone) is
// checked from the domain on display, so that a store keeps it.
void winDomains::spellsChanged()
{
    QStringList before;
    for (int r = 0; r < lstSpells->ListCount(); ++r)
        before << lstSpells->Cell(r, 1);
    ShowSpellTypes();
    ShowSpells();
    for (int r = 0; r < lstSpells->ListCount(); ++r) {
        const QString name = lstSpells->Cell(r, 1);
        if (!before.contains(name, Qt::CaseInsensitive))
            lstSpells->setCellCheck(r, 0, StoredForms::barContains(m_shownSpells, name));
    }
}

void winDomains::ShowSpellTypes()
{
    Globals::FillPopup(popSpellTypes, QStringLiteral("select * from SpellTypes order by Name"),
                       {DomainSpells::allSpellTypes()}, 0);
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
void winDomains::StoreFields(store::Values &values)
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
    values.append({QStringLiteral("Spells"), DomainSpells::storedSpells(all, rows, checked, m_shownSpells)});
}

void winDomains::UpdateDomain(bool rename, const QString &oldName)
{
    Store(rename, oldName);
}
