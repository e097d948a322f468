#pragma once

// The Feats editor (table Feats): each feat's type, how its choice is made, its minimum level
// and attack bonus, the ability minimums in the main window's order, the classes, feats and
// skills it requires, weapon proficiency, and its benefits in one text column of their own
// format (store/FeatBenefits.h).

#include "ui/editors/RecordEditor.h"

class ListBox;
class ListboxKeypress;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

class winFeats : public RecordEditor
{
    Q_OBJECT
public:
    explicit winFeats(QWidget *parent = nullptr);

    ListboxKeypress *lstFeats;
    QLineEdit *fldName;
    QComboBox *popType;
    QComboBox *popSelection;
    QComboBox *popLevel;
    QComboBox *popAttackBonus;
    QCheckBox *chkProficient;
    ListBox *lstAbilities;
    ListboxKeypress *lstClasses;
    ListboxKeypress *lstRequiredFeats;
    ListboxKeypress *lstSkills;
    QComboBox *popHitBonus;
    QComboBox *popDamageBonus;
    QComboBox *popHitPointsBonus;
    QLabel *lblBenefits[3];

public Q_SLOTS:
    // Refills the record list and the required feats together.
    void ShowFeats();
    // The world's abilities in the main window's order (their position).
    void ShowAbilities();
    void ShowClasses();
    void ShowSkills();
    void UpdateFeat(bool rename, const QString &oldName);

protected:
    void ShowList() override { ShowFeats(); }
    void FillLists() override;
    void ItemShown(platform::RecordSet &record) override;
    void UpdateRecord(const QString &oldName) override { UpdateFeat(true, oldName); }

private:
    void showBenefits(const QString &stored);
    QString storedBenefits() const;
    // Entries of the shown feat's benefits that no pop-up shows; a store keeps them.
    QStringList m_otherBenefits;
};
