#pragma once

// The Domains editor (table Domains): each domain's list of spells, shown through a spell-type
// filter, and the domain's tag scripts with the section "Powers".

#include "ui/editors/RecordEditor.h"

class ListboxKeypress;
class QComboBox;
class QLineEdit;
class QPushButton;

class winDomains : public RecordEditor
{
    Q_OBJECT
public:
    explicit winDomains(QWidget *parent = nullptr);

    QComboBox *popSpellTypes;
    ListboxKeypress *lstDomains;
    QLineEdit *fldName;
    ListboxKeypress *lstSpells;
    QPushButton *butTags;

public Q_SLOTS:
    void ShowDomains();
    // Refills the spell list through the spell-type filter.
    void ShowSpells();
    // Refills the filter: "All Spell Types", then the world's spell types.
    void ShowSpellTypes();
    void UpdateDomain(bool rename, const QString &oldName);

protected:
    void ShowList() override { ShowDomains(); }
    void FillLists() override;
    void ItemShown(platform::RecordSet &record) override;
    void StoreFields(store::Values &values) override;
    void UpdateRecord(const QString &oldName) override { UpdateDomain(true, oldName); }

private:
    void popSpellTypes_Change();
    void spellsChanged();
    void spellNamesChanging(const QString &table, const QString &oldName, const QString &newName, bool removing);
    // The stored spells of the domain on display: the ones the filter hides are kept from it.
    QString m_shownSpells;
};
