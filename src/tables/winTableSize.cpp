/*
 * Builds and runs the modal New Table dialog: a name field and two numeric fields for rows and
 * columns. Each edit of either size field re-checks both, and Create is enabled only while each is
 * a whole number from 1 to 20. Create then asks nameProblem, set by the opener, about the trimmed
 * name; a message keeps the dialog open with the name selected, while an empty answer sets result
 * and accepts. init shows the dialog and returns result, after which tableName, tableRows and
 * tableColumns give the choices.
 */
#include "tables/winTableSize.h"

#include "platform/Dialogs.h"
#include "tables/Tables.h"
#include "ui/controls/FilterField.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

winTableSize::winTableSize(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("winTableSize"));
    setWindowTitle(QStringLiteral("New Table Size"));
    setModal(true);

    lblPrompt = new QLabel(QStringLiteral("Enter the table size below. Maximum size is 20x20."), this);
    lblPrompt->setObjectName(QStringLiteral("lblPrompt"));
    fldName = new QLineEdit(this);
    fldName->setObjectName(QStringLiteral("fldName"));
    fldRows = new FilterField(this);
    fldRows->setObjectName(QStringLiteral("fldRows"));
    fldRows->fieldType = QStringLiteral("numeric");
    fldColumns = new FilterField(this);
    fldColumns->setObjectName(QStringLiteral("fldColumns"));
    fldColumns->fieldType = QStringLiteral("numeric");
    for (FilterField *f : {fldRows, fldColumns}) {
        f->setMaximumWidth(60);
        // Either size field re-checks both, so Create follows the pair.
        connect(f, &QLineEdit::textChanged, this, &winTableSize::sizeChanged);
    }

    butCreate = new QPushButton(QStringLiteral("Create"), this);
    butCreate->setObjectName(QStringLiteral("butCreate"));
    // Enter in any field presses Create, which acts only while it is enabled.
    butCreate->setDefault(true);
    // Starts disabled because both size fields start empty.
    butCreate->setEnabled(false);
    butCancel = new QPushButton(QStringLiteral("Cancel"), this);
    butCancel->setObjectName(QStringLiteral("butCancel"));
    // Keeps Enter from going to Cancel when it has focus.
    butCancel->setAutoDefault(false);
    connect(butCreate, &QPushButton::clicked, this, &winTableSize::butCreate_Action);
    // Closing by Cancel leaves result false.
    connect(butCancel, &QPushButton::clicked, this, [this] { reject(); });

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Name:"), fldName);
    form->addRow(QStringLiteral("Rows:"), fldRows);
    form->addRow(QStringLiteral("Columns:"), fldColumns);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(butCancel);
    buttons->addWidget(butCreate);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblPrompt);
    layout->addLayout(form);
    layout->addLayout(buttons);
}

bool winTableSize::init()
{
    // Reset so a second showing does not report an earlier Create.
    result = false;
    fldName->setFocus();
    platform::ShowModal(this);
    return result;
}

bool winTableSize::validSize(const QString &text)
{
    bool ok = false;
    const int n = text.toInt(&ok);
    // kMaxRows also limits columns; both limits are 20. Example: "0", "21" and "abc" all give
    // false, "20" gives true.
    return ok && n >= 1 && n <= Tables::kMaxRows;
}

void winTableSize::sizeChanged()
{
    butCreate->setEnabled(validSize(fldRows->text()) && validSize(fldColumns->text()));
}

QString winTableSize::tableName() const
{
    // The name is checked and used without surrounding spaces.
    return fldName->text().trimmed();
}

int winTableSize::tableRows() const
{
    // toInt gives 0 for text that is not a number, which Create's enabling rules out.
    return fldRows->text().toInt();
}

int winTableSize::tableColumns() const
{
    return fldColumns->text().toInt();
}

void winTableSize::butCreate_Action()
{
    // Create acts only while both sizes are valid.
    if (!butCreate->isEnabled())
        return;
    // With no nameProblem set, any name is accepted, the empty one included.
    const QString problem = nameProblem ? nameProblem(tableName()) : QString();
    if (!problem.isEmpty()) {
        platform::MsgBox(problem);
        fldName->setFocus();
        fldName->selectAll();
        return;
    }
    // result is set only here, so every other way of closing returns false from init.
    result = true;
    accept();
}
