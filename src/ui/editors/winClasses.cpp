/*
 * Builds the Classes editor on RecordEditor: a plain record list and name field, three tab pages
 * (general data, per-level attack and saving throw rows, and magic with a two-layer spell grid),
 * then Update, Add, Delete and Tags. Each stored column is tied to its control by bind, with a
 * reader that shows the column's text and a writer that gives it back, so RecordEditor's show and
 * store need nothing more from this class. The lists of other tables are filled at open by
 * ShowClasses and refilled when WorldChanges announces their table. The spell grid is made only at
 * open, and its bindings reach it through spellGrid.
 */
#include "ui/editors/winClasses.h"

#include "platform/Database.h"
#include "ui/GlobalsUi.h"
#include "ui/controls/FieldArray.h"
#include "ui/controls/FilterField.h"
#include "ui/controls/ListBox.h"
#include "ui/controls/ListboxKeypress.h"
#include "ui/dialogs/winProgress.h"
#include "ui/main/winMain.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

namespace {

// The level rows and the spell grid: rows 18 pixels apart, grid columns 40 pixels apart.
constexpr int kLevels = 20;
// Spell levels 0 to 9 against character levels 1 to 20, so each grid layer is 20 rows by 10
// columns.
constexpr int kSpellLevels = 10;
constexpr int kRowStep = 18;
constexpr int kColumnStep = 40;
// One pixel less than kRowStep, which leaves a one-pixel gap between rows.
constexpr int kFieldHeight = 17;
// The level rows start below their headings.
constexpr int kLevelTop = 22;
// The ability rows, 22 pixels apart below the heading "Min".
constexpr int kAbilityStep = 22;
constexpr int kAbilityTop = 20;
// The first cell of the spell grid, right of the character levels and below the spell levels.
const QRect kGridOrigin(44, 22, kColumnStep - 4, kFieldHeight);

// The entries of popCopySavingThrows, each naming its source and its target column.
const struct
{
    // entry is the pop-up's text; from and to are FieldRows column names that
    // butCopySavingThrows_Action looks up by name, so they must match the names given in
    // buildLevelPage.
    const char *entry;
    const char *from;
    const char *to;
} kCopies[] = {{"Fort To Will", "fldFortSave", "fldWillSave"}, {"Fort To Ref", "fldFortSave", "fldRefSave"},
               {"Will To Fort", "fldWillSave", "fldFortSave"}, {"Will To Ref", "fldWillSave", "fldRefSave"},
               {"Ref To Fort", "fldRefSave", "fldFortSave"},   {"Ref To Will", "fldRefSave", "fldWillSave"}};

// Gives the numbers as text, both ends included: numbers(1, 3) gives "1", "2", "3"; the list is
// empty when from exceeds to.
QStringList numbers(int from, int to)
{
    QStringList out;
    for (int i = from; i <= to; ++i)
        out << QString::number(i);
    return out;
}

// A caption placed by coordinates on a panel with no layout; the parent widget owns it.
QLabel *heading(const QString &text, QWidget *parent, const QRect &geometry)
{
    auto *label = new QLabel(text, parent);
    label->setGeometry(geometry);
    return label;
}

} // namespace

winClasses::winClasses(QWidget *parent)
    : RecordEditor(QStringLiteral("Classes"), QStringLiteral("Classes"), QStringLiteral("classes"), parent)
{
    setObjectName(QStringLiteral("winClasses"));
    // Class edits go through Globals::ChangesMade, so editing a selected class also enables
    // Update.
    options.changesEnableUpdate = true;
    options.writesModifiedAudit = true;
    // Always: leaving an edited class asks whether to save, even when the name field is empty.
    options.selectionQuestion = Options::SelectionQuestion::Always;
    options.recordKind = QStringLiteral("class");
    // After Add the new name is appended unsorted and unselected at the list's end; it takes its
    // sorted place at the next refill.
    options.afterAdd = Options::AfterAdd::AppendUnselected;

    lstClasses = makePlainRecordList(QStringLiteral("lstClasses"));
    fldClassName = makeNameField(QStringLiteral("fldClassName"));

    // Each beginPage is followed by its page builder and then an endGroup before the next page
    // begins.
    TabPanel1 = makeTabs(QStringLiteral("TabPanel1"));
    beginPage(TabPanel1, QStringLiteral("pgGeneral"), QStringLiteral("General"));
    buildGeneralPage();
    endGroup();
    beginPage(TabPanel1, QStringLiteral("pgLevels"), QStringLiteral("Saving Throws/Base Attack"));
    buildLevelPage();
    endGroup();
    beginPage(TabPanel1, QStringLiteral("pgMagic"), QStringLiteral("Magic"));
    buildMagicPage();
    endGroup();

    makeButtons(QStringLiteral("butUpdateClass"), QStringLiteral("butAddClass"), QStringLiteral("butDeleteClass"));
    // withPowers is left false, so the tags window is not offered the Powers section.
    butClassTags = makeTagsButton(QStringLiteral("butClassTags"));

    // The lists of other tables follow their editors; the main window announces alignments.
    auto &changes = WorldChanges::instance();
    // Each refill runs a fresh select, so a change made in another editor shows here even while
    // this window stays open.
    connect(&changes, &WorldChanges::alignmentsChanged, this, &winClasses::ShowClassAlignmentList);
    connect(&changes, &WorldChanges::racesChanged, this, &winClasses::ShowClassRaceList);
    connect(&changes, &WorldChanges::skillsChanged, this, &winClasses::ShowClassSkillList);
    connect(&changes, &WorldChanges::weaponsChanged, this, &winClasses::ShowClassWeaponList);
    connect(&changes, &WorldChanges::armorChanged, this, &winClasses::ShowClassArmorList);
    connect(&changes, &WorldChanges::spellTypesChanged, this, &winClasses::ShowClassSpellTypeList);
    connect(&changes, &WorldChanges::schoolsChanged, this, &winClasses::ShowClassSchoolList);
    connect(&changes, &WorldChanges::abilitiesChanged, this, &winClasses::ShowClassAbilityList);
    resize(1040, 720);
}

// A linear search through every array gathered while building, by name; null when none matches.
// The spell grid's four arrays are only in the list once ShowClasses has built the grid.
ControlArray *winClasses::controlArray(const QString &name) const
{
    for (ControlArray *a : m_arrays) {
        if (a->name() == name)
            return a;
    }
    return nullptr;
}

// ---- the pages ---------------------------------------------------------------------------------

void winClasses::buildGeneralPage()
{
    beginColumns();
    // The ability rows are built at open, one per ability; index 0 is the hidden template.
    classGroupBox = beginGroup(QStringLiteral("classGroupBox"), QStringLiteral("Abilities"));
    auto *rows = new QWidget(classGroupBox);
    // 20 + 6 × 22 + 5 = 157 pixels high: the heading's row plus room for six ability rows.
    rows->setMinimumSize(180, kAbilityTop + 6 * kAbilityStep + 5);
    heading(QStringLiteral("Min"), rows, QRect(115, 0, 45, 18));
    abilityRows = new FieldRows(rows,
                                {{QStringLiteral("lblClassAbility"), ControlArray::labels(), 0, 110, true},
                                 {QStringLiteral("classMin"), ControlArray::filterFields(), 115, 45, false}},
                                kAbilityTop, 20, kAbilityStep, true);
    form()->addRow(rows);
    endGroup();
    abilityRows->nameFields(QStringLiteral("classMin"), QStringLiteral("%1 Minimum"));
    connect(abilityRows, &FieldRows::changed, this, &winClasses::MarkChanged);
    // Array 0 holds the ability captions and array 1 the minimum fields; only array 1 is bound to
    // a column.
    m_arrays << abilityRows->array(0) << abilityRows->array(1);
    // The whole abilityMinimums column is one text: showList spreads it over the minimum fields,
    // and storedList gives it back for the store.
    bind(
        QStringLiteral("abilityMinimums"), [this](const QString &v) { abilityRows->array(1)->showList(v); },
        [this] { return abilityRows->array(1)->storedList(); });

    popHitDice = popup(QStringLiteral("hitDice"), QStringLiteral("popHitDice"), QStringLiteral("Hit Dice:"),
                       {"4", "6", "8", "10", "12", "20"});
    // Starting money reads moneyDice x moneyMultiplier + moneyBonus, in the coin chosen.
    fldMoneyDice = field(QStringLiteral("moneyDice"), QStringLiteral("fldMoneyDice"), QStringLiteral("Starting Money"));
    fldMoneyDice->fieldType = QStringLiteral("dice");
    textBeside(fldMoneyDice, QStringLiteral("x"));
    // Given fldMoneyDice as its anchor, the multiplier goes on the dice field's row after the "x";
    // the "+" and the bonus follow on that same row.
    fldMoneyMultiplier = field(QStringLiteral("moneyMultiplier"), QStringLiteral("fldMoneyMultiplier"), QString(),
                               fldMoneyDice);
    fldMoneyMultiplier->fieldType = QStringLiteral("numeric");
    textBeside(fldMoneyDice, QStringLiteral("+"));
    fldMoneyBonus = field(QStringLiteral("moneyBonus"), QStringLiteral("fldMoneyBonus"), QString(), fldMoneyDice);
    fldMoneyBonus->fieldType = QStringLiteral("numeric");
    // Neither field has a caption of its own, so only its accessible name tells a screen reader
    // what it holds.
    fldMoneyMultiplier->setAccessibleName(QStringLiteral("Starting Money Multiplier"));
    fldMoneyBonus->setAccessibleName(QStringLiteral("Starting Money Bonus"));
    popClassCoinType = coinPopup(QStringLiteral("coinType"), QStringLiteral("popClassCoinType"), QString());
    chkCleric = check(QStringLiteral("cleric"), QStringLiteral("chkCleric"), QStringLiteral("Is a Cleric"));

    nextColumn();
    lstClassAlignments = checkList(QStringLiteral("alignments"), QStringLiteral("lstClassAlignments"),
                                   QStringLiteral("Alignments"));
    // Two columns in one control: races holds the ticked races and ageModifier the value entered
    // beside each one; the first, empty heading is the check box column.
    lstClassRaces = checkValueList(QStringLiteral("races"), QStringLiteral("ageModifier"),
                                   QStringLiteral("lstClassRaces"), QStringLiteral("Races"),
                                   {QString(), QStringLiteral("Race"), QStringLiteral("Age Mod.")});
    // The race takes the room left by the check box and the age modifier.
    lstClassRaces->horizontalHeader()->setStretchLastSection(false);
    lstClassRaces->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    lstClassRaces->horizontalHeader()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    nextColumn();
    lstClassSkills = checkList(QStringLiteral("classSkills"), QStringLiteral("lstClassSkills"),
                               QStringLiteral("Class Skills"));
    lstClassWeapons = checkList(QStringLiteral("weaponProfs"), QStringLiteral("lstClassWeapons"),
                                QStringLiteral("Allowed Weapons"));
    lstClassArmor = checkList(QStringLiteral("armorProfs"), QStringLiteral("lstClassArmor"),
                              QStringLiteral("Allowed Armor"));
    endGroup();
}

void winClasses::buildLevelPage()
{
    // The level rows are placed by position, as the rows of a printed class table; they are made
    // at open (ShowClasses).
    m_levelPanel = new QWidget(this);
    m_levelPanel->setObjectName(QStringLiteral("levelPanel"));
    heading(QStringLiteral("Level"), m_levelPanel, QRect(0, 0, 40, 18));
    heading(QStringLiteral("Base Attack Bonus"), m_levelPanel, QRect(40, 0, 120, 18));
    heading(QStringLiteral("Fort Save"), m_levelPanel, QRect(170, 0, 70, 18));
    heading(QStringLiteral("Will Save"), m_levelPanel, QRect(250, 0, 70, 18));
    heading(QStringLiteral("Ref Save"), m_levelPanel, QRect(330, 0, 70, 18));
    heading(QStringLiteral("Level"), m_levelPanel, QRect(410, 0, 40, 18));
    // 460 by 22 + 20 × 18 + 4 = 386 pixels, room for twenty rows below the headings.
    m_levelPanel->setMinimumSize(460, kLevelTop + kLevels * kRowStep + 4);
    // The array indexes follow this order: 0 the left level labels, 1 base attack, 2 Fort, 3 Will,
    // 4 Ref and 5 the right level labels; levelColumns below relies on indexes 1 to 4.
    levelRows = new FieldRows(m_levelPanel,
                              {{QStringLiteral("lblLevel1"), ControlArray::labels(), 4, 30, true},
                               {QStringLiteral("fldBaseAttack"), ControlArray::fields(), 40, 120, false},
                               {QStringLiteral("fldFortSave"), ControlArray::fields(), 170, 70, false},
                               {QStringLiteral("fldWillSave"), ControlArray::fields(), 250, 70, false},
                               {QStringLiteral("fldRefSave"), ControlArray::fields(), 330, 70, false},
                               {QStringLiteral("lblLevel2"), ControlArray::labels(), 414, 30, true}},
                              kLevelTop, kFieldHeight, kRowStep, false);
    // Read out in full: "Level 3 Fortitude Save" where the heading says "Fort Save".
    levelRows->nameFields(QStringLiteral("fldBaseAttack"), QStringLiteral("Level %1 Base Attack Bonus"));
    levelRows->nameFields(QStringLiteral("fldFortSave"), QStringLiteral("Level %1 Fortitude Save"));
    levelRows->nameFields(QStringLiteral("fldWillSave"), QStringLiteral("Level %1 Will Save"));
    levelRows->nameFields(QStringLiteral("fldRefSave"), QStringLiteral("Level %1 Reflex Save"));
    connect(levelRows, &FieldRows::changed, this, &winClasses::MarkChanged);
    // All six arrays go in, the label columns included, so controlArray finds each one by name.
    for (int c = 0; c < 6; ++c)
        m_arrays << levelRows->array(c);
    form()->addRow(m_levelPanel);
    // Read whatever the letter case of the column (FortSave), written as fortSave.
    const struct
    {
        const char *column;
        int array;
    } levelColumns[] = {{"baseAttackBonus", 1}, {"fortSave", 2}, {"willSave", 3}, {"refSave", 4}};
    for (const auto &c : levelColumns) {
        ControlArray *array = levelRows->array(c.array);
        // Each lambda captures the array pointer by value, so it stays valid after the loop ends;
        // levelRows owns the arrays.
        bind(
            QString::fromLatin1(c.column), [array](const QString &v) { array->showList(v); },
            [array] { return array->storedList(); });
    }

    // The copy command is not stored: with no entry chosen Copy does nothing.
    popCopySavingThrows = new QComboBox(this);
    popCopySavingThrows->setObjectName(QStringLiteral("popCopySavingThrows"));
    for (const auto &c : kCopies)
        popCopySavingThrows->addItem(QString::fromLatin1(c.entry));
    // With index -1 the placeholder shows, and butCopySavingThrows_Action returns at once until an
    // entry is chosen.
    popCopySavingThrows->setCurrentIndex(-1);
    popCopySavingThrows->setPlaceholderText(QStringLiteral("Choose One..."));
    popCopySavingThrows->setAccessibleName(QStringLiteral("Copy Saving Throws"));
    track(popCopySavingThrows);
    auto *copyRow = new QHBoxLayout;
    copyRow->addWidget(popCopySavingThrows);
    butCopySavingThrows = new QPushButton(QStringLiteral("Copy"), this);
    butCopySavingThrows->setObjectName(QStringLiteral("butCopySavingThrows"));
    // Keeps Return from pressing Copy when the button has focus, so Return stays with the form's
    // default button.
    butCopySavingThrows->setAutoDefault(false);
    connect(butCopySavingThrows, &QPushButton::clicked, this, &winClasses::butCopySavingThrows_Action);
    copyRow->addWidget(butCopySavingThrows);
    copyRow->addStretch(1);
    form()->addRow(copyRow);
}

void winClasses::buildMagicPage()
{
    beginColumns();
    // All three pop-ups start empty; ShowClassSpellTypeList, ShowClassAbilityList and
    // ShowClassSchoolList fill them at open and again on each announced change.
    popClassSpellTypes = popup(QStringLiteral("spellType"), QStringLiteral("popClassSpellTypes"),
                               QStringLiteral("Spell Type:"));
    popClassCastingAbility = popup(QStringLiteral("spellCastingAbility"), QStringLiteral("popClassCastingAbility"),
                                   QStringLiteral("Casting Ability:"));
    popClassSchools = popup(QStringLiteral("school"), QStringLiteral("popClassSchools"), QStringLiteral("School:"));
    fldCastingAbiliytMinimum = field(QStringLiteral("spellCastingMinimum"), QStringLiteral("fldCastingAbiliytMinimum"),
                                     QStringLiteral("Ability Minimum:"));
    nextColumn();
    // Stored in prohibitedSchools, a bar list of the ticked schools.
    lstProhibitedSchools = checkList(QStringLiteral("prohibitedSchools"), QStringLiteral("lstProhibitedSchools"),
                                     QStringLiteral("Prohibited Schools:"));
    endGroup();

    // Which table the grid shows is no part of the class: its change marks nothing.
    popShowTable = new QComboBox(this);
    popShowTable->setObjectName(QStringLiteral("popShowTable"));
    popShowTable->addItems({QStringLiteral("Spells Per Day"), QStringLiteral("Known Spells")});
    popShowTable->setMaximumWidth(200);
    // Only switches the grid's visible layer; it calls nothing that sets the modified mark.
    connect(popShowTable, &QComboBox::currentIndexChanged, this, &winClasses::popShowTable_Change);
    form()->addRow(QStringLiteral("Show Table:"), popShowTable);

    // The grid lies on a panel of its own, placed by position; its cells are made at open.
    m_gridPanel = new QWidget(this);
    m_gridPanel->setObjectName(QStringLiteral("spellGridPanel"));
    // 44 + 10 × 40 + 4 = 448 by 22 + 20 × 18 + 4 = 386 pixels, room for the full grid of cells.
    m_gridPanel->setMinimumSize(kGridOrigin.left() + kSpellLevels * kColumnStep + 4,
                                kGridOrigin.top() + kLevels * kRowStep + 4);
    form()->addRow(m_gridPanel);
    // The column spellTable holds the spells per day and spellsPerDay the known spells.
    for (int layer : {0, 1}) {
        bind(
            QString::fromLatin1(layer == 0 ? "spellTable" : "spellsPerDay"),
            [this, layer](const QString &v) { spellGrid->layer(layer)->showList(v); },
            [this, layer] { return spellGrid->layer(layer)->storedList(); });
    }
}

void winClasses::buildSpellGrid()
{
    // Column headings read 0 to 9 (spell levels) and row labels read 1 to 20 (character levels);
    // both layers share these cells' positions.
    spellGrid = new FieldGrid(m_gridPanel, {kLevels, kSpellLevels, kGridOrigin, kColumnStep, kRowStep},
                              {QStringLiteral("fldSpellsPerDay"), QStringLiteral("fldKnownSpells")},
                              QStringLiteral("lblSpellLevel1"), numbers(0, kSpellLevels - 1),
                              QStringLiteral("lblCharLevel1"), numbers(1, kLevels));
    spellGrid->nameLayer(0, QStringLiteral("Level %1 Spells per Day, Level %2 Spells"));
    spellGrid->nameLayer(1, QStringLiteral("Level %1 Known Spells, Level %2 Spells"));
    connect(spellGrid, &FieldGrid::changed, this, &winClasses::MarkChanged);
    // All four arrays are added, the two label sets included, so controlArray can find them by
    // name.
    m_arrays << spellGrid->layer(0) << spellGrid->layer(1) << spellGrid->columnHeadings() << spellGrid->rowLabels();
}

// ---- opening -----------------------------------------------------------------------------------

void winClasses::FillLists()
{
    // RecordEditor's hook for filling the form's lists when the window opens.
    ShowClasses();
}

void winClasses::ShowClasses()
{
    // Restored at the end of ShowClasses once every list is filled and the grid is built.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    winProgress progress(this);
    progress.init(QStringLiteral("Initializing Classes Panel"), 3);
    // The record list is filled by the pattern's open before this runs. The progress window is
    // drawn after each step that has one after it (a redraw costs more than filling every list,
    // and one just before the window closes would not be seen).
    ShowClassAlignmentList();
    ShowClassRaceList();
    ShowClassSkillList();
    ShowClassWeaponList();
    ShowClassArmorList();
    ShowCoinList();
    ShowClassSpellTypeList();
    ShowClassAbilityList();
    ShowClassSchoolList();
    progress.setValue(1);
    // Unlike the Races editor's, these rows are built once and follow no later change of the
    // abilities.
    abilityRows->setCaptions(winMain::abilityNames());
    progress.setValue(2);
    // Numbers the twenty level rows, which both label columns show.
    levelRows->setCaptions(numbers(1, kLevels));
    buildSpellGrid();
    popShowTable->setCurrentIndex(0);
    progress.close();
    QApplication::restoreOverrideCursor();
}

// ---- the lists ---------------------------------------------------------------------------------

void winClasses::ShowClassesList()
{
    // Sorted by name, the order that names appended by Add do not follow until this runs again.
    FillRecordList(QStringLiteral("select name from Classes order by name"));
}

void winClasses::ShowClassAlignmentList()
{
    // The table's own order, which the main window keeps.
    fillCheckList(lstClassAlignments, QStringLiteral("select * from Alignments"));
}

void winClasses::ShowClassRaceList()
{
    fillCheckList(lstClassRaces, QStringLiteral("select * from Races order by name"));
}

void winClasses::ShowClassSkillList()
{
    fillCheckList(lstClassSkills, QStringLiteral("select * from Skills order by name"));
}

void winClasses::ShowClassWeaponList()
{
    // "Normal" and "Martial" stand for whole weapon categories.
    fillCheckList(lstClassWeapons, QStringLiteral("select * from Weapons order by name"),
                  {QStringLiteral("Normal"), QStringLiteral("Martial")});
}

void winClasses::ShowClassArmorList()
{
    // The same four categories winArmor offers, listed as choices that each stand for a whole
    // category.
    fillCheckList(lstClassArmor, QStringLiteral("select * from Armor order by name"),
                  {QStringLiteral("Light"), QStringLiteral("Medium"), QStringLiteral("Heavy"),
                   QStringLiteral("Shield")});
}

void winClasses::ShowClassSpellTypeList()
{
    // None comes first, then every spell type by name.
    fillPopup(popClassSpellTypes, QStringList{QStringLiteral("None")}
                                      + Globals::namesOf(QStringLiteral("select * from SpellTypes order by name")));
}

void winClasses::ShowClassAbilityList()
{
    // None comes first, then every ability by name from the Abilities table, while the ability
    // rows take their captions from winMain::abilityNames.
    fillPopup(popClassCastingAbility, QStringList{QStringLiteral("None")}
                                          + Globals::namesOf(QStringLiteral("select * from Abilities order by name")));
}

void winClasses::ShowClassSchoolList()
{
    // One select fills the prohibited schools and the school pop-up.
    const QString sql = QStringLiteral("select * from Schools order by name");
    // The school names are read back from column 1 of the filled check list instead of running the
    // select a second time.
    fillCheckList(lstProhibitedSchools, sql);
    QStringList schools;
    for (int r = 0; r < lstProhibitedSchools->ListCount(); ++r)
        schools << lstProhibitedSchools->Cell(r, 1);
    // Any comes first, so a class need not pick a school.
    fillPopup(popClassSchools, QStringList{QStringLiteral("Any")} + schools);
}

// ---- load and store ----------------------------------------------------------------------------

void winClasses::ShowClass()
{
    // Loads the selected class through RecordEditor, which sets every bound control and clears the
    // modified mark.
    ShowItem();
}

bool winClasses::UpdateClass(const QString &name)
{
    // rename is true, so Store itself puts the new name on the selected row; winArmor passes false
    // and renames the row afterwards.
    return Store(true, name);
}

// ---- Copy and Show Table -----------------------------------------------------------------------

void winClasses::butCopySavingThrows_Action()
{
    const int choice = popCopySavingThrows->currentIndex();
    // Returns at once when nothing is chosen (-1) or the index falls outside the six entries.
    if (choice < 0 || choice >= int(std::size(kCopies)))
        return;
    // Example: Will To Ref, index 3, copies fldWillSave into fldRefSave for all 20 levels and
    // leaves the Will column as it was.
    ControlArray *from = levelRows->array(QString::fromLatin1(kCopies[choice].from));
    ControlArray *to = levelRows->array(QString::fromLatin1(kCopies[choice].to));
    // Each field set marks the class changed through its own text change.
    for (int level = 0; level < kLevels; ++level)
        to->setText(level, from->text(level));
}

void winClasses::popShowTable_Change()
{
    // spellGrid is null until ShowClasses builds it; index 0 shows layer 0 (spells per day), any
    // other index shows layer 1 (known spells).
    if (spellGrid)
        spellGrid->showLayer(popShowTable->currentIndex() == 0 ? 0 : 1);
}
