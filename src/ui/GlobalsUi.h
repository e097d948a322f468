#pragma once

// The shared functions that move values between the world and the controls of the editor
// windows, detect duplicate names and ask about unsaved changes and deletes.

#include "store/Globals.h"

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QWidget;
class ListBox;

namespace Globals {

// Selects the item equal to text (the last match wins). A non-empty text that matches nothing
// is reported and leaves the selection as it was.
void SetPopup(QComboBox *popup, const QString &text);
// Selects the item equal to text (the last match wins), or no item.
void SetComboBox(QComboBox *combo, const QString &text);
// Shows a record's stored value in a pop-up menu or combo box: the item equal to it (letter
// case ignored, the last match wins), no item for an empty value, and otherwise the value as an
// extra item marked missing ("Barbarian (missing)"), chosen, so that the menu never goes on
// showing the value of the record shown before. Gives false for a missing value; the caller
// reports it (missingEntryMessage) once the record is shown.
bool ShowPopupValue(QComboBox *popup, const QString &value);
// The value a pop-up menu or combo box stores: the chosen item's text (a combo box's text), or
// the stored value itself while its missing item is chosen, so that a record stored without a
// change of the pop-up keeps its value.
QString PopupValue(const QComboBox *popup);
// "Could not find an entry for " + value + " in " + the pop-up's name.
QString missingEntryMessage(const QComboBox *popup, const QString &value);
// Marks a pop-up as showing the value of the record selected in records: while a row is
// selected, a refill that no longer lists the value shown keeps it as the missing item instead
// of moving to another item.
void holdsRecordValue(QComboBox *popup, ListBox *records);
// The Name column of every row of a select.
QStringList namesOf(const QString &sql);
// Replaces the items of a pop-up menu, quietly (no change signal). The chosen item stays chosen
// while it is still there (letter case ignored); a value shown as missing, or one a pop-up that
// holds a record's value no longer lists, is shown as missing (or chosen again once it is
// listed); otherwise item `fallback` is chosen (-1 for none). A combo box keeps a typed text.
void fillPopup(QComboBox *popup, const QStringList &items, int fallback);
// fillPopup with the fixed items, then the Name of every row of the select.
void FillPopup(QComboBox *popup, const QString &sql, const QStringList &fixedItems = {}, int fallback = -1);
// Selects the row whose first column equals text (the last match wins), or no row.
void SetListbox(ListBox *list, const QString &text);
bool exists(QComboBox *popup, const QString &text);
QString getCheckbox(const QCheckBox *box);
void SetCheckbox(QCheckBox *box, const QString &text);
// True when an open window's title equals title.
bool windowOpen(const QString &title);
// Marks the window modified and enables the update button when the list has a selected row.
void ChangesMade(QWidget *window, QAbstractButton *updateButton, ListBox *list);
// True when a row other than the selected one has the field's text in its first column (the
// same name in the sense of sameName).
bool duplicateEntry(ListBox *list, QLineEdit *field);
bool duplicateEntry(ListBox *list, const QString &name);
// The name a copy of name gets in table: name + " copy", or the first free " copy N".
QString copyName(const QString &table, const QString &name);
// The save question about unsaved edits of the record called name: Yes, No or Cancel.
int askToSave(const QString &name);
// The close check of an editor: gives true when the close is cancelled.
bool checkChanges(QWidget *window, QAbstractButton *addButton, QAbstractButton *updateButton, const QString &name);

// On a world that can only be read: says that the record cannot be `action` ("renamed",
// "deleted") and gives true.
bool refuseReadOnly(const QString &record, const QString &action);

// The question before a record of table is deleted. When other records name it, the question
// names or counts them (namedByText) and offers to delete it and remove those references, to
// delete it and leave them, or to cancel; otherwise the plain
// question (Yes/No) is asked. A note is added below the counted question. On a world that can
// only be read, says so and gives Cancel.
enum class DeleteAnswer { Cancel, Delete, DeleteAndRemove };
DeleteAnswer askDelete(const QString &table, const QString &name, const QString &plainQuestion,
                       const QString &note = QString());

} // namespace Globals
