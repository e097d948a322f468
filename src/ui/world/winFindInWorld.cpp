/*
 * A find window. Find runs WorldSearch::Find on the open database for the field's text, keeps the
 * hits in m_hits and lists one top-level row per hit in the same order, so a row number is also an
 * index into m_hits. OpenHit takes a row back to its hit and opens the script section when the hit
 * has one, otherwise the record.
 */
#include "ui/world/winFindInWorld.h"

#include "store/Globals.h"
#include "ui/world/OpenRecord.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

winFindInWorld::winFindInWorld(QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("winFindInWorld"));
    setWindowTitle(title());
    resize(760, 420);

    auto *layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Find:"), this), 0, 0);
    fldFind = new QLineEdit(this);
    fldFind->setObjectName(QStringLiteral("fldFind"));
    layout->addWidget(fldFind, 0, 1);
    butFind = new QPushButton(QStringLiteral("Find"), this);
    butFind->setObjectName(QStringLiteral("butFind"));
    // The button stays disabled until there is text, but Return still calls Find with an empty
    // field, and Find then clears the label.
    butFind->setEnabled(false);
    layout->addWidget(butFind, 0, 2);
    lstResults = new QTreeWidget(this);
    lstResults->setObjectName(QStringLiteral("lstResults"));
    OpenRecord::setUpResultList(lstResults, QStringLiteral("Text"));
    layout->addWidget(lstResults, 1, 0, 1, 3);
    lblResults = new QLabel(this);
    lblResults->setObjectName(QStringLiteral("lblResults"));
    layout->addWidget(lblResults, 2, 0, 1, 3);
    layout->setColumnStretch(1, 1);
    layout->setRowStretch(1, 1);

    connect(fldFind, &QLineEdit::textChanged, this,
            [this](const QString &text) { butFind->setEnabled(!text.isEmpty()); });
    connect(fldFind, &QLineEdit::returnPressed, this, &winFindInWorld::Find);
    connect(butFind, &QPushButton::clicked, this, &winFindInWorld::Find);
    connect(lstResults, &QTreeWidget::itemActivated, this,
            [this](QTreeWidgetItem *item) { OpenHit(lstResults->indexOfTopLevelItem(item)); });
    fldFind->setFocus();
}

void winFindInWorld::Find()
{
    const QString text = fldFind->text();
    // m_hits is replaced before the list is rebuilt, which keeps the rows and the hits in the same
    // order.
    m_hits = WorldSearch::Find(Globals::db, text);
    lstResults->clear();
    QList<QTreeWidgetItem *> items;
    items.reserve(m_hits.size());
    for (const SearchHit &h : m_hits) {
        auto *item = new QTreeWidgetItem(
            QStringList{h.table, h.record, h.section.isEmpty() ? h.column : h.section, h.snippet});
        // The tooltip shows the whole snippet when the column is too narrow for it.
        item->setToolTip(3, h.snippet);
        items << item;
    }
    lstResults->addTopLevelItems(items);
    // One hit reads "1 match for", three read "3 matches for".
    if (text.isEmpty())
        lblResults->clear();
    else if (m_hits.isEmpty())
        lblResults->setText(QStringLiteral("No matches for \"%1\".").arg(text));
    else
        lblResults->setText(
            QStringLiteral("%1 for \"%2\". Double-click a match to open its record.")
                .arg(m_hits.size() == 1 ? QStringLiteral("1 match") : QStringLiteral("%1 matches").arg(m_hits.size()),
                     text));
}

void winFindInWorld::FocusFind()
{
    fldFind->setFocus();
    fldFind->selectAll();
}

void winFindInWorld::OpenHit(int row)
{
    if (row < 0 || row >= m_hits.size())
        return;
    const SearchHit &h = m_hits.at(row);
    if (!h.section.isEmpty())
        OpenRecord::openScript(h.table, h.record, h.column, h.position, h.length);
    else
        OpenRecord::open(h.table, h.record);
}
