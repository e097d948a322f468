/*
 * Keeps an ordered list of bindings, each holding two functions: one puts a column's stored text
 * into a control, the other reads the text back. The helpers build those pairs for each kind of
 * control, and show and values walk the list in binding order. Pop-up values not found are
 * collected for one report after showing. carry works out, from the controls' current text, which
 * values another record's rename or removal changes, and keeps them until putCarried shows them.
 */
#include "ui/editors/Bindings.h"

#include "platform/Database.h"
#include "platform/Dialogs.h"
#include "store/StoredForms.h"
#include "store/WorldReferences.h"
#include "ui/GlobalsUi.h"
#include "ui/controls/ListBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include <utility>

void Bindings::add(const QString &column, std::function<void(const QString &)> show, std::function<QString()> store)
{
    // The order of the calls is the order in which values gives the columns and show sets the
    // controls.
    m_bindings.append({column, std::move(show), std::move(store)});
}

// ---- the kinds of control ------------------------------------------------------------------

void Bindings::text(const QString &column, QLineEdit *edit)
{
    add(column, [edit](const QString &v) { edit->setText(v); }, [edit] { return edit->text(); });
}

void Bindings::choice(const QString &column, QComboBox *box, bool reportMissing)
{
    add(
        column,
        [this, box, reportMissing](const QString &v) {
            // With reportMissing, a value the menu lacks is queued for reportMissingValues;
            // otherwise Globals::ShowPopupValue handles it alone and nothing is queued.
            if (reportMissing)
                showPopupValue(box, v);
            else
                Globals::ShowPopupValue(box, v);
        },
        [box] { return Globals::PopupValue(box); });
}

void Bindings::check(const QString &column, QCheckBox *box)
{
    add(column, [box](const QString &v) { Globals::SetCheckbox(box, v); }, [box] { return Globals::getCheckbox(box); });
}

void Bindings::checkList(const QString &column, ListBox *list, int nameColumn)
{
    add(
        column,
        [list, nameColumn](const QString &v) {
            for (int r = 0; r < list->ListCount(); ++r)
                list->setCellCheck(r, 0, StoredForms::barContains(v, list->Cell(r, nameColumn)));
        },
        [list, nameColumn] {
            QStringList names;
            for (int r = 0; r < list->ListCount(); ++r) {
                if (list->CellCheck(r, 0))
                    names << list->Cell(r, nameColumn);
            }
            return StoredForms::barList(names);
        });
}

void Bindings::checkValueList(const QString &namesColumn, const QString &pairsColumn, ListBox *list)
{
    // The names column is the checked rows' names, the pairs column adds their values.
    add(
        pairsColumn,
        [list](const QString &v) {
            for (int r = 0; r < list->ListCount(); ++r) {
                bool found = false;
                const QString value = StoredForms::pairValue(v, list->Cell(r, 1), &found);
                list->setCellCheck(r, 0, found);
                list->setCell(r, 2, value);
            }
        },
        [list] {
            QVector<StoredForms::Entry> pairs;
            for (int r = 0; r < list->ListCount(); ++r) {
                if (list->CellCheck(r, 0))
                    pairs.append({list->Cell(r, 1), list->Cell(r, 2)});
            }
            return StoredForms::pairList(pairs);
        });
    if (!namesColumn.isEmpty()) {
        add(
            namesColumn, [](const QString &) {},
            [list] {
                QStringList checked;
                for (int r = 0; r < list->ListCount(); ++r) {
                    if (list->CellCheck(r, 0))
                        checked << list->Cell(r, 1);
                }
                return StoredForms::barList(checked);
            });
    }
}

void Bindings::commaList(const QString &column, ListBox *list, int valueColumn)
{
    add(
        column,
        [list, valueColumn](const QString &v) {
            const QStringList items = StoredForms::commaItems(v);
            for (int r = 0; r < list->ListCount(); ++r)
                list->setCell(r, valueColumn, items.value(r));
        },
        [list, valueColumn] {
            QStringList values;
            for (int r = 0; r < list->ListCount(); ++r)
                values << list->Cell(r, valueColumn);
            return StoredForms::commaList(values);
        });
}

// ---- showing and storing -------------------------------------------------------------------

void Bindings::show(const platform::RecordSet &record) const
{
    for (const Binding &b : m_bindings)
        b.show(record.value(b.column));
}

store::Values Bindings::values() const
{
    store::Values values;
    // Room for the audit columns an editor adds.
    values.reserve(m_bindings.size() + 2);
    for (const Binding &b : m_bindings)
        values.append({b.column, b.store()});
    return values;
}

void Bindings::showPopupValue(QComboBox *box, const QString &value)
{
    if (!Globals::ShowPopupValue(box, value))
        m_missingValues << Globals::missingEntryMessage(box, value);
}

void Bindings::reportMissingValues()
{
    // The list is emptied before the first message box opens, so values missed while a box is open
    // wait for the next call.
    for (const QString &message : std::exchange(m_missingValues, {}))
        platform::MsgBox(message);
}

// ---- other records' renames and removals ---------------------------------------------------

void Bindings::carry(const QString &formTable, const QString &table, const QString &oldName, const QString &newName,
                     bool removing)
{
    m_carried.clear();
    // Only references from the edited form's table count, compared without letter case, and within
    // them only the bindings of the referencing column.
    for (const WorldReferences::Reference &ref : WorldReferences::referencesTo(table)) {
        if (ref.table.compare(formTable, Qt::CaseInsensitive) != 0)
            continue;
        for (int i = 0; i < m_bindings.size(); ++i) {
            if (m_bindings[i].column.compare(ref.column, Qt::CaseInsensitive) != 0)
                continue;
            int count = 0;
            // The value comes from the control, so the carry starts from the form's unsaved text,
            // not from the stored record.
            const QString value = m_bindings[i].store();
            const QString now = removing ? WorldReferences::removed(ref, value, oldName, &count)
                                         : WorldReferences::renamed(ref, value, oldName, newName, &count);
            // A value the change leaves untouched, with a count of 0, is not kept.
            if (count)
                m_carried.append({i, now});
        }
    }
}

void Bindings::putCarried()
{
    // The kept values are taken out first, so m_carried is empty whatever the show functions do.
    for (const auto &[binding, value] : std::exchange(m_carried, {}))
        m_bindings[binding].show(value);
}
