/*
 * Shows the differences between the open world and another world as a tree. Compare reads both
 * worlds into WorldText contents, asks WorldDiff for the open world's record changes against the
 * other, and keeps them in m_changes. fill then builds a table item for each run of changes in one
 * table, a record item for each change and a field item for each changed column. Record and field
 * items carry their change's index under kChangeRole, which OpenDifference reads back to open the
 * record.
 */
#include "ui/world/winCompareWorlds.h"

#include "platform/Dialogs.h"
#include "store/Globals.h"
#include "ui/world/OpenRecord.h"

#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Table items carry no value under this role, so OpenDifference ignores them.
constexpr int kChangeRole = Qt::UserRole; // the index of the item's record change

QString kindText(WorldDiff::RecordChange::Kind kind)
{
    // Changed, like any kind not named here, falls through to "changed".
    switch (kind) {
    case WorldDiff::RecordChange::Added:
        return QStringLiteral("added");
    case WorldDiff::RecordChange::Removed:
        return QStringLiteral("removed");
    case WorldDiff::RecordChange::Reordered:
        return QStringLiteral("order changed");
    case WorldDiff::RecordChange::Changed:
        break;
    }
    return QStringLiteral("changed");
}

} // namespace

winCompareWorlds::winCompareWorlds(QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("winCompareWorlds"));
    setWindowTitle(title());
    resize(760, 480);
    auto *layout = new QVBoxLayout(this);
    lblSummary = new QLabel(this);
    lblSummary->setObjectName(QStringLiteral("lblSummary"));
    lblSummary->setWordWrap(true);
    layout->addWidget(lblSummary);
    lstDifferences = new QTreeWidget(this);
    lstDifferences->setObjectName(QStringLiteral("lstDifferences"));
    lstDifferences->setHeaderLabels({QStringLiteral("Record"), QStringLiteral("Difference")});
    // Field rows hold summaries joined with newlines, so rows may have different heights.
    lstDifferences->setUniformRowHeights(false);
    lstDifferences->setAlternatingRowColors(true);
    lstDifferences->header()->setStretchLastSection(true);
    lstDifferences->setColumnWidth(0, 260);
    layout->addWidget(lstDifferences, 1);
    connect(lstDifferences, &QTreeWidget::itemActivated, this, &winCompareWorlds::OpenDifference);
}

bool winCompareWorlds::Compare(const QString &path)
{
    // The path is stored and the old changes cleared before reading, so fill shows the right path
    // and no stale rows even when the comparison fails.
    m_other = path;
    m_changes.clear();
    QString error;
    WorldText::Contents open, other;
    platform::Database db;
    // Each step runs only while the previous ones succeeded, so error holds the first failure.
    bool ok = Globals::db && WorldText::read(*Globals::db, &open, &error, false);
    ok = ok && WorldText::openForReading(path, db, &error) && WorldText::read(db, &other, &error, false);
    // The other database is closed whether or not reading succeeded; the comparison works only on
    // the contents already read.
    db.Close();
    // What the open world changed against the other one.
    ok = ok && WorldDiff::compare(other, open, &m_changes, &error);
    // fill runs on failure too, and its summary is then replaced by the failure text.
    fill();
    if (!ok) {
        lblSummary->setText(QStringLiteral("The worlds could not be compared."));
        platform::ErrorBox(QStringLiteral("The world could not be compared with %1.")
                               .arg(QDir::toNativeSeparators(path)),
                           error);
    }
    return ok;
}

void winCompareWorlds::fill()
{
    lstDifferences->clear();
    QTreeWidgetItem *table = nullptr;
    for (int i = 0; i < m_changes.size(); ++i) {
        const WorldDiff::RecordChange &c = m_changes.at(i);
        // A new table item starts whenever the table differs from the previous change's. Each
        // table appears once only if m_changes lists its changes together.
        if (!table || table->text(0) != c.table) {
            table = new QTreeWidgetItem(lstDifferences, QStringList{c.table});
            table->setFirstColumnSpanned(true);
            table->setExpanded(true);
        }
        auto *record = new QTreeWidgetItem(table, QStringList{c.name, kindText(c.kind)});
        record->setData(0, kChangeRole, i);
        for (const WorldDiff::FieldChange &f : c.fields) {
            auto *field = new QTreeWidgetItem(record, QStringList{f.column, f.summary.join(QLatin1Char('\n'))});
            field->setData(0, kChangeRole, i);
        }
        record->setExpanded(true);
    }
    const QString other = QDir::toNativeSeparators(m_other);
    lblSummary->setText(m_changes.isEmpty()
                            ? QStringLiteral("This world and %1 are equal.").arg(other)
                            : QStringLiteral("%1 between %2 and this world. Double-click a record to open it.")
                                  .arg(WorldDiff::summary(m_changes).chopped(1), other));
}

void winCompareWorlds::OpenDifference(QTreeWidgetItem *item)
{
    if (!item || !item->data(0, kChangeRole).isValid())
        return;
    // value() gives a default RecordChange for an index outside m_changes.
    const WorldDiff::RecordChange &c = m_changes.value(item->data(0, kChangeRole).toInt());
    // A removed record exists only in the other world, so there is no editor to open.
    if (c.kind == WorldDiff::RecordChange::Removed) {
        platform::MsgBox(QStringLiteral("%1 is not in this world; it is only in the other.").arg(c.name));
        return;
    }
    OpenRecord::open(c.table, c.name);
}
