#pragma once

// An installation folder in a temporary directory for the application tests: "Worlds" with
// small fixture worlds, a preferences folder, and the platform paths pointed at both.

#include "support/TestSupport.h"

#include "platform/Paths.h"

#include "platform/Windows.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

namespace apptest {

// General settings, three alignments and six abilities at positions 1 to 6.
inline QString standardWorldSql(const QString &version = QStringLiteral("1.0"))
{
    return QStringLiteral("INSERT INTO MiscData (key, value) VALUES ('version', '%1');\n"
                          "INSERT INTO MiscData (key, value) VALUES ('abilityBonusLevel', '4');\n"
                          "INSERT INTO MiscData (key, value) VALUES ('abilityBonusValue', '1');\n"
                          "INSERT INTO MiscData (key, value) VALUES ('abilityModifier', '-5,1,2');\n"
                          "INSERT INTO MiscData (key, value) VALUES ('bonusSpells', "
                          "'--,--|1,4|2,4|3,4|4,4|5,4|6,4|7,4|8,4|9,4|');\n"
                          "INSERT INTO MiscData (key, value) VALUES ('houseRule', 'kept as it is');\n"
                          "INSERT INTO Alignments (Name) VALUES ('Lawful Good');\n"
                          "INSERT INTO Alignments (Name) VALUES ('Neutral');\n"
                          "INSERT INTO Alignments (Name) VALUES ('Chaotic Evil');\n"
                          "INSERT INTO Abilities (Name, Description, ApplyTo, Position) VALUES "
                          "('Strength', 'Muscle', 'Melee Attack|Melee Damage|', 1);\n"
                          "INSERT INTO Abilities (Name, Description, ApplyTo, Position) VALUES "
                          "('Dexterity', 'Aim', 'Range Attacks|Armor Class|', 2);\n"
                          "INSERT INTO Abilities (Name, Description, ApplyTo, Position) VALUES "
                          "('Constitution', 'Health', 'Hit Points|', 3);\n"
                          "INSERT INTO Abilities (Name, Description, ApplyTo, Position) VALUES "
                          "('Intelligence', 'Wits', '# Languages|Skill Points|', 4);\n"
                          "INSERT INTO Abilities (Name, Description, ApplyTo, Position) VALUES "
                          "('Wisdom', 'Sense', 'Will Save|', 5);\n"
                          "INSERT INTO Abilities (Name, Description, ApplyTo, Position) VALUES "
                          "('Charisma', 'Presence', '', 6);\n")
        .arg(version);
}

class Installation
{
public:
    Installation()
    {
        QDir(m_dir.path()).mkpath(QStringLiteral("Tolvane/Worlds"));
        QDir(m_dir.path()).mkpath(QStringLiteral("prefs"));
        platform::setAppFolder(appFolder());
        platform::setPrefsFolder(prefsFolder());
    }
    ~Installation()
    {
        platform::setAppFolder(QString());
        platform::setPrefsFolder(QString());
    }

    QString appFolder() const { return m_dir.path() + QStringLiteral("/Tolvane"); }
    QString worlds() const { return appFolder() + QStringLiteral("/Worlds"); }
    QString prefsFolder() const { return m_dir.path() + QStringLiteral("/prefs"); }
    QString prefsFile() const { return prefsFolder() + QStringLiteral("/com.bryndale.wendreld20.plist"); }
    QString world(const QString &name) const { return worlds() + QLatin1Char('/') + name; }
    QString database(const QString &name) const { return world(name) + QStringLiteral("/Database.wkdb"); }

    // A world folder with the schema and the given SQL.
    bool addWorld(const QString &name, const QString &sql = standardWorldSql())
    {
        QDir().mkpath(world(name));
        QString error;
        const bool ok = testsupport::runSql(database(name), testsupport::schemaSql() + QLatin1Char('\n') + sql, &error);
        if (!ok)
            qWarning("fixture world %s: %s", qPrintable(name), qPrintable(error));
        return ok;
    }

    // A preferences file naming the remembered world.
    void writePrefs(const QString &currentWorld, const QString &extra = QString()) const
    {
        QFile f(prefsFile());
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                "<!DOCTYPE plist PUBLIC \"-//Apple Computer//DTD PLIST 1.0//EN\" "
                "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                "<plist version=\"1.0\">\n"
                "<dict>\n");
        f.write(QStringLiteral("\t<key>currentWorld</key>\n\t<string>%1</string>\n").arg(currentWorld).toUtf8());
        f.write(extra.toUtf8());
        f.write("</dict>\n</plist>\n");
    }

    QByteArray prefsText() const
    {
        QFile f(prefsFile());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QString value(const QString &world, const QString &sql) const
    {
        return testsupport::queryValue(database(world), sql);
    }
    QString setting(const QString &world, const QString &key) const
    {
        return value(world, QStringLiteral("select value from MiscData where key='") + key + QLatin1Char('\''));
    }

private:
    QTemporaryDir m_dir;
};

// Scripted dialogs that also record where each folder chooser started.
class Dialogs : public testsupport::ScriptedDialogs
{
public:
    QStringList starts;
    QStringList actions;
    QString selectFolder(const QString &title, const QString &prompt, const QString &action,
                         const QString &start) override
    {
        starts << QDir::cleanPath(start);
        actions << action;
        return ScriptedDialogs::selectFolder(title, prompt, action, start);
    }
};

// Data rows of world names with blanks, quotes, an ampersand and non-ASCII letters, for a
// test whose first column is the QString "name".
inline void unusualNameRows()
{
    QTest::newRow("blanks") << QStringLiteral("The Far Reaches");
    QTest::newRow("quotes") << QStringLiteral("Vel'Dorn \"Prime\"");
    QTest::newRow("ampersand") << QStringLiteral("Salt & Iron");
    QTest::newRow("non-ASCII") << QStringLiteral("Ærøskøbing Ünterwelt");
}

// Closes every window a test left open (a test's cleanup).
inline void closeVisibleWindows()
{
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget *w : windows) {
        if (w->isVisible())
            w->close();
    }
}

// Offers a window of type W under the title: the window registry makes one on request and
// keeps it in `window` until it closes (and deletes itself).
template<class W>
void offerWindow(const QString &title, QPointer<W> &window)
{
    platform::WindowRegistry::registerFactory(title, [title, &window]() -> QWidget * {
        if (!window) {
            window = new W;
            window->setWindowTitle(title);
            window->setAttribute(Qt::WA_DeleteOnClose);
        }
        return window.data();
    });
}

} // namespace apptest
