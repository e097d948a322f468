#pragma once

// A world 100 times the size of VeDoriz for the benchmarks: VeDoriz, then 99 copies of every
// record whose names (and every reference to them, found through the reference map) carry the
// copy's number, so the copies are as clean as the original.

#include "store/WorldReferences.h"

#include <QFile>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

#include <sqlite3.h>

#include <cstdio>

namespace bench {

constexpr int kBigWorldCopies = 100;

inline QString readText(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

inline bool exec(sqlite3 *db, const QString &sql)
{
    char *err = nullptr;
    const bool ok = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &err) == SQLITE_OK;
    if (!ok)
        std::fprintf(stderr, "%s\n", err ? err : "error");
    sqlite3_free(err);
    return ok;
}

// The value of a reference column in copy suffix: every name it holds, except the fixed items,
// carries the suffix.
inline QString suffixed(const WorldReferences::Reference &ref, QString value, const QString &suffix)
{
    if (ref.target.isEmpty() || ref.target == WorldReferences::coinsTarget())
        return value;
    QSet<QString> done;
    for (const QString &name : WorldReferences::namesIn(ref, value)) {
        if (ref.extras.contains(name, Qt::CaseInsensitive) || done.contains(name.toCaseFolded()))
            continue;
        done.insert(name.toCaseFolded());
        value = WorldReferences::renamed(ref, value, name, name + suffix);
    }
    return value;
}

inline bool makeBigWorld(const QString &file)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open(QFile::encodeName(file).constData(), &db) != SQLITE_OK)
        return false;
    bool ok = exec(db, readText(WENDREL_SOURCE_DIR "/data/schema.sql")) && exec(db, "begin")
              && exec(db, readText(WENDREL_SOURCE_DIR "/data/worlds/VeDoriz.sql"));
    for (const QString &table : WorldReferences::recordTables()) {
        if (!ok)
            break;
        // Abilities and the coin grid stay single: the positional lists and coin types need them so.
        if (table == "Abilities" || table == "Tables")
            continue;
        sqlite3_stmt *sel = nullptr;
        sqlite3_prepare_v2(db, ("select * from \"" + table + "\"").toUtf8().constData(), -1, &sel, nullptr);
        const int columns = sqlite3_column_count(sel);
        QStringList names;
        for (int c = 0; c < columns; ++c)
            names << QString::fromUtf8(sqlite3_column_name(sel, c));
        QVector<QStringList> rows;
        while (sqlite3_step(sel) == SQLITE_ROW) {
            QStringList row;
            for (int c = 0; c < columns; ++c)
                row << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(sel, c)));
            rows << row;
        }
        sqlite3_finalize(sel);
        QVector<const WorldReferences::Reference *> refs(columns, nullptr);
        for (const WorldReferences::Reference &r : WorldReferences::references()) {
            if (r.table == table && r.target != "Abilities")
                refs[names.indexOf(r.column)] = &r;
        }
        QString placeholders;
        for (int c = 0; c < columns; ++c)
            placeholders += c ? ",?" : "?";
        sqlite3_stmt *ins = nullptr;
        sqlite3_prepare_v2(db, ("insert into \"" + table + "\" values (" + placeholders + ")").toUtf8().constData(), -1,
                           &ins, nullptr);
        for (int k = 1; k < kBigWorldCopies; ++k) {
            const QString suffix = " #" + QString::number(k);
            for (const QStringList &row : rows) {
                for (int c = 0; c < columns; ++c) {
                    QString v = row.at(c);
                    if (names.at(c).compare("Name", Qt::CaseInsensitive) == 0)
                        v += suffix;
                    else if (refs.at(c))
                        v = suffixed(*refs.at(c), v, suffix);
                    const QByteArray bytes = v.toUtf8();
                    sqlite3_bind_text(ins, c + 1, bytes.constData(), bytes.size(), SQLITE_TRANSIENT);
                }
                sqlite3_step(ins);
                sqlite3_reset(ins);
            }
        }
        sqlite3_finalize(ins);
    }
    ok = ok && exec(db, "commit");
    sqlite3_close(db);
    return ok;
}

} // namespace bench
