/*
 * Buffers the bytes of the control connection into lines, and lines into replies. feed cuts the
 * incoming data at line feeds, holds an unfinished line across calls and hands each finished line
 * to takeLine. takeLine opens a multi-line reply, gives a one-line reply at once, or adds to the
 * open reply until its closing line; parse then splits each finished reply into code and rest.
 * Line length and the inner text of a multi-line reply are both capped, so a server that never
 * ends a line or a reply cannot grow the held text without limit.
 */
#include "publish/FTPReplyReader.h"

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// "ddd-": the first line of a multi-line reply.
bool opensMultiLine(const QByteArray &line)
{
    return line.size() >= 4 && isDigit(line[0]) && isDigit(line[1]) && isDigit(line[2]) && line[3] == '-';
}

} // namespace

QList<FTPReply> FTPReplyReader::feed(const QByteArray &data)
{
    QList<FTPReply> out;
    qsizetype start = 0;
    while (start < data.size()) {
        const qsizetype end = data.indexOf('\n', start);
        const qsizetype stop = end < 0 ? data.size() : end;
        if (!m_dropping) {
            const qsizetype room = kMaxLine - m_line.size();
            // A chunk without a line feed is held in m_line for the next call. For example, with
            // 4000 bytes held and 200 more arriving with no line end, room is 96, so only 96 are
            // kept and the rest of that line is dropped until its line feed.
            const qsizetype take = qMin(room, stop - start);
            m_line.append(data.constData() + start, take);
            if (take < stop - start)
                m_dropping = true;
        }
        if (end < 0)
            break;
        // The line has ended, so m_dropping is reset and the next line is kept again; the CR of a
        // CR LF end is removed.
        QByteArray line = m_line;
        m_line.clear();
        m_dropping = false;
        if (line.endsWith('\r'))
            line.chop(1);
        takeLine(line, out);
        start = end + 1;
    }
    // A held partial line that has reached the cap drops whatever of it arrives in later calls.
    if (m_line.size() >= kMaxLine)
        m_dropping = true;
    return out;
}

void FTPReplyReader::reset()
{
    m_line.clear();
    m_dropping = false;
    m_multiCode.clear();
    m_reply.clear();
    m_replySize = 0;
}

void FTPReplyReader::takeLine(const QByteArray &line, QList<FTPReply> &out)
{
    const QString text = QString::fromUtf8(line);
    if (m_multiCode.isEmpty()) {
        if (opensMultiLine(line)) {
            m_multiCode = text.left(3);
            m_reply = text;
            m_replySize = int(text.size());
            return;
        }
        if (text.isEmpty())
            return; // a stray line end between replies
        out << parse(text);
        return;
    }
    // Inside a multi-line reply: only "ddd " with the opening code (or the bare code) ends it;
    // inner lines may begin with other digits.
    const bool last = text == m_multiCode || text.startsWith(m_multiCode + QLatin1Char(' '));
    // The closing line is always added, even past kMaxReply; an inner line that would pass the cap
    // is skipped, and each line counts its 2 bytes of CR LF.
    if (last || m_replySize + text.size() + 2 <= kMaxReply) {
        m_reply += QStringLiteral("\r\n") + text;
        m_replySize += int(text.size()) + 2;
    }
    if (last) {
        out << parse(m_reply);
        m_multiCode.clear();
        m_reply.clear();
        m_replySize = 0;
    }
}

FTPReply FTPReplyReader::parse(const QString &text)
{
    FTPReply reply;
    reply.text = text;
    const int hyphen = int(text.indexOf(QLatin1Char('-')));
    const int blank = int(text.indexOf(QLatin1Char(' ')));
    int cut = -1;
    // For example, "230 Logged in" has its blank first, giving code "230" and rest "Logged in";
    // "250-Start\r\n250 End" is cut at the hyphen, giving code "250" and rest "Start\r\n250 End".
    if (hyphen >= 0 && (blank < 0 || hyphen < blank))
        cut = hyphen;
    else if (blank >= 0)
        cut = blank;
    if (cut < 0) {
        // No separator at all: the code is the whole first line.
        const int lineEnd = int(text.indexOf(QLatin1Char('\r')));
        // For example, "abc\r\ndef" gives code "abc" and rest "def", and a bare "200" gives code
        // "200" with an empty rest.
        reply.code = lineEnd < 0 ? text : text.left(lineEnd);
        reply.rest = lineEnd < 0 ? QString() : text.mid(lineEnd + 2);
        return reply;
    }
    reply.code = text.left(cut);
    reply.rest = text.mid(cut + 1);
    return reply;
}
