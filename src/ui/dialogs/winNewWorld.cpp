/*
 * Runs the New World dialog: the user types a name and may pick an existing world to copy. Create
 * checks the name against the listed worlds, against folder-name rules and against existing
 * folders, then makes the folder and fills it with a database. The database comes from the chosen
 * world through copyDatabase, or, for an empty world, from the template file followed by
 * store::emptyWorldFile. Any failing step removes the new folder and reports the collected error.
 * On success result holds the folder and the dialog is accepted, and init hands that folder back
 * to its caller.
 */
#include "ui/dialogs/winNewWorld.h"

#include "platform/Database.h"
#include "platform/Dialogs.h"
#include "platform/Paths.h"
#include "platform/Windows.h"
#include "store/Globals.h"
#include "store/WorldCreation.h"
#include "ui/main/winMain.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A name that can be the name of a folder directly inside "Worlds".
bool usableFolderName(const QString &name)
{
    // Rejects names that cannot be one plain folder inside Worlds: an empty name, the dot names,
    // or a name containing a slash or a NUL.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    if (name.contains(QLatin1Char('/')) || name.contains(QChar(0)))
        return false;
    // The limit is counted on the name as the file system encodes it, so a name of 100 three-byte
    // characters (300 bytes) is refused.
    return QFile::encodeName(name).size() <= 255;
}

bool sameFile(const QString &a, const QString &b)
{
    // canonicalFilePath is empty for a path that does not exist, so a missing file never counts as
    // the same as another.
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

} // namespace

winNewWorld::winNewWorld(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("winNewWorld"));
    setWindowTitle(QStringLiteral("New World"));
    setModal(true);

    StaticText1 = new QLabel(QStringLiteral(
                                 "Enter the name of the world you wish to create. You may also choose to copy "
                                 "a current world. This is recommended since making a world from scratch can "
                                 "be a daunting task."),
                             this);
    StaticText1->setObjectName(QStringLiteral("StaticText1"));
    StaticText1->setWordWrap(true);
    StaticText1->setMinimumWidth(380);

    EditField1 = new QLineEdit(this);
    EditField1->setObjectName(QStringLiteral("EditField1"));
    popWorlds = new QComboBox(this);
    popWorlds->setObjectName(QStringLiteral("popWorlds"));
    // Item 0, None, stands for an empty world; Create skips it when matching names and treats
    // index 0 as having no source world.
    popWorlds->addItem(QStringLiteral("None"));

    PushButton1 = new QPushButton(QStringLiteral("Create"), this);
    PushButton1->setObjectName(QStringLiteral("PushButton1"));
    PushButton1->setDefault(true);
    PushButton1->setEnabled(false);
    PushButton2 = new QPushButton(QStringLiteral("Cancel"), this);
    PushButton2->setObjectName(QStringLiteral("PushButton2"));

    auto *form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    form->addRow(QStringLiteral("Name"), EditField1);
    form->addRow(QStringLiteral("Copy From"), popWorlds);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(PushButton2);
    buttons->addWidget(PushButton1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(StaticText1);
    layout->addSpacing(6);
    layout->addLayout(form);
    layout->addSpacing(6);
    layout->addLayout(buttons);

    // Create stays disabled while the name is empty, and Create itself also returns early on an
    // empty name.
    connect(EditField1, &QLineEdit::textChanged, this,
            [this](const QString &text) { PushButton1->setEnabled(!text.isEmpty()); });
    connect(PushButton1, &QPushButton::clicked, this, &winNewWorld::Create);
    connect(PushButton2, &QPushButton::clicked, this, [this] { reject(); });
}

QString winNewWorld::init()
{
    // The dialog lives on the stack; result is read after ShowModal returns, and it stays empty
    // when the dialog is cancelled.
    winNewWorld dialog(QApplication::activeWindow());
    dialog.fillWorlds();
    platform::ShowModal(&dialog);
    return dialog.result;
}

void winNewWorld::fillWorlds()
{
    const QDir worlds(platform::worldsFolder());
    const QStringList names = worlds.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QString &name : names) {
        // Only folders that hold a Database.wkdb file are offered, so other folders in Worlds are
        // not listed.
        if (QFileInfo(worlds.filePath(name + QStringLiteral("/Database.wkdb"))).isFile())
            popWorlds->addItem(name);
    }
}

void winNewWorld::Create()
{
    const QString name = EditField1->text();
    if (name.isEmpty())
        return;
    bool matched = false;
    for (int i = 1; i < popWorlds->count(); ++i) {
        // The comparison ignores case, so Nova is refused when NOVA is already listed.
        if (popWorlds->itemText(i).compare(name, Qt::CaseInsensitive) == 0) {
            platform::MsgBox(QStringLiteral("The world of ") + name + QStringLiteral(" already exists."));
            matched = true;
        }
    }
    if (matched)
        return;
    if (!usableFolderName(name)) {
        platform::MsgBox(QStringLiteral("The name ") + name
                         + QStringLiteral(" cannot be used as the name of a folder. Please choose another name."));
        return;
    }
    const QDir worlds(platform::worldsFolder());
    const QString folder = worlds.filePath(name);
    if (QFileInfo::exists(folder)) {
        // Never write into a folder that is already there (a folder that is not a world).
        platform::MsgBox(QStringLiteral("A folder named ") + name
                         + QStringLiteral(" already exists in the Worlds folder. Please choose another name."));
        return;
    }

    // An index of 0 (None) or -1 both mean an empty world made from the template.
    const bool empty = popWorlds->currentIndex() <= 0;
    // An empty world is made from the installed template, which the user cannot have changed.
    const QString source = empty ? platform::templateWorldFile()
                                 : worlds.filePath(popWorlds->currentText() + QStringLiteral("/Database.wkdb"));
    if (empty && !QFileInfo(source).isFile()) {
        platform::MsgBox(
            QStringLiteral("A required file (Empty World.xml) is missing. Please re-installe Wendrel d20"));
        return;
    }

    QString error;
    const QString target = QDir(folder).filePath(QStringLiteral("Database.wkdb"));
    // mkpath works relative to the Worlds folder. Each later step runs only if the ones before it
    // succeeded, and the step that fails leaves its reason in error.
    bool ok = worlds.mkpath(name);
    if (!ok)
        error = QStringLiteral("the folder could not be made");
    ok = ok && copyDatabase(source, target, &error);
    // For an empty world the template is copied first and store::emptyWorldFile then runs on the
    // copy, never on the template itself.
    ok = ok && (!empty || store::emptyWorldFile(target, &error));
    if (!ok) {
        // Only the folder made just now is removed; nothing else is touched.
        if (QFileInfo::exists(folder))
            QDir(folder).removeRecursively();
        platform::MsgBox(QStringLiteral("The world of ") + name + QStringLiteral(" could not be created: ") + error
                         + QLatin1Char('.'));
        return;
    }

    platform::MsgBox(QStringLiteral("Your world of ") + name
                     + QStringLiteral(" has been successfully created.  It will now be loaded."));
    // result is set only after every step has succeeded.
    result = folder;
    accept();
}

bool winNewWorld::copyDatabase(const QString &source, const QString &target, QString *error)
{
    // The open world is saved first, so that the copy holds the world as the user sees it, and
    // then copied through its own connection (the engine's backup), never as a file that may be
    // half-way through a write.
    if (Globals::db && Globals::db->isConnected() && sameFile(Globals::db->file(), source)) {
        // The open world is saved only when a main window holding a world is found; otherwise the
        // backup goes ahead without a save.
        winMain *main = platform::WindowRegistry::find<winMain>();
        if (main && main->hasWorld() && main->SaveWorld(false) != platform::Database::CommitResult::Ok) {
            *error = QStringLiteral("the open world could not be saved before it was copied");
            if (!Globals::db->lastError().isEmpty())
                *error += QStringLiteral(" (") + Globals::db->lastError() + QLatin1Char(')');
            return false;
        }
        // BackupTo writes the target from the open connection, and its error text, when there is
        // any, becomes the reported reason.
        if (Globals::db->BackupTo(target))
            return true;
        *error = Globals::db->lastError().isEmpty() ? QStringLiteral("the database could not be copied")
                                                    : Globals::db->lastError();
        return false;
    }
    // Any other world is checked (it opens, and passes the engine's quick check) and copied
    // through the engine, before the open world is closed; a copy that failed is removed.
    QString reason;
    // The reported name is the source's folder: Worlds/Nova/Database.wkdb is reported as the world
    // Nova.
    if (platform::Database::CopyWorld(source, target, &reason))
        return true;
    *error = QStringLiteral("the world ") + QFileInfo(source).dir().dirName() + QStringLiteral(" could not be copied (")
             + reason + QLatin1Char(')');
    return false;
}
