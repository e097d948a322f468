#pragma once

// The Spells editor (table Spells): each spell's range, damage and duration, the spell types
// that can cast it and at which level, its schools and its domains. The same window keeps the
// world's lists of spell types (table SpellTypes) and schools (table Schools).

#include "ui/editors/RecordEditor.h"

class FilterField;
class ListBox;
class ListboxKeypress;
class QLineEdit;
class QPushButton;
class QToolButton;

class winSpells : public RecordEditor
{
    Q_OBJECT
public:
    explicit winSpells(QWidget *parent = nullptr);

    ListboxKeypress *lstSpells;
    QLineEdit *fldName;
    FilterField *fldRange;
    FilterField *fldDamage;
    FilterField *fldDuration;
    QToolButton *cvsHelp;
    ListBox *lstSpellTypes;
    QLineEdit *fldSpellType;
    QPushButton *butAddSpellType;
    QPushButton *butDeleteSpellType;
    ListboxKeypress *lstSchools;
    QLineEdit *fldSchool;
    QPushButton *butAddSchool;
    QPushButton *butDeleteSchool;
    ListboxKeypress *lstDomains;

public Q_SLOTS:
    void ShowSpells();
    // Refills lstSpellTypes: one row per spell type, level cells empty.
    void ShowClasses();
    void ShowSchools();
    // Refills lstDomains, keeping the checks of the rows whose names remain; run again whenever
    // the Domains editor announces a change.
    void ShowDomains();
    void UpdateSpell(bool rename, const QString &oldName);

    void butAddSpellType_Action();
    void butDeleteSpellType_Action();
    void butAddSchool_Action();
    void butDeleteSchool_Action();
    // Shows the formula help window.
    void cvsHelp_MouseDown();

protected:
    void ShowList() override { ShowSpells(); }
    void FillLists() override;
    void UpdateRecord(const QString &oldName) override { UpdateSpell(true, oldName); }

private:
    // One of the world's small lists of names kept here (spell types, schools).
    struct NameTable
    {
        QString table;
        QString kind;        // "spell type", "school"
        QString addQuestion; // asked before a name is added
        QString forbidden;   // what a name may not contain, for the refusal
        bool (*breaks)(const QString &name);
        ListBox *list;
        int nameColumn;
        QLineEdit *field;
    };
    void addName(const NameTable &names);
    void deleteName(const NameTable &names);
    QWidget *nameEditRow(QLineEdit *&field, QPushButton *&add, QPushButton *&del, ListBox *list,
                         const QString &fieldName, const QString &addName, const QString &deleteName);

    NameTable m_spellTypes;
    NameTable m_schools;
};
