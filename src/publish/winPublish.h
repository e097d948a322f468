#pragma once

// The publish window: asks the publishing script what it knows of the open world, lets the user
// edit the description and the what's-new text and choose a description file, then archives the
// world, sends the new record to the script and uploads the archive (and the description file)
// by FTP.

#include "publish/PublishSettings.h"

#include <QDialog>
#include <QPointer>

class FTPControl;
class FTPData;
class FTPTimer;
class QFrame;
class QLabel;
class QLineEdit;
class QNetworkAccessManager;
class QNetworkReply;
class QProgressBar;
class QPushButton;

class winPublish : public QDialog
{
    Q_OBJECT
public:
    explicit winPublish(QWidget *parent = nullptr);
    ~winPublish() override;

    // Takes the world's name and version and asks the server about the world. The main window
    // calls one of these before showing the window modally.
    void init(const QString &worldName, const QString &version);
    // The same from the main window itself: its title is the world's name and its field
    // "fldVersion" holds the version.
    void init(QWidget *mainWindow);
    // Opens the (single) publish window for the main window and shows it modally.
    static void Show(QWidget *mainWindow);

    // Menu routing: the window handles File > Close.
    bool isMenuItemEnabled(const QString &itemName) const;
    bool handleMenuItem(const QString &itemName);

    // The status line's text.
    QString status() const;
    // True from Publish until the world is published or the publish has failed or been
    // cancelled.
    bool isPublishing() const;

    QString worldName;
    QString f;             // the archive, Worlds/<world>.zip, while publishing
    qint32 bytesSent = 0;
    QString infoFile;      // the chosen description file, or empty
    bool sendingInfoFile = false;
    QString worldID;
    QString version;       // the main window's fldVersion
    PublishSettings settings;

    QLabel *StaticText1;
    QLabel *lblCurrentVersion;
    QLabel *StaticText2;
    QLineEdit *fldDescription;
    QLabel *StaticText3;
    QLineEdit *fldNew;
    QLabel *StaticText4;
    QLabel *lblFile;
    QPushButton *butAdd;
    QLabel *lblStatus;
    QProgressBar *ChasingArrows1;
    QPushButton *butPublish;
    QPushButton *PushButton1;
    QFrame *Line1;
    QFrame *Line2;
    QNetworkAccessManager *TCPSocket1;
    FTPControl *publishControl;
    FTPData *publishData;
    FTPTimer *Timer1;

    void TCPSocket1_PageReceived(const QByteArray &content);
    void fldDescription_TextChange();
    void butAdd_Action();
    void butPublish_Action();
    void PushButton1_Action();
    void publishControl_LoginOK();
    void publishControl_LoginFailed();
    void publishControl_DirectoryChanged();
    void publishData_Progress();
    void publishData_SendCompleted();
    void publishData_NoFile();
    // The FTP session failed (a refusal, a lost or refused connection, a silent server): the
    // upload stops and the status line says why.
    void publishControl_Failed(int code, const QString &message);
    // Stops a publish under way: the request or the upload ends at once, nothing more of the
    // file reaches the server, and the status line says so.
    void cancelPublish();

    // Closing the window (Cancel, Escape, the close box, File > Close) while publishing stops
    // the publish instead, and the window stays open to say so; the next close closes it.
    void reject() override;

signals:
    // The status line changed (it has been redrawn already).
    void StatusChanged(const QString &text);

private:
    enum class Stage { Querying, Ready, Archiving, Updating, LoggingIn, Uploading, Published, Failed };

    void setStatus(const QString &text);
    void setBusy(bool busy);
    void post(const QByteArray &body);
    void onReplyFinished(QNetworkReply *reply);
    bool makeArchive();
    void login();
    void updatePublishButton();
    // Ends the publish in failure: timers and upload stopped, the reason in the status line, and
    // Publish pressable again.
    void failPublish(const QString &status);
    QString fileBeingSent() const;

    Stage m_stage = Stage::Querying;
    bool m_awaitingDirectory = false;
    bool m_queried = false; // the server's record of the world has come
    QPointer<QNetworkReply> m_pending;
};
