/*
 * The Publish dialog and the publishing sequence behind it. init asks the publishing script over
 * HTTP for the world's record and, unless another user owns the world, fills the fields and
 * enables Publish. Publish archives the world with the zip tool and posts the update form. The
 * script's UPDATE reply starts an FTP login, a change to the archive directory and the upload; a
 * chosen description file then goes, after a second login, into the world's own directory. m_stage
 * records where the sequence stands, and each signal is acted on only in the stage that expects
 * it.
 */
#include "publish/winPublish.h"

#include "app/App.h"
#include "platform/Dialogs.h"
#include "platform/Paths.h"
#include "platform/Windows.h"
#include "publish/FTPControl.h"
#include "publish/FTPData.h"
#include "publish/FTPTimer.h"
#include "publish/PublishProtocol.h"

#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The zip tool may take a while on a large world, but not for ever.
constexpr int kZipTimeLimit = 10 * 60 * 1000;

QLabel *label(const QString &name, const QString &caption, QWidget *parent)
{
    auto *l = new QLabel(caption, parent);
    l->setObjectName(name);
    return l;
}

QFrame *line(const QString &name, QWidget *parent)
{
    auto *l = new QFrame(parent);
    l->setObjectName(name);
    l->setFrameShape(QFrame::HLine);
    l->setFrameShadow(QFrame::Sunken);
    return l;
}

} // namespace

winPublish::winPublish(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("winPublish"));
    setWindowTitle(QStringLiteral("Publish"));
    setModal(true);

    StaticText1 = label(QStringLiteral("StaticText1"), QStringLiteral("Current Version:"), this);
    lblCurrentVersion = label(QStringLiteral("lblCurrentVersion"), QString(), this);
    StaticText2 = label(QStringLiteral("StaticText2"), QStringLiteral("Description:"), this);
    fldDescription = new QLineEdit(this);
    fldDescription->setObjectName(QStringLiteral("fldDescription"));
    StaticText3 = label(QStringLiteral("StaticText3"), QStringLiteral("What's New?"), this);
    fldNew = new QLineEdit(this);
    fldNew->setObjectName(QStringLiteral("fldNew"));
    StaticText4 = label(QStringLiteral("StaticText4"), QStringLiteral("Description File"), this);
    lblFile = label(QStringLiteral("lblFile"), QStringLiteral("None"), this);
    butAdd = new QPushButton(QStringLiteral("Choose"), this);
    butAdd->setObjectName(QStringLiteral("butAdd"));
    lblStatus = label(QStringLiteral("lblStatus"), QStringLiteral("Contacting server..."), this);
    ChasingArrows1 = new QProgressBar(this);
    ChasingArrows1->setObjectName(QStringLiteral("ChasingArrows1"));
    ChasingArrows1->setRange(0, 0); // turns without a measure
    ChasingArrows1->setTextVisible(false);
    ChasingArrows1->setFixedWidth(48);
    {
        // The status text keeps its place when the indicator hides.
        QSizePolicy policy = ChasingArrows1->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        ChasingArrows1->setSizePolicy(policy);
    }
    butPublish = new QPushButton(QStringLiteral("Publish"), this);
    butPublish->setObjectName(QStringLiteral("butPublish"));
    butPublish->setEnabled(false);
    butPublish->setDefault(true);
    PushButton1 = new QPushButton(QStringLiteral("Cancel"), this);
    PushButton1->setObjectName(QStringLiteral("PushButton1"));
    Line1 = line(QStringLiteral("Line1"), this);
    Line2 = line(QStringLiteral("Line2"), this);

    // Every HTTP request to the publishing script goes through this manager, and each finished
    // reply reaches onReplyFinished.
    TCPSocket1 = new QNetworkAccessManager(this);
    TCPSocket1->setObjectName(QStringLiteral("TCPSocket1"));
    publishControl = new FTPControl(this);
    publishControl->setObjectName(QStringLiteral("publishControl"));
    publishData = new FTPData(this);
    publishData->setObjectName(QStringLiteral("publishData"));
    Timer1 = new FTPTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // The period is ten minutes; setting it does not start the timer, which stays idle until login
    // calls setMode.
    Timer1->setPeriod(600000);

    // The time-out message of the FTP timer is a message box of ours.
    FTPTimer::setMessageHandler([](const QString &text) { platform::MsgBox(text); });

    auto *grid = new QGridLayout;
    grid->addWidget(StaticText1, 0, 0);
    grid->addWidget(lblCurrentVersion, 0, 1, 1, 2);
    grid->addWidget(Line1, 1, 0, 1, 3);
    grid->addWidget(StaticText2, 2, 0);
    grid->addWidget(fldDescription, 2, 1, 1, 2);
    grid->addWidget(StaticText3, 3, 0);
    grid->addWidget(fldNew, 3, 1, 1, 2);
    grid->addWidget(StaticText4, 4, 0);
    grid->addWidget(lblFile, 4, 1);
    grid->addWidget(butAdd, 4, 2);
    grid->addWidget(Line2, 5, 0, 1, 3);
    grid->setColumnStretch(1, 1);
    // The status line has a row of its own, the whole width of the window, and wraps, so that
    // the progress text and a server's reply are shown whole.
    lblStatus->setWordWrap(true);
    // Wide enough for the progress text with seven-digit kilobyte counts.
    lblStatus->setMinimumWidth(
        lblStatus->fontMetrics().horizontalAdvance(QStringLiteral("Uploading Info File... 9999999K of 9999999K sent")));
    auto *status = new QHBoxLayout;
    status->addWidget(ChasingArrows1, 0, Qt::AlignTop);
    status->addWidget(lblStatus, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(PushButton1);
    bottom->addWidget(butPublish);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(status);
    layout->addLayout(bottom);
    setMinimumWidth(460);

    connect(fldDescription, &QLineEdit::textChanged, this, [this] { fldDescription_TextChange(); });
    connect(butAdd, &QPushButton::clicked, this, [this] { butAdd_Action(); });
    connect(butPublish, &QPushButton::clicked, this, [this] { butPublish_Action(); });
    connect(PushButton1, &QPushButton::clicked, this, [this] { PushButton1_Action(); });
    connect(TCPSocket1, &QNetworkAccessManager::finished, this, &winPublish::onReplyFinished);
    connect(publishControl, &FTPControl::LoginOK, this, [this] { publishControl_LoginOK(); });
    connect(publishControl, &FTPControl::LoginFailed, this, [this] { publishControl_LoginFailed(); });
    connect(publishControl, &FTPControl::DirectoryChanged, this, [this] { publishControl_DirectoryChanged(); });
    connect(publishData, &FTPData::Progress, this, [this] { publishData_Progress(); });
    connect(publishData, &FTPData::SendCompleted, this, [this] { publishData_SendCompleted(); });
    connect(publishData, &FTPData::NoFile, this, [this] { publishData_NoFile(); });
    connect(publishControl, &FTPControl::Failed, this,
            [this](int code, const QString &message) { publishControl_Failed(code, message); });
    // A transfer that stalls ends the publish once the time-out message has been shown.
    connect(Timer1, &FTPTimer::Action, this, [this] {
        // In any other stage a late firing is ignored, so a finished or failed publish is not
        // failed again.
        if (m_stage == Stage::LoggingIn || m_stage == Stage::Uploading)
            failPublish(FTPTimer::message());
    });
}

winPublish::~winPublish()
{
    // Disconnected first: abort emits finished, which must not reach onReplyFinished while the
    // dialog is being destroyed.
    TCPSocket1->disconnect(this);
    if (m_pending)
        m_pending->abort();
}

void winPublish::Show(QWidget *mainWindow)
{
    auto *w = platform::WindowRegistry::get<winPublish>();
    // init reloads the settings and starts a new query each time the window is shown.
    w->init(mainWindow);
    platform::ShowModal(w);
}

void winPublish::init(QWidget *mainWindow)
{
    QString v;
    if (mainWindow) {
        // The version comes from the main window's child named fldVersion, read as a line edit, a
        // plain text edit or any widget with a text property; without that child the version is
        // empty.
        if (auto *field = mainWindow->findChild<QWidget *>(QStringLiteral("fldVersion"))) {
            if (auto *edit = qobject_cast<QLineEdit *>(field))
                v = edit->text();
            else if (auto *text = qobject_cast<QPlainTextEdit *>(field))
                v = text->toPlainText();
            else
                v = field->property("text").toString();
        }
    }
    init(mainWindow ? platform::windowTitle(mainWindow) : QString(), v);
}

void winPublish::init(const QString &name, const QString &v)
{
    worldName = name;
    version = v;
    // The settings are read again on every init, so a changed settings file applies the next time
    // the window opens.
    settings = PublishSettings::load();
    m_stage = Stage::Querying;
    m_queried = false;
    setBusy(true);
    setStatus(QStringLiteral("Contacting server..."));
    updatePublishButton();
    // The query carries the current user and the world name; its QUERY reply moves the stage to
    // Ready.
    post(publish::formBody(publish::queryForm(App::currentUser(), worldName)));
}

bool winPublish::isMenuItemEnabled(const QString &itemName) const
{
    return itemName == QLatin1String("FileClose");
}

bool winPublish::handleMenuItem(const QString &itemName)
{
    if (itemName != QLatin1String("FileClose"))
        return false;
    close();
    return true;
}

QString winPublish::status() const
{
    return lblStatus->text();
}

void winPublish::setStatus(const QString &text)
{
    if (lblStatus->text() == text)
        return;
    lblStatus->setText(text);
    // repaint draws the text at once; makeArchive blocks the event loop while zip runs, and this
    // keeps "Archiving world..." visible during that time.
    lblStatus->repaint();
    emit StatusChanged(text);
}

void winPublish::setBusy(bool busy)
{
    ChasingArrows1->setVisible(busy);
}

void winPublish::post(const QByteArray &body)
{
    // At most one request is outstanding: a new post gives up the one still pending.
    if (m_pending) {
        m_pending->disconnect(this);
        m_pending->abort();
    }
    QNetworkRequest request{QUrl(settings.url)};
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
    // A script that cannot be reached or does not answer fails the request in time.
    request.setTransferTimeout(settings.timeout);
    m_pending = TCPSocket1->post(request, body);
}

void winPublish::onReplyFinished(QNetworkReply *reply)
{
    // Every finished reply is freed, including ones that are no longer wanted.
    reply->deleteLater();
    if (reply != m_pending)
        return; // an earlier request that has been given up
    m_pending = nullptr;
    // The status and the headers are not looked at: a reply names itself in its first line.
    const QByteArray body = reply->readAll();
    // A failed request whose body still names QUERY or UPDATE in its first line is handled as a
    // normal reply.
    if (reply->error() != QNetworkReply::NoError
        && publish::replyKind(publish::replyLines(body)) == publish::ReplyKind::Other) {
        // No answer from the script (unreachable, refused, timed out, an error page): say so
        // rather than wait for ever.
        const QString status = QStringLiteral("Could not reach the publishing server: ")
                               + (reply->error() == QNetworkReply::OperationCanceledError
                                      ? QStringLiteral("it did not answer in time.")
                                      : reply->errorString());
        // In any stage other than these two, a failed request changes nothing.
        if (m_stage == Stage::Querying) {
            // Without the server's record nothing may be published: Publish stays off.
            m_stage = Stage::Failed;
            setBusy(false);
            setStatus(status);
            butPublish->setEnabled(false);
        } else if (m_stage == Stage::Updating) {
            failPublish(status);
        }
        return;
    }
    TCPSocket1_PageReceived(body);
}

void winPublish::TCPSocket1_PageReceived(const QByteArray &content)
{
    const QStringList lines = publish::replyLines(content);
    switch (publish::replyKind(lines)) {
    case publish::ReplyKind::Query: {
        if (m_stage != Stage::Querying)
            return;
        // The QUERY reply's lines by number: 2 owner, 3 current version, 4 description, 5 what's
        // new, 6 description file name, 7 world ID.
        fldNew->setText(publish::replyLine(lines, 5));
        const QString file = publish::replyLine(lines, 6);
        lblFile->setText(file.isEmpty() ? QStringLiteral("None") : file);
        worldID = publish::replyLine(lines, 7);
        const QString owner = publish::replyLine(lines, 2);
        // An empty owner means the world is new; any other owner must match the current user,
        // letter case ignored.
        if (!owner.isEmpty() && owner.compare(App::currentUser(), Qt::CaseInsensitive) != 0) {
            m_stage = Stage::Failed;
            platform::MsgBox(
                QStringLiteral("We are sorry, but this world already exists and is owned by someone else."));
            // The stage is already Failed, so the close that goes through reject is not taken for
            // cancelling a publish.
            close();
            return;
        }
        if (!owner.isEmpty()) {
            lblCurrentVersion->setText(publish::replyLine(lines, 3));
            fldDescription->setText(publish::replyLine(lines, 4));
        } else {
            lblCurrentVersion->setText(QStringLiteral("N/A"));
            fldDescription->setText(QStringLiteral("Enter a description here."));
        }
        m_stage = Stage::Ready;
        m_queried = true;
        setBusy(false);
        setStatus(QStringLiteral("Click on Publish to publish."));
        updatePublishButton();
        return;
    }
    case publish::ReplyKind::Update:
        // UPDATE starts the FTP part only when it answers this dialog's own update request.
        if (m_stage != Stage::Updating)
            return;
        setBusy(true);
        setStatus(QStringLiteral("Contacting server..."));
        login();
        return;
    case publish::ReplyKind::Other:
        return;
    }
}

void winPublish::login()
{
    // m_awaitingDirectory is cleared so that only the LoginOK of this login leads on to a
    // directory change and an upload.
    m_stage = Stage::LoggingIn;
    m_awaitingDirectory = false;
    publishControl->replyTimeout = settings.timeout;
    // The timer guards the whole exchange: a server that never answers gets the time-out
    // message.
    Timer1->setMode(FTPTimer::Single);
    publishControl->Login(settings.host, settings.user, settings.password, publishData, settings.port);
}

void winPublish::updatePublishButton()
{
    // While the window waits for the server or publishes, a second Publish would race the
    // first; otherwise the button follows the description.
    const bool idle = m_stage == Stage::Ready || m_stage == Stage::Published || m_stage == Stage::Failed;
    // For example, Ready with an answered query but an empty description leaves Publish off until
    // text is typed.
    butPublish->setEnabled(idle && m_queried && !fldDescription->text().isEmpty());
}

void winPublish::fldDescription_TextChange()
{
    updatePublishButton();
}

void winPublish::butAdd_Action()
{
    const QString file = platform::OpenFile(QStringLiteral("Description File"), QString());
    // An empty name means the choice was cancelled, and the earlier file stays.
    if (file.isEmpty())
        return;
    // The label shows only the file name, and that text is what the update form sends as fileName,
    // or "None" when nothing was chosen.
    lblFile->setText(QFileInfo(file).fileName());
    infoFile = file;
}

void winPublish::butPublish_Action()
{
    butPublish->setEnabled(false);
    setBusy(true);
    setStatus(QStringLiteral("Archiving world..."));
    m_stage = Stage::Archiving;
    sendingInfoFile = false;
    bytesSent = 0;
    // When the archive cannot be made, the window returns to Ready and the earlier query stays
    // valid.
    if (!makeArchive()) {
        m_stage = Stage::Ready;
        m_queried = true;
        setBusy(false);
        setStatus(QStringLiteral("Click on Publish to publish."));
        updatePublishButton();
        return;
    }
    if (m_stage != Stage::Archiving)
        return; // cancelled while the zip tool's output was shown
    setStatus(QStringLiteral("Contacting server..."));
    // The UPDATE reply to this post continues the sequence in TCPSocket1_PageReceived.
    m_stage = Stage::Updating;
    post(publish::formBody(
        publish::updateForm(worldName, version, fldDescription->text(), fldNew->text(), lblFile->text())));
}

bool winPublish::makeArchive()
{
    const QDir worlds(platform::worldsFolder());
    const QString folder = worlds.filePath(worldName);
    // A name that is empty, contains "/", or is "." or ".." is refused, so the folder is always a
    // direct child of the Worlds folder; "../Other", for instance, is refused.
    if (worldName.isEmpty() || worldName.contains(QLatin1Char('/')) || worldName == QLatin1String(".")
        || worldName == QLatin1String("..") || !QFileInfo(folder).isDir()) {
        platform::MsgBox(QStringLiteral("The world folder could not be found: ") + folder);
        return false;
    }
    // f keeps the archive's path for the upload; "Realm 1.2" gives "Realm 1.2.zip" in the Worlds
    // folder.
    f = worlds.filePath(publish::archiveName(worldName));
    if (QFileInfo::exists(f) && !QFile::remove(f)) {
        // zip would add to the old archive instead of making a new one.
        platform::MsgBox(QStringLiteral("The old archive could not be deleted: ") + f);
        return false;
    }

    // The zip tool gets the names as arguments, never through a shell, so no character of a
    // world's name can start another command.
    QProcess zip;
    zip.setWorkingDirectory(worlds.path());
    // Errors and normal output come back as one stream and are shown together.
    zip.setProcessChannelMode(QProcess::MergedChannels);
    // With no input, zip cannot stop to wait for an answer.
    zip.setStandardInputFile(QProcess::nullDevice());
    zip.start(QStringLiteral("zip"), publish::archiveArguments(worldName));
    QString output;
    if (!zip.waitForStarted()) {
        output = QStringLiteral("zip: ") + zip.errorString();
    } else {
        // After the time limit the tool is killed, and its partial output is still read and shown.
        if (!zip.waitForFinished(kZipTimeLimit)) {
            zip.kill();
            zip.waitForFinished();
        }
        output = QString::fromLocal8Bit(zip.readAll());
    }
    // The tool's output is shown in a message box before the update request is posted.
    platform::MsgBox(output);
    return true;
}

void winPublish::publishControl_LoginOK()
{
    if (m_stage != Stage::LoggingIn)
        return;
    // Only the DirectoryChanged that follows this LoginOK starts the upload.
    m_awaitingDirectory = true;
    // The timer restarts, so the directory change gets a full period.
    Timer1->setMode(FTPTimer::Single);
    if (!sendingInfoFile) {
        setStatus(QStringLiteral("Uploading world..."));
        publishControl->ChangeDir(publish::archiveDirectory());
    } else {
        // The description file goes to the world's own directory, named by the world ID from the
        // query reply.
        publishControl->ChangeDir(publish::infoDirectory(worldID));
    }
}

void winPublish::publishControl_LoginFailed()
{
    if (m_stage != Stage::LoggingIn)
        return;
    failPublish(QStringLiteral("Login Failed"));
}

void winPublish::publishControl_Failed(int code, const QString &message)
{
    Q_UNUSED(code)
    // Only a publish under way fails; a server closing an idle session afterwards changes nothing.
    if (m_stage != Stage::LoggingIn && m_stage != Stage::Uploading)
        return;
    failPublish(QStringLiteral("Upload failed: ") + message);
}

void winPublish::failPublish(const QString &status)
{
    m_stage = Stage::Failed;
    m_awaitingDirectory = false;
    // Stopping the timer keeps a stale time-out from firing; Close cuts off any store in progress
    // and drops what is still queued.
    Timer1->stop();
    publishData->Close();
    setBusy(false);
    setStatus(status);
    updatePublishButton();
}

void winPublish::publishControl_DirectoryChanged()
{
    if (!m_awaitingDirectory)
        return;
    m_awaitingDirectory = false;
    m_stage = Stage::Uploading;
    // The file is either the archive or the description file, chosen by sendingInfoFile, and the
    // timer is handed on for the transfer.
    publishControl->SendFile(fileBeingSent(), Timer1);
}

QString winPublish::fileBeingSent() const
{
    return sendingInfoFile ? infoFile : f;
}

void winPublish::publishData_Progress()
{
    // Each Progress counts as one 512-byte block; seven of them make 3584 bytes, shown as "3K".
    bytesSent += 512;
    setStatus(publish::progressText(sendingInfoFile, bytesSent, QFileInfo(fileBeingSent()).size()));
}

void winPublish::publishData_SendCompleted()
{
    if (m_stage != Stage::Uploading)
        return;
    // After the archive, sendingInfoFile is false, so a chosen description file starts a second
    // login. After that file, both are cleared and the publish ends here.
    if (sendingInfoFile) {
        sendingInfoFile = false;
        infoFile.clear();
    }
    if (!sendingInfoFile && !infoFile.isEmpty()) {
        sendingInfoFile = true;
        // login sets LoggingIn, so the LoginOK that follows sends the file to the info directory.
        login();
        setStatus(QStringLiteral("Uploading Info File..."));
        bytesSent = 0;
        return;
    }
    m_stage = Stage::Published;
    Timer1->stop();
    setStatus(QStringLiteral("World Published"));
    setBusy(false);
    bytesSent = 0;
}

void winPublish::publishData_NoFile()
{
    if (m_stage != Stage::Uploading)
        return;
    // failPublish runs first, so the stage is already Failed while the message box is open.
    failPublish(QStringLiteral("The file could not be read: ") + fileBeingSent());
    platform::MsgBox(QStringLiteral("The file could not be read: ") + fileBeingSent());
}

bool winPublish::isPublishing() const
{
    // Querying is left out, so closing while the first query runs closes the window at once.
    return m_stage == Stage::Archiving || m_stage == Stage::Updating || m_stage == Stage::LoggingIn
           || m_stage == Stage::Uploading;
}

void winPublish::cancelPublish()
{
    if (QNetworkReply *reply = m_pending) {
        // Forgotten first, so that its end is not taken for an unreachable server.
        m_pending = nullptr;
        reply->abort();
    }
    // The FTP control connection is told to stop as well.
    publishControl->Cancel();
    sendingInfoFile = false;
    bytesSent = 0;
    failPublish(QStringLiteral("Upload cancelled."));
}

void winPublish::reject()
{
    // Closing during a publish only cancels it and leaves the window open; when the application is
    // ending, the publish is cancelled and the window then closes.
    if (isPublishing() && !platform::isEnding()) {
        cancelPublish();
        return;
    }
    if (isPublishing())
        cancelPublish(); // the application ends: stop the upload, then close
    QDialog::reject();
}

void winPublish::PushButton1_Action()
{
    // Closing goes through reject, which stops a publish under way first.
    close();
}
