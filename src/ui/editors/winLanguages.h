#pragma once

// The Languages editor (table Languages): which races and which classes may learn each
// language.

#include "ui/editors/RecordEditor.h"

class ListboxKeypress;
class QLineEdit;

class winLanguages : public RecordEditor
{
    Q_OBJECT
public:
    explicit winLanguages(QWidget *parent = nullptr);

    ListboxKeypress *lstLanguages;
    QLineEdit *fldName;
    ListboxKeypress *lstRaces;
    ListboxKeypress *lstClasses;

public Q_SLOTS:
    void ShowLanguages();
    // Refill the race and class lists; the Races and Classes editors call them after a store.
    void ShowRaces();
    void ShowClasses();
    void UpdateLanguage(bool rename, const QString &oldName);

protected:
    void ShowList() override { ShowLanguages(); }
    void FillLists() override;
    void UpdateRecord(const QString &oldName) override { UpdateLanguage(true, oldName); }
    void RecordStored() override;
};
