/*
 * Helpers for the publish dialog that need no window: the remote directory names, building and
 * reading URL-encoded form bodies, splitting the script's plain-text reply into lines and reading
 * its kind from the first line, the zip tool's arguments and the progress text. No function here
 * keeps anything between calls.
 */
#include "publish/PublishProtocol.h"

#include "platform/Database.h"

#include <QRegularExpression>
#include <QUrl>

namespace publish {

QString archiveDirectory()
{
    return QStringLiteral("/Users/pellam/Sites/bryndale/tolvane/d20Worlds");
}

QString infoDirectory(const QString &worldID)
{
    return QStringLiteral("/Users/pellam/Sites/bryndale/tolvane/publishedWorlds/") + worldID;
}

QByteArray formBody(const FormFields &fields)
{
    // For example, {{"mode","query"},{"world","Realm 1.2"}} gives "mode=query&world=Realm%201.2":
    // a blank is encoded as %20, never as "+".
    QByteArray body;
    for (const auto &field : fields) {
        if (!body.isEmpty())
            body += '&';
        body += QUrl::toPercentEncoding(field.first);
        body += '=';
        body += QUrl::toPercentEncoding(field.second);
    }
    return body;
}

FormFields parseForm(const QByteArray &body)
{
    FormFields fields;
    const QList<QByteArray> pairs = body.split('&');
    for (QByteArray pair : pairs) {
        if (pair.isEmpty())
            continue;
        // "+" becomes a blank before decoding, so an encoded "%2B" still decodes to a literal
        // plus. A pair with no "=" gives its whole text as the name and an empty value, and empty
        // pairs, as in "a=1&&b=2", are skipped.
        pair.replace('+', ' ');
        const qsizetype eq = pair.indexOf('=');
        const QByteArray name = eq < 0 ? pair : pair.left(eq);
        const QByteArray value = eq < 0 ? QByteArray() : pair.mid(eq + 1);
        fields << qMakePair(QUrl::fromPercentEncoding(name), QUrl::fromPercentEncoding(value));
    }
    return fields;
}

FormFields queryForm(const QString &owner, const QString &world)
{
    return {{QStringLiteral("owner"), owner},
            {QStringLiteral("mode"), QStringLiteral("query")},
            {QStringLiteral("world"), world}};
}

FormFields updateForm(const QString &world, const QString &version, const QString &descrip, const QString &whatsnew,
                      const QString &fileName)
{
    return {{QStringLiteral("mode"), QStringLiteral("update")},
            {QStringLiteral("world"), world},
            {QStringLiteral("version"), version},
            {QStringLiteral("descrip"), descrip},
            {QStringLiteral("whatsnew"), whatsnew},
            {QStringLiteral("fileName"), fileName}};
}

QStringList replyLines(const QByteArray &body)
{
    // CR LF is tried before the single characters, so it counts as one line end; a body that ends
    // in a line end gives an empty last line.
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
    return QString::fromUtf8(body).split(lineEnd);
}

ReplyKind replyKind(const QStringList &lines)
{
    // Blanks around the first line are ignored, and an empty body gives Other.
    const QString first = replyLine(lines, 1).trimmed();
    if (first.compare(QLatin1String("QUERY"), Qt::CaseInsensitive) == 0)
        return ReplyKind::Query;
    if (first.compare(QLatin1String("UPDATE"), Qt::CaseInsensitive) == 0)
        return ReplyKind::Update;
    return ReplyKind::Other;
}

QString replyLine(const QStringList &lines, int n)
{
    // Lines are numbered from 1, so an n of 0, a negative n or an n past the end gives an empty
    // string.
    return (n >= 1 && n <= lines.size()) ? lines.at(n - 1) : QString();
}

QString archiveName(const QString &worldName)
{
    return worldName + QStringLiteral(".zip");
}

QStringList archiveArguments(const QString &worldName)
{
    // The archive is named explicitly: zip adds ".zip" only to names without a dot, so a world
    // called "Realm 1.2" would otherwise be archived under its own folder's name. The journal of
    // changes not yet saved (and one kept aside) stays out of the archive.
    return {QStringLiteral("-r"), QStringLiteral("./") + archiveName(worldName), QStringLiteral("./") + worldName,
            QStringLiteral("-x"),
            QStringLiteral("*/") + platform::Database::journalFile(QStringLiteral("Database.wkdb")) + QLatin1Char('*')};
}

QString progressText(bool infoFile, qint64 bytesSent, qint64 fileLength)
{
    const QString head = infoFile ? QStringLiteral("Uploading Info File... ") : QStringLiteral("Uploading World... ");
    // Sizes are whole kilobytes, truncated: 3584 bytes of 102400 reads "3K of 100K sent".
    return head + QString::number(bytesSent / 1024) + QStringLiteral("K of ") + QString::number(fileLength / 1024)
           + QStringLiteral("K sent");
}

} // namespace publish
