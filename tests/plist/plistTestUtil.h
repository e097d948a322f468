#pragma once

// Shared code of the property-list tests.

#include "plist/plistDocument.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

namespace plisttest {

// A compact text of a node's entries, in key order: key=type:value for a
// scalar, key=dict{...} or key=array[...] for a container. Carriage returns
// and line feeds in values show as \r and \n.
inline QString describe(const plistDict *node)
{
    QString out;
    // An explicit stack keeps deep trees from exhausting the call stack.
    struct Frame
    {
        const plistDict *node;
        int next;
    };
    QList<Frame> stack{{node, 0}};
    out += node->isArray ? QLatin1Char('[') : QLatin1Char('{');
    while (!stack.isEmpty()) {
        Frame &f = stack.last();
        if (f.next >= f.node->types.size()) {
            out += f.node->isArray ? QLatin1Char(']') : QLatin1Char('}');
            stack.removeLast();
            continue;
        }
        if (f.next > 0)
            out += QLatin1Char(';');
        const auto &item = f.node->types.at(f.next++);
        const QString key = QString::fromUtf8(item.key);
        const QString type = QString::fromUtf8(item.value);
        out += key + QLatin1Char('=');
        if (type.compare(QLatin1String("dict"), Qt::CaseInsensitive) == 0
            || type.compare(QLatin1String("array"), Qt::CaseInsensitive) == 0) {
            const plistDict *c = f.node->childByName(item.key);
            out += type;
            if (!c) {
                out += QLatin1String("<missing>");
                continue;
            }
            out += c->isArray ? QLatin1Char('[') : QLatin1Char('{');
            stack.append(Frame{c, 0});
            continue;
        }
        QString value = QString::fromUtf8(f.node->values.value(item.key, "<none>"));
        value.replace(QLatin1Char('\r'), QLatin1String("\\r")).replace(QLatin1Char('\n'), QLatin1String("\\n"));
        out += type + QLatin1Char(':') + value;
    }
    return out;
}

inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

inline QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline QByteArray defaultHeaderText()
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple Computer//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">\n"
           "<dict>\n";
}

// A whole document: the default header lines, the body, the closing lines.
inline QByteArray document(const QByteArray &body)
{
    return defaultHeaderText() + body + "</dict>\n</plist>\n";
}

} // namespace plisttest
