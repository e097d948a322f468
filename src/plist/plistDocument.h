#pragma once

// plist: a property-list document read from and written to a file.
//
// The document is read once, when it is constructed, into a tree of plistDict
// nodes under `root`; Save writes the whole tree back. A binary property list
// is read through an XML copy beside it (its name followed by " temp"); Save
// writes that copy, converts it back to binary and replaces the source.
//
// Failures never throw: `error` / `errorMessage` describe the last operation
// that reports status. When `debug` is set every error is also passed to the
// message hook, which the widget library points at a message box.

#include "plist/plistDict.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

class QIODevice;

class plist
{
public:
    // ---- Fields -------------------------------------------------------------
    plistDict *root = nullptr;    // top-level dictionary, named "root" (owned)
    bool error = false;
    QString errorMessage;
    QString savePath;             // the file Save writes
    QList<QByteArray> headers;    // file lines up to and including "<dict>"
    bool isBinary = false;
    QString org;                  // binary source that Save replaces
    bool debug = false;
    plistDict *foundDict = nullptr;
    QString foundKey;
    QString foundValue;
    QString foundType;
    QString lastSearch;

    // Deepest nesting of containers that the reader accepts and that Save
    // converts to binary; deeper content is skipped with an error.
    static constexpr int maxDepth = 1000;

    // An empty document with the default header lines and no file.
    plist();
    explicit plist(const QString &file);
    plist(const QString &file, const QString &defaultFile);
    ~plist();
    plist(const plist &) = delete;
    plist &operator=(const plist &) = delete;

    void Load(const QString &file, const QString &defaultFile);
    // Reads a document from bytes in memory, XML or binary; no file is read,
    // and Save has no file to write. False when an error was set.
    bool LoadData(const QByteArray &bytes);
    // The XML text that Save writes for the document (empty when a text holds
    // a character that XML cannot carry).
    QByteArray Text();
    void Save(bool cleanup = false);
    void Cleanup();
    void SetError(bool flag, const QString &message);

    // ---- Search -------------------------------------------------------------
    bool Find(const QString &text);
    bool FindNext(const QString &text);
    void ClearSearch(plistDict *node);
    bool ReadStructure(plistDict *node, const QString &text, const QString &kind);

    // ---- Dump ---------------------------------------------------------------
    // The diagnostic text of the whole document (header lines, the root's dump,
    // closing lines), each line ended by a carriage return.
    QByteArray DumpText() const;
    // Puts DumpText on the clipboard (widget library).
    void Dump();

    // The four header lines of a new document.
    static QList<QByteArray> defaultHeaders();

    // Shows an error to the user when `debug` is set. Installed by the widget
    // library (InstallPlistMessageBox); without it errors are only recorded.
    static std::function<void(const QString &)> &messageHook();

private:
    friend class plistXmlReader;

    void resetTree();
    // Reads property-list text: XML, or line by line when it is not well-formed.
    void readText(QIODevice *device);
    // Reads XML property-list text into the tree, with a real XML reader.
    // False when the text is not well-formed XML in UTF-8; the caller then
    // reads it line by line, as files from earlier versions may need.
    bool readXml(QIODevice *device);
    // Reads the header lines and the tree line by line.
    void readLines(QIODevice *device);
    // Reads a binary property list into the tree.
    void readBinary(const QByteArray &bytes);
    // Writes the document as XML text; false when the device refused it.
    // *badKey names the first entry whose key or text XML cannot carry, and
    // *leftOut counts the containers left out for being nested too deep.
    bool writeXml(QIODevice *device, std::optional<QByteArray> *badKey, int *leftOut);
    void saveXml();
    void saveBinary();

    QString m_source;        // absolute path of the file that was read
    bool m_loadFailed = false; // the source was not read completely: Save never replaces it
    QByteArray m_footer;     // the closing lines after the root's entries
};
