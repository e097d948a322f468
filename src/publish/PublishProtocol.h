#pragma once

// The publishing script's request forms and reply format, the archive command and the texts of
// the upload progress: the parts of publishing that need no window.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace publish {

// Remote directories on the publishing FTP server.
QString archiveDirectory(); // where world archives go
QString infoDirectory(const QString &worldID); // a world's own directory, for its description file

using FormFields = QList<QPair<QString, QString>>;

// A URL-encoded form body (name=value pairs joined by "&", every byte outside the unreserved
// characters percent-encoded).
QByteArray formBody(const FormFields &fields);
// The fields of a URL-encoded form body ("+" read as a blank).
FormFields parseForm(const QByteArray &body);

FormFields queryForm(const QString &owner, const QString &world);
FormFields updateForm(const QString &world, const QString &version, const QString &descrip, const QString &whatsnew,
                      const QString &fileName);

// A reply body as lines: split at carriage returns, line feeds, or a carriage return followed
// by a line feed.
QStringList replyLines(const QByteArray &body);

enum class ReplyKind { Other, Query, Update };
// The kind named by the first line ("QUERY" or "UPDATE", letter case ignored).
ReplyKind replyKind(const QStringList &lines);
// Line n (1 = the first) of a reply, empty when the reply is shorter.
QString replyLine(const QStringList &lines, int n);

// The zip tool's arguments, run in the Worlds folder: archive the world's folder recursively
// into "<world>.zip" beside it. Paths start with "./" so that no name is read as an option.
QStringList archiveArguments(const QString &worldName);
// The archive's file name.
QString archiveName(const QString &worldName);

// "Uploading World... 3K of 100K sent" (or "Uploading Info File... ...").
QString progressText(bool infoFile, qint64 bytesSent, qint64 fileLength);

} // namespace publish
