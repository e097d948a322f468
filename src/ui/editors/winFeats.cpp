#include "ui/editors/winFeats.h"

#include "platform/Database.h"
#include "store/FeatBenefits.h"
#include "ui/GlobalsUi.h"
#include "ui/controls/ListboxKeypress.h"
#include "ui/editors/WorldChanges.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

namespace {
// "0" to "20", or the prefix and then "1" to "20".
QStringList numbers(const QString &first)
{
    QStringList items{first};
    for (int i = 1; i <= 20; ++i)
        items << QString::number(i);
    return items;
}
} // namespace

winFeats::winFeats(QWidget *parent)
    : RecordEditor(QStringLiteral("Feats"), QStringLiteral("Feats"), QStringLiteral("feats"), parent)
{
    setObjectName(QStringLiteral("winFeats"));

    lstFeats = makeRecordList("lstFeats");

    fldName = makeNameField("fldName");
    popType = popup("type", "popType", "Feat Type", {"Combat", "Item Creation", "Metamagic", "Non-Combat"});
    popSelection = popup("selectionType", "popSelection", "Selection Type",
                         {"None", "Weapon, Any", "Weapon, Normal", "Weapon, Martial", "Weapon, Exotic", "Spell",
                          "Skill"});
    popLevel = popup("level", "popLevel", "Minimum Level", numbers("0"));
    popAttackBonus = popup("attackBonus", "popAttackBonus", "Attack Bonus", numbers("N/A"));
    chkProficient = check("proficientWithWeapon", "chkProficient", "Must Be Proficient w/Weapon");

    // The three benefits share one column, in their own format.
    auto *benefits = new QGroupBox(QStringLiteral("Benefits"), this);
    auto *grid = new QGridLayout(benefits);
    const char *captions[3] = {"Hit Bonus", "Damage Bonus", "Hit Points Bonus"};
    QComboBox **pops[3] = {&popHitBonus, &popDamageBonus, &popHitPointsBonus};
    const char *names[3] = {"popHitBonus", "popDamageBonus", "popHitPointsBonus"};
    for (int i = 0; i < 3; ++i) {
        lblBenefits[i] = new QLabel(QString::fromLatin1(captions[i]), benefits);
        lblBenefits[i]->setObjectName(QStringLiteral("lblBenefits_%1").arg(i));
        auto *box = new QComboBox(benefits);
        box->setObjectName(QString::fromLatin1(names[i]));
        box->addItems(numbers("0"));
        *pops[i] = box;
        grid->addWidget(lblBenefits[i], 0, i);
        grid->addWidget(box, 1, i);
        track(box);
    }
    form()->addRow(benefits);
    bind(
        QStringLiteral("benefits"), [this](const QString &v) { showBenefits(v); }, [this] { return storedBenefits(); });

    // One page per list, each titled with the list's caption.
    QTabWidget *tabs = makeTabs("TabPanel1");
    lstAbilities = abilityMinimumsPage(tabs);
    lstClasses = checkListPage(tabs, "pgClasses", "Classes", "classes", "lstClasses");
    lstRequiredFeats = checkListPage(tabs, "pgFeats", "Required Feats", "prerequisites", "lstRequiredFeats");
    lstSkills = checkListPage(tabs, "pgSkills", "Required Skills", "skills", "lstSkills");

    makeButtons("butUpdate", "butAdd", "butDelete");

    // The lists follow the tables that other windows change; the feat on display keeps its
    // checks and minimums.
    const WorldChanges &changes = WorldChanges::instance();
    connect(&changes, &WorldChanges::abilitiesChanged, this, &winFeats::ShowAbilities);
    connect(&changes, &WorldChanges::classesChanged, this, &winFeats::ShowClasses);
    connect(&changes, &WorldChanges::skillsChanged, this, &winFeats::ShowSkills);
    resize(800, 600);
}

void winFeats::FillLists()
{
    ShowAbilities();
    ShowClasses();
    ShowSkills();
}

void winFeats::ShowFeats()
{
    // One read of the names fills both lists.
    fillCheckListNames(lstRequiredFeats, FillRecordList(QStringLiteral("select Name from Feats order by Name")));
}

// The abilities in the main window's order (abilityMinimums follows it); each keeps its minimum.
void winFeats::ShowAbilities()
{
    fillCheckList(lstAbilities, QStringLiteral("select * from Abilities order by position"));
}

void winFeats::ShowClasses()
{
    fillCheckList(lstClasses, QStringLiteral("select * from Classes order by Name"));
}

void winFeats::ShowSkills()
{
    fillCheckList(lstSkills, QStringLiteral("select * from Skills order by Name"));
}

// A benefit the feat does not have shows "0"; a value the pop-up does not list is shown as
// missing (and reported once the feat is shown), so that a store keeps it.
void winFeats::showBenefits(const QString &stored)
{
    const FeatBenefits::Benefits b = FeatBenefits::read(stored);
    const std::pair<QComboBox *, QString> values[3] = {{popHitBonus, b.hitBonus},
                                                       {popDamageBonus, b.damageBonus},
                                                       {popHitPointsBonus, b.hitPoints}};
    for (const auto &[box, value] : values)
        showPopupValue(box, value.isEmpty() ? box->itemText(0) : value);
    m_otherBenefits = b.others;
}

QString winFeats::storedBenefits() const
{
    FeatBenefits::Benefits b;
    b.hitBonus = Globals::PopupValue(popHitBonus);
    b.damageBonus = Globals::PopupValue(popDamageBonus);
    b.hitPoints = Globals::PopupValue(popHitPointsBonus);
    b.others = m_otherBenefits;
    return FeatBenefits::write(b);
}

void winFeats::ItemShown(platform::RecordSet &record)
{
    // An empty level shows as 0 (and is stored as "0" at the next Update).
    if (record.value(QStringLiteral("level")).isEmpty())
        popLevel->setCurrentIndex(0);
}

void winFeats::UpdateFeat(bool rename, const QString &oldName)
{
    Store(rename, oldName);
}
