/*
 * Builds the Deities editor on top of RecordEditor: a name field, an alignment pop-up, a
 * cleric-only check, four check-list pages, an ability minimum page, and the update, add, delete
 * and tags buttons. FillLists fills every list from its table. The same fillers are connected to
 * WorldChanges signals, so each list refills when another editor changes alignments, abilities,
 * races, classes or domains. Saving goes through Store, which UpdateDeity calls with the rename
 * flag and old name it receives.
 */
#include "ui/editors/winDeities.h"

#include "platform/Database.h"
#include "ui/GlobalsUi.h"
#include "ui/controls/ListboxKeypress.h"
#include "ui/editors/WorldChanges.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

winDeities::winDeities(QWidget *parent)
    : RecordEditor(QStringLiteral("Deities"), QStringLiteral("Deities"), QStringLiteral("deities"), parent)
{
    setObjectName(QStringLiteral("winDeities"));
    options.selectionAlwaysShows = true;
    options.rereadAfterStore = false;

    // The record list is created before the other controls, so it exists when the fields bound to
    // the record are made.
    lstDeities = makeRecordList("lstDeities");

    fldName = makeNameField("fldName");
    popAlignment = popup("alignment", "popAlignment", "Alignment");
    clericOnly = check("clericOnlyCreate", "clericOnly", "Only cleric gets special abilities");

    // One page per list, each titled with the list's caption.
    QTabWidget *tabs = makeTabs("TabPanel1");
    // In each page call, the fourth argument is the stored column the list is bound to.
    // "alignments" is lower case, while "Races", "Classes" and "Domains" are capitalised.
    lstAlignments = checkListPage(tabs, "pgAlignments", "Alignments", "alignments", "lstAlignments");
    lstRaces = checkListPage(tabs, "pgRaces", "Races", "Races", "lstRaces");
    lstClasses = checkListPage(tabs, "pgClasses", "Classes", "Classes", "lstClasses");
    lstDomains = checkListPage(tabs, "pgDomains", "Domains", "Domains", "lstDomains");
    // The ability page is built by abilityMinimumsPage and gets no col setting, unlike the four
    // lists below.
    lstAbilities = abilityMinimumsPage(tabs);
    for (ListboxKeypress *list : {lstAlignments, lstRaces, lstClasses, lstDomains})
        list->col = 1;

    makeButtons("butUpdate", "butAdd", "butDelete");
    butTags = makeTagsButton("butTags", true);

    // The lists follow the tables that other windows change; the deity on display keeps its checks.
    const WorldChanges &changes = WorldChanges::instance();
    // These slots are the same ones FillLists calls. A change elsewhere refills only the list for
    // that table.
    connect(&changes, &WorldChanges::alignmentsChanged, this, &winDeities::ShowAlignments);
    connect(&changes, &WorldChanges::abilitiesChanged, this, &winDeities::ShowAbilities);
    connect(&changes, &WorldChanges::racesChanged, this, &winDeities::ShowRaces);
    connect(&changes, &WorldChanges::classesChanged, this, &winDeities::showClasses);
    connect(&changes, &WorldChanges::domainsChanged, this, &winDeities::ShowDomains);
    resize(760, 520);
}

void winDeities::ShowDeities()
{
    // Deities are listed by name in ascending order.
    FillRecordList(QStringLiteral("select Name from Deities order by Name"));
}

// This fills every list except the deity list, which ShowList fills through ShowDeities.
void winDeities::FillLists()
{
    ShowAlignments();
    ShowRaces();
    showClasses();
    ShowDomains();
    ShowAbilities();
}

// The pop-up keeps the alignment it shows while that alignment is still there.
void winDeities::ShowAlignments()
{
    // One query feeds both the pop-up and the check list, so they always offer the same
    // alignments.
    const QString sql = QStringLiteral("select Name from Alignments order by Name");
    Globals::FillPopup(popAlignment, sql);
    fillCheckList(lstAlignments, sql);
}

void winDeities::ShowRaces()
{
    fillCheckList(lstRaces, QStringLiteral("select Name from Races order by Name"));
}

void winDeities::showClasses()
{
    fillCheckList(lstClasses, QStringLiteral("select Name from Classes order by Name"));
}

void winDeities::ShowDomains()
{
    fillCheckList(lstDomains, QStringLiteral("select Name from Domains order by Name"));
}

// The abilities by name (abilityMinimums follows this order); each keeps its minimum.
void winDeities::ShowAbilities()
{
    fillCheckList(lstAbilities, QStringLiteral("select Name from Abilities order by Name"));
}

void winDeities::UpdateDeity(bool rename, const QString &oldName)
{
    // UpdateRecord always passes true here, so the old name is treated as a possible rename.
    Store(rename, oldName);
}
