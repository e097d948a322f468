#include "plist/plistDocument.h"

#include "plist/plistBinary.h"
#include "plist/plistStream.h"
#include "plist/plistText.h"
#include "plist/plistTypeNames.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <memory>
#include <vector>

using namespace plistText;
using namespace plistTypeNames;

namespace {

bool writeWhole(const QString &path, const QByteArray &bytes)
{
    // A temporary file in the same folder, renamed over the target only when
    // everything was written: the target is never left half written.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool readWhole(const QString &path, QByteArray *bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    *bytes = file.readAll();
    return file.error() == QFileDevice::NoError;
}

// Whether the text occurs in the value, ignoring letter case.
bool containsCI(const QByteArray &value, const QString &text)
{
    const QByteArray needle = text.toUtf8();
    bool ascii = true;
    for (char c : needle)
        if (uchar(c) >= 0x80)
            ascii = false;
    if (ascii)
        return indexOfCI(value, needle) >= 0;
    return QString::fromUtf8(value).contains(text, Qt::CaseInsensitive);
}

} // namespace

// ---------------------------------------------------------------------------
// Construction

plist::plist()
{
    resetTree();
    headers = defaultHeaders();
}

plist::plist(const QString &file)
{
    Load(file, file);
}

plist::plist(const QString &file, const QString &defaultFile)
{
    Load(file, defaultFile);
}

plist::~plist()
{
    delete root;
}

std::function<void(const QString &)> &plist::messageHook()
{
    static std::function<void(const QString &)> hook;
    return hook;
}

QList<QByteArray> plist::defaultHeaders()
{
    return {
        QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"),
        QByteArrayLiteral("<!DOCTYPE plist PUBLIC \"-//Apple Computer//DTD PLIST 1.0//EN\" "
                          "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">"),
        QByteArrayLiteral("<plist version=\"1.0\">"),
        QByteArrayLiteral("<dict>"),
    };
}

void plist::resetTree()
{
    delete root;
    root = new plistDict;
    root->Load(nullptr, QByteArrayLiteral("root"), false, nullptr, this, false);
    headers.clear();
    isBinary = false;
    org.clear();
    error = false;
    errorMessage.clear();
    foundDict = nullptr;
    foundKey.clear();
    foundValue.clear();
    foundType.clear();
}

void plist::SetError(bool flag, const QString &message)
{
    error = flag;
    errorMessage = message;
    if (flag && debug && messageHook())
        messageHook()(message);
}

// ---------------------------------------------------------------------------
// Loading

void plist::Load(const QString &file, const QString &defaultFile)
{
    resetTree();
    savePath = file;

    const QString source = QFileInfo::exists(file) ? file : defaultFile;
    if (!QFileInfo::exists(source)) {
        SetError(true, QFileInfo(source).absoluteFilePath() + QStringLiteral(" does not exist"));
        headers = defaultHeaders();
        return;
    }

    auto input = std::make_unique<QFile>(source);
    if (!input->open(QIODevice::ReadOnly)) {
        SetError(true, QStringLiteral("Could not open ") + QFileInfo(source).absoluteFilePath());
        headers = defaultHeaders();
        return;
    }

    std::unique_ptr<QIODevice> device = std::move(input);
    auto stream = std::make_unique<plistStream>(device.get());
    QByteArrayView firstLine;
    const bool hasLine = stream->readLine(&firstLine);
    if (hasLine && startsWithCI(firstLine, "bplist")) {
        // A binary property list: read it through an XML copy beside it.
        isBinary = true;
        stream.reset();
        device.reset();
        const QFileInfo info(source);
        const QString copy = info.dir().filePath(info.fileName() + QStringLiteral(" temp"));
        if (QFileInfo::exists(copy))
            QFile::remove(copy);
        QByteArray binary;
        readWhole(source, &binary);
        QByteArray xml;
        // When the conversion fails the copy keeps the binary bytes; it then
        // has no "<dict>" line and is reported as not a property list.
        const QByteArray &copyText = plistBinary::toXml(binary, &xml) ? xml : binary;
        org = source;
        savePath = copy;
        if (writeWhole(copy, copyText)) {
            device = std::make_unique<QFile>(copy);
            if (!device->open(QIODevice::ReadOnly)) {
                SetError(true, QStringLiteral("Could not open ") + QFileInfo(copy).absoluteFilePath());
                headers = defaultHeaders();
                return;
            }
        } else {
            // The folder refuses the copy: read the converted text from memory;
            // Save will report that it cannot write the copy.
            auto buffer = std::make_unique<QBuffer>();
            buffer->setData(copyText);
            buffer->open(QIODevice::ReadOnly);
            device = std::move(buffer);
        }
        stream = std::make_unique<plistStream>(device.get());
    } else {
        stream->rewind();
    }

    // Header lines: everything up to and including the line "<dict>".
    bool found = false;
    QByteArrayView line;
    while (stream->readLine(&line)) {
        headers.append(line.toByteArray());
        if (equalsCI(line, "<dict>")) {
            found = true;
            break;
        }
    }
    if (found)
        root->Load(stream.get(), QByteArrayLiteral("root"), false, nullptr, this, true);
    else
        SetError(true, QStringLiteral("Not a plist file"));
}

// ---------------------------------------------------------------------------
// Saving

void plist::Save(bool cleanup)
{
    SetError(false, QString());
    bool written = false;
    {
        QSaveFile file(savePath);
        if (savePath.isEmpty() || !file.open(QIODevice::WriteOnly)) {
            SetError(true, QStringLiteral("Could not open file for saving"));
        } else {
            plistOutput out(&file);
            for (const QByteArray &line : std::as_const(headers)) {
                out.write(line);
                out.write('\n');
            }
            const int leftOut = root->Write(out, 1);
            out.write("</dict>\n</plist>\n");
            if (out.flush() && file.commit())
                written = true;
            else
                SetError(true, QStringLiteral("Could not save ") + QFileInfo(savePath).absoluteFilePath());
            if (written && leftOut > 0)
                SetError(true, QStringLiteral("Nesting too deep: containers below level %1 were left out").arg(maxDepth));
        }
    }

    // A binary document: the copy just written becomes binary again and
    // replaces the source. Nothing is replaced when the copy was not written
    // or does not convert, so the source stays as it was.
    if (isBinary && written) {
        QByteArray text, binary;
        const QString copyPath = QFileInfo(savePath).absoluteFilePath();
        if (!readWhole(savePath, &text) || !plistBinary::toBinary(text, &binary)) {
            SetError(true, QStringLiteral("Could not convert ") + copyPath + QStringLiteral(" to a binary property list"));
        } else if (!writeWhole(savePath, binary)) {
            SetError(true, QStringLiteral("Could not save ") + copyPath);
        } else if (!writeWhole(org, binary)) {
            SetError(true, QStringLiteral("Could not save ") + QFileInfo(org).absoluteFilePath());
        }
    }

    if (cleanup)
        Cleanup();
}

void plist::Cleanup()
{
    if (isBinary)
        QFile::remove(savePath);
}

// ---------------------------------------------------------------------------
// Search

void plist::ClearSearch(plistDict *node)
{
    std::vector<plistDict *> pending{node};
    while (!pending.empty()) {
        plistDict *n = pending.back();
        pending.pop_back();
        if (!n)
            continue;
        for (const auto &item : n->types) {
            if (isContainer(item.value))
                pending.push_back(n->childByName(item.key));
            else
                n->searched.insert(item.key, false);
        }
    }
}

bool plist::ReadStructure(plistDict *node, const QString &text, const QString &kind)
{
    if (!node)
        return false;
    const bool valueSearch = kind.compare(QStringLiteral("valueSearch"), Qt::CaseInsensitive) == 0;
    const bool keySearch = kind.compare(QStringLiteral("keySearch"), Qt::CaseInsensitive) == 0;
    struct Frame
    {
        plistDict *node;
        int next;
    };
    std::vector<Frame> stack{Frame{node, 0}};
    node->MoveFirst();
    while (!stack.empty()) {
        Frame &f = stack.back();
        plistDict *n = f.node;
        if (f.next >= n->types.size()) {
            // The node's keys are exhausted: its cursor ran past the end.
            n->currentIndex = 0;
            n->eof = true;
            stack.pop_back();
            continue;
        }
        n->currentIndex = f.next;
        const auto &item = n->types.at(f.next++);
        const QByteArray key = item.key;
        const QByteArray type = item.value;
        if (isContainer(type)) {
            if (plistDict *c = n->childByName(key)) {
                c->MoveFirst();
                stack.push_back(Frame{c, 0});
            }
            continue;
        }
        const QByteArray value = n->values.value(key);
        const bool match = (valueSearch && containsCI(value, text)) || (keySearch && containsCI(key, text));
        if (!match)
            continue;
        bool *mark = n->searched.find(key);
        if (!mark) {
            n->searched.insert(key, false);
            mark = n->searched.find(key);
        }
        if (*mark)
            continue;
        *mark = true;
        foundDict = n;
        foundKey = str(key);
        foundType = str(type);
        foundValue = str(value);
        return true;
    }
    return false;
}

bool plist::Find(const QString &text)
{
    ClearSearch(root);
    lastSearch = text;
    return ReadStructure(root, text, QStringLiteral("valueSearch"));
}

bool plist::FindNext(const QString &text)
{
    if (text.compare(lastSearch, Qt::CaseInsensitive) != 0) {
        ClearSearch(root);
        lastSearch = text;
    }
    return ReadStructure(root, text, QStringLiteral("valueSearch"));
}

// ---------------------------------------------------------------------------
// Dump

QByteArray plist::DumpText() const
{
    QByteArray text;
    for (const QByteArray &line : headers) {
        text.append(line);
        text.append('\r');
    }
    text.append(root->DumpText(1));
    text.append("</dict>\r</plist>\r");
    return text;
}
