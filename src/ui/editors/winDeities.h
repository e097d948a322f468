#pragma once

// The Deities editor (table Deities): each deity's alignment, the alignments, races and classes
// of its worshippers, its domains, the ability minimums of its followers, and its tag scripts
// with the section "Powers".

#include "ui/editors/RecordEditor.h"

class ListBox;
class ListboxKeypress;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

class winDeities : public RecordEditor
{
    Q_OBJECT
public:
    explicit winDeities(QWidget *parent = nullptr);

    ListboxKeypress *lstDeities;
    QLineEdit *fldName;
    QComboBox *popAlignment;
    ListboxKeypress *lstAlignments;
    ListboxKeypress *lstRaces;
    ListboxKeypress *lstClasses;
    ListboxKeypress *lstDomains;
    QCheckBox *clericOnly;
    // The world's abilities by name, each with the deity's minimum: abilityMinimums follows
    // this alphabetical order, not the main window's.
    ListBox *lstAbilities;
    QPushButton *butTags;

public Q_SLOTS:
    void ShowDeities();
    // The list fillers other windows call when their table changes.
    void ShowAlignments();
    void ShowRaces();
    void showClasses();
    void ShowDomains();
    void ShowAbilities();
    void UpdateDeity(bool rename, const QString &oldName);

protected:
    void ShowList() override { ShowDeities(); }
    void FillLists() override;
    void UpdateRecord(const QString &oldName) override { UpdateDeity(true, oldName); }
};
