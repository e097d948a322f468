#pragma once

// What the parts of the database layer share and nobody else sees: the open connection with its
// statement cache, and the few helpers more than one part uses. The parts:
//   Database.cpp        the connection and its lock: open, quick check, transactions, writes,
//                       operations, commit and close
//   CaseRule.cpp        the NOCASE collation and LIKE installed on the connection
//   RecordSet.cpp       selects and the record sets and rows they give
//   PendingJournal.cpp  the pending-changes journal and the restores it makes
//   Backup.cpp          copies of a world through the engine's backup
//   ChangeRecorder.cpp  the row changes handed to the row observer

#include "platform/Database.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

// The row-change capture reads the engine's pre-update hook.
#define SQLITE_ENABLE_PREUPDATE_HOOK 1
#include <sqlite3.h>

#include <memory>

namespace platform {

constexpr int kStatementCacheSize = 64;
constexpr int kBusyTimeoutMs = 2000;

inline QString toQString(const unsigned char *text, int bytes)
{
    return text ? QString::fromUtf8(reinterpret_cast<const char *>(text), bytes) : QString();
}

// One write as a record of the pending-changes journal (PendingJournal.cpp).
QByteArray encodeWrite(const QString &sql, const QVariantList &params, int expectRows);
// The mark before the records of an operation of that many writes: a restore takes them whole
// or not at all.
QByteArray encodeOperationMark(int writes);

// The open handle, shared with the record sets so that a record set outliving its connection
// (or a connection that has been replaced) can do no harm: it sees an empty handle.
struct Connection
{
    sqlite3 *db = nullptr;
    Database *owner = nullptr; // the connection's writes go through it
    QHash<QString, sqlite3_stmt *> cache;
    QStringList cacheOrder;

    ~Connection() { close(); }

    // Prepared statements are kept by their text, so repeated statements are parsed once.
    // Gives null and leaves the engine's error in place when the text does not prepare.
    sqlite3_stmt *cached(const QString &sql, const char **tail = nullptr)
    {
        auto it = cache.find(sql);
        if (it != cache.end())
            return it.value();
        sqlite3_stmt *stmt = nullptr;
        const QByteArray utf8 = sql.toUtf8();
        const char *end = nullptr;
        if (sqlite3_prepare_v3(db, utf8.constData(), utf8.size(), SQLITE_PREPARE_PERSISTENT, &stmt, &end)
            != SQLITE_OK) {
            sqlite3_finalize(stmt);
            return nullptr;
        }
        if (tail) {
            // the caller checks for a second statement; keep the tail's text alive for it
            tailText = QByteArray(end ? end : "");
            *tail = tailText.constData();
        }
        if (!stmt)
            return nullptr;
        if (cache.size() >= kStatementCacheSize)
            sqlite3_finalize(cache.take(cacheOrder.takeFirst()));
        cache.insert(sql, stmt);
        cacheOrder.append(sql);
        return stmt;
    }
    QByteArray tailText;

    // How each select text was run: the text actually prepared (with the rowid asked for, or
    // as given) and its columns.
    struct KnownSelect
    {
        QString text;
        bool withRowid;
        std::shared_ptr<const RecordShape> shape;
    };
    QHash<QString, KnownSelect> selects;
    void forget()
    {
        for (sqlite3_stmt *s : std::as_const(cache))
            sqlite3_finalize(s);
        cache.clear();
        cacheOrder.clear();
        selects.clear();
    }

    void close()
    {
        forget();
        if (db) {
            sqlite3_close_v2(db); // an open transaction is rolled back
            db = nullptr;
        }
    }
};

} // namespace platform
