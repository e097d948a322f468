#include "platform/DatabaseInternal.h"

#include <QFile>

namespace platform {

bool Database::CopyWorld(const QString &source, const QString &target, QString *error)
{
    Database db;
    if (!db.ConnectReadOnly(source)) {
        *error = db.lastError();
        return false;
    }
    const bool ok = db.BackupTo(target);
    if (!ok)
        *error = db.lastError();
    db.Close();
    return ok;
}

bool Database::BackupTo(const QString &file)
{
    if (!isConnected())
        return false;
    // The copy is read through a connection of its own: this one holds the write lock, which
    // the engine's backup cannot read through, and the copy is to hold the saved world.
    sqlite3 *source = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(m_file).constData(), &source, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        m_lastError = source ? QString::fromUtf8(sqlite3_errmsg(source)) : QStringLiteral("cannot open");
        sqlite3_close(source);
        return false;
    }
    sqlite3_busy_timeout(source, kBusyTimeoutMs);
    sqlite3 *dest = nullptr;
    const QByteArray path = QFile::encodeName(file);
    bool ok = false;
    if (sqlite3_open_v2(path.constData(), &dest, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK) {
        sqlite3_backup *b = sqlite3_backup_init(dest, "main", source, "main");
        if (b) {
            ok = sqlite3_backup_step(b, -1) == SQLITE_DONE;
            sqlite3_backup_finish(b);
        }
    }
    if (!ok)
        m_lastError = QString::fromUtf8(dest ? sqlite3_errmsg(dest) : sqlite3_errmsg(source));
    sqlite3_close(dest);
    sqlite3_close(source);
    if (!ok)
        QFile::remove(file); // a copy that failed is not left half made
    return ok;
}

} // namespace platform
