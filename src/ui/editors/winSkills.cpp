/*
 * Builds the Skills editor on RecordEditor: a record list and a form whose key-ability pop-up,
 * three checks, caption field and class check list are each bound to a Skills column. The caption
 * and its label are visible only while Input Required is checked. That rule is applied at
 * construction, on each toggle and after each record is shown. WorldChanges signals refill the
 * ability pop-up and the class list.
 */
#include "ui/editors/winSkills.h"

#include "platform/Database.h"
#include "ui/GlobalsUi.h"
#include "ui/controls/FilterField.h"
#include "ui/controls/ListboxKeypress.h"
#include "ui/editors/WorldChanges.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

winSkills::winSkills(QWidget *parent)
    : RecordEditor(QStringLiteral("Skills"), QStringLiteral("Skills"), QStringLiteral("skills"), parent)
{
    setObjectName(QStringLiteral("winSkills"));
    // The Classes editor's skill list follows the skills.

    lstSkills = makeRecordList("lstSkills");

    fldName = makeNameField("fldName");
    popAbility = popup("keyAbility", "popAbility", "Key Ability", {"None"});
    chkTrained = check("trainedOnly", "chkTrained", "Trained Use Only");
    chkArmor = check("armorCheck", "chkArmor", "Armor Check");
    chkInput = check("inputRequired", "chkInput", "Input Required");
    fldCaption = field("caption", "fldCaption", "Input Caption");
    // The caption's label is named so that it can be shown and hidden together with its field.
    lblCaption = captionOf(fldCaption);
    lblCaption->setObjectName(QStringLiteral("lblCaption"));
    lstClasses = checkList("classOnly", "lstClasses", "Usage Limited To");

    makeButtons("butUpdate", "butAdd", "butDelete");

    connect(chkInput, &QCheckBox::toggled, this, &winSkills::chkInput_Action);
    // Runs once at construction so the caption's visibility matches the box before any record
    // loads.
    chkInput_Action();
    // The skill on display keeps its checks and its key ability when the lists are refilled.
    const WorldChanges &changes = WorldChanges::instance();
    connect(&changes, &WorldChanges::classesChanged, this, &winSkills::ShowClasses);
    // An ability change refills the key-ability pop-up.
    connect(&changes, &WorldChanges::abilitiesChanged, this, &winSkills::ShowAbilities);
}

void winSkills::chkInput_Action()
{
    const bool input = chkInput->isChecked();
    lblCaption->setVisible(input);
    fldCaption->setVisible(input);
}

void winSkills::ShowSkills()
{
    FillRecordList(QStringLiteral("select * from Skills order by Name"));
}

void winSkills::FillLists()
{
    ShowAbilities();
    ShowClasses();
}

void winSkills::ShowAbilities()
{
    // "None" stays first, ahead of the ability names.
    Globals::FillPopup(popAbility, QStringLiteral("select * from Abilities order by Name"), {QStringLiteral("None")});
}

void winSkills::ShowClasses()
{
    fillCheckList(lstClasses, QStringLiteral("select * from Classes order by Name"));
}

void winSkills::ItemShown(platform::RecordSet &)
{
    // Runs again after a record is shown, so the caption's visibility matches the loaded check
    // even if the box emitted no toggle.
    chkInput_Action();
}

void winSkills::UpdateSkill(bool rename, const QString &oldName)
{
    Store(rename, oldName);
}
