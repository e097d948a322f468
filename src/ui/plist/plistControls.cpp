/*
 * Connects Qt widgets to plistDict records, so each control can be stored under its object name
 * and read back into it. List controls are keyed by ControlKey of that name. Colours are kept as
 * six hex digits and windows as a title plus a WindowPos record. List-like controls are kept as a
 * default text plus numbered elements. GetColor, GetWindow and the list readers first record the
 * control's current state when their key is missing, then read it back. The Dump functions put the
 * dictionary's text on the clipboard.
 */
#include "ui/plist/plistControls.h"

#include "platform/Dialogs.h"
#include "platform/Windows.h"
#include "plist/plistDocument.h"
#include "plist/plistText.h"

#include <QCheckBox>
#include <QClipboard>
#include <QColor>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTableWidget>
#include <QWidget>

#include <algorithm>

using namespace plistText;

void InstallPlistMessageBox()
{
    // Routes the messages the plist code passes to its hook into a platform message box; the hook
    // keeps this lambda until something replaces it.
    plist::messageHook() = [](const QString &message) { platform::MsgBox(message); };
}

namespace {

QByteArray colorText(const QColor &c)
{
    // Each channel becomes two uppercase hex digits, red first: QColor(255, 128, 0) gives FF8000.
    return QString::asprintf("%02X%02X%02X", c.red(), c.green(), c.blue()).toLatin1();
}

int component(const QByteArray &hexDigits)
{
    // Prefixes the digits with &h for leadingNumber and clamps the result to 0..255, so whatever
    // the text holds, the channel stays in range.
    return std::clamp(int(leadingNumber("&h" + hexDigits)), 0, 255);
}

// Rows of a list-box-like control and the text of its selected row.
struct Rows
{
    QString selected;
    QStringList texts;
};

Rows rowsOf(const QListWidget *list)
{
    Rows r;
    for (int i = 0; i < list->count(); ++i) {
        const QListWidgetItem *item = list->item(i);
        r.texts.append(item->text());
        if (item->isSelected() && r.selected.isNull())
            r.selected = item->text();
    }
    // A list with no selected row reports an empty but non-null string, while the table and combo
    // versions leave it null.
    if (r.selected.isNull())
        r.selected = QStringLiteral("");
    return r;
}

Rows rowsOf(const QTableWidget *table)
{
    Rows r;
    int selectedRow = -1;
    for (int i = 0; i < table->rowCount(); ++i) {
        const QTableWidgetItem *item = table->item(i, 0);
        r.texts.append(item ? item->text() : QString());
        // A row counts as selected when the selection model selects the whole row; failing that,
        // the current row is taken when its first cell is selected. A missing first cell is
        // recorded as a null string.
        if (selectedRow < 0 && table->selectionModel() && table->selectionModel()->isRowSelected(i, table->rootIndex()))
            selectedRow = i;
    }
    if (selectedRow < 0 && table->currentRow() >= 0 && table->item(table->currentRow(), 0)
        && table->item(table->currentRow(), 0)->isSelected())
        selectedRow = table->currentRow();
    r.selected = selectedRow >= 0 ? r.texts.value(selectedRow) : QString();
    return r;
}

Rows rowsOf(const QComboBox *menu)
{
    Rows r;
    for (int i = 0; i < menu->count(); ++i)
        r.texts.append(menu->itemText(i));
    // currentIndex is -1 for an empty combo box or one with no current item, and then the
    // selection stays null.
    r.selected = menu->currentIndex() >= 0 ? menu->currentText() : QString();
    return r;
}

// Reads the list record under the key, adding each element through addRow
// and selecting through selectRow when it equals the record's default.
template<typename AddRow, typename SelectRow>
void readListRecord(plistDict *node, const QString &key, bool select, AddRow addRow, SelectRow selectRow)
{
    // A missing record or elements entry leaves the control untouched. Elements are read under the
    // keys 0, 1, 2 and so on, up to count. The compare with the default ignores case: with default
    // Medium, a row reading medium is also selected.
    plistDict *record = node->child(key);
    if (!record)
        return;
    const QString def = record->GetString(QStringLiteral("default"));
    plistDict *elements = record->child(QStringLiteral("elements"));
    if (!elements)
        return;
    const int n = elements->count();
    for (int i = 0; i < n; ++i) {
        const QString text = elements->GetString(QString::number(i));
        addRow(text);
        if (select && text.compare(def, Qt::CaseInsensitive) == 0)
            selectRow(i);
    }
}

} // namespace

// ---------------------------------------------------------------------------
// Colours

void plistDict::SetColor(const QString &key, const QColor &colour)
{
    // Writes only when CheckType for the string type gives a nonzero result; the colour is stored
    // as six hex digits.
    if (CheckType(key, QStringLiteral("string")) != 0)
        storeScalar(key.toUtf8(), plistTypeNames::String, colorText(colour));
}

QColor plistDict::GetColor(const QString &key, const QColor &defaultValue)
{
    const QByteArray k = key.toUtf8();
    // A missing key is first stored with the default, so the read below finds it and the default
    // stays in the dictionary.
    if (!types.contains(k))
        SetColor(key, defaultValue);
    const QByteArray type = types.value(k);
    if (!equalsCI(type, "string")) {
        SetError(true, QStringLiteral("Type Mismatch: ") + key + QStringLiteral(" is a ") + str(type));
        // A key holding another type sets the error flag and gives black, not the default.
        return QColor(Qt::black);
    }
    const QByteArray text = values.value(k);
    // FF8000 splits into FF, 80 and 00; with fewer than six characters the left, middle and right
    // slices overlap or come out short.
    return QColor(component(text.left(2)), component(text.mid(2, 2)), component(text.right(2)));
}

QColor plistDict::GetColor(const QString &key)
{
    return GetColor(key, QColor(Qt::black));
}

void plistDict::AppendColor(const QColor &colour)
{
    appendElement(plistTypeNames::String, colorText(colour));
}

// ---------------------------------------------------------------------------
// Window records

void plistDict::fillWindowRecord(plistDict *record, QWidget *window)
{
    // The title and the four geometry values are overwritten on every call; WindowPos is created
    // only when missing.
    record->SetString(QStringLiteral("windowName"), platform::windowTitle(window));
    if (!record->Exists(QStringLiteral("WindowPos")))
        record->AddChild(QStringLiteral("WindowPos"));
    plistDict *pos = record->child(QStringLiteral("WindowPos"));
    if (!pos)
        return;
    // geometry() excludes the window frame, as does setGeometry in GetWindow, so a round trip
    // restores the same area.
    const QRect frame = window->geometry();
    pos->SetInteger(QStringLiteral("left"), frame.left());
    pos->SetInteger(QStringLiteral("top"), frame.top());
    pos->SetInteger(QStringLiteral("width"), frame.width());
    pos->SetInteger(QStringLiteral("height"), frame.height());
}

void plistDict::SetWindow(const QString &key, QWidget *window)
{
    if (!window)
        return;
    if (!Exists(key))
        AddChild(key);
    searched.insert(key.toUtf8(), false);
    if (plistDict *record = child(key))
        fillWindowRecord(record, window);
}

void plistDict::GetWindow(const QString &key, QWidget *window)
{
    if (!window)
        return;
    // A window with no record first stores its own title and geometry, so the reads below leave it
    // as it was.
    if (!Exists(key))
        SetWindow(key, window);
    plistDict *record = child(key);
    if (!record)
        return;
    QString title = record->GetString(QStringLiteral("windowName"));
    // Keep the placeholder of the modified mark.
    if (window->windowTitle().contains(QLatin1String("[*]")) && !title.contains(QLatin1String("[*]")))
        title += QStringLiteral("[*]");
    window->setWindowTitle(title);
    plistDict *pos = record->child(QStringLiteral("WindowPos"));
    if (!pos)
        return;
    const int left = int(pos->GetInteger(QStringLiteral("left")));
    const int top = int(pos->GetInteger(QStringLiteral("top")));
    const int width = int(pos->GetInteger(QStringLiteral("width")));
    const int height = int(pos->GetInteger(QStringLiteral("height")));
    window->setGeometry(left, top, width, height);
}

void plistDict::AppendWindow(QWidget *window)
{
    // Works only when CheckArray accepts this dictionary; the window then becomes a new dictionary
    // element.
    if (!window || !CheckArray())
        return;
    fillWindowRecord(newElementDict(), window);
}

// ---------------------------------------------------------------------------
// Simple controls

void plistDict::SetEditField(QLineEdit *field)
{
    SetString(field->objectName(), field->text());
}

void plistDict::GetEditField(QLineEdit *field)
{
    // The control's current value is passed as the default. The same holds for the other simple
    // getters below.
    field->setText(GetString(field->objectName(), field->text()));
}

void plistDict::SetStaticText(QLabel *label)
{
    SetString(label->objectName(), label->text());
}

void plistDict::GetStaticText(QLabel *label)
{
    label->setText(GetString(label->objectName(), label->text()));
}

void plistDict::SetCheckbox(QCheckBox *box)
{
    SetBoolean(box->objectName(), box->isChecked());
}

void plistDict::GetCheckbox(QCheckBox *box)
{
    box->setChecked(GetBoolean(box->objectName(), box->isChecked()));
}

void plistDict::SetRadio(QRadioButton *button)
{
    SetBoolean(button->objectName(), button->isChecked());
}

void plistDict::GetRadio(QRadioButton *button)
{
    button->setChecked(GetBoolean(button->objectName(), button->isChecked()));
}

// ---------------------------------------------------------------------------
// List boxes and pop-up menus

void plistDict::SetListbox(QListWidget *list)
{
    const Rows r = rowsOf(list);
    // List records are keyed by ControlKey of the object name, not by the bare name the simple
    // controls use.
    setListRecord(ControlKey(list->objectName()).toUtf8(), r.selected, r.texts);
}

void plistDict::GetListbox(QListWidget *list, bool select)
{
    const QString key = ControlKey(list->objectName());
    // When no record exists, the list's current rows are recorded first. The read then adds its
    // rows after any the list already holds, without clearing it.
    if (!Exists(key))
        SetListbox(list);
    readListRecord(
        this, key, select, [list](const QString &text) { list->addItem(text); },
        [list](int i) {
            if (i < list->count())
                list->setCurrentRow(i);
        });
}

void plistDict::AppendListbox(QListWidget *list)
{
    const Rows r = rowsOf(list);
    appendListRecord(r.selected, r.texts);
}

void plistDict::SetListbox(QTableWidget *table)
{
    const Rows r = rowsOf(table);
    setListRecord(ControlKey(table->objectName()).toUtf8(), r.selected, r.texts);
}

void plistDict::GetListbox(QTableWidget *table, bool select)
{
    const QString key = ControlKey(table->objectName());
    if (!Exists(key))
        SetListbox(table);
    readListRecord(
        this, key, select,
        [table](const QString &text) {
            // Each element becomes a new last row with its text in column 0. A table without
            // columns gets one first, so the item has a cell to go in.
            const int row = table->rowCount();
            table->insertRow(row);
            if (table->columnCount() < 1)
                table->setColumnCount(1);
            table->setItem(row, 0, new QTableWidgetItem(text));
        },
        [table](int i) {
            if (i < table->rowCount())
                table->selectRow(i);
        });
}

void plistDict::AppendListbox(QTableWidget *table)
{
    const Rows r = rowsOf(table);
    appendListRecord(r.selected, r.texts);
}

void plistDict::SetPopup(QComboBox *menu)
{
    const Rows r = rowsOf(menu);
    setListRecord(ControlKey(menu->objectName()).toUtf8(), r.selected, r.texts);
}

void plistDict::GetPopup(QComboBox *menu, bool select)
{
    const QString key = ControlKey(menu->objectName());
    if (!Exists(key))
        SetPopup(menu);
    readListRecord(
        this, key, select, [menu](const QString &text) { menu->addItem(text); },
        [menu](int i) {
            if (i < menu->count())
                menu->setCurrentIndex(i);
        });
}

void plistDict::AppendPopup(QComboBox *menu)
{
    const Rows r = rowsOf(menu);
    appendListRecord(r.selected, r.texts);
}

// ---------------------------------------------------------------------------
// Clipboard dump

void plistDict::Dump(int depth)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    // Appends to the text the clipboard already holds, so several dumps in a row collect there;
    // plist::Dump below replaces the clipboard's text instead.
    clipboard->setText(clipboard->text() + QString::fromUtf8(DumpText(depth)));
}

void plist::Dump()
{
    QGuiApplication::clipboard()->setText(QString::fromUtf8(DumpText()));
}
