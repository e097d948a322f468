/*
 * Builds the editor for the MiscEquipment table on EquipmentEditor: a category filter, the record
 * list, and fields for name, category, quantity with its unit, weight with a "lbs." label, and
 * cost with its coin type. ShowEquipment leads to ShowEquipmentList, and UpdateEquipment leads to
 * Store.
 */
#include "ui/editors/winEquipment.h"

#include "ui/controls/FilterField.h"
#include "ui/controls/ListboxKeypress.h"

#include <QComboBox>

winEquipment::winEquipment(QWidget *parent)
    : EquipmentEditor(QStringLiteral("Equipment"), QStringLiteral("MiscEquipment"), QStringLiteral("MiscEquipment"),
                      parent)
{
    setObjectName(QStringLiteral("winEquipment"));

    showCategories = categoryFilter("showCategories", "All Categories");
    lstEquipment = makeRecordList("lstEquipment");

    fldName = makeNameField("fldName");
    popCategory = valueList("Category", "popCategory", "Category");
    fldQty = field("qty", "fldQty", "Quantity");
    // The unit pop-up has no caption of its own, since fldQty is passed as the control it sits
    // beside.
    popUOM = valueList("UOM", "popUOM", QString(), fldQty);
    // Beside the quantity, it says what the quantity counts.
    popUOM->setAccessibleName(QStringLiteral("Unit of Measure"));
    fldWeight = field("Weight", "fldWeight", "Weight");
    textBeside(fldWeight, "lbs.");
    fldCost = field("Cost", "fldCost", "Cost");
    // The coin type is placed beside fldCost, the same way the unit sits beside the quantity.
    popCoinType = coinType("popCoinType", fldCost);

    makeButtons("butUpdate", "butAdd", "butDelete");
}

void winEquipment::ShowEquipment()
{
    ShowEquipmentList();
}

void winEquipment::UpdateEquipment(bool rename, const QString &oldName)
{
    Store(rename, oldName);
}
