#pragma once

// The Races editor (table Races): the race list, the form with one row of ability fields per
// ability of the world (rebuilt when the main window's abilities change), height, weight, age
// and the extra feats and skills, the favoured class and the automatic language. A rename is
// carried into the races and age modifiers of every class, with a report.

#include "ui/editors/RecordEditor.h"

class ControlArray;
class FieldRows;
class FilterField;
class ListBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class winRaces : public RecordEditor
{
    Q_OBJECT
public:
    explicit winRaces(QWidget *parent = nullptr);

    // The race last loaded into the form (previousIndex is its row).
    QString previousRace() const { return previousName; }
    // The number of ability rows built so far (index 0 of each array is the hidden template).
    int totalAbilities = 0;

    ListBox *lstRaces;
    QLineEdit *fldRaceName;
    QGroupBox *raceGroupBox;
    // The ability rows: at index i (1 .. abilities) the label and the three fields of ability i.
    FieldRows *abilityRows;
    ControlArray *lblRaceAbility;
    ControlArray *raceMin;
    ControlArray *raceMax;
    ControlArray *raceMod;
    QComboBox *favoredClass;
    FilterField *mbaseHeight;
    FilterField *fbaseHeight;
    FilterField *mHeightModifier;
    FilterField *mbaseWeight;
    FilterField *fbaseWeight;
    FilterField *weightModifier;
    QComboBox *automaticLanguage;
    FilterField *baseAC;
    FilterField *baseAge;
    FilterField *extraFeatsFirstLevel;
    FilterField *bonusFeatsPerLevel;
    FilterField *extraSkillPointsFirstLevel;
    FilterField *bonusSkillsPerLevel;
    QPushButton *butUpdateRace;
    QPushButton *butAddRace;
    QPushButton *butDeleteRace;
    QPushButton *butRaceTags;

public Q_SLOTS:
    // Every list of the window: the races, the ability rows, the languages, the classes.
    void ShowRaces();
    void ShowRacesList();
    void ShowRaceLanguages();
    void ShowRacesFavoredClass();
    // Builds the ability rows for the main window's abilities, reusing the rows built before;
    // rows beyond the abilities are hidden and neither shown nor stored.
    void ShowRacesAbilities();
    // Stores the form into the race named oldName (newName when oldName is empty) and carries
    // a rename into the classes.
    void UpdateRace(const QString &newName, const QString &oldName);

protected:
    void ShowList() override { ShowRacesList(); }
    void FillLists() override;
    void StoreFields(store::Values &values) override;
    void UpdateRecord(const QString &oldName) override;

private:
    // The automaticLanguage of the race last shown.
    QString m_storedLanguage;
    FilterField *numeric(const QString &column, const QString &objectName, const QString &caption);
};
