#pragma once

// The tags window: edits the tag scripts of one race, class, deity or domain. A pop-up menu
// chooses the section, the script field holds its script, and Save writes it into the record.
//
// The window is shown modally by the editor that owns the record set; it reads the record's
// Name and section columns, and Save stores one section column through the open world.

#include "app/MenuTarget.h"

#include <QDialog>
#include <QHash>
#include <QStringList>

class QComboBox;
class QLabel;
class QPushButton;
class tagEditor;

namespace platform {
class RecordSet;
}

class winTags : public QDialog, public MenuTarget
{
    Q_OBJECT
public:
    explicit winTags(QWidget *parent = nullptr);

    // Shows the scripts of the record, a record of table, modally: seven sections, or eight
    // with "Powers" (deities and domains). Returns when the window has closed; the caller then
    // closes the record set.
    int init(const QString &table, platform::RecordSet *record, bool withPowers = false);
    // Everything init does except showing the window.
    void prepare(const QString &table, platform::RecordSet *record, bool withPowers = false);

    // Loads the section chosen in lstSections into fldTags.
    void ShowCurrent();
    // Saves the script, after the syntax check when the user asks for it. Gives true when the
    // script was written.
    bool SaveCurrent();
    // Stores the script into the record's column for the section shown, through the open
    // world (Globals::world).
    bool SaveCurrentItem();

    // Menu commands: File > Close, File > Save, Editors > Tags Reference.
    QStringList menuHandlers() const override;
    void enableMenuItems(MenuState &menus) override;
    bool menuAction(const QString &item) override;
    bool isMenuItemEnabled(const QString &item) const;
    bool handleMenuItem(const QString &item) { return menuAction(item); }

    // The column names of the sections offered, in menu order.
    QStringList fields;
    // The record whose scripts are edited; owned by the caller.
    platform::RecordSet *currentRecord = nullptr;
    // The column of the section shown.
    QString fieldName;

    tagEditor *fldTags;
    QComboBox *lstSections;
    QPushButton *butSave;
    QPushButton *butCheckSyntax;
    QPushButton *butClose;
    QLabel *lblSyntaxCheck;

    static const QString questionCheckBeforeSaving;
    static const QString questionSectionChange;
    static const QString questionClose;
    // A script the world refused to store.
    static const QString msgNotWritten;

public slots:
    void FileClose();
    void FileSave();
    void EditorsTagsReference();

protected:
    // Every way of closing the window (File > Close, Close, the title bar, Escape) asks about
    // unsaved changes first.
    void reject() override;
    void closeEvent(QCloseEvent *event) override;

private slots:
    void fldTags_TextChange();
    void butCheckSyntax_Action();
    void butSave_Action();
    void lstSections_Change(int index);

private:
    void fillSections(bool withPowers);
    bool confirmClose();
    int m_shownSection = -1;
    // The record's table and name, by which its scripts are stored.
    QString m_table;
    QString m_name;
    // The scripts stored from this window, by lower-case column: the record set holds them as
    // they were read.
    QHash<QString, QString> m_stored;
};
