#pragma once

// A record editor's File > Export Table as CSV... and File > Import CSV...: the file chosen
// through platform/Dialogs, and for an import the preview dialog, which shows how many records
// the file would add and change (with their names) and every refused row with its line and
// reason. Nothing is written until the user clicks Import; the import is then one operation of
// the open world, and it can be confirmed only when no row is refused.

#include "store/CsvTransfer.h"

#include <QDialog>

class QLabel;
class QListWidget;
class QPushButton;

class CsvImportDialog : public QDialog
{
    Q_OBJECT
public:
    CsvImportDialog(const CsvTransfer::Preview &preview, const QString &file, QWidget *parent = nullptr);

    // Asks for a file and writes the table of the open world into it.
    static void exportTable(const QString &table);
    // Asks for a file, shows the preview of importing it into the table of the open world and
    // imports it when the user confirms; true when the import was written.
    static bool importTable(const QString &table);

    QLabel *lblCsvSummary;
    QListWidget *lstCsvNew;
    QListWidget *lstCsvChanged;
    QListWidget *lstCsvRefused;
    QLabel *lblCsvNote;
    QPushButton *butCsvImport;
    QPushButton *butCsvCancel;
};
