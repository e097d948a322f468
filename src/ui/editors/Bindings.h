#pragma once

// The bindings of a record editor's form: each ties a column of the record to a control, with
// how the control shows the column's stored text and how it gives back the text a store writes.
// The form builder binds every control it makes (FormBuilder.h) through the functions named
// after the kinds of control; an editor binds anything else with add.
//
// Showing a record sets every bound control from its column; a store writes every bound column
// from its control, in the order the controls were bound. A stored value that a pop-up menu does
// not list is shown as missing and said once the whole record is on show (reportMissingValues).
// When another record is renamed or deleted and the world carries that into the stored records,
// the same change is carried into the values of a form with unsaved edits (carry, putCarried).

#include "store/World.h"

#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

class ListBox;
class QCheckBox;
class QComboBox;
class QLineEdit;

namespace platform {
class RecordSet;
}

class Bindings
{
public:
    struct Binding
    {
        QString column;
        std::function<void(const QString &)> show;
        std::function<QString()> store;
    };

    // Any binding: show receives the column's text, store gives it.
    void add(const QString &column, std::function<void(const QString &)> show, std::function<QString()> store);
    const QVector<Binding> &all() const { return m_bindings; }

    // ---- the kinds of control ----

    // A text field: the column's text as it is.
    void text(const QString &column, QLineEdit *edit);
    // A pop-up menu or combo box: its chosen item, or the stored value shown as missing
    // (Globals::ShowPopupValue) and stored back unchanged. With reportMissing the missing value
    // is said once the record is shown.
    void choice(const QString &column, QComboBox *box, bool reportMissing);
    void check(const QString &column, QCheckBox *box);
    // A check-box list (column 0 a check box, the names in nameColumn): a bar list of the
    // checked names.
    void checkList(const QString &column, ListBox *list, int nameColumn);
    // A check-box list with a value in column 2: the checked names with their values as
    // name=value pairs in pairsColumn, from which the list is shown, and the checked names alone
    // in namesColumn (unless it is "").
    void checkValueList(const QString &namesColumn, const QString &pairsColumn, ListBox *list);
    // A list with one value per row in valueColumn: a positional comma list.
    void commaList(const QString &column, ListBox *list, int valueColumn);

    // ---- showing and storing ----

    // Sets every bound control from the record's current row (empty values when it has none).
    void show(const platform::RecordSet &record) const;
    // Every bound column with its control's text, in the order bound.
    store::Values values() const;

    // Shows a record's value in a pop-up; a value the pop-up does not list is kept for
    // reportMissingValues.
    void showPopupValue(QComboBox *box, const QString &value);
    // Says every missing value kept since the last call, one message each.
    void reportMissingValues();

    // ---- other records' renames and removals ----

    // Another record (of `table`) is being renamed from oldName to newName, or removed: works out
    // what the world's carry does to the values of the form, which edits a record of formTable,
    // and keeps the changed values for putCarried. Forgets what an earlier call kept.
    void carry(const QString &formTable, const QString &table, const QString &oldName, const QString &newName,
               bool removing);
    // Shows the kept values in their controls, and forgets them.
    void putCarried();
    void dropCarried() { m_carried.clear(); }

private:
    QVector<Binding> m_bindings;
    // Form values (binding index, new value) that another record's rename or removal changes.
    QVector<QPair<int, QString>> m_carried;
    // The messages about stored values missing from their pop-ups, said after the record is shown.
    QStringList m_missingValues;
};
