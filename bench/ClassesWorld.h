#pragma once

// The world file of the rename and history benchmarks: the world schema, the races Dwarf, Elf
// and Half-Elf, a language naming the Elf and the Half-Elf, and classes "Class 0", "Class 1", ...
// whose races and ageModifier lists each benchmark makes for itself.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <sqlite3.h>

#include <functional>

namespace bench {

// The lists of one class: its races bar list and its ageModifier pairs.
struct ClassLists
{
    QByteArray races;
    QByteArray ageModifier;
};

// Makes the world in file with the given number of classes, class i with the lists listsOf(i)
// and classSkills; false when it could not be made.
inline bool makeClassesWorld(const QString &file, int classes, const QByteArray &classSkills,
                             const std::function<ClassLists(int)> &listsOf)
{
    QFile schemaFile(QStringLiteral(WENDREL_SOURCE_DIR "/data/schema.sql"));
    const QByteArray schema = schemaFile.open(QIODevice::ReadOnly) ? schemaFile.readAll() : QByteArray();
    sqlite3 *db = nullptr;
    if (schema.isEmpty() || sqlite3_open(QFile::encodeName(file).constData(), &db) != SQLITE_OK)
        return false;
    bool ok = sqlite3_exec(db, schema.constData(), nullptr, nullptr, nullptr) == SQLITE_OK
              && sqlite3_exec(db,
                              "begin; insert into Races (Name) values ('Dwarf'), ('Elf'), ('Half-Elf');"
                              "insert into Languages (Name, Races) values ('Elven', 'Elf|Half-Elf|');",
                              nullptr, nullptr, nullptr)
                     == SQLITE_OK;
    sqlite3_stmt *ins = nullptr;
    sqlite3_prepare_v2(db, "insert into Classes (Name, races, ageModifier, classSkills) values (?, ?, ?, ?)", -1, &ins,
                       nullptr);
    for (int i = 0; ok && i < classes; ++i) {
        const QByteArray name = "Class " + QByteArray::number(i);
        const ClassLists lists = listsOf(i);
        sqlite3_bind_text(ins, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(ins, 2, lists.races.constData(), int(lists.races.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(ins, 3, lists.ageModifier.constData(), int(lists.ageModifier.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(ins, 4, classSkills.constData(), int(classSkills.size()), SQLITE_TRANSIENT);
        ok = sqlite3_step(ins) == SQLITE_DONE;
        sqlite3_reset(ins);
    }
    sqlite3_finalize(ins);
    ok = ok && sqlite3_exec(db, "commit", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

} // namespace bench
