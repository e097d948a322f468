#pragma once

// The Classes editor (table Classes): a class's abilities, alignments, races with their age
// modifiers, skills, weapon and armour proficiencies, hit dice and starting money on the page
// "General"; its base attack and saving throws level by level on "Saving Throws/Base Attack";
// its spell casting and the two spell tables on "Magic".
//
// The ability rows, the twenty level rows and the two spell grids of 200 cells are control
// arrays made when the window opens (ControlArray, named name_index); a class is shown and
// stored through the record editor's bindings, a rename is carried into the races'
// favoredClass, and the lists of other tables follow the other editors' announcements.

#include "ui/editors/RecordEditor.h"

class ControlArray;
class FieldGrid;
class FieldRows;
class FilterField;
class ListBox;
class ListboxKeypress;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTabWidget;

class winClasses : public RecordEditor
{
    Q_OBJECT
public:
    explicit winClasses(QWidget *parent = nullptr);

    ListBox *lstClasses;
    QLineEdit *fldClassName;
    QTabWidget *TabPanel1;

    // General
    QGroupBox *classGroupBox;
    FieldRows *abilityRows;    // lblClassAbility and classMin, one row per ability (index 0 the template)
    ListboxKeypress *lstClassAlignments;
    ListBox *lstClassRaces;    // Race / Age Mod.
    ListboxKeypress *lstClassSkills;
    ListboxKeypress *lstClassWeapons;
    ListboxKeypress *lstClassArmor;
    QComboBox *popHitDice;
    QComboBox *popClassCoinType;
    FilterField *fldMoneyDice;
    FilterField *fldMoneyMultiplier;
    FilterField *fldMoneyBonus;
    QCheckBox *chkCleric;

    // Saving Throws/Base Attack
    FieldRows *levelRows;      // lblLevel1, fldBaseAttack, fldFortSave, fldWillSave, fldRefSave, lblLevel2
    QComboBox *popCopySavingThrows;
    QPushButton *butCopySavingThrows;

    // Magic
    QComboBox *popClassSpellTypes;
    QComboBox *popClassCastingAbility;
    QComboBox *popClassSchools;
    FilterField *fldCastingAbiliytMinimum;
    ListboxKeypress *lstProhibitedSchools;
    QComboBox *popShowTable;
    FieldGrid *spellGrid = nullptr; // fldSpellsPerDay and fldKnownSpells on the same cells, made at open

    QPushButton *butClassTags;

    // The control arrays by name (classMin, fldBaseAttack, fldSpellsPerDay, ...), or nullptr.
    ControlArray *controlArray(const QString &name) const;

public Q_SLOTS:
    // Builds the whole panel at open: the lists, the ability rows, the level rows and the grid.
    void ShowClasses();
    // Loads the selected class.
    void ShowClass();
    // Stores the form into the class named name.
    bool UpdateClass(const QString &name);

    void ShowClassesList();
    void ShowClassAlignmentList();
    void ShowClassRaceList();
    void ShowClassSkillList();
    void ShowClassWeaponList();
    void ShowClassArmorList();
    void ShowClassSpellTypeList();
    void ShowClassAbilityList();
    void ShowClassSchoolList();

    // Copies one saving-throw column into another, as popCopySavingThrows names them.
    void butCopySavingThrows_Action();
    // Shows the spells per day or the known spells.
    void popShowTable_Change();

protected:
    void ShowList() override { ShowClassesList(); }
    void FillLists() override;

private:
    void buildGeneralPage();
    void buildLevelPage();
    void buildMagicPage();
    void buildSpellGrid();

    QWidget *m_levelPanel = nullptr;
    QWidget *m_gridPanel = nullptr;
    QVector<ControlArray *> m_arrays;
};
