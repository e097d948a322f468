#include "ui/editors/winArmor.h"

#include "ui/controls/FilterField.h"
#include "ui/controls/ListboxKeypress.h"

winArmor::winArmor(QWidget *parent)
    : EquipmentEditor(QStringLiteral("Armor"), QStringLiteral("Armor"), QStringLiteral("armor"), parent)
{
    setObjectName(QStringLiteral("winArmor"));
    // The Classes editor lists them among its proficiencies.
    options.rereadAfterStore = false;

    const QStringList categories{"Light", "Medium", "Heavy", "Shield"};
    showType = categoryFilter("showType", "All Types", categories);
    lstArmors = makeRecordList("lstArmors");

    fldArmorName = makeNameField("fldArmorName");
    popArmorType = popup("Category", "popArmorType", "Armor Type:", categories);
    fldArmorBonus = field("Armor_Bonus", "fldArmorBonus", "Armor Bonus:");
    fldArmorCheckPenalty = field("Armor_Check_Penalty", "fldArmorCheckPenalty", "Armor Check Penalty:");
    fldMaxDexBonus = field("Max_Dex_Bonus", "fldMaxDexBonus", "Max Dex Bonus:");
    fldSpellFailure = field("Spell_Failure", "fldSpellFailure", "Spell Failure:");
    fldSpeed20 = field("Speed_20", "fldSpeed20", "Speed/20:");
    fldSpeed30 = field("Speed_30", "fldSpeed30", "Speed/30:");
    fldArmorWeight = field("Weight", "fldArmorWeight", "Weight:");
    fldArmorCost = field("Cost", "fldArmorCost", "Cost:");
    popArmorCoinType = coinType("popArmorCoinType", fldArmorCost);

    makeButtons("butUpdateArmor", "butAddArmor", "butDeleteArmor");
}

void winArmor::ShowArmors()
{
    ShowEquipmentList();
}

bool winArmor::UpdateArmor(const QString &oldName)
{
    return Store(false, oldName);
}

void winArmor::UpdateRecord(const QString &oldName)
{
    // A refused store leaves the row under the name the record still has.
    if (!UpdateArmor(oldName))
        return;
    RenameSelectedRow();
    // The form is not read again, so the name rule runs on the renamed row: the stored name
    // is no longer new, and Add goes off.
    enableNameButtons();
}

QString winArmor::missingRecordMessage(const QString &name) const
{
    return "Could not get the data for " + name + ".";
}
