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
    // Refill the race and class lists, keeping the checks of the rows whose names remain; run
    // again whenever the Races or Classes editor announces a change.
    void ShowRaces();
    void ShowClasses();
    void UpdateLanguage(bool rename, const QString &oldName);

protected:
    void ShowList() override { ShowLanguages(); }
    void FillLists() override;
    void UpdateRecord(const QString &oldName) override { UpdateLanguage(true, oldName); }
};
