#include "ui/editors/winSkills.h"

#include "platform/Database.h"
#include "store/GlobalsUi.h"
#include "ui/controls/FilterField.h"
#include "ui/controls/ListboxKeypress.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

winSkills::winSkills(QWidget *parent)
    : RecordEditor(QStringLiteral("Skills"), QStringLiteral("Skills"), QStringLiteral("skills"), parent)
{
    setObjectName(QStringLiteral("winSkills"));

    lstSkills = makeRecordList("lstSkills");

    fldName = makeNameField("fldName");
    popAbility = popup("keyAbility", "popAbility", "Key Ability", {"None"});
    chkTrained = check("trainedOnly", "chkTrained", "Trained Use Only");
    chkArmor = check("armorCheck", "chkArmor", "Armor Check");
    chkInput = check("inputRequired", "chkInput", "Input Required");
    fldCaption = field("caption", "fldCaption", "Input Caption");
    lblCaption = qobject_cast<QLabel *>(form()->labelForField(fldCaption->parentWidget()));
    lblCaption->setObjectName(QStringLiteral("lblCaption"));
    lstClasses = checkList("classOnly", "lstClasses", "Usage Limited To");

    makeButtons("butUpdate", "butAdd", "butDelete");

    connect(chkInput, &QCheckBox::toggled, this, &winSkills::chkInput_Action);
    chkInput_Action();
}

void winSkills::chkInput_Action()
{
    const bool input = chkInput->isChecked();
    lblCaption->setVisible(input);
    fldCaption->parentWidget()->setVisible(input);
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
    const QString current = popAbility->currentText();
    const QSignalBlocker quiet(popAbility);
    popAbility->clear();
    popAbility->addItem(QStringLiteral("None"));
    if (Globals::db) {
        for (auto rs = Globals::db->SQLSelect(QStringLiteral("select * from Abilities order by Name")); !rs->isEOF();
             rs->MoveNext())
            popAbility->addItem(rs->value(QStringLiteral("Name")));
    }
    popAbility->setCurrentIndex(qMax(0, popAbility->findText(current)));
}

void winSkills::ShowClasses()
{
    lstClasses->DeleteAllRows();
    if (!Globals::db)
        return;
    for (auto rs = Globals::db->SQLSelect(QStringLiteral("select * from Classes order by Name")); !rs->isEOF();
         rs->MoveNext())
        lstClasses->AddRow({QString(), rs->value(QStringLiteral("Name"))});
}

void winSkills::ItemShown(platform::RecordSet &)
{
    chkInput_Action();
}

void winSkills::UpdateSkill(bool rename, const QString &oldName)
{
    Store(rename, oldName);
}

void winSkills::RecordStored()
{
    RefreshWindow(QStringLiteral("Classes"), "ShowClassSkillList");
}
