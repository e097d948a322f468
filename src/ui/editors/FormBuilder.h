#pragma once

// The building of a record editor's window: the column on the left that holds the record list
// and its filter, the form on the right, and the row of buttons below it.
//
// Each form control is made and bound to a column in one call (field, popup, combo, check,
// checkList, commaList, ... ; Bindings.h) and goes into the form, or into the group box, tab page
// or column opened last (beginGroup, beginPage, beginColumns ... endGroup). A control with a
// caption gets a row of its own headed by the caption; a control made `beside` another goes on
// that control's row. Every caption is made by makeCaption, which knows the control it names
// (captionOf). Before the window is first shown, the lists of the form take the height the
// window gives it (layOutHeight).
//
// Each edit of a form control made here is told by controlEdited, and Return in one of its text
// fields by fieldReturnPressed; the record editor marks the record changed and pushes its
// default button.

#include "ui/editors/Bindings.h"

#include <QHash>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVector>
#include <QWidget>

#include <functional>

class FilterField;
class ListBox;
class ListboxKeypress;
class QCheckBox;
class QComboBox;
class QFormLayout;
class QGroupBox;
class QHBoxLayout;
class QKeyEvent;
class QLayout;
class QLabel;
class QPushButton;
class QTabWidget;
class QVBoxLayout;

class FormBuilder : public QWidget
{
    Q_OBJECT
public:
    // Refills a check-box list from the Name column of a select, after the fixed rows. Rows
    // whose names are still there keep their check box and value cells, so that a refill asked
    // for by another window leaves the record on display as it was. The names are in column 1,
    // or in the list's "nameColumn" property (set by checkList and commaList).
    static void fillCheckList(ListBox *list, const QString &sql, const QStringList &fixedRows = {},
                              const QVariantList &params = {});
    // The same from names already read (after the fixed rows).
    static void fillCheckListNames(ListBox *list, const QStringList &names, const QStringList &fixedRows = {});

    // The caption made for a control of the form (makeCaption), or null.
    QLabel *captionOf(QWidget *control) const { return m_captions.value(control); }

Q_SIGNALS:
    // The user edited a form control (one made here, or one given to track).
    void controlEdited();
    // Return was pressed in a text field of the form, or in a control that does not use it.
    void fieldReturnPressed();

public Q_SLOTS:
    // Refills every coin-type pop-up from the grid table "Coins" and selects its first coin,
    // without marking the record changed.
    void ShowCoinList();
    // Refills the coin-type pop-ups after the "Coins" grid changed: each keeps the coin it shows
    // when the grid still lists it (none otherwise); the record shown has not been edited.
    void RefreshCoinList();

protected:
    explicit FormBuilder(QWidget *parent = nullptr);

    // ---- the parts of the window ----

    // Puts the record list in the left column, at its narrowest width.
    void placeRecordList(ListBox *list);
    // The record list is wide enough for its longest names, within bounds.
    static void fitListWidth(ListBox *list, const QStringList &names);
    // A further push button in the button row.
    QPushButton *makeButton(const QString &objectName, const QString &caption);
    // A pop-up menu above the record list (the "Show" filters).
    QComboBox *makeListFilter(const QString &objectName, const QString &caption, const QStringList &items);

    // ---- form controls bound to a column ----

    // Each gets a row of the form with its caption, or is placed after `beside` on that
    // control's row. Their edits are told by controlEdited.
    FilterField *field(const QString &column, const QString &objectName, const QString &caption,
                       QWidget *beside = nullptr);
    // A pop-up menu with fixed items (more may be added later); stores the chosen item's text.
    QComboBox *popup(const QString &column, const QString &objectName, const QString &caption,
                     const QStringList &items = {}, QWidget *beside = nullptr);
    // An editable combo box; stores its text.
    QComboBox *combo(const QString &column, const QString &objectName, const QString &caption,
                     QWidget *beside = nullptr);
    QCheckBox *check(const QString &column, const QString &objectName, const QString &caption);
    // A combo box whose value, when not in its list, is shown as missing without a message. An
    // empty column binds nothing (the editor binds it with its own stored form).
    QComboBox *listCombo(const QString &column, const QString &objectName, const QString &caption,
                         QWidget *beside = nullptr);
    // The coin-type pop-up, filled from the grid table "Coins" (refilled by ShowCoinList).
    QComboBox *coinPopup(const QString &column, const QString &objectName, const QString &caption,
                         QWidget *beside = nullptr);
    // A check-box list (column 0 a check box, the names in nameColumn) storing a bar list of
    // the checked names.
    ListboxKeypress *checkList(const QString &column, const QString &objectName, const QString &caption,
                               int nameColumn = 1);
    // A check-box list with an editable value in column 2: the checked names are stored as a
    // bar list in namesColumn and, in the same walk, as name=value pairs in pairsColumn. A
    // record is shown from pairsColumn alone. An empty namesColumn stores only the pairs.
    ListBox *checkValueList(const QString &namesColumn, const QString &pairsColumn, const QString &objectName,
                            const QString &caption, const QStringList &headings = {});
    // Shows column headings over the list ("" over the check-box column).
    static void setHeadings(ListBox *list, const QStringList &headings);
    // A list whose valueColumn holds one editable value per row, stored as a positional comma list.
    ListBox *commaList(const QString &column, const QString &objectName, const QString &caption, int valueColumn = 1);
    // Any other binding: show receives the column's text, store gives it.
    void bind(const QString &column, std::function<void(const QString &)> show, std::function<QString()> store);
    // A label after a control on its row ("lbs.").
    QLabel *textBeside(QWidget *anchor, const QString &text);
    void placeBeside(QWidget *anchor, QWidget *widget);
    // Makes the control's edits told by controlEdited (the functions above do it themselves).
    void track(QWidget *control);

    // ---- group boxes, tab pages and columns ----

    // The controls made after beginGroup or beginPage go into it, until endGroup returns to the
    // enclosing form.
    QGroupBox *beginGroup(const QString &objectName, const QString &caption);
    QTabWidget *makeTabs(const QString &objectName);
    QWidget *beginPage(QTabWidget *tabs, const QString &objectName, const QString &title);
    void endGroup();
    // A tab page holding one check-box list, titled with the list's caption.
    ListboxKeypress *checkListPage(QTabWidget *tabs, const QString &pageName, const QString &title,
                                   const QString &column, const QString &objectName);
    // The page "Ability Minimums": each ability with its minimum, stored in abilityMinimums.
    ListBox *abilityMinimumsPage(QTabWidget *tabs);
    // Side-by-side columns: the controls made after beginColumns go into its first column,
    // after nextColumn into a new column to the right; endGroup returns to the enclosing form.
    void beginColumns();
    void nextColumn();

    // A row of the form headed by caption (none when it is ""), holding the control; or the
    // control placed after `beside` on that control's row. Gives the control.
    QWidget *addFormRow(const QString &caption, QWidget *control, QWidget *beside);
    // The caption of a control, for the form the next row goes into: a child of the widget the
    // control is placed in, and the control's buddy, which names the control to screen readers.
    QLabel *makeCaption(const QString &text, QWidget *control);

    // ---- pop-up menus ----

    // Refills a pop-up menu with items, keeping the item shown while it is still there (letter
    // case ignored); otherwise the first item, or none when firstWhenGone is false. Marks nothing.
    static void fillPopup(QComboBox *box, const QStringList &items, bool firstWhenGone = true);
    // Shows a record's value in a pop-up (Globals::ShowPopupValue); a value the pop-up does not
    // list is reported once the record is shown (reportMissingValues).
    void showPopupValue(QComboBox *box, const QString &value);
    void reportMissingValues();
    // The pop-up menus and combo boxes of the form, in the order made.
    const QVector<QComboBox *> &popups() const { return m_popups; }

    QFormLayout *form() const { return m_form; }
    Bindings &bindings() { return m_bindings; }

    // Before the window is first shown: the lists of the form, and the group boxes, tab pages and
    // columns holding them, take the height the window gives the form.
    void layOutHeight();
    // Tab visits the controls in reading order: the record list, the form row by row (column by
    // column, page by page), the controls of a panel placed by position line by line, then the
    // buttons. Controls made later (rows built at open) are placed by a further call.
    void orderTabsByReading();

    // Return in a control that does not use it (a pop-up, a check box, a list) pushes the
    // default button, as it does in a text field.
    void keyPressEvent(QKeyEvent *event) override;

private:
    QComboBox *makeChoice(const QString &column, const QString &objectName, const QString &caption, bool editable,
                          bool reportMissing, QWidget *beside);
    // Puts a list in the form below its caption (none when it is ""), tracked.
    void addList(const QString &caption, ListBox *list);

    Bindings m_bindings;
    QVBoxLayout *m_listColumn = nullptr;
    QVBoxLayout *m_rightColumn = nullptr;
    QFormLayout *m_form = nullptr;
    QHBoxLayout *m_buttonRow = nullptr;
    QVector<QComboBox *> m_popups;
    QVector<QComboBox *> m_coinPopups;
    QVector<QFormLayout *> m_formStack;
    // The row of each open beginColumns, with the depth of m_formStack inside it.
    QVector<QPair<int, QHBoxLayout *>> m_columnRows;
    QHash<QWidget *, QHBoxLayout *> m_rows;
    QHash<QWidget *, QLabel *> m_captions;
};
