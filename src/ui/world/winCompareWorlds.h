#pragma once

// The compare window (title "Compare with World"): the open world compared record by record with
// another world, the differences listed by table and record, each changed record with its
// changed fields. Read as what the open world changed against the other: records it has that
// the other lacks are "added". A double-click opens the record in its editor.

#include "store/WorldDiff.h"

#include <QVector>
#include <QWidget>

class QLabel;
class QTreeWidget;
class QTreeWidgetItem;

class winCompareWorlds : public QWidget
{
    Q_OBJECT
public:
    explicit winCompareWorlds(QWidget *parent = nullptr);

    static QString title() { return QStringLiteral("Compare with World"); }

    // Compares the open world with the world at path (a world folder or a database file) and
    // lists the differences. False, with the reason shown, when the other world cannot be read
    // or does not have the same tables.
    bool Compare(const QString &path);
    const QVector<WorldDiff::RecordChange> &changes() const { return m_changes; }
    // Opens the record of a listed difference (or of one of its fields) in its editor.
    void OpenDifference(QTreeWidgetItem *item);

    QLabel *lblSummary;
    QTreeWidget *lstDifferences;

private:
    void fill();

    QString m_other;
    QVector<WorldDiff::RecordChange> m_changes;
};
