#include "ui/editors/EquipmentEditor.h"

#include "platform/Database.h"
#include "ui/GlobalsUi.h"
#include "ui/controls/ListBox.h"

#include <QComboBox>
#include <QSignalBlocker>

EquipmentEditor::EquipmentEditor(const QString &title, const QString &table, const QString &duplicateTable,
                                 QWidget *parent)
    : RecordEditor(title, table, duplicateTable, parent)
{
    options.changesEnableUpdate = true;
    options.writesModifiedAudit = true;
    options.focusListOnOpen = true;
}

QComboBox *EquipmentEditor::categoryFilter(const QString &objectName, const QString &allItem,
                                           const QStringList &fixedItems)
{
    m_allItem = allItem;
    m_fixedFilter = !fixedItems.isEmpty();
    m_filter = makeListFilter(objectName, QStringLiteral("Show"), QStringList{allItem} + fixedItems);
    connect(m_filter, &QComboBox::currentIndexChanged, this, &EquipmentEditor::filterChanged);
    return m_filter;
}

QComboBox *EquipmentEditor::coinType(const QString &objectName, QWidget *costField)
{
    return coinPopup(QStringLiteral("coinType"), objectName, QString(), costField);
}

QComboBox *EquipmentEditor::valueList(const QString &column, const QString &objectName, const QString &caption,
                                      QWidget *beside)
{
    QComboBox *box = combo(column, objectName, caption, beside);
    m_valueLists.append({box, column});
    return box;
}

void EquipmentEditor::filterChanged()
{
    if (!dontRefreshList)
        ShowList();
    dontRefreshList = false;
}

void EquipmentEditor::ShowEquipmentList()
{
    QString sql = "select * from " + platform::Database::quoteIdentifier(table());
    QVariantList params;
    if (m_filter && m_filter->currentIndex() > 0) {
        // Categories are listed once whatever their letter case, so the filter ignores case too.
        sql += QStringLiteral(" where Category=? collate nocase");
        params << m_filter->currentText();
    }
    sql += QStringLiteral(" order by name");
    FillRecordList(sql, params);
    ShowCoinList();
    if (!m_valueLists.isEmpty())
        UpdateLists();
}

// Puts a rebuilt list back on the value it showed. The filter keeps its category rather than
// its position, so that it goes on naming the records the list shows; a category that no
// longer exists leaves the filter on its first item. A combo box of the form keeps its text.
void EquipmentEditor::rebuild(const ValueList &list, bool feedsFilter)
{
    QComboBox *box = list.box;
    const bool filterRebuilt = feedsFilter && m_filter && !m_fixedFilter;
    const QSignalBlocker blockBox(box);
    const QString kept = box->currentText();
    box->clear();

    QString filterKept;
    bool filterOnCategory = false;
    if (filterRebuilt) {
        filterOnCategory = m_filter->currentIndex() > 0;
        filterKept = m_filter->currentText();
        const QSignalBlocker blockFilter(m_filter);
        m_filter->clear();
        m_filter->addItem(m_allItem);
    }

    if (Globals::db) {
        const QString column = platform::Database::quoteIdentifier(list.column);
        auto rs = Globals::db->SQLSelect("select " + column + " from " + platform::Database::quoteIdentifier(table())
                                         + " order by " + column);
        // A value is listed once whatever its letter case. The select is ordered, so a value
        // mostly repeats the one before it, which saves searching the list.
        QComboBox *listed = filterRebuilt ? m_filter : box;
        QString previous;
        bool first = true;
        for (; !rs->isEOF(); rs->MoveNext()) {
            const QString value = rs->value(0);
            if (!first && value.compare(previous, Qt::CaseInsensitive) == 0)
                continue;
            if (!Globals::exists(listed, value)) {
                if (filterRebuilt)
                    m_filter->addItem(value);
                box->addItem(value);
            }
            previous = value;
            first = false;
        }
        rs->Close();
    }

    if (filterRebuilt) {
        int index = 0;
        for (int i = 1; i < m_filter->count() && filterOnCategory; ++i) {
            if (m_filter->itemText(i).compare(filterKept, Qt::CaseInsensitive) == 0)
                index = i;
        }
        // Putting the filter back fires its change handler, which sees the flag and leaves the
        // record list alone; the flag is cleared here too in case the position did not change.
        dontRefreshList = true;
        m_filter->setCurrentIndex(index);
        dontRefreshList = false;
    }

    int index = -1;
    for (int i = 0; i < box->count() && index < 0; ++i) {
        if (box->itemText(i).compare(kept, Qt::CaseInsensitive) == 0)
            index = i;
    }
    box->setCurrentIndex(index);
    if (index < 0 && box->isEditable())
        box->setEditText(kept);
}

void EquipmentEditor::UpdateLists()
{
    for (int i = 0; i < m_valueLists.size(); ++i)
        rebuild(m_valueLists[i], i == 0);
}

void EquipmentEditor::BeforeReread()
{
    if (!m_valueLists.isEmpty())
        UpdateLists();
}

QString EquipmentEditor::missingRecordMessage(const QString &name) const
{
    return " Could not get the record for " + name;
}
