/*
 * Runs the world check and shows the result in two lists, errors and warnings, which
 * WorldCheck::Errors and Warnings split from a single WorldCheck::Run result. Row numbers in each
 * list match indexes in m_problems and m_warnings, which OpenProblem and OpenWarning use to open a
 * record or a script. ReportText builds its text from the same two vectors, for Copy and for
 * SaveReport. ConfirmPublish runs the check by itself and shows this window only when errors
 * exist, then asks whether to publish anyway.
 */
#include "ui/world/winWorldCheck.h"

#include "platform/Dialogs.h"
#include "platform/Windows.h"
#include "store/Globals.h"
#include "ui/world/OpenRecord.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSaveFile>
#include <QTreeWidget>
#include <QVBoxLayout>

winWorldCheck::winWorldCheck(QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("winWorldCheck"));
    setWindowTitle(title());
    resize(820, 460);

    auto *layout = new QVBoxLayout(this);
    lblSummary = new QLabel(this);
    lblSummary->setObjectName(QStringLiteral("lblSummary"));
    layout->addWidget(lblSummary);

    lstProblems = new QTreeWidget(this);
    lstProblems->setObjectName(QStringLiteral("lstProblems"));
    OpenRecord::setUpResultList(lstProblems, QStringLiteral("Problem"));
    // The stretch factors 3 and 2 give the error list three fifths of the space the two lists
    // share.
    layout->addWidget(lstProblems, 3);

    // The warnings: what is probably a mistake but may be meant.
    lblWarnings = new QLabel(QStringLiteral("Warnings"), this);
    lblWarnings->setObjectName(QStringLiteral("lblWarnings"));
    layout->addWidget(lblWarnings);
    lstWarnings = new QTreeWidget(this);
    lstWarnings->setObjectName(QStringLiteral("lstWarnings"));
    OpenRecord::setUpResultList(lstWarnings, QStringLiteral("Warning"));
    layout->addWidget(lstWarnings, 2);

    auto *buttons = new QHBoxLayout;
    butCheckAgain = new QPushButton(QStringLiteral("Check Again"), this);
    butCheckAgain->setObjectName(QStringLiteral("butCheckAgain"));
    butCopy = new QPushButton(QStringLiteral("Copy"), this);
    butCopy->setObjectName(QStringLiteral("butCopy"));
    butSaveText = new QPushButton(QStringLiteral("Save As Text..."), this);
    butSaveText->setObjectName(QStringLiteral("butSaveText"));
    butClose = new QPushButton(QStringLiteral("Close"), this);
    butClose->setObjectName(QStringLiteral("butClose"));
    buttons->addWidget(butCheckAgain);
    buttons->addStretch(1);
    buttons->addWidget(butCopy);
    buttons->addWidget(butSaveText);
    buttons->addWidget(butClose);
    layout->addLayout(buttons);

    connect(butCheckAgain, &QPushButton::clicked, this, &winWorldCheck::CheckWorld);
    connect(butCopy, &QPushButton::clicked, this, [this] { QApplication::clipboard()->setText(ReportText()); });
    connect(butSaveText, &QPushButton::clicked, this, &winWorldCheck::butSaveText_Action);
    connect(butClose, &QPushButton::clicked, this, &QWidget::close);
    // Errors go through lstProblems_DoubleClick and warnings through the lambda; both turn the
    // item into its top-level row.
    connect(lstProblems, &QTreeWidget::itemActivated, this, &winWorldCheck::lstProblems_DoubleClick);
    connect(lstWarnings, &QTreeWidget::itemActivated, this,
            [this](QTreeWidgetItem *item) { OpenWarning(lstWarnings->indexOfTopLevelItem(item)); });
}

void winWorldCheck::CheckWorld()
{
    // The check runs even without a connected world, and its summary is then replaced by this
    // text.
    showProblems(WorldCheck::Run(Globals::db));
    if (!Globals::db || !Globals::db->isConnected())
        lblSummary->setText(QStringLiteral("No world is open."));
}

void winWorldCheck::showProblems(const QVector<WorldProblem> &problems)
{
    m_problems = WorldCheck::Errors(problems);
    m_warnings = WorldCheck::Warnings(problems);
    // The same loop fills each list from its own vector, held by pointer so the members are read
    // in place.
    for (auto [list, listed] : {std::pair{lstProblems, &m_problems}, std::pair{lstWarnings, &m_warnings}}) {
        list->clear();
        QList<QTreeWidgetItem *> items;
        items.reserve(listed->size());
        // as_const keeps the range loop from taking a non-const copy of the vector.
        for (const WorldProblem &p : std::as_const(*listed)) {
            auto *item = new QTreeWidgetItem(QStringList{p.table, p.record, p.column, p.description});
            item->setToolTip(3, p.description);
            items << item;
        }
        list->addTopLevelItems(items);
    }
    lblWarnings->setText(m_warnings.isEmpty() ? QStringLiteral("No warnings.")
                                              : QStringLiteral("Warnings: probably mistakes, but they may be meant."));
    // The summary counts every problem of the run, errors and warnings alike.
    lblSummary->setText(
        WorldCheck::Summary(problems)
        + (problems.isEmpty() ? QString() : QStringLiteral(" Double-click a line to open its record.")));
}

QString winWorldCheck::ReportText() const
{
    // Errors come first and then warnings, so the report and its closing summary cover both lists.
    const QVector<WorldProblem> all = m_problems + m_warnings;
    return WorldCheck::ReportText(all) + WorldCheck::Summary(all) + QLatin1Char('\n');
}

bool winWorldCheck::SaveReport(const QString &file, QString *error) const
{
    QSaveFile out(file);
    // QSaveFile writes to a temporary file and replaces the target only when commit succeeds, so a
    // failed write leaves an existing file as it was. Text mode converts line ends for the
    // platform.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Text) || out.write(ReportText().toUtf8()) < 0 || !out.commit()) {
        if (error)
            *error = out.errorString();
        return false;
    }
    return true;
}

void winWorldCheck::butSaveText_Action()
{
    const QString file = QFileDialog::getSaveFileName(this, QStringLiteral("Save the World Check"),
                                                      QStringLiteral("World Check.txt"),
                                                      QStringLiteral("Text files (*.txt)"));
    // An empty name means the dialog was cancelled.
    if (file.isEmpty())
        return;
    QString error;
    if (!SaveReport(file, &error))
        platform::MsgBox(QStringLiteral("The report could not be saved: ") + error);
}

void winWorldCheck::OpenProblem(int row)
{
    if (row >= 0 && row < m_problems.size())
        open(m_problems.at(row));
}

void winWorldCheck::OpenWarning(int row)
{
    if (row >= 0 && row < m_warnings.size())
        open(m_warnings.at(row));
}

void winWorldCheck::open(const WorldProblem &p)
{
    // Script problems open the tags window on the span; every other kind opens the record's
    // editor.
    if (p.kind == WorldProblem::Kind::Script)
        OpenRecord::openScript(p.table, p.record, p.column, p.position, p.length);
    else
        OpenRecord::open(p.table, p.record);
}

void winWorldCheck::lstProblems_DoubleClick(QTreeWidgetItem *item)
{
    OpenProblem(lstProblems->indexOfTopLevelItem(item));
}

QString winWorldCheck::publishQuestion(int count)
{
    // A count of 1 gives "1 problem" and 4 gives "4 problems".
    return QStringLiteral("The world check found %1 in this world. Do you want to publish it anyway?")
        .arg(count == 1 ? QStringLiteral("1 problem") : QStringLiteral("%1 problems").arg(count));
}

bool winWorldCheck::ConfirmPublish()
{
    // A fresh check is run; the lists this window already holds are not used.
    const QVector<WorldProblem> problems = WorldCheck::Run(Globals::db);
    const int errors = int(WorldCheck::Errors(problems).size());
    // Warnings alone never stop a publish.
    if (errors == 0)
        return true;
    auto *window = platform::WindowRegistry::get<winWorldCheck>();
    // The window shows the same result the error count came from.
    window->showProblems(problems);
    window->show();
    window->raise();
    // Publishing goes ahead only when the user answers Yes.
    return platform::MsgBox(publishQuestion(errors), platform::kYesNo) == platform::kYes;
}
