/*
 * Loads a property-list document from a file or from bytes, writes it back, and searches its
 * values. Every load begins with resetTree, so each read starts from an empty root with no error;
 * m_loadFailed then records whether the read set an error, and Save refuses to overwrite a source
 * that was not read completely. Binary sources get an XML copy written beside them at load time;
 * savePath points at that copy, and saveBinary converts the tree and writes it to the copy and
 * then to org. Search marks on scalar entries let repeated searches move on: ReadStructure returns
 * the first unmarked match and marks it, and ClearSearch resets the marks.
 */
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

// Whether the text occurs in the value, ignoring letter case.
bool containsCI(const QByteArray &value, const QString &text)
{
    // A pure-ASCII needle is matched byte by byte on the raw UTF-8 with indexOfCI; any other
    // needle makes the value decode to QString for Unicode case folding.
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
    // resetTree clears headers, so the default lines must be assigned after it.
    resetTree();
    headers = defaultHeaders();
}

plist::plist(const QString &file)
{
    // The file also serves as its own default, so a missing file gives the "does not exist" error.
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
    // A function-local static: one hook shared by every document, created on first use.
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
    // read is false, so no stream is needed; the root starts with no entries.
    root->Load(nullptr, QByteArrayLiteral("root"), false, nullptr, this, false);
    headers.clear();
    isBinary = false;
    org.clear();
    m_source.clear();
    m_loadFailed = false;
    m_footer = QByteArrayLiteral("</dict>\n</plist>\n");
    error = false;
    errorMessage.clear();
    foundDict = nullptr;
    foundKey.clear();
    foundValue.clear();
    foundType.clear();
}

void plist::SetError(bool flag, const QString &message)
{
    // A call with false clears the error, so each operation that reports status overwrites the
    // previous message.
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
    // savePath stays the requested file even when defaultFile is what gets read, so Save writes to
    // the file and not over the default.
    savePath = file;

    const QString source = QFileInfo::exists(file) ? file : defaultFile;
    if (!QFileInfo::exists(source)) {
        SetError(true, QFileInfo(source).absoluteFilePath() + QStringLiteral(" does not exist"));
        headers = defaultHeaders();
        // This returns before m_loadFailed is set, so it stays false and m_source stays empty;
        // Save may then create the file.
        return;
    }
    m_source = QFileInfo(source).absoluteFilePath();

    QFile input(source);
    if (!input.open(QIODevice::ReadOnly)) {
        SetError(true, QStringLiteral("Could not open ") + m_source);
        headers = defaultHeaders();
        // The source exists but cannot be read, so Save must not replace it.
        m_loadFailed = true;
        return;
    }
    // peek does not consume, so readText still sees the text from its first byte.
    if (startsWithCI(input.peek(6), "bplist")) {
        // A binary property list, read into the tree; an XML copy of it is
        // kept beside it (its name followed by " temp"), and Save writes that
        // copy and the source in binary form.
        QByteArray binary = input.readAll();
        // The read error is checked before close; readBinary still parses whatever bytes arrived,
        // and its own error may be replaced by "Could not read".
        const bool readOK = input.error() == QFileDevice::NoError;
        input.close();
        const QFileInfo info(source);
        const QString copy = info.dir().filePath(info.fileName() + QStringLiteral(" temp"));
        // A stale copy is removed first, so a failed write leaves no old copy behind.
        if (QFileInfo::exists(copy))
            QFile::remove(copy);
        isBinary = true;
        org = source;
        savePath = copy;
        readBinary(binary);
        binary = QByteArray();
        if (!readOK)
            SetError(true, QStringLiteral("Could not read ") + m_source);
        QSaveFile copyFile(copy);
        std::optional<QByteArray> badKey;
        int leftOut = 0;
        if (copyFile.open(QIODevice::WriteOnly)) {
            // The copy is committed only when the device took all the output; otherwise QSaveFile
            // discards its temporary file.
            if (writeXml(&copyFile, &badKey, &leftOut))
                copyFile.commit();
            else
                copyFile.cancelWriting();
        }
    } else {
        readText(&input);
    }
    // Errors from readBinary or readText both count as a failed load.
    m_loadFailed = error;
}

bool plist::LoadData(const QByteArray &bytes)
{
    resetTree();
    // With no savePath, a later saveXml reports "Could not open file for saving".
    savePath.clear();
    if (startsWithCI(bytes, "bplist")) {
        isBinary = true;
        readBinary(bytes);
    } else {
        // QBuffer needs a pointer to a modifiable array, so the const input is copied first.
        QByteArray text = bytes;
        QBuffer buffer(&text);
        buffer.open(QIODevice::ReadOnly);
        readText(&buffer);
    }
    m_loadFailed = error;
    return !error;
}

void plist::readText(QIODevice *device)
{
    if (readXml(device))
        return;
    // Not well-formed XML: files of earlier versions, which wrote "&" as it
    // stands, are read line by line as before.
    const QString source = m_source;
    // resetTree throws away the partial tree and the XML error but would also clear m_source, so
    // m_source is saved and restored around it.
    resetTree();
    m_source = source;
    // Both QFile and QBuffer are random access, so rewinding re-reads from the start.
    device->seek(0);
    readLines(device);
}

void plist::readLines(QIODevice *device)
{
    plistStream stream(device);
    // Header lines: everything up to and including the line "<dict>".
    bool found = false;
    QByteArrayView line;
    while (stream.readLine(&line)) {
        headers.append(line.toByteArray());
        // The "<dict>" line itself is kept as the last header and is written back before the
        // entries; when it never appears, all lines end up in headers and the error is set.
        if (equalsCI(line, "<dict>")) {
            found = true;
            break;
        }
    }
    if (found)
        root->Load(&stream, QByteArrayLiteral("root"), false, nullptr, this, true);
    else
        SetError(true, QStringLiteral("Not a plist file"));
}

void plist::readBinary(const QByteArray &bytes)
{
    // A binary list has no header lines, so Text and Save emit the XML defaults.
    headers = defaultHeaders();
    QString problem;
    if (!plistBinary::read(bytes, root, &problem))
        SetError(true, problem.isEmpty() ? QStringLiteral("Not a plist file") : problem);
}

// ---------------------------------------------------------------------------
// Saving

bool plist::writeXml(QIODevice *device, std::optional<QByteArray> *badKey, int *leftOut)
{
    plistOutput out(device);
    for (const QByteArray &line : std::as_const(headers)) {
        out.write(line);
        out.write('\n');
    }
    *leftOut = root->Write(out, 1, badKey);
    out.write(m_footer);
    return out.flush();
}

QByteArray plist::Text()
{
    QByteArray text;
    QBuffer buffer(&text);
    buffer.open(QIODevice::WriteOnly);
    std::optional<QByteArray> badKey;
    int leftOut = 0;
    writeXml(&buffer, &badKey, &leftOut);
    // The text was written in full, but is withheld when any key or text cannot be carried in XML.
    return badKey ? QByteArray() : text;
}

void plist::Save(bool cleanup)
{
    // A document that was not read completely never replaces the file it was
    // read from: the entries it could not hold would be lost.
    const bool replacesSource = isBinary || QFileInfo(savePath).absoluteFilePath() == m_source;
    if (m_loadFailed && replacesSource && !m_source.isEmpty()) {
        SetError(true, QStringLiteral("Not saved: ") + m_source
                           + QStringLiteral(" was not read completely and is left as it was"));
    } else {
        // The earlier error is cleared, so afterwards the error describes this save alone.
        SetError(false, QString());
        if (isBinary)
            saveBinary();
        else
            saveXml();
    }
    // Cleanup runs even when the save was refused.
    if (cleanup)
        Cleanup();
}

void plist::saveXml()
{
    QSaveFile file(savePath);
    // QSaveFile is built before the empty-path check; the check runs before open.
    if (savePath.isEmpty() || !file.open(QIODevice::WriteOnly)) {
        SetError(true, QStringLiteral("Could not open file for saving"));
        return;
    }
    std::optional<QByteArray> badKey;
    int leftOut = 0;
    const bool written = writeXml(&file, &badKey, &leftOut);
    // Checked before the write result: any bad key cancels the write.
    if (badKey) {
        // No XML reader would take the file: the one on disk stays as it was.
        file.cancelWriting();
        SetError(true,
                 QStringLiteral("Illegal Character: ") + str(*badKey) + QStringLiteral(" holds a control character"));
        return;
    }
    if (!written || !file.commit()) {
        SetError(true, QStringLiteral("Could not save ") + QFileInfo(savePath).absoluteFilePath());
        return;
    }
    // The file is saved, but the error still reports the containers that were dropped.
    if (leftOut > 0)
        SetError(true, QStringLiteral("Nesting too deep: containers below level %1 were left out").arg(maxDepth));
}

void plist::saveBinary()
{
    // The tree is written in binary form to the copy and then to the source.
    // Nothing is replaced when it does not convert or the copy cannot be
    // written, so the source stays as it was.
    QByteArray binary;
    QString key;
    const QString copyPath = QFileInfo(savePath).absoluteFilePath();
    if (!plistBinary::write(root, &binary, &key)) {
        SetError(true, QStringLiteral("Could not convert ") + copyPath + QStringLiteral(" to a binary property list: ")
                           + key + QStringLiteral(" cannot be held in one"));
    } else if (savePath.isEmpty() || !writeWhole(savePath, binary)) {
        SetError(true, QStringLiteral("Could not open file for saving"));
    } else if (!writeWhole(org, binary)) {
        SetError(true, QStringLiteral("Could not save ") + QFileInfo(org).absoluteFilePath());
    }
}

void plist::Cleanup()
{
    // Only a binary document's savePath is the temporary XML copy; an XML document's savePath is
    // the real file and is kept.
    if (isBinary)
        QFile::remove(savePath);
}

// ---------------------------------------------------------------------------
// Search

void plist::ClearSearch(plistDict *node)
{
    // An explicit stack keeps the walk's depth off the call stack; a container whose child is not
    // found yields a null, which is skipped. Only scalar entries have their marks reset.
    std::vector<plistDict *> pending{node};
    while (!pending.empty()) {
        plistDict *n = pending.back();
        pending.pop_back();
        if (!n)
            continue;
        for (int i = 0; i < n->entries.size(); ++i) {
            plistEntry &e = n->entries.valueAt(i);
            if (e.isContainer())
                pending.push_back(n->childByName(n->entries.keyAt(i)));
            else
                e.setMark(false);
        }
    }
}

bool plist::ReadStructure(plistDict *node, const QString &text, const QString &kind)
{
    if (!node)
        return false;
    // Kinds are compared without regard to case; any other kind matches nothing, but the walk
    // still moves every cursor to eof.
    const bool valueSearch = kind.compare(QStringLiteral("valueSearch"), Qt::CaseInsensitive) == 0;
    const bool keySearch = kind.compare(QStringLiteral("keySearch"), Qt::CaseInsensitive) == 0;
    struct Frame
    {
        plistDict *node;
        int next;
    };
    // next is the index of the frame's next entry, so a child is searched in full when its entry
    // is met, before its parent's later entries.
    std::vector<Frame> stack{Frame{node, 0}};
    node->MoveFirst();
    while (!stack.empty()) {
        Frame &f = stack.back();
        plistDict *n = f.node;
        // This leaves the cursor in the same state as MoveNext running past the last key.
        if (f.next >= n->entries.size()) {
            // The node's keys are exhausted: its cursor ran past the end.
            n->currentIndex = 0;
            n->eof = true;
            stack.pop_back();
            continue;
        }
        // After a match, foundDict's cursor points at the found key.
        n->currentIndex = f.next;
        const auto &item = n->entries.at(f.next++);
        const QByteArray key = item.key;
        const QByteArray type = item.value.typeName();
        if (item.value.isContainer()) {
            if (plistDict *c = n->childByName(key)) {
                c->MoveFirst();
                stack.push_back(Frame{c, 0});
            }
            continue;
        }
        const QByteArray value = item.value.text;
        const bool match = (valueSearch && containsCI(value, text)) || (keySearch && containsCI(key, text));
        if (!match)
            continue;
        // f.next was already advanced, so the matched entry is at f.next - 1, fetched here for
        // writing.
        plistEntry &e = n->entries.valueAt(f.next - 1);
        // A match reported earlier is skipped, which is how FindNext moves on; each call walks
        // again from the top of the tree.
        if (e.mark())
            continue;
        e.setMark(true);
        foundDict = n;
        foundKey = str(key);
        foundType = str(type);
        foundValue = str(value);
        // The stack is abandoned, so the cursors of nodes on the path stay where the walk left
        // them.
        return true;
    }
    return false;
}

bool plist::Find(const QString &text)
{
    // Marks are cleared first, so Find always returns the first match.
    ClearSearch(root);
    lastSearch = text;
    return ReadStructure(root, text, QStringLiteral("valueSearch"));
}

bool plist::FindNext(const QString &text)
{
    // The same text in any case keeps the marks and continues; a different text starts over.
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
    // Lines end in carriage returns here, and fixed closing lines are used instead of m_footer.
    QByteArray text;
    for (const QByteArray &line : headers) {
        text.append(line);
        text.append('\r');
    }
    text.append(root->DumpText(1));
    text.append("</dict>\r</plist>\r");
    return text;
}
