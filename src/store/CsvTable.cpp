/*
 * Parses comma-separated UTF-8 text into a trimmed header and rows, and writes one record back as
 * CSV. Bad input is refused with a one-based line number and a message. read drops a UTF-8
 * byte-order mark and refuses UTF-16 and text that is not UTF-8. It then scans the decoded string
 * character by character into records, noting the line each one starts on. Only once every record
 * is collected does it check the header names and each row's field count. record quotes a field
 * only when it must and ends each record with CR LF.
 */
#include "store/CsvTable.h"

#include <QHash>
#include <QStringDecoder>

namespace CsvTable {

namespace {

// The returned Read carries only the error line and the message, formatted as "Line N: message".
Read refused(int line, const QString &message)
{
    Read r;
    r.errorLine = line;
    r.error = QStringLiteral("Line %1: %2").arg(line).arg(message);
    return r;
}

// The line of the first byte sequence that is not UTF-8, or 0 when the text is UTF-8 all through.
int firstBadLine(const QByteArray &bytes)
{
    // Each line is decoded alone with a fresh decoder; splitting at '\n' cannot cut a UTF-8
    // sequence, since no multibyte sequence contains that byte. The "<=" also checks the piece
    // after the last newline, and the loop ends once start passes the end.
    int line = 1;
    qsizetype start = 0;
    while (start <= bytes.size()) {
        qsizetype end = bytes.indexOf('\n', start);
        if (end < 0)
            end = bytes.size();
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString text = decoder(QByteArrayView(bytes).sliced(start, end - start));
        if (decoder.hasError())
            return line;
        ++line;
        start = end + 1;
    }
    return 0;
}

bool isLineEnd(QChar c)
{
    return c == QLatin1Char('\n') || c == QLatin1Char('\r');
}

} // namespace

Read read(const QByteArray &input)
{
    // A copy, so that the mark can be removed without touching the caller's bytes.
    QByteArray bytes = input;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    else if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"))
        return refused(1, QStringLiteral("the file is UTF-16 text. Save it as UTF-8 comma-separated values."));
    // The whole text is decoded before parsing, so any bad byte refuses the file before a single
    // field is read.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString s = decoder(bytes);
    if (decoder.hasError())
        return refused(firstBadLine(bytes), QStringLiteral("the text is not UTF-8. Save the file as UTF-8 "
                                                           "comma-separated values."));

    Read out;
    QVector<QStringList> records;
    QVector<int> starts;
    const qsizetype n = s.size();
    qsizetype i = 0;
    int line = 1;
    // Each pass reads one record, which may span several lines when a quoted field holds line
    // breaks.
    while (i < n) {
        const int recordLine = line;
        QStringList fields;
        bool anyQuoted = false;
        for (;;) {
            QString field;
            if (i < n && s[i] == QLatin1Char('"')) {
                anyQuoted = true;
                const int quoteLine = line;
                ++i;
                for (;;) {
                    if (i >= n)
                        return refused(quoteLine, QStringLiteral("field %1 opens a quote that is never closed.")
                                                      .arg(fields.size() + 1));
                    const QChar c = s[i];
                    if (c == QLatin1Char('"')) {
                        // A doubled quote inside quotes is one literal quote: "a""b" reads as a"b.
                        if (i + 1 < n && s[i + 1] == QLatin1Char('"')) {
                            field += c;
                            i += 2;
                            continue;
                        }
                        ++i;
                        break;
                    }
                    // Line breaks inside the field still advance the count. The CR of a CR LF pair
                    // is not counted, because its LF will be, so error lines and record starts
                    // stay true.
                    if (c == QLatin1Char('\n') || (c == QLatin1Char('\r') && (i + 1 >= n || s[i + 1] != '\n')))
                        ++line;
                    field += c;
                    ++i;
                }
                // After the closing quote only a comma, a line end or the end of the text may
                // follow; "ab"c is refused.
                if (i < n && s[i] != QLatin1Char(',') && !isLineEnd(s[i]))
                    return refused(line, QStringLiteral("field %1 has text after its closing quote. A quote inside "
                                                        "a quoted field is written twice (\"\").")
                                             .arg(fields.size() + 1));
            } else {
                const qsizetype from = i;
                while (i < n && s[i] != QLatin1Char(',') && !isLineEnd(s[i])) {
                    if (s[i] == QLatin1Char('"'))
                        return refused(line, QStringLiteral("field %1 holds a quote but does not begin with one. "
                                                            "A field holding quotes is put in quotes, and each quote "
                                                            "inside it written twice (\"\").")
                                                 .arg(fields.size() + 1));
                    ++i;
                }
                field = s.mid(from, i - from);
            }
            fields << field;
            // A comma always opens another field, so "a," gives the fields "a" and "".
            if (i < n && s[i] == QLatin1Char(',')) {
                ++i;
                continue;
            }
            break;
        }
        if (i < n) {
            // CR LF is consumed as one line end; a lone CR or LF also ends the record.
            if (s[i] == QLatin1Char('\r') && i + 1 < n && s[i + 1] == QLatin1Char('\n'))
                ++i;
            ++i;
            ++line;
        }
        // A line holding only "" is kept as a record with one empty field. record writes such a
        // record that way so that it reads back.
        if (fields.size() == 1 && fields[0].isEmpty() && !anyQuoted)
            continue; // an empty line
        records << fields;
        starts << recordLine;
    }

    if (records.isEmpty())
        return refused(1, QStringLiteral("the file is empty. Its first line must name the columns."));
    // Header names are trimmed, but data fields keep their blanks.
    out.headerLine = starts[0];
    for (const QString &h : std::as_const(records[0]))
        out.header << h.trimmed();
    // A one-column header containing ';' is taken as a file separated by semicolons.
    if (out.header.size() == 1 && out.header[0].contains(QLatin1Char(';')))
        return refused(out.headerLine, QStringLiteral("the columns are separated by semicolons. Save the file as "
                                                      "comma-separated values, with commas between the columns."));
    QHash<QString, int> seen;
    for (int c = 0; c < out.header.size(); ++c) {
        const QString &name = out.header[c];
        if (name.isEmpty())
            return refused(out.headerLine, QStringLiteral("column %1 of the header has no name.").arg(c + 1));
        // Names are compared case-folded, so "Name" and "NAME" count as the same column.
        const QString key = name.toCaseFolded();
        if (seen.contains(key))
            return refused(out.headerLine, QStringLiteral("the header names the column \"%1\" twice (columns %2 and "
                                                          "%3).")
                                               .arg(name)
                                               .arg(seen.value(key) + 1)
                                               .arg(c + 1));
        seen.insert(key, c);
    }
    for (int r = 1; r < records.size(); ++r) {
        // Every data row needs exactly as many fields as the header; a row with 3 fields under 4
        // columns is refused at the line where it starts.
        if (records[r].size() != out.header.size())
            return refused(starts[r], QStringLiteral("the row has %1 fields, but the header names %2 columns.")
                                          .arg(records[r].size())
                                          .arg(out.header.size()));
    }
    // The rows and their lines are parallel lists, with the header left out of both.
    out.rows = records.mid(1);
    out.lines = starts.mid(1);
    return out;
}

QByteArray record(const QStringList &fields)
{
    if (fields.size() == 1 && fields[0].isEmpty())
        return QByteArrayLiteral("\"\"\r\n");
    QByteArray out;
    for (int i = 0; i < fields.size(); ++i) {
        if (i > 0)
            out += ',';
        const QString &f = fields[i];
        // Blanks at either end are quoted too, so that a reader that trims unquoted fields keeps them.
        const bool quote = f.contains(QLatin1Char(',')) || f.contains(QLatin1Char('"')) || f.contains(QLatin1Char('\n'))
                           || f.contains(QLatin1Char('\r'))
                           || (!f.isEmpty() && (f.front().isSpace() || f.back().isSpace()));
        if (!quote) {
            out += f.toUtf8();
            continue;
        }
        out += '"';
        // Each quote inside is doubled: a"b is written as "a""b".
        out += QString(f).replace(QLatin1Char('"'), QStringLiteral("\"\"")).toUtf8();
        out += '"';
    }
    out += "\r\n";
    return out;
}

} // namespace CsvTable
