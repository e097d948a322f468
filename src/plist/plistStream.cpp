/*
 * Reads a device line by line through one buffer and writes text through another. plistStream
 * keeps unread bytes from m_pos and refills with fill() when no line end remains. It caches the
 * positions of the next CR and LF, so a buffer whose lines end in LF is not rescanned for CRs on
 * every line. fill() moves and may reallocate the buffer, so a returned line view is dead after
 * the next call. plistOutput appends to its buffer and hands it to the device in large pieces.
 */
#include "plist/plistStream.h"

#include <QIODevice>

#include <algorithm>
#include <cstring>

namespace {
// Each refill asks the device for at least 1 MiB.
constexpr qsizetype kChunk = 1 << 20;
// Output goes to the device once 256 KiB is buffered; the constructor reserves 4 KiB more, so
// appends between flushes rarely reallocate.
constexpr qsizetype kFlushAt = 1 << 18;
} // namespace

plistStream::plistStream(QIODevice *device)
    : m_device(device)
{
}

// Returns false once the device has reported its end or an error; a failed read sets m_deviceEnd,
// so later calls return at once without reading.
bool plistStream::fill()
{
    if (m_deviceEnd || !m_device)
        return false;
    // Keep the unread part, then read at least as much again so that a very
    // long line costs linear time overall.
    const qsizetype pending = m_buf.size() - m_pos;
    // Compacting moves the unread bytes to offset 0, which makes the cached line-end positions
    // stale; they are reset after the read.
    if (m_pos > 0) {
        if (pending > 0)
            std::memmove(m_buf.data(), m_buf.constData() + m_pos, size_t(pending));
        m_buf.truncate(pending);
        m_pos = 0;
    }
    // A long unfinished line doubles the buffer each round: with 3 MiB pending, 3 MiB more is
    // asked for, not 1 MiB.
    const qsizetype want = std::max(kChunk, pending);
    m_buf.resize(pending + want);
    const qint64 got = m_device->read(m_buf.data() + pending, want);
    if (got <= 0) {
        m_buf.truncate(pending);
        m_deviceEnd = true;
        m_nextCR = m_nextLF = -1;
        return false;
    }
    m_buf.truncate(pending + qsizetype(got));
    m_nextCR = m_nextLF = -1;
    return true;
}

bool plistStream::atEnd()
{
    if (m_pos < m_buf.size())
        return false;
    return !fill() || m_pos >= m_buf.size();
}

bool plistStream::readLine(QByteArrayView *line)
{
    for (;;) {
        const qsizetype size = m_buf.size();
        const char *data = m_buf.constData();
        // A cached position below m_pos is used up (-1 forces the first search); a position equal
        // to size means the buffer holds no such byte.
        if (m_nextCR < m_pos) {
            const void *p = std::memchr(data + m_pos, '\r', size_t(size - m_pos));
            m_nextCR = p ? static_cast<const char *>(p) - data : size;
        }
        if (m_nextLF < m_pos) {
            const void *p = std::memchr(data + m_pos, '\n', size_t(size - m_pos));
            m_nextLF = p ? static_cast<const char *>(p) - data : size;
        }
        // Whichever line end comes first ends the line, so "a\rb\n" yields "a" and then "b".
        const qsizetype end = std::min(m_nextCR, m_nextLF);
        if (end < size) {
            // A carriage return at the very end of the buffer may be followed
            // by a line feed that has not been read yet.
            if (data[end] == '\r' && end + 1 == size && !m_deviceEnd) {
                fill();
                continue;
            }
            const qsizetype start = m_pos;
            qsizetype next = end + 1;
            // CR followed by LF counts as one line end; the refill above makes sure the LF is in
            // the buffer when the device has one.
            if (data[end] == '\r' && next < m_buf.size() && m_buf.constData()[next] == '\n')
                ++next;
            m_pos = next;
            *line = QByteArrayView(m_buf.constData() + start, end - start);
            return true;
        }
        if (fill())
            continue;
        // At the device end, the bytes left without a line end form the last line; with nothing
        // left the stream is over.
        if (m_pos >= m_buf.size())
            return false;
        *line = QByteArrayView(m_buf.constData() + m_pos, m_buf.size() - m_pos);
        m_pos = m_buf.size();
        return true;
    }
}

bool plistStream::rewind()
{
    m_buf.clear();
    m_pos = 0;
    m_nextCR = m_nextLF = -1;
    m_deviceEnd = false;
    // State is reset even when the seek fails, so the stream then reads from wherever the device
    // stands.
    return m_device && m_device->seek(0);
}

plistOutput::plistOutput(QIODevice *device)
    : m_device(device)
{
    if (m_device)
        m_buf.reserve(kFlushAt + 4096);
}

plistOutput::~plistOutput() = default;

void plistOutput::write(QByteArrayView text)
{
    m_buf.append(text);
    // Only text writes trigger a flush, and only after appending, so one piece handed to the
    // device can exceed kFlushAt.
    if (m_device && m_buf.size() >= kFlushAt)
        flush();
}

void plistOutput::write(char c)
{
    m_buf.append(c);
}

void plistOutput::indent(int depth)
{
    m_buf.append(qsizetype(std::max(depth, 0)), '\t');
}

bool plistOutput::flush()
{
    if (!m_device)
        return true;
    // After one refused write, later flushes write nothing but still clear the buffer, so failed()
    // stays true and memory does not grow.
    if (!m_buf.isEmpty() && !m_failed) {
        if (m_device->write(m_buf) != m_buf.size())
            m_failed = true;
    }
    m_buf.clear();
    return !m_failed;
}
