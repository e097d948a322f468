#pragma once

// Comma-separated values as RFC 4180 has them: fields separated by commas, records by line
// breaks (CRLF or LF), a field in double quotes may hold commas, line breaks and quotes (each
// written twice). The text is UTF-8, with or without a byte-order mark.
//
// The reader is strict, so that a file is read whole or not at all: ragged rows, an unclosed
// quote, a quote inside an unquoted field, text after a closing quote, a header naming a column
// twice or a file separated by semicolons are refused with the line and a message saying what
// to mend. Empty lines are passed over. Line numbers count the file's lines from 1, so a record
// whose quoted field holds a line break starts on one line and ends on a later one.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

namespace CsvTable {

struct Read
{
    QStringList header;         // the first record's fields, blanks around them taken off
    QVector<QStringList> rows;  // every later record, each with as many fields as the header
    QVector<int> lines;         // the line each row starts on
    int headerLine = 1;
    QString error;              // why the file was refused, with its line; "" when read
    int errorLine = 0;

    bool ok() const { return error.isEmpty(); }
};

Read read(const QByteArray &bytes);

// One record: fields quoted where they need it, ended by CRLF. A record of one empty field is
// written as "" so that it is not read as an empty line.
QByteArray record(const QStringList &fields);

} // namespace CsvTable
