/*
 * Builds the Weapons editor form from EquipmentEditor's helpers. Each helper creates one control
 * and gets a data string, an object name and a label. ShowWeapons and UpdateWeapons only pass on
 * to the base class's ShowEquipmentList and Store, so listing and saving follow EquipmentEditor.
 */
#include "ui/editors/winWeapons.h"

#include "ui/controls/FilterField.h"
#include "ui/controls/ListboxKeypress.h"

winWeapons::winWeapons(QWidget *parent)
    : EquipmentEditor(QStringLiteral("Weapons"), QStringLiteral("Weapons"), QStringLiteral("weapons"), parent)
{
    setObjectName(QStringLiteral("winWeapons"));
    // The Classes editor lists them among its proficiencies.

    showCategories = categoryFilter("showCategories", "All Types");
    lstWeapons = makeRecordList("lstWeapons");

    fldName = makeNameField("fldName");
    popType = valueList("Category", "popType", "Type");
    popWeaponType = valueList("weaponType", "popWeaponType", "Weapon Type");
    popSize = valueList("size", "popSize", "Size");
    // Unlike the valueList popups above, the attack type has a fixed list of exactly three
    // choices.
    popAttackType = popup("attackType", "popAttackType", "Attack Type", {"Ranged", "Melee", "Melee/Ranged"});
    fldDamage = field("damage", "fldDamage", "Damage");
    fldDamage->fieldType = QStringLiteral("dice");
    fldCritical = field("critical", "fldCritical", "Critical");
    fldRangeInc = field("rangeIncrement", "fldRangeInc", "Range Inc.");
    fldQty = field("qty", "fldQty", "Quantity");
    chkFeatUse = check("featUse", "chkFeatUse", "Feat Selectable");
    fldWeight = field("Weight", "fldWeight", "Weight");
    textBeside(fldWeight, "lbs.");
    fldCost = field("Cost", "fldCost", "Cost");
    // The coin popup is tied to fldCost, the field whose amount it qualifies.
    popCoinType = coinType("popCoinType", fldCost);

    makeButtons("butUpdate", "butAdd", "butDelete");
}

void winWeapons::ShowWeapons()
{
    ShowEquipmentList();
}

void winWeapons::UpdateWeapons(bool rename, const QString &oldName)
{
    // The rename flag and the old name go unchanged to Store.
    Store(rename, oldName);
}
