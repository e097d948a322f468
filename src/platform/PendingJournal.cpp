#include "platform/DatabaseInternal.h"

#include <QDataStream>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

// The pending-changes journal: a header (magic, the database's change counter when the journal
// began) and one record per write: length, checksum, then the statement, its expected row count
// and its bound values. A record that is cut short or fails its checksum ends the journal. The
// writes of an operation of more than one write follow a mark that counts them: a journal that
// ends inside them (a program killed while it appended them, a full disk) ends before the mark,
// so that a restore brings back whole operations only.

const char kJournalMagic[8] = {'W', 'D', '2', '0', 'P', 'E', 'N', 'D'};
constexpr int kJournalHeader = 12;

namespace {

quint64 checksum(const char *data, qint64 size)
{
    quint64 h = 1469598103934665603ULL;
    for (qint64 i = 0; i < size; ++i) {
        h ^= static_cast<unsigned char>(data[i]);
        h *= 1099511628211ULL;
    }
    return h;
}

// Puts the length and checksum of the payload after them into a record's first 12 bytes.
void seal(QByteArray &record)
{
    const qint64 size = record.size() - 12;
    const quint64 sum = checksum(record.constData() + 12, size);
    char *head = record.data();
    for (int i = 0; i < 4; ++i)
        head[i] = char((quint64(size) >> (8 * i)) & 0xff);
    for (int i = 0; i < 8; ++i)
        head[4 + i] = char((sum >> (8 * i)) & 0xff);
}

// A mark's payload: a null statement text, which no write has, and the count of writes.
constexpr int kMarkPayload = 8;

bool isOperationMark(const QByteArray &payload, quint32 *writes)
{
    if (payload.size() != kMarkPayload || !payload.startsWith(QByteArray(4, char(0xff))))
        return false;
    const auto *p = reinterpret_cast<const unsigned char *>(payload.constData()) + 4;
    *writes = (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | quint32(p[3]);
    return true;
}

} // namespace

// Appends v as the bytes big-endian.
void putBigEndian(QByteArray &out, quint64 v, int bytes)
{
    for (int shift = (bytes - 1) * 8; shift >= 0; shift -= 8)
        out += char((v >> shift) & 0xff);
}

// Appends a text as QDataStream writes it: its length in bytes, then UTF-16 big-endian; a null
// text as the length 0xffffffff.
void putText(QByteArray &out, const QString &text)
{
    if (text.isNull()) {
        putBigEndian(out, 0xffffffffu, 4);
        return;
    }
    putBigEndian(out, quint32(text.size() * 2), 4);
    const qsizetype at = out.size();
    out.resize(at + text.size() * 2);
    char *p = out.data() + at;
    for (const QChar c : text) {
        *p++ = char(c.unicode() >> 8);
        *p++ = char(c.unicode() & 0xff);
    }
}

// A record of the journal: its length and checksum (little-endian), then the payload as a
// QDataStream of version 6.0 writes it (big-endian), which decodeWrite reads. The payload is put
// together here rather than through a stream: a record is written for every operation.
QByteArray encodeWrite(const QString &sql, const QVariantList &params, int expectRows)
{
    QByteArray record;
    record.reserve(64 + 2 * sql.size() + 24 * params.size());
    record.resize(12); // length and checksum, below
    putText(record, sql);
    putBigEndian(record, quint32(qint32(expectRows)), 4);
    putBigEndian(record, quint32(params.size()), 4);
    for (const QVariant &p : params) {
        if (p.isNull()) {
            record += char(0);
        } else if (p.typeId() == QMetaType::Int || p.typeId() == QMetaType::LongLong) {
            record += char(1);
            putBigEndian(record, quint64(qint64(p.toLongLong())), 8);
        } else if (p.typeId() == QMetaType::Double) {
            record += char(2);
            const double d = p.toDouble();
            quint64 bits = 0;
            std::memcpy(&bits, &d, sizeof bits);
            putBigEndian(record, bits, 8);
        } else if (p.typeId() == QMetaType::QByteArray) {
            // a blob: its length, then its bytes, as QDataStream writes a byte array
            record += char(4);
            const QByteArray bytes = p.toByteArray();
            putBigEndian(record, quint32(bytes.size()), 4);
            record += bytes;
        } else {
            record += char(3);
            putText(record, p.toString());
        }
    }
    seal(record);
    return record;
}

QByteArray encodeOperationMark(int writes)
{
    QByteArray record(12, '\0');
    putText(record, QString());
    putBigEndian(record, quint32(writes), 4);
    seal(record);
    return record;
}

namespace {

bool decodeWrite(const QByteArray &payload, QString *sql, QVariantList *params, int *expectRows)
{
    QDataStream in(payload);
    in.setVersion(QDataStream::Qt_6_0);
    qint32 expect = -1, count = 0;
    in >> *sql >> expect >> count;
    if (in.status() != QDataStream::Ok || count < 0 || count > 100000)
        return false;
    params->clear();
    for (qint32 i = 0; i < count; ++i) {
        quint8 tag = 0;
        in >> tag;
        if (tag == 0) {
            *params << QVariant();
        } else if (tag == 1) {
            qint64 v = 0;
            in >> v;
            *params << QVariant(v);
        } else if (tag == 2) {
            double v = 0;
            in >> v;
            *params << QVariant(v);
        } else if (tag == 3) {
            QString v;
            in >> v;
            *params << QVariant(v.isNull() ? QString(QLatin1String("")) : v);
        } else if (tag == 4) {
            QByteArray v;
            in >> v;
            *params << QVariant(v.isNull() ? QByteArray("") : v);
        } else {
            return false;
        }
    }
    *expectRows = expect;
    return in.status() == QDataStream::Ok;
}

bool writeAll(int fd, const QByteArray &data)
{
    const char *p = data.constData();
    qint64 left = data.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        left -= n;
    }
    return true;
}

} // namespace

QString Database::journalFile(const QString &databaseFile)
{
    return databaseFile + QStringLiteral(".pending");
}

// The file change counter of the database header: it changes with every commit, so a journal
// made on top of another state of the file is recognised.
quint32 Database::changeCounter() const
{
    if (!isConnected())
        return 0;
    sqlite3_file *f = nullptr;
    if (sqlite3_file_control(m_conn->db, "main", SQLITE_FCNTL_FILE_POINTER, &f) != SQLITE_OK || !f || !f->pMethods)
        return 0;
    unsigned char b[4] = {0, 0, 0, 0};
    if (f->pMethods->xRead(f, b, 4, 24) != SQLITE_OK)
        return 0;
    return (quint32(b[0]) << 24) | (quint32(b[1]) << 16) | (quint32(b[2]) << 8) | quint32(b[3]);
}

bool Database::journalComplete() const
{
    return m_journaling && !m_journalBroken;
}

// Opens a new journal file at path, holding its header; -1 when it cannot be written.
int Database::openJournal(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return -1;
    QByteArray header(kJournalMagic, sizeof kJournalMagic);
    const quint32 counter = changeCounter();
    for (int shift : {24, 16, 8, 0})
        header += char((counter >> shift) & 0xff);
    if (!writeAll(fd, header)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool Database::journalAppend(const QString &sql, const QVariantList &params, int expectRows)
{
    return journalAppendRecords(encodeWrite(sql, params, expectRows));
}

// Appends encoded writes that m_entries already holds, in one write to the file.
bool Database::journalAppendRecords(const QByteArray &records)
{
    if (m_journalBroken)
        return rewriteJournal(); // the pending writes include this one
    if (m_journalFd < 0) {
        m_journalFd = openJournal(journalFile(m_file));
        if (m_journalFd < 0) {
            m_journalBroken = true;
            return false;
        }
        m_lastSync = 0;
    }
    // Each record goes to the file in one write, in order; the file then holds every write up
    // to this one even if the program is killed. It reaches the disk itself at most a second
    // later, so that a power cut loses little without a wait on every write.
    if (!writeAll(m_journalFd, records)) {
        m_journalBroken = true; // the file keeps the writes before this one
        return false;
    }
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (now - m_lastSync >= 1000) {
        ::fdatasync(m_journalFd);
        m_lastSync = now;
    }
    return true;
}

// After an append failed (a full disk), the file holds a first part of the pending writes only.
// The journal is written anew, whole, beside the old one and put in its place only once every
// write is in it; until then the old file, with its first part, stays.
bool Database::rewriteJournal()
{
    if (m_file.isEmpty() || !m_journaling)
        return false;
    const QString file = journalFile(m_file);
    const QString fresh = file + QStringLiteral("-new");
    QByteArray records;
    for (const PendingWrite &w : std::as_const(m_entries))
        records += encodeWrite(w.sql, w.params, w.expectRows);
    const int fd = openJournal(fresh);
    const bool ok = fd >= 0 && writeAll(fd, records) && ::fdatasync(fd) == 0
                    && ::rename(QFile::encodeName(fresh).constData(), QFile::encodeName(file).constData()) == 0;
    if (!ok) {
        if (fd >= 0)
            ::close(fd);
        QFile::remove(fresh);
        return false;
    }
    if (m_journalFd >= 0)
        ::close(m_journalFd);
    m_journalFd = fd; // appends go on after the last record
    m_journalBroken = false;
    m_lastSync = QDateTime::currentMSecsSinceEpoch();
    return true;
}

void Database::journalClose(bool remove)
{
    // Closed without a commit: the journal is to hold every pending write for the next Connect.
    if (!remove && m_journalBroken && !m_entries.isEmpty())
        rewriteJournal();
    if (m_journalFd >= 0) {
        if (!remove)
            ::fdatasync(m_journalFd);
        ::close(m_journalFd);
        m_journalFd = -1;
    }
    if (remove && !m_file.isEmpty())
        QFile::remove(journalFile(m_file));
    m_journalBroken = false;
}

namespace {
// Reads a journal file: false when it is not one; the writes of its whole records otherwise,
// with the length they take.
bool readJournal(const QString &file, quint32 *counter, QVector<QPair<QByteArray, qint64>> *records)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray data = f.readAll();
    if (data.size() < kJournalHeader || !data.startsWith(QByteArray(kJournalMagic, sizeof kJournalMagic)))
        return false;
    const auto *h = reinterpret_cast<const unsigned char *>(data.constData()) + sizeof kJournalMagic;
    *counter = (quint32(h[0]) << 24) | (quint32(h[1]) << 16) | (quint32(h[2]) << 8) | quint32(h[3]);
    qint64 pos = kJournalHeader;
    quint32 owed = 0;             // the writes of the marked operation still to come
    qsizetype operationStart = 0; // where in records that operation's writes begin
    while (pos + 12 <= data.size()) {
        QDataStream head(data.mid(pos, 12));
        head.setByteOrder(QDataStream::LittleEndian);
        quint32 length = 0;
        quint64 sum = 0;
        head >> length >> sum;
        if (pos + 12 + qint64(length) > data.size())
            break; // cut short
        const QByteArray payload = data.mid(pos + 12, length);
        if (checksum(payload.constData(), payload.size()) != sum)
            break; // torn
        pos += 12 + length;
        quint32 writes = 0;
        if (isOperationMark(payload, &writes)) {
            if (owed > 0)
                break; // a mark inside an operation: not a journal this program wrote
            owed = writes;
            operationStart = records->size();
            continue;
        }
        records->append({payload, pos});
        if (owed > 0)
            --owed;
    }
    // The journal ends inside an operation: none of its writes are restored.
    if (owed > 0)
        records->resize(operationStart);
    return true;
}
} // namespace

void Database::lookForJournal()
{
    m_recovered.clear();
    m_recoveredLength = 0;
    const QString file = journalFile(m_file);
    if (!QFileInfo::exists(file))
        return;
    quint32 counter = 0;
    QVector<QPair<QByteArray, qint64>> records;
    if (!readJournal(file, &counter, &records) || counter != changeCounter()) {
        // Not a journal, or one made on another state of the world (saved since): its writes
        // do not belong on top of what the file holds now.
        QFile::remove(file);
        return;
    }
    for (const auto &r : std::as_const(records)) {
        PendingWrite w;
        if (!decodeWrite(r.first, &w.sql, &w.params, &w.expectRows))
            break;
        m_recovered.append(w);
        m_recoveredLength = r.second;
    }
    if (m_recovered.isEmpty())
        QFile::remove(file);
}

bool Database::RestoreRecoverable()
{
    if (m_recovered.isEmpty() || !isConnected())
        return false;
    m_entries = m_recovered;
    m_recovered.clear();
    if (!begin() || !replayJournal()) {
        // Left as it was: the transaction is emptied again, and the journal is kept aside so
        // that the writes made from now on start a journal of their own.
        const QString error = m_lastError;
        const int code = m_lastErrorCode;
        restartTransaction();
        m_entries.clear();
        const QString file = journalFile(m_file);
        QFile::remove(file + QStringLiteral("-unrestored"));
        QFile::rename(file, file + QStringLiteral("-unrestored"));
        m_lastError = error;
        m_lastErrorCode = code;
        return false;
    }
    // Go on appending to the same journal, after its last whole record.
    const QByteArray path = QFile::encodeName(journalFile(m_file));
    m_journalFd = ::open(path.constData(), O_WRONLY | O_CLOEXEC);
    if (m_journalFd < 0 || ::ftruncate(m_journalFd, m_recoveredLength) != 0 || ::lseek(m_journalFd, 0, SEEK_END) < 0) {
        if (m_journalFd >= 0)
            ::close(m_journalFd);
        m_journalFd = -1;
        m_journalBroken = true;
    }
    m_lastSync = 0;
    return true;
}

void Database::DiscardRecoverable()
{
    m_recovered.clear();
    if (!m_file.isEmpty() && m_journalFd < 0)
        QFile::remove(journalFile(m_file));
}

// After a failed read or write: when the engine abandoned the transaction, the pending writes
// are put back.
void Database::afterReadFailure()
{
    if (m_lost || m_problem == OpenProblem::ReadOnly || !isConnected() || !sqlite3_get_autocommit(m_conn->db))
        return;
    restoreKeepingError();
}

void Database::restoreKeepingError()
{
    const QString error = m_lastError;
    const int code = m_lastErrorCode;
    restoreAfterRollback();
    m_lastError = error;
    m_lastErrorCode = code;
}

bool Database::restartTransaction()
{
    if (!sqlite3_get_autocommit(m_conn->db))
        sqlite3_exec(m_conn->db, "ROLLBACK", nullptr, nullptr, nullptr);
    return begin();
}

bool Database::restoreAfterRollback()
{
    m_lost = true;
    if (!isConnected())
        return false;
    if (!restartTransaction())
        return false;
    if (!m_journaling) {
        // Nothing keeps the writes: they are gone, and the next Commit says so.
        m_discarded = m_discarded || !m_entries.isEmpty() || !m_failures.isEmpty();
        m_lost = false;
        return true;
    }
    if (!replayJournal()) {
        const QString error = m_lastError;
        const int code = m_lastErrorCode;
        restartTransaction();
        m_lastError = error;
        m_lastErrorCode = code;
        return false;
    }
    m_lost = false;
    return true;
}

bool Database::replayJournal()
{
    for (const PendingWrite &w : std::as_const(m_entries)) {
        sqlite3_stmt *stmt = prepare(w.sql);
        if (!stmt || !write(w.sql, stmt, w.params, w.expectRows, true))
            return false;
    }
    return true;
}

} // namespace platform
