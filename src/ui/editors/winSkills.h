#pragma once

// The Skills editor (table Skills): each skill's key ability, its three rules, the caption of
// the input it requires and the classes it is limited to.

#include "ui/editors/RecordEditor.h"

class FilterField;
class ListboxKeypress;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

class winSkills : public RecordEditor
{
    Q_OBJECT
public:
    explicit winSkills(QWidget *parent = nullptr);

    ListboxKeypress *lstSkills;
    QLineEdit *fldName;
    QComboBox *popAbility;
    QCheckBox *chkTrained;
    QCheckBox *chkArmor;
    QCheckBox *chkInput;
    QLabel *lblCaption;
    FilterField *fldCaption;
    ListboxKeypress *lstClasses;

public Q_SLOTS:
    void ShowSkills();
    // "None", then the world's abilities by name.
    void ShowAbilities();
    // Also called by the Classes editor after it stores a class.
    void ShowClasses();
    void UpdateSkill(bool rename, const QString &oldName);

protected:
    void ShowList() override { ShowSkills(); }
    void FillLists() override;
    void ItemShown(platform::RecordSet &record) override;
    void UpdateRecord(const QString &oldName) override { UpdateSkill(true, oldName); }

private:
    // The caption label and field are shown exactly while "Input Required" is checked.
    void chkInput_Action();
};
