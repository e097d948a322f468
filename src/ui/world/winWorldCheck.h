#pragma once

// The world check window (title "World Check"): every problem of the open world with its table,
// record, column and description, filled by CheckWorld. A double-click opens the record in its editor, or a script in
// the tags window at the error. The report can be copied and saved as text.

#include "store/WorldCheck.h"

#include <QVector>
#include <QWidget>

class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class winWorldCheck : public QWidget
{
    Q_OBJECT
public:
    explicit winWorldCheck(QWidget *parent = nullptr);

    static QString title() { return QStringLiteral("World Check"); }

    // Checks the open world again and lists what it finds.
    void CheckWorld();
    // The problems listed.
    const QVector<WorldProblem> &problems() const { return m_problems; }
    // The report as text: one tab-separated line per problem, then the summary.
    QString ReportText() const;
    // Writes the report to a text file; false (with the reason in error) when it cannot.
    bool SaveReport(const QString &file, QString *error = nullptr) const;
    // Opens the record of the listed problem at row.
    void OpenProblem(int row);

    // Before a publish: checks the world; when it has problems, shows them in this window and
    // asks whether to publish anyway. Gives true to go on.
    static bool ConfirmPublish();
    static QString publishQuestion(int count);

    QLabel *lblSummary;
    QTreeWidget *lstProblems;
    QPushButton *butCheckAgain;
    QPushButton *butCopy;
    QPushButton *butSaveText;
    QPushButton *butClose;

private:
    void butSaveText_Action();
    void lstProblems_DoubleClick(QTreeWidgetItem *item);
    void showProblems(const QVector<WorldProblem> &problems);

    QVector<WorldProblem> m_problems;
};
