#pragma once

// Line input and buffered output for property-list text.
//
// plistStream hands out the lines of a device one at a time, accepting
// carriage return, line feed and carriage return + line feed as line ends.
// Lines are byte strings; nothing is decoded. A returned line stays valid
// until the next call.
//
// plistOutput collects text in a buffer and passes it on to a device in large
// pieces, or keeps all of it in memory when it has no device.

#include <QByteArray>
#include <QByteArrayView>

class QIODevice;

class plistStream
{
public:
    explicit plistStream(QIODevice *device);
    plistStream(const plistStream &) = delete;
    plistStream &operator=(const plistStream &) = delete;

    // Reads the next line without its line end; false at the end of the stream.
    bool readLine(QByteArrayView *line);
    bool atEnd();
    // Starts again at the first line (the device must be seekable).
    bool rewind();

private:
    bool fill();

    QIODevice *m_device;
    QByteArray m_buf;
    qsizetype m_pos = 0;
    qsizetype m_nextCR = -1; // cached positions of the next line ends at or after m_pos
    qsizetype m_nextLF = -1;
    bool m_deviceEnd = false;
};

class plistOutput
{
public:
    explicit plistOutput(QIODevice *device = nullptr);
    ~plistOutput();
    plistOutput(const plistOutput &) = delete;
    plistOutput &operator=(const plistOutput &) = delete;

    void write(QByteArrayView text);
    void write(char c);
    void indent(int depth);
    // Passes everything buffered to the device; false when the device refused.
    bool flush();
    bool failed() const { return m_failed; }
    // The text collected so far (device-less output only).
    const QByteArray &text() const { return m_buf; }

private:
    QIODevice *m_device;
    QByteArray m_buf;
    bool m_failed = false;
};
