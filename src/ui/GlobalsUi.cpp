/*
 * Helpers shared by the editor windows. They fill and read pop-ups, list boxes and check boxes,
 * find duplicate names, make names for copies, and ask about saving and deleting. Lookups of text
 * in pop-ups and list boxes ignore letter case. A value that a pop-up does not list can be shown
 * as an extra italic "(missing)" item that keeps the real value under kMissingValueRole.
 * ShowPopupValue and fillPopup add this item, PopupValue reads the value back, and each new value
 * or refill drops the item again.
 */
#include "ui/GlobalsUi.h"

#include "platform/Database.h"
#include "platform/Dialogs.h"
#include "platform/Windows.h"
#include "store/Renames.h"
#include "ui/controls/ListBox.h"
#include "ui/dialogs/winUpdateAdd.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QLineEdit>
#include <QSet>
#include <QSignalBlocker>

namespace Globals {

namespace {
int lastMatch(QComboBox *popup, const QString &text)
{
    // The last matching item wins. With "Elf" and "elf" listed, the text "ELF" gives index 1; the
    // result is -1 when no item matches.
    int found = -1;
    for (int i = 0; i < popup->count(); ++i) {
        if (popup->itemText(i).compare(text, Qt::CaseInsensitive) == 0)
            found = i;
    }
    return found;
}
} // namespace

void SetPopup(QComboBox *popup, const QString &text)
{
    // An empty text leaves the pop-up as it is and shows no message.
    if (!popup || text.isEmpty())
        return;
    const int i = lastMatch(popup, text);
    if (i < 0) {
        // After the message, the current choice is left unchanged.
        platform::MsgBox("Could not find an entry for " + text + " in " + popup->objectName());
        return;
    }
    popup->setCurrentIndex(i);
}

void SetComboBox(QComboBox *combo, const QString &text)
{
    if (!combo)
        return;
    const int i = lastMatch(combo, text);
    // A text that is not found clears the choice (index -1), and an editable box's text is emptied
    // too, so no stale text stays in view.
    combo->setCurrentIndex(i);
    if (i < 0 && combo->isEditable())
        combo->setEditText(QString());
}

namespace {
// The extra item of a value missing from a pop-up holds the value under this role.
constexpr int kMissingValueRole = Qt::UserRole + 41;
const char *const kHoldsRecordValue = "holdsRecordValue";

bool isMissingItem(const QComboBox *popup, int index)
{
    // Only items added by chooseMissing carry data under this role, so a valid value marks the
    // extra item.
    return index >= 0 && popup->itemData(index, kMissingValueRole).isValid();
}

void removeMissingItems(QComboBox *popup)
{
    // Removing from the end keeps the indexes of the items still to be checked valid.
    for (int i = popup->count() - 1; i >= 0; --i) {
        if (isMissingItem(popup, i))
            popup->removeItem(i);
    }
}

void chooseMissing(QComboBox *popup, const QString &value)
{
    // The suffix is for display only. The value itself is stored under kMissingValueRole, so
    // "Bard" shows as "Bard (missing)".
    popup->addItem(value + QStringLiteral(" (missing)"));
    const int i = popup->count() - 1;
    popup->setItemData(i, value, kMissingValueRole);
    QFont italic = popup->font();
    italic.setItalic(true);
    // Italic sets the extra item apart from the listed ones.
    popup->setItemData(i, italic, Qt::FontRole);
    popup->setCurrentIndex(i);
}
} // namespace

bool ShowPopupValue(QComboBox *popup, const QString &value)
{
    if (!popup)
        return true;
    // Any missing item left by an earlier value is dropped first, so it cannot linger next to the
    // new one.
    removeMissingItems(popup);
    if (value.isEmpty()) {
        // An empty value shows no choice and counts as found.
        popup->setCurrentIndex(-1);
        if (popup->isEditable())
            popup->setEditText(QString());
        return true;
    }
    const int i = lastMatch(popup, value);
    if (i >= 0) {
        popup->setCurrentIndex(i);
        return true;
    }
    chooseMissing(popup, value);
    // false tells the caller that the value is not listed and is shown as missing.
    return false;
}

QString PopupValue(const QComboBox *popup)
{
    if (!popup)
        return QString();
    const int i = popup->currentIndex();
    // The stored value is given only while the shown text is still the item's own, so "Bard
    // (missing)" gives "Bard"; text edited in an editable box is taken as typed.
    if (isMissingItem(popup, i) && popup->currentText() == popup->itemText(i))
        return popup->itemData(i, kMissingValueRole).toString();
    if (popup->isEditable())
        return popup->currentText();
    // A non-editable pop-up with nothing chosen gives an empty string.
    return i < 0 ? QString() : popup->itemText(i);
}

QString missingEntryMessage(const QComboBox *popup, const QString &value)
{
    return "Could not find an entry for " + value + " in " + (popup ? popup->objectName() : QString());
}

void holdsRecordValue(QComboBox *popup, ListBox *records)
{
    // The list box is kept as a dynamic property; fillPopup reads it to decide whether an unlisted
    // value belongs to a shown record.
    if (popup)
        popup->setProperty(kHoldsRecordValue, QVariant::fromValue<QObject *>(records));
}

QStringList namesOf(const QString &sql)
{
    QStringList names;
    // Without a database the result is an empty list.
    if (!db)
        return names;
    auto rs = db->SQLSelect(sql);
    for (; !rs->isEOF(); rs->MoveNext())
        names << rs->value(QStringLiteral("Name"));
    rs->Close();
    return names;
}

void fillPopup(QComboBox *popup, const QStringList &items, int fallback)
{
    // Blocking signals keeps the clearing and refilling from looking like a user's choice to
    // connected slots.
    const QSignalBlocker quiet(popup);
    const int current = popup->currentIndex();
    const bool missing = isMissingItem(popup, current);
    // A combo box's text that is not the chosen item's was typed.
    const bool typed = popup->isEditable() && !missing
                       && (current < 0 || popup->currentText() != popup->itemText(current));
    // The value to restore is taken before clear() discards the items. A pop-up with nothing
    // chosen and nothing typed restores nothing.
    const QString chosen = missing || typed || current >= 0 ? PopupValue(popup) : QString();
    const auto *records = qobject_cast<const ListBox *>(popup->property(kHoldsRecordValue).value<QObject *>());
    const bool recordShown = records && records->ListIndex() >= 0;
    popup->clear();
    popup->addItems(items);
    int index = -1;
    // Unlike lastMatch, this takes the first case-insensitive match, and the loop stops there.
    for (int i = 0; i < items.size() && index < 0 && !chosen.isEmpty(); ++i) {
        if (items[i].compare(chosen, Qt::CaseInsensitive) == 0)
            index = i;
    }
    if (index >= 0) {
        popup->setCurrentIndex(index);
    } else if (typed) {
        // A combo box keeps the text it shows, listed or not.
        popup->setCurrentIndex(-1);
        popup->setEditText(chosen);
    } else if (!chosen.isEmpty() && recordShown) {
        chooseMissing(popup, chosen);
    } else {
        // The fallback is used only when it falls inside the new items. For example, a fallback of
        // 2 with two items gives -1, which means no choice.
        popup->setCurrentIndex(fallback < items.size() ? fallback : -1);
    }
}

void FillPopup(QComboBox *popup, const QString &sql, const QStringList &fixedItems, int fallback)
{
    // The fixed items come first, followed by the names the query returns.
    fillPopup(popup, fixedItems + namesOf(sql), fallback);
}

void SetListbox(ListBox *list, const QString &text)
{
    if (!list)
        return;
    int found = -1;
    // As in lastMatch, the last matching row is the one selected, and -1 is passed when no row
    // matches.
    for (int r = 0; r < list->ListCount(); ++r) {
        if (list->List(r).compare(text, Qt::CaseInsensitive) == 0)
            found = r;
    }
    list->setListIndex(found);
}

bool exists(QComboBox *popup, const QString &text)
{
    return popup && lastMatch(popup, text) >= 0;
}

QString getCheckbox(const QCheckBox *box)
{
    // A null box reads as "0".
    return box && box->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
}

void SetCheckbox(QCheckBox *box, const QString &text)
{
    // Only exactly "1" checks the box; any other text, "true" included, unchecks it.
    if (box)
        box->setChecked(text == QLatin1String("1"));
}

bool windowOpen(const QString &title)
{
    return platform::findWindowByTitle(title) != nullptr;
}

void ChangesMade(QWidget *window, QAbstractButton *updateButton, ListBox *list)
{
    CarbonDeclares::SetWindowModified(window, true);
    // Update turns on only when the list has a record selected, which gives it a record to update.
    if (updateButton && list && list->ListIndex() >= 0)
        updateButton->setEnabled(true);
}

bool duplicateEntry(ListBox *list, const QString &name)
{
    if (!list)
        return false;
    const int selected = list->ListIndex();
    for (int r = 0; r < list->ListCount(); ++r) {
        // The selected row is skipped, so a record that keeps its own name is not reported as a
        // duplicate of itself.
        if (r != selected && sameName(list->List(r), name))
            return true;
    }
    return false;
}

bool duplicateEntry(ListBox *list, QLineEdit *field)
{
    // A null field counts as no duplicate.
    return field && duplicateEntry(list, field->text());
}

QString copyName(const QString &table, const QString &name)
{
    // For example, "Elf" gives "Elf copy"; when that is taken, "Elf copy 2" is tried, then "Elf
    // copy 3", and so on until a free name is found.
    QString candidate = name.trimmed() + " copy";
    // Without a database the first candidate is returned unchecked.
    if (!db)
        return candidate;
    // Names are compared here rather than in SQL, so that names differing only in non-ASCII
    // letter case or in surrounding blanks count as taken too.
    QSet<QString> taken;
    // The table name is quoted as an identifier, so names with blanks or reserved words still form
    // valid SQL.
    for (auto all = db->SQLSelect("select Name from " + platform::Database::quoteIdentifier(table)); !all->isEOF();
         all->MoveNext())
        taken.insert(all->value(0).trimmed().toCaseFolded());
    for (int n = 2; taken.contains(candidate.toCaseFolded()); ++n)
        candidate = name.trimmed() + " copy " + QString::number(n);
    return candidate;
}

int askToSave(const QString &name)
{
    return platform::MsgBox("Do you wish to save your changes to " + name + "?", platform::kYesNoCancel);
}

bool checkChanges(QWidget *window, QAbstractButton *addButton, QAbstractButton *updateButton, const QString &name)
{
    // false lets the caller go on: either nothing was modified or there is no name to save under.
    if (!CarbonDeclares::GetWindowModified(window) || name.isEmpty())
        return false;
    const int answer = askToSave(name);
    // true means the caller must stay open. No, handled below, lets the caller go on and drop the
    // edits.
    if (answer == platform::kCancel)
        return true;
    if (answer == platform::kNo)
        return false;
    const bool updateOn = updateButton && updateButton->isEnabled();
    const bool addOn = addButton && addButton->isEnabled();
    // When exactly one of Update and Add is enabled, that one is clicked without asking which.
    if (updateOn && !addOn) {
        updateButton->click();
    } else if (addOn && !updateOn) {
        addButton->click();
    } else {
        // A disabled button does nothing when pushed: rather than close and drop the edits,
        // the window then stays open.
        QAbstractButton *chosen = nullptr;
        // When both or neither are enabled, the user picks; any answer other than Add or Update
        // cancels.
        switch (winUpdateAdd::init()) {
        case winUpdateAdd::Add:
            chosen = addButton;
            break;
        case winUpdateAdd::Update:
            chosen = updateButton;
            break;
        default:
            return true;
        }
        if (!chosen || !chosen->isEnabled()) {
            // Say why the window stays open, rather than seem to ignore the answer.
            if (chosen == updateButton)
                platform::MsgBox("There is no record selected to update. Use Add to store " + name
                                 + " as a new record.");
            else
                platform::MsgBox("A record called " + name + " already exists. Use Update to store the changes.");
            return true;
        }
        // The chosen button does the storing, and false then lets the caller go on.
        chosen->click();
    }
    return false;
}

namespace {

// This is the name of the last folder in the database file's path. Globals::dbFile is used while
// no database is open.
QString worldName()
{
    // The world is the folder that holds the database file.
    return QFileInfo(db ? db->file() : Globals::dbFile).absoluteDir().dirName();
}

} // namespace

bool refuseReadOnly(const QString &record, const QString &action)
{
    // Without a database, or with a writable one, nothing is refused.
    if (!db || !db->isReadOnly())
        return false;
    // For record "Elf" and action "deleted", the message reads "The world W can only be read, so
    // Elf cannot be deleted.", where W is the world's folder name.
    platform::MsgBox(QStringLiteral("The world ") + worldName() + QStringLiteral(" can only be read, so ") + record
                     + QStringLiteral(" cannot be ") + action + QLatin1Char('.'));
    return true;
}

DeleteAnswer askDelete(const QString &table, const QString &name, const QString &plainQuestion, const QString &note)
{
    // A read-only world has already been reported by refuseReadOnly, so Cancel comes back without
    // a further question.
    if (!db || refuseReadOnly(name, QStringLiteral("deleted")))
        return DeleteAnswer::Cancel;
    // When namedBy returns no referrers, the plain yes/no question is enough.
    const QVector<Referrer> referrers = namedBy(*db, table, name);
    if (referrers.isEmpty())
        return platform::MsgBox(plainQuestion, platform::kYesNo) == platform::kYes ? DeleteAnswer::Delete
                                                                                   : DeleteAnswer::Cancel;
    const QString text = namedByText(name, referrers);
    QString informative =
        QStringLiteral("Delete and Remove takes ") + name
        + QStringLiteral(" out of their lists. Delete and Leave keeps the name there, where Check World finds it.");
    // A note goes on its own line before the explanation.
    if (!note.isEmpty())
        informative = note + QLatin1Char('\n') + informative;
    switch (platform::Choose(text, informative,
                             {QStringLiteral("Delete and Remove"), QStringLiteral("Delete and Leave"),
                              QStringLiteral("Cancel")})) {
    // The buttons map in order: the first (Delete and Remove) to kYes, the second (Delete and
    // Leave) to kNo, and anything else, Cancel included, to DeleteAnswer::Cancel.
    case platform::kYes:
        return DeleteAnswer::DeleteAndRemove;
    case platform::kNo:
        return DeleteAnswer::Delete;
    default:
        return DeleteAnswer::Cancel;
    }
}

} // namespace Globals
