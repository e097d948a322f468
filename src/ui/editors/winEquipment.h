/*
 * Declares the widgets the constructor creates and the slots that route listing and storing to
 * EquipmentEditor and RecordEditor.
 */
#pragma once

// The miscellaneous equipment editor (table MiscEquipment).

#include "ui/editors/EquipmentEditor.h"

class FilterField;
class ListboxKeypress;
class QComboBox;
class QLineEdit;

class winEquipment : public EquipmentEditor
{
    Q_OBJECT
public:
    explicit winEquipment(QWidget *parent = nullptr);

    ListboxKeypress *lstEquipment;
    QComboBox *showCategories;
    QLineEdit *fldName;
    QComboBox *popCategory;
    FilterField *fldQty;
    QComboBox *popUOM;
    FilterField *fldWeight;
    FilterField *fldCost;
    QComboBox *popCoinType;

public Q_SLOTS:
    void ShowEquipment();
    void UpdateEquipment(bool rename, const QString &oldName);

protected:
    void ShowList() override { ShowEquipment(); }
    // Every store from the base class passes rename as true, along with the name the record had
    // before.
    void UpdateRecord(const QString &oldName) override { UpdateEquipment(true, oldName); }
};
