/*
 * Declares the Weapons editor as a subclass of EquipmentEditor, with public pointers to the
 * widgets that its constructor creates. The two overrides route the base class's generic list and
 * save calls to ShowWeapons and UpdateWeapons.
 */
#pragma once

// The Weapons editor (table Weapons).

#include "ui/editors/EquipmentEditor.h"

class FilterField;
class ListboxKeypress;
class QCheckBox;
class QComboBox;
class QLineEdit;

class winWeapons : public EquipmentEditor
{
    Q_OBJECT
public:
    explicit winWeapons(QWidget *parent = nullptr);

    ListboxKeypress *lstWeapons;
    QComboBox *showCategories;
    QLineEdit *fldName;
    QComboBox *popType;
    QComboBox *popWeaponType;
    QComboBox *popSize;
    QComboBox *popAttackType;
    FilterField *fldDamage;
    FilterField *fldCritical;
    FilterField *fldRangeInc;
    FilterField *fldQty;
    QCheckBox *chkFeatUse;
    FilterField *fldWeight;
    FilterField *fldCost;
    QComboBox *popCoinType;

public Q_SLOTS:
    void ShowWeapons();
    void UpdateWeapons(bool rename, const QString &oldName);

protected:
    void ShowList() override { ShowWeapons(); }
    // A save that comes through the base class always passes rename as true.
    void UpdateRecord(const QString &oldName) override { UpdateWeapons(true, oldName); }
};
