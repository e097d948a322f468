#pragma once

// Collects the text of an FTP control connection into complete replies. A reply is one line, or
// a multi-line reply that opens with "ddd-" and ends with the line that starts with the same
// code followed by a blank (RFC 959). Replies may arrive split over several reads or several in
// one read; each complete reply is given exactly once.

#include <QByteArray>
#include <QList>
#include <QString>

struct FTPReply
{
    // The text before the first "-" or the first blank of the reply, whichever comes first.
    QString code;
    // The text after that character (every line of a multi-line reply, joined by CR LF).
    QString rest;
    // The whole reply, lines joined by CR LF.
    QString text;
};

class FTPReplyReader
{
public:
    // A line longer than this is cut; the rest of it is dropped until its line end arrives.
    static constexpr int kMaxLine = 4096;
    // Inner lines of a multi-line reply are kept only up to this much text in all.
    static constexpr int kMaxReply = 64 * 1024;

    // Adds received text and gives the replies it completes, in order.
    QList<FTPReply> feed(const QByteArray &data);
    // Forgets any partial reply (a new connection starts clean).
    void reset();

    // Bytes held for the line not yet ended, and text held for the reply not yet ended.
    int bufferedLine() const { return int(m_line.size()); }
    int bufferedReply() const { return m_replySize; }

    // Splits one reply's text into code and rest as described above.
    static FTPReply parse(const QString &text);

private:
    void takeLine(const QByteArray &line, QList<FTPReply> &out);

    QByteArray m_line;
    bool m_dropping = false;  // the current line passed kMaxLine
    QString m_multiCode;      // the code of the open multi-line reply, or empty
    QString m_reply;          // its text so far
    int m_replySize = 0;
};
