#pragma once

// What the Armor, Weapons and Equipment editors share beyond the record editor: the "Show"
// pop-up that filters the record list by category, the coin-type pop-up (of the record editor)
// after the cost field, the audit columns written on every store, and (Weapons and Equipment) the
// value lists rebuilt from the table itself.

#include "ui/editors/RecordEditor.h"

class EquipmentEditor : public RecordEditor
{
    Q_OBJECT
public:
    // True only while UpdateLists puts the filter back on its value, so that the filter's
    // change handler does not refill the record list.
    bool dontRefreshList = false;

public Q_SLOTS:
    // Rebuilds the filter and the combo boxes' lists from the table.
    void UpdateLists();

protected:
    EquipmentEditor(const QString &title, const QString &table, const QString &duplicateTable,
                    QWidget *parent = nullptr);

    // The "Show" pop-up. With fixed items the list is never rebuilt; otherwise it holds
    // allItem and then the table's distinct categories.
    QComboBox *categoryFilter(const QString &objectName, const QString &allItem, const QStringList &fixedItems = {});
    // The coin-type pop-up, bound to coinType, after the cost field.
    QComboBox *coinType(const QString &objectName, QWidget *costField);
    // A combo box bound to column whose list is rebuilt from the column's distinct values; the
    // category combo also feeds the filter.
    QComboBox *valueList(const QString &column, const QString &objectName, const QString &caption,
                         QWidget *beside = nullptr);

    // The list filler: the record list through the filter, then the coin list and the value lists.
    void ShowEquipmentList();

    QString missingRecordMessage(const QString &name) const override;
    void BeforeReread() override;

private:
    struct ValueList
    {
        QComboBox *box;
        QString column;
    };
    void rebuild(const ValueList &list, bool feedsFilter);
    void filterChanged();

    QComboBox *m_filter = nullptr;
    QString m_allItem;
    bool m_fixedFilter = false;
    QVector<ValueList> m_valueLists;
};
