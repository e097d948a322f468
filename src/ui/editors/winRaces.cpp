/*
 * Builds the Races editor on RecordEditor. The options set how the base class stores and refills,
 * and the form is then laid out field by field, most fields bound straight to a column. The
 * ability block is a FieldRows grid whose rows follow the main window's abilities; its three
 * numeric columns are stored as lists in abilityMinimums, abilityMaximums and abilityModifiers.
 * WorldChanges signals refill the ability captions, the favoured-class pop-up and the
 * automatic-language pop-up. Each store adds the modification date and the current user.
 */
#include "ui/editors/winRaces.h"

#include "app/App.h"
#include "platform/Database.h"
#include "platform/Windows.h"
#include "store/StoredForms.h"
#include "ui/GlobalsUi.h"
#include "ui/controls/FieldArray.h"
#include "ui/controls/FilterField.h"
#include "ui/controls/ListBox.h"
#include "ui/controls/Separators.h"
#include "ui/main/winMain.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>

winRaces::winRaces(QWidget *parent)
    : RecordEditor(QStringLiteral("Races"), QStringLiteral("Races"), QStringLiteral("races"), parent)
{
    setObjectName(QStringLiteral("winRaces"));
    options.changesEnableUpdate = true;
    options.rereadAfterStore = false;
    options.selectionQuestion = Options::SelectionQuestion::WhenNamed;
    options.recordKind = QStringLiteral("race");
    options.afterAdd = Options::AfterAdd::RefillUnselected;
    // "=" joins a race to its age modifier in the classes' ageModifier lists.
    options.forbiddenNameCharacters = StoredForms::nameBreakers(StoredForms::Form::PairList);

    lstRaces = makePlainRecordList(QStringLiteral("lstRaces"));
    fldRaceName = makeNameField(QStringLiteral("fldRaceName"));

    raceGroupBox = beginGroup(QStringLiteral("raceGroupBox"), QStringLiteral("Abilities"));
    // The rows lie at fixed places under the headings "Min", "Max" and "Modifier", 22 pixels apart.
    auto *rowsHolder = new QWidget(raceGroupBox);
    rowsHolder->setObjectName(QStringLiteral("raceAbilityRows"));
    // Geometry in pixels: the label column is 110 wide, and each field is 60 wide with 8 between.
    // For example, the Max column starts at 110 + 8 + 1 × 68 = 186.
    const int label = 110, width = 60, gap = 8;
    const QStringList headings{QStringLiteral("Min"), QStringLiteral("Max"), QStringLiteral("Modifier")};
    for (int c = 0; c < headings.size(); ++c) {
        auto *heading = new QLabel(headings[c], rowsHolder);
        // Heading c starts where field column c starts (118, 186 and 254), so each heading is
        // centred over its fields.
        heading->setGeometry(label + gap + c * (width + gap), 0, width, 18);
        heading->setAlignment(Qt::AlignCenter);
    }
    // Each column gets the same x and width as its heading: the labels at 0 and 110 wide, then the
    // Min, Max and Modifier filter fields, all numeric.
    abilityRows = new FieldRows(rowsHolder,
                                {{QStringLiteral("lblRaceAbility"), ControlArray::labels(), 0, label, true},
                                 {QStringLiteral("raceMin"), ControlArray::filterFields(QStringLiteral("numeric")),
                                  label + gap, width, false},
                                 {QStringLiteral("raceMax"), ControlArray::filterFields(QStringLiteral("numeric")),
                                  label + gap + (width + gap), width, false},
                                 {QStringLiteral("raceMod"), ControlArray::filterFields(QStringLiteral("numeric")),
                                  label + gap + 2 * (width + gap), width, false}},
                                20, 20, 22, true);
    // The minimum width is the right edge of the third column plus a gap: 110 + 8 + 3 × 68 = 322.
    // The layout cannot squeeze the fixed-position children below that.
    rowsHolder->setMinimumSize(label + gap + 3 * (width + gap), 20);
    lblRaceAbility = abilityRows->array(QStringLiteral("lblRaceAbility"));
    raceMin = abilityRows->array(QStringLiteral("raceMin"));
    raceMax = abilityRows->array(QStringLiteral("raceMax"));
    raceMod = abilityRows->array(QStringLiteral("raceMod"));
    // Each field is named after its row's caption through the %1 pattern, so a Min field is called
    // by the ability's name followed by "Minimum".
    abilityRows->nameFields(QStringLiteral("raceMin"), QStringLiteral("%1 Minimum"));
    abilityRows->nameFields(QStringLiteral("raceMax"), QStringLiteral("%1 Maximum"));
    abilityRows->nameFields(QStringLiteral("raceMod"), QStringLiteral("%1 Modifier"));
    // An edit anywhere in the grid marks the record changed, as an edit of a bound field does.
    connect(abilityRows, &FieldRows::changed, this, &winRaces::MarkChanged);
    form()->addRow(rowsHolder);
    endGroup();
    // Each array reads and writes its whole column as one stored list. A race's minimums are
    // therefore one text value, not one column per ability.
    bind(
        QStringLiteral("abilityMinimums"), [this](const QString &v) { raceMin->showList(v); },
        [this] { return raceMin->storedList(); });
    bind(
        QStringLiteral("abilityMaximums"), [this](const QString &v) { raceMax->showList(v); },
        [this] { return raceMax->storedList(); });
    bind(
        QStringLiteral("abilityModifiers"), [this](const QString &v) { raceMod->showList(v); },
        [this] { return raceMod->storedList(); });

    favoredClass = popup(QStringLiteral("favoredClass"), QStringLiteral("favoredClass"),
                         QStringLiteral("Favored Class"));

    beginGroup(QStringLiteral("grpHeight"), QStringLiteral("Height"));
    mbaseHeight = numeric(QStringLiteral("mbaseHeight"), QStringLiteral("mbaseHeight"),
                          QStringLiteral("Base Male Height"));
    fbaseHeight = numeric(QStringLiteral("fbaseHeight"), QStringLiteral("fbaseHeight"),
                          QStringLiteral("Base Female Height"));
    mHeightModifier = field(QStringLiteral("mHeightModifier"), QStringLiteral("mHeightModifier"),
                            QStringLiteral("Modifier"));
    // The modifiers take the field type "dice", unlike the numeric base values beside them.
    mHeightModifier->fieldType = QStringLiteral("dice");
    endGroup();
    beginGroup(QStringLiteral("grpWeight"), QStringLiteral("Weight"));
    mbaseWeight = numeric(QStringLiteral("mbaseWeight"), QStringLiteral("mbaseWeight"),
                          QStringLiteral("Base Male Weight"));
    fbaseWeight = numeric(QStringLiteral("fbaseWeight"), QStringLiteral("fbaseWeight"),
                          QStringLiteral("Base Female Weight"));
    weightModifier = field(QStringLiteral("weightModifier"), QStringLiteral("weightModifier"),
                           QStringLiteral("Modifier"));
    weightModifier->fieldType = QStringLiteral("dice");
    endGroup();

    // Stored as Common|language|: the form shows and chooses only the second element, whatever
    // the first is called, and writes "Common" first. A stored value without a second element
    // shows no language and is written back as it was while none is chosen, so that an update
    // of another field loses nothing of it.
    automaticLanguage = listCombo(QString(), QStringLiteral("automaticLanguage"), QStringLiteral("Automatic Language"));
    // The typed language may not contain the characters that would split the second element of the
    // stored form.
    Separators::refuse(automaticLanguage->lineEdit(), QStringLiteral("name"),
                       StoredForms::nameBreakers(StoredForms::Form::SecondElement));
    bind(
        QStringLiteral("automaticLanguage"),
        [this](const QString &v) {
            // Remembers the stored text so that the store lambda below can hand it back unchanged.
            m_storedLanguage = v;
            Globals::ShowPopupValue(automaticLanguage, StoredForms::secondElement(v));
        },
        [this] {
            // Example: a stored value with fewer than two bar items and no language chosen is
            // returned as it was. Any chosen language is written as "Common" followed by that
            // language.
            const QString language = Globals::PopupValue(automaticLanguage);
            if (language.isEmpty() && StoredForms::barItems(m_storedLanguage).size() < 2 && !m_storedLanguage.isEmpty())
                return m_storedLanguage;
            return StoredForms::secondElementList(QStringLiteral("Common"), language);
        });
    baseAC = numeric(QStringLiteral("baseAC"), QStringLiteral("baseAC"), QStringLiteral("Base AC"));
    baseAge = numeric(QStringLiteral("baseAge"), QStringLiteral("baseAge"), QStringLiteral("Base Age"));
    extraFeatsFirstLevel = numeric(QStringLiteral("extraFeatsFirstLevel"), QStringLiteral("extraFeatsFirstLevel"),
                                   QStringLiteral("Extra Feats 1st Level"));
    bonusFeatsPerLevel = numeric(QStringLiteral("bonusFeatsPerLevel"), QStringLiteral("bonusFeatsPerLevel"),
                                 QStringLiteral("Extra Feats per Level After 1st"));
    extraSkillPointsFirstLevel = numeric(QStringLiteral("extraSkillPointsFirstLevel"),
                                         QStringLiteral("extraSkillPointsFirstLevel"),
                                         QStringLiteral("Extra Skills 1st Level"));
    // The column and the field that shows it have different names.
    bonusSkillsPerLevel = numeric(QStringLiteral("bonusSkillPointsPerLevel"), QStringLiteral("bonusSkillsPerLevel"),
                                  QStringLiteral("Extra Skills per Level After 1st"));

    // The base class creates the three buttons; the lines below fetch them into this class's own
    // fields.
    makeButtons(QStringLiteral("butUpdateRace"), QStringLiteral("butAddRace"), QStringLiteral("butDeleteRace"));
    butUpdateRace = updateButton();
    butAddRace = addButton();
    butDeleteRace = deleteButton();
    butRaceTags = makeTagsButton(QStringLiteral("butRaceTags"));

    // These signals rebuild the ability rows and refill the two pop-ups when those tables change.
    auto &changes = WorldChanges::instance();
    connect(&changes, &WorldChanges::abilitiesChanged, this, &winRaces::ShowRacesAbilities);
    connect(&changes, &WorldChanges::classesChanged, this, &winRaces::ShowRacesFavoredClass);
    connect(&changes, &WorldChanges::languagesChanged, this, &winRaces::ShowRaceLanguages);
    resize(700, 720);
}

FilterField *winRaces::numeric(const QString &column, const QString &objectName, const QString &caption)
{
    // A plain bound field whose type is set to "numeric".
    FilterField *f = field(column, objectName, caption);
    f->fieldType = QStringLiteral("numeric");
    return f;
}

void winRaces::ShowRacesAbilities()
{
    // The captions come from the main window, so the rows follow its ability order.
    abilityRows->setCaptions(winMain::abilityNames());
    // Index 0 of each array is the hidden template, so the count minus one is the number of
    // ability rows. With 6 abilities, count 7 gives 6.
    totalAbilities = lblRaceAbility->count() - 1;
}

void winRaces::ShowRaces()
{
    // The race list first, then every list the form draws on.
    ShowRacesList();
    ShowRacesAbilities();
    ShowRaceLanguages();
    ShowRacesFavoredClass();
}

// The record list is not refilled here; the base class does that through ShowList.
void winRaces::FillLists()
{
    ShowRacesAbilities();
    ShowRaceLanguages();
    ShowRacesFavoredClass();
}

void winRaces::ShowRacesList()
{
    // Only the name column is read; the form's values come from the record that is shown.
    FillRecordList(QStringLiteral("select name from Races order by name"));
}

// The refills keep the value shown (as missing when it is no longer listed); a refill changes
// no record.
void winRaces::ShowRaceLanguages()
{
    Globals::FillPopup(automaticLanguage, QStringLiteral("select * from Languages order by Name"));
}

void winRaces::ShowRacesFavoredClass()
{
    // "Any" stays ahead of the class names.
    Globals::FillPopup(favoredClass, QStringLiteral("select name from Classes order by name"), {QStringLiteral("Any")},
                       0);
}

void winRaces::StoreFields(store::Values &values)
{
    // Races keep the date of their last update in the system's short date form.
    values.append(
        {QStringLiteral("dateModified"), QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat)});
    // The current user is stored with the date on each store.
    values.append({QStringLiteral("ModifiedBy"), App::currentUser()});
}

void winRaces::UpdateRace(const QString &newName, const QString &oldName)
{
    // An empty oldName, as for a race never stored under another name, falls back to the name
    // typed in the form.
    Store(true, oldName.isEmpty() ? newName : oldName);
}

void winRaces::UpdateRecord(const QString &oldName)
{
    UpdateRace(fldRaceName->text(), oldName);
    // If the store left the window unmodified, Update and Add are disabled until the next edit.
    if (!CarbonDeclares::GetWindowModified(this)) {
        butUpdateRace->setEnabled(false);
        butAddRace->setEnabled(false);
    }
}
