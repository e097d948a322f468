#pragma once

// The find window (title "Find in World"): a text searched in every name, text column and tag
// script of the open world; the matches listed by table, record and column with the text around
// them. A double-click opens the record (a script in the tags window, the match selected).

#include "store/WorldSearch.h"

#include <QVector>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class winFindInWorld : public QWidget
{
    Q_OBJECT
public:
    explicit winFindInWorld(QWidget *parent = nullptr);

    static QString title() { return QStringLiteral("Find in World"); }

    // Searches the open world for the text of fldFind and lists the matches.
    void Find();
    const QVector<SearchHit> &hits() const { return m_hits; }
    // Puts the focus in the find field with its text selected, ready for a new text.
    void FocusFind();
    // Opens the record of the listed match at row.
    void OpenHit(int row);

    QLineEdit *fldFind;
    QPushButton *butFind;
    QLabel *lblResults;
    QTreeWidget *lstResults;

private:
    QVector<SearchHit> m_hits;
};
