/*
 * Shows a summary of what a CSV import would do to a table and lets the user confirm it.
 * importTable asks for a file, has CsvTransfer preview it against the open world's database and
 * reports a preview error. Otherwise it shows this dialog, listing added and changed records and
 * refused rows, and writes the rows through the world only after Import is clicked. exportTable
 * asks for a target file, writes the table to it and reports a failure with its error text.
 */
#include "ui/editors/CsvImportDialog.h"

#include "platform/Dialogs.h"
#include "store/World.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kFilter = QStringLiteral("Comma-separated values (*.csv);;All files (*)");

QListWidget *listIn(QLayout *layout, const QString &objectName, const QString &title, const QStringList &rows)
{
    // The title carries the row count, for example "Refused rows (2)" for two refusals.
    auto *box = new QGroupBox(QStringLiteral("%1 (%2)").arg(title).arg(rows.size()));
    auto *inner = new QVBoxLayout(box);
    auto *list = new QListWidget(box);
    list->setObjectName(objectName);
    list->addItems(rows);
    // An empty list is disabled, so a section with nothing in it shows greyed out.
    list->setEnabled(!rows.isEmpty());
    inner->addWidget(list);
    layout->addWidget(box);
    return list;
}

} // namespace

CsvImportDialog::CsvImportDialog(const CsvTransfer::Preview &preview, const QString &file, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgCsvImport"));
    setWindowTitle(QStringLiteral("Import CSV"));
    setModal(true);
    auto *layout = new QVBoxLayout(this);
    lblCsvSummary = new QLabel(QStringLiteral("Importing %1 into %2: %3.")
                                   .arg(QFileInfo(file).fileName(), preview.table, CsvTransfer::summary(preview)),
                               this);
    lblCsvSummary->setObjectName(QStringLiteral("lblCsvSummary"));
    lblCsvSummary->setWordWrap(true);
    layout->addWidget(lblCsvSummary);

    QStringList added, changed, refused;
    for (const store::ImportPlan::Write &w : preview.plan.added)
        added << w.name;
    for (const store::ImportPlan::Write &w : preview.plan.changed) {
        QStringList columns;
        for (const auto &v : w.values)
            columns << v.first;
        // A changed record is listed with the columns the import writes, for example "Longsword
        // (Cost, Weight)".
        changed << w.name + QStringLiteral(" (") + columns.join(QStringLiteral(", ")) + QLatin1Char(')');
    }
    for (const store::ImportPlan::Refusal &r : preview.plan.refused)
        refused << QStringLiteral("Line %1: %2").arg(r.line).arg(r.reason);
    auto *lists = new QHBoxLayout;
    lstCsvNew = listIn(lists, QStringLiteral("lstCsvNew"), QStringLiteral("New records"), added);
    lstCsvChanged = listIn(lists, QStringLiteral("lstCsvChanged"), QStringLiteral("Changed records"), changed);
    layout->addLayout(lists);
    lstCsvRefused = listIn(layout, QStringLiteral("lstCsvRefused"), QStringLiteral("Refused rows"), refused);

    lblCsvNote = new QLabel(this);
    lblCsvNote->setObjectName(QStringLiteral("lblCsvNote"));
    lblCsvNote->setWordWrap(true);
    // Refused rows come first: a file with both refusals and writes still gets the refusal note.
    // Only a clean file with nothing to add or change gets the "already holds" note.
    if (!preview.writable())
        lblCsvNote->setText(QStringLiteral("Nothing can be imported while rows are refused. Mend them in the file and "
                                           "import it again."));
    else if (!preview.hasWrites())
        lblCsvNote->setText(QStringLiteral("The table already holds these records: there is nothing to import."));
    else
        lblCsvNote->setText(QStringLiteral("Nothing has been written yet. Click Import to write these records."));
    layout->addWidget(lblCsvNote);

    auto *buttons = new QDialogButtonBox(this);
    butCsvImport = buttons->addButton(QStringLiteral("Import"), QDialogButtonBox::AcceptRole);
    butCsvImport->setObjectName(QStringLiteral("butCsvImport"));
    // Import can be clicked only when no row is refused and the file would add or change
    // something.
    butCsvImport->setEnabled(preview.writable() && preview.hasWrites());
    butCsvCancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    butCsvCancel->setObjectName(QStringLiteral("butCsvCancel"));
    (butCsvImport->isEnabled() ? butCsvImport : butCsvCancel)->setDefault(true);
    connect(butCsvImport, &QPushButton::clicked, this, &QDialog::accept);
    connect(butCsvCancel, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(640, 480);
}

void CsvImportDialog::exportTable(const QString &table)
{
    // Without an open world there is no database to export from, and the call returns without a
    // message.
    if (!Globals::world)
        return;
    const QString file = platform::SaveFile(QStringLiteral("Export Table as CSV"),
                                            QDir::home().filePath(table + QStringLiteral(".csv")), kFilter);
    // An empty file name ends the export with nothing written.
    if (file.isEmpty())
        return;
    QString error;
    if (!CsvTransfer::exportTableToFile(Globals::world->database(), table, file, &error))
        platform::ErrorBox(QStringLiteral("The table %1 could not be exported.").arg(table), error);
}

bool CsvImportDialog::importTable(const QString &table)
{
    if (!Globals::world)
        return false;
    const QString file = platform::OpenFile(QStringLiteral("Import CSV"), QDir::homePath(), kFilter);
    if (file.isEmpty())
        return false;
    const CsvTransfer::Preview preview = CsvTransfer::previewFile(Globals::world->database(), table, file);
    // A preview error ends the import before the dialog is shown.
    if (!preview.error.isEmpty()) {
        platform::ErrorBox(QStringLiteral("%1 cannot be imported into %2.").arg(QFileInfo(file).fileName(), table),
                           preview.error);
        return false;
    }
    CsvImportDialog dialog(preview, file);
    // The preview is checked again after acceptance. A Cancel, a closed window or a preview with
    // nothing to write returns false without touching the world.
    if (platform::ShowModal(&dialog) != QDialog::Accepted || !preview.writable() || !preview.hasWrites())
        return false;
    // The rows read from the file are what gets written, and the outcome's message explains any
    // failure.
    const store::Outcome out = Globals::world->importRecords(table, preview.rows);
    if (!out)
        platform::ErrorBox(QStringLiteral("%1 could not be imported into %2.").arg(QFileInfo(file).fileName(), table),
                           out.message);
    // True only when the world reports the import written.
    return bool(out);
}
