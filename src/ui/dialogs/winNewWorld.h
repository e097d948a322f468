#pragma once

// The New World dialog: makes a world folder under "Worlds", as a copy of an existing world or
// as an empty world from the template world "VeDoriz", and hands the new folder back.

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class winNewWorld : public QDialog
{
    Q_OBJECT
public:
    explicit winNewWorld(QWidget *parent = nullptr);

    // Fills popWorlds, shows the dialog modally and gives the created world's folder, or ""
    // when nothing was created.
    static QString init();

    // The worlds offered in "Copy From": the folders of "Worlds" that hold "Database.wkdb".
    void fillWorlds();
    // Creates the world named in EditField1 (the "Create" button).
    void Create();

    // The folder of the created world, or "".
    QString result;

    QLabel *StaticText1;
    QLineEdit *EditField1;
    QComboBox *popWorlds;
    QPushButton *PushButton1; // Create
    QPushButton *PushButton2; // Cancel

private:
    bool copyDatabase(const QString &source, const QString &target, QString *error);
};
