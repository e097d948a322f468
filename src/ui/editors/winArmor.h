#pragma once

// The Armor editor (table Armor).

#include "ui/editors/EquipmentEditor.h"

class FilterField;
class ListboxKeypress;
class QComboBox;
class QLineEdit;

class winArmor : public EquipmentEditor
{
    Q_OBJECT
public:
    explicit winArmor(QWidget *parent = nullptr);

    ListboxKeypress *lstArmors;
    QComboBox *showType;
    QLineEdit *fldArmorName;
    QComboBox *popArmorType;
    FilterField *fldArmorBonus;
    FilterField *fldArmorCheckPenalty;
    FilterField *fldMaxDexBonus;
    FilterField *fldSpellFailure;
    FilterField *fldSpeed20;
    FilterField *fldSpeed30;
    FilterField *fldArmorWeight;
    FilterField *fldArmorCost;
    QComboBox *popArmorCoinType;

public Q_SLOTS:
    void ShowArmors();
    // Stores the form into the armor named oldName; the Update button renames its row itself.
    // Gives false when the store was refused (nothing written).
    bool UpdateArmor(const QString &oldName);

protected:
    void ShowList() override { ShowArmors(); }
    QString missingRecordMessage(const QString &name) const override;
    void UpdateRecord(const QString &oldName) override;
};
