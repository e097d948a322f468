/*
 * Shows the tag language's HTML reference page, taken from the documentation folder under the
 * shared folder, in a separate window. The constructor only builds the browser. init checks for
 * the folder and then for the page, reports the first one missing and closes, and otherwise loads
 * the page and brings the window to the front.
 */
#include "tags/winTagReference.h"

#include "platform/Dialogs.h"
#include "platform/Paths.h"

#include <QDir>
#include <QFileInfo>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

const QString winTagReference::docsFolderName = QStringLiteral("Wendrel d20 Docs");
const QString winTagReference::pageName = QStringLiteral("tags.html");
const QString winTagReference::msgFolderMissing = QStringLiteral("The Wendrel d20 Docs folder is missing.");
const QString winTagReference::msgPageMissing = QStringLiteral("The documentation file (tags.html) is missing.");

winTagReference::winTagReference(QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("winTagReference"));
    setWindowTitle(QStringLiteral("Tags Reference"));
    resize(720, 560);
    HTMLViewer2 = new QTextBrowser(this);
    HTMLViewer2->setObjectName(QStringLiteral("HTMLViewer2"));
    // Links to outside addresses open in the desktop's browser instead of replacing the reference
    // page.
    HTMLViewer2->setOpenExternalLinks(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(HTMLViewer2);
}

bool winTagReference::init(const QString &page, const QString &text)
{
    Q_UNUSED(page);
    Q_UNUSED(text);
    // The folder is checked before the page, so a missing folder gets its own message rather than
    // the missing-page one.
    const QString folder = QDir(platform::sharedFolder()).filePath(docsFolderName);
    if (!QFileInfo(folder).isDir()) {
        platform::MsgBox(msgFolderMissing);
        close();
        return false;
    }
    const QString file = QDir(folder).filePath(pageName);
    if (!QFileInfo(file).isFile()) {
        platform::MsgBox(msgPageMissing);
        close();
        return false;
    }
    // Because the page is loaded as a local file URL, its relative links and images resolve
    // against the documentation folder.
    HTMLViewer2->setSource(QUrl::fromLocalFile(file));
    show();
    raise();
    activateWindow();
    return true;
}
