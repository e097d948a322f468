#pragma once

// The world check window (title "World Check"): every problem of the open world with its table,
// record, column and description, filled by CheckWorld; the errors in one list and the warnings
// in a second list below it. A double-click opens the record in its editor, or a script in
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
    // The errors listed, and the warnings.
    const QVector<WorldProblem> &problems() const { return m_problems; }
    const QVector<WorldProblem> &warnings() const { return m_warnings; }
    // The report as text: one tab-separated line per error, the warnings under the line
    // "Warnings:", then the summary.
    QString ReportText() const;
    // Writes the report to a text file; false (with the reason in error) when it cannot.
    bool SaveReport(const QString &file, QString *error = nullptr) const;
    // Opens the record of the listed error, or warning, at row.
    void OpenProblem(int row);
    void OpenWarning(int row);

    // Before a publish: checks the world; when it has problems (warnings alone do not count),
    // shows them in this window and asks whether to publish anyway. Gives true to go on.
    static bool ConfirmPublish();
    static QString publishQuestion(int count);

    QLabel *lblSummary;
    QTreeWidget *lstProblems;
    QLabel *lblWarnings;
    QTreeWidget *lstWarnings;
    QPushButton *butCheckAgain;
    QPushButton *butCopy;
    QPushButton *butSaveText;
    QPushButton *butClose;

private:
    void butSaveText_Action();
    void lstProblems_DoubleClick(QTreeWidgetItem *item);
    void showProblems(const QVector<WorldProblem> &problems);
    void open(const WorldProblem &problem);

    QVector<WorldProblem> m_problems;
    QVector<WorldProblem> m_warnings;
};
