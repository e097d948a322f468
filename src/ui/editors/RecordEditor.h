#pragma once

// The record editor: a window that edits one world table, with the list of its records on the
// left and a form on the right that shows the selected record, and the buttons Update, Add and
// Delete. This is the window's life cycle: the selection, the save question, Update, Add,
// Delete and Duplicate through the open world, closing and the menu commands. The window and
// its form are built by FormBuilder, and the form's controls are tied to the record's columns
// by its Bindings.
//
// The editor keeps no copy of a record: the form's controls are the only buffer between a
// select and the next write. Showing a record sets every bound control from its column, and
// storing writes every bound column from its control. A window describes what differs from the
// common behaviour through its options and the virtual hooks below, and names its own list
// filler and store method after its table.
//
// The window's modified mark is the unsaved-changes flag: it is set by every edit of a form
// control and cleared when the window opens, after a record is shown, after a store and after
// a refill of the record list that leaves nothing selected.
//
// An editor writes through the open world (store/World.h) and hears of every change, its own
// and the other windows', from WorldChanges.

#include "app/MenuTarget.h"
#include "store/World.h"
#include "ui/editors/FormBuilder.h"
#include "ui/editors/WorldChanges.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVector>

#include <functional>

class ListBox;
class ListboxKeypress;
class QLineEdit;
class QPushButton;

namespace platform {
class RecordSet;
}

class RecordEditor : public FormBuilder, public MenuTarget
{
    Q_OBJECT
public:
    ~RecordEditor() override;

    QString title() const { return m_title; }
    QString table() const { return m_table; }

    ListBox *recordList() const { return m_list; }
    QLineEdit *nameField() const { return m_name; }
    QPushButton *updateButton() const { return m_update; }
    QPushButton *addButton() const { return m_add; }
    QPushButton *deleteButton() const { return m_delete; }

    // The preference "clearName": after a successful Add the name field is emptied and the
    // list deselected. Reads the application's preferences; tests may replace the source.
    static std::function<bool()> &clearNamePreference();

    // The record last loaded into the form and its row (empty and -1 when none is), kept for
    // the save question on a change of selection.
    QString previousName;
    int previousIndex = -1;
    // Set while the selection moves on after the save question, so that the question is not
    // asked again for the same move.
    bool dontCheckModified = false;
    // True while Add gathers the values of a new record.
    bool justAdded = false;

    // Before the history undoes or redoes step: when this window holds unsaved edits of a
    // record the step changes, asks whether to save them. Don't Save drops them (the record is
    // shown as the step leaves it); Save stores them, which is a step of its own, so the undo
    // stops there. False when the undo is not to go on (Cancel, or Save).
    bool settleEditsBefore(const store::ChangeSet &step);

    // Menu commands: FileClose, FileSave (pushes Update), FileAdd (pushes Add), EditDuplicate,
    // and the table's CSV export and import (ui/editors/CsvImportDialog.h).
    QStringList menuHandlers() const override;
    void enableMenuItems(MenuState &menus) override;
    bool menuAction(const QString &item) override;

public:
    // What an editor does differently from the common behaviour.
    struct Options
    {
        // Edits go through Globals::ChangesMade, which also enables Update while a row is
        // selected; otherwise they only set the modified mark.
        bool changesEnableUpdate = false;
        // Update writes dateModified and ModifiedBy.
        bool writesModifiedAudit = false;
        // A store shows the record again afterwards (otherwise it only clears the mark).
        bool rereadAfterStore = true;
        // A selection change always runs ShowItem and never disables Update; Delete leaves
        // Update enabled.
        bool selectionAlwaysShows = false;
        // The record list takes the keyboard focus when the window opens.
        bool focusListOnOpen = false;

        // Whether a change of selection away from an edited record asks to save it first
        // (winSaveChanges: Save, Add, Don't Save, Cancel); WhenNamed asks only when the name
        // field is not empty. recordKind names the record in the question ("race").
        enum class SelectionQuestion { Never, WhenNamed, Always };
        SelectionQuestion selectionQuestion = SelectionQuestion::Never;
        QString recordKind;

        // What Add does with the record list after storing: refill it and select the new
        // record; refill it and select nothing; or append the name unsorted, unselected.
        enum class AfterAdd { SelectAdded, RefillUnselected, AppendUnselected };
        AfterAdd afterAdd = AfterAdd::SelectAdded;

        // Characters a name may not hold ("|" separates the elements of stored lists).
        QString forbiddenNameCharacters = QStringLiteral("|");
    };

public Q_SLOTS:
    // Loads the selected record into the form.
    virtual void ShowItem();
    // Copies the selected record under a free name (" copy", " copy 2", ...) and selects it.
    // With unsaved edits it first asks whether to save them (Cancel makes nothing), and the copy
    // holds the form as shown.
    void Duplicate();
    // Hands the selected record to the tags window; withPowers offers the "Powers" section.
    void ShowTags(bool withPowers);

protected:
    RecordEditor(const QString &title, const QString &table, const QString &duplicateTable, QWidget *parent = nullptr);

    Options options;

    // ---- building the window (called from the editor's constructor) ----

    // The record list, with type-to-select, or a plain list box.
    ListboxKeypress *makeRecordList(const QString &objectName);
    ListBox *makePlainRecordList(const QString &objectName);
    // The name field, bound to the column Name.
    QLineEdit *makeNameField(const QString &objectName, const QString &caption = QStringLiteral("Name"));
    void makeButtons(const QString &update, const QString &add, const QString &del);
    // The Tags button in the button row, enabled while a record is selected.
    QPushButton *makeTagsButton(const QString &objectName, bool withPowers = false);
    // The form's controls, group boxes, tab pages and columns: FormBuilder.

    // ---- hooks ----

    // Refills the record list (the editor's ShowArmors, ShowWeapons, ...) through FillRecordList.
    virtual void ShowList() = 0;
    // Fills the form's other lists and pop-up menus when the window opens.
    virtual void FillLists() {}
    // The message shown when the selected name has no record, or "" to show empty values.
    virtual QString missingRecordMessage(const QString &name) const;
    // After the bound controls have been set from the record (which may have no row).
    virtual void ItemShown(platform::RecordSet &record);
    // The values a store writes, after the bound columns: an editor adds its own.
    virtual void StoreFields(store::Values &values);
    // After a store, before the record is shown again.
    virtual void BeforeReread() {}
    // After a store that gave the record a new name (not only a new letter case), which the
    // world carried into every record that names this one: shows the change report
    // (carriedReport).
    virtual void Renamed(const QString &oldName, const QString &newName);
    // The Update button's store, with the name the record has before it.
    virtual void UpdateRecord(const QString &oldName);
    // The selection of the record list changed.
    virtual void RecordSelected();

    // ---- the common operations ----

    // The window's open event: fill the lists, put the pop-up menus on their first item,
    // clear the modified mark.
    void Open();
    // Empties the record list and adds the Name of every record the select gives. Nothing is
    // selected afterwards: Update goes off and the modified mark is cleared.
    // Gives the names listed.
    QStringList FillRecordList(const QString &sql, const QVariantList &params = {});
    // Writes the form into the record named oldName; rename puts the new name on the selected
    // row. Gives false when there is no such record (nothing is written).
    bool Store(bool rename, const QString &oldName);
    // The selected row takes the name field's text.
    void RenameSelectedRow();
    // Sets the modified mark (through Globals::ChangesMade when the options say so).
    void MarkChanged();
    void setDefaultButton(QPushButton *button);
    // The name field's enabling of Update and Add, without touching the modified mark: an
    // empty name disables both; with no row selected Add is enabled and default; with a row
    // selected Update is enabled and default, and Add only while no row has the typed name.
    void enableNameButtons();
    // True when a row of the record list has the name (letter case ignored).
    bool listHasName(const QString &name) const;
    bool recordExists(const QString &name) const;
    // The form's values as a store writes them.
    store::Values formValues();
    // The change report of the last store's rename.
    QStringList carriedReport;

    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void nameChanged(const QString &text);
    void otherNamesChanging(const QString &table, const QString &oldName, const QString &newName, bool removing);
    void otherRecordsRewritten(const QStringList &tables);
    // An undo or a redo changed records of this table: the list is filled again and the record
    // shown is shown again as the step leaves it (under its name then, when the step renamed it).
    void stepReplayed(const store::ChangeSet &changes);
    // Fills the list again and shows the record called name again, when it is listed.
    void refillShowing(const QString &name);
    // The save question on a change of selection; false when the selection went back or moved
    // on by itself (the caller then stops).
    bool leavePrevious();
    // The buttons bound to the selection (Delete, Tags) follow a selection put back quietly.
    void refreshSelectionButtons();
    void updateClicked();
    void addClicked();
    void deleteClicked();
    void returnPressed();
    bool diceFieldsPass();
    bool nameTaken(const QString &name, const QString &except) const;
    void trimName();
    bool acceptName(const QString &name, const QString &except);
    void recordVanished(const QString &name);
    void removeSelectedRow();
    void setupList(ListBox *list, const QString &objectName);
    void importCsv();

    QString m_title;
    QString m_table;
    QString m_duplicateTable;
    bool m_opened = false;
    bool m_storeRefused = false;

    ListBox *m_list = nullptr;
    QLineEdit *m_name = nullptr;
    QPushButton *m_update = nullptr;
    QPushButton *m_add = nullptr;
    QPushButton *m_delete = nullptr;
    QVector<QWidget *> m_selectionButtons;
};
