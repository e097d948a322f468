#pragma once

// Driving record editors in tests: a fixture world connected as the open world, windows
// opened through the registry, scripted steps that act on controls by object name, and a
// compact description of a window's state.

#include "app/App.h"
#include "platform/Database.h"
#include "platform/Windows.h"
#include "store/World.h"
#include "support/TestSupport.h"
#include "ui/GlobalsUi.h"
#include "ui/controls/ListBox.h"
#include "ui/editors/RecordEditor.h"
#include "ui/editors/WorldChanges.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

#include <memory>

namespace editortest {

// Coins as in the sample worlds: a 5 x 5 grid whose column 1 lists cp, sp, gp, pp below a heading.
inline QString coinsGrid(int rows = 5, int columns = 5)
{
    const QString cells[5][5] = {{"Coin", "cp", "sp", "gp", "pp"},
                                 {"cp", "1", "1/10", "1/100", "1/1000"},
                                 {"sp", "10", "1", "1/10", "1/100"},
                                 {"gp", "100", "10", "1", "1/10"},
                                 {"pp", "1000", "100", "10", "1"}};
    QString data;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            data += cells[r][c] + "|";
    return QStringLiteral("INSERT INTO Tables (Name, rows, columns, data) VALUES ('Coins', '%1', '%2', '%3');")
        .arg(rows)
        .arg(columns)
        .arg(data);
}

// Quotes a value for the SQL text of a fixture.
inline QString q(QString text)
{
    return text.replace("'", "''");
}

inline QString weapon(const QString &name, const QString &category, const QString &weaponType, const QString &size,
                      const QString &attack, const QString &damage, const QString &cost, const QString &coin = "gp",
                      const QString &featUse = "1")
{
    return QStringLiteral("INSERT INTO Weapons (Name, Category, weaponType, size, attackType, damage, critical, "
                          "rangeIncrement, qty, featUse, Weight, Cost, coinType, dateAdded, CreatedBy, dateModified, "
                          "ModifiedBy) VALUES ('%1','%2','%3','%4','%5','%6','x2','','1','%9','4','%7','%8',"
                          "'2004-03-05','Maker','2004-06-21','Maker');")
        .arg(q(name), q(category), q(weaponType), q(size), q(attack), q(damage), q(cost), q(coin), q(featUse));
}

inline QString armor(const QString &name, const QString &category, const QString &coin = "gp")
{
    return QStringLiteral("INSERT INTO Armor (Name, Category, Armor_Bonus, Armor_Check_Penalty, Max_Dex_Bonus, "
                          "Spell_Failure, Speed_20, Speed_30, Weight, Cost, coinType, dateAdded, CreatedBy) VALUES "
                          "('%1','%2','2','0','6','10%','20','30','15','10','%3','2004-03-05','Maker');")
        .arg(q(name), q(category), q(coin));
}

inline QString item(const QString &name, const QString &category, const QString &uom, const QString &cost,
                    const QString &coin = "gp")
{
    return QStringLiteral("INSERT INTO MiscEquipment (Name, Category, qty, UOM, Weight, Cost, coinType, dateAdded, "
                          "CreatedBy) VALUES ('%1','%2','1','%3','2','%4','%5','2004-03-05','Maker');")
        .arg(q(name), q(category), q(uom), q(cost), q(coin));
}

// The standard small world: three weapons, four armors, three items and the coin grid.
inline QString standardWorld()
{
    return coinsGrid() + weapon("Dagger", "Simple", "Light", "Tiny", "Melee/Ranged", "1d4", "2")
           + weapon("Longsword", "Martial", "One-Handed", "Medium", "Melee", "1d8", "15", "gp", "0")
           + weapon("Club", "Simple", "One-Handed", "Medium", "Melee", "1d6", "0", "sp") + armor("Padded", "Light")
           + armor("Chain Shirt", "Light") + armor("Breastplate", "Medium") + armor("Buckler", "Shield")
           + item("Backpack", "Adventuring Gear", "each", "2") + item("Rope", "Adventuring Gear", "ft.", "1")
           + item("Ink", "Supplies", "vial", "8");
}

inline QString today()
{
    return Globals::makeDate(QDate::currentDate());
}

// A fixture world open as the application's world, and the windows opened on it.
class World
{
public:
    // The fixture's rows are written in one transaction: one disk sync instead of one per row.
    explicit World(const QString &sql)
        : m_world("BEGIN;\n" + sql + "\nCOMMIT;")
    {
        QVERIFY2(m_world.isValid(), qPrintable(m_world.error()));
        QVERIFY(m_db.Connect(m_world.file()));
        Globals::world = &m_model;
        Globals::db = &m_db;
        WorldChanges::follow(&m_model);
        App::setCurrentUser("Tester");
        RecordEditor::clearNamePreference() = [this] { return clearName; };
    }
    ~World()
    {
        closeAll();
        RecordEditor::clearNamePreference() = [] { return false; };
        WorldChanges::follow(nullptr);
        Globals::db = nullptr;
        Globals::world = nullptr;
    }

    // Closes every window without questions.
    static void closeAll()
    {
        QList<QPointer<QWidget>> windows;
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (!w->parentWidget())
                windows << w;
        }
        for (const QPointer<QWidget> &w : windows) {
            if (!w)
                continue;
            CarbonDeclares::SetWindowModified(w, false);
            w->close();
            delete w;
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    template<class W>
    W *open()
    {
        W *w = platform::WindowRegistry::get<W>();
        w->show();
        return w;
    }

    platform::Database &db() { return m_db; }
    store::World &model() { return m_model; }
    QString value(const QString &sql) { return m_db.SQLSelect(sql)->value(0); }
    // Column 0 of every row of a select, joined by ",".
    QString values(const QString &sql)
    {
        QStringList out;
        for (auto rs = m_db.SQLSelect(sql); !rs->isEOF(); rs->MoveNext())
            out << rs->value(0);
        return out.join(',');
    }

    bool clearName = false;

private:
    testsupport::FixtureWorld m_world;
    store::World m_model;
    platform::Database &m_db = m_model.database();
};

template<class T>
T *child(QWidget *w, const QString &name)
{
    T *c = w->findChild<T *>(name);
    if (!c)
        qWarning("no control %s", qPrintable(name));
    return c;
}

inline QString listRows(ListBox *list)
{
    QStringList rows;
    for (int r = 0; r < list->ListCount(); ++r)
        rows << list->List(r);
    return rows.join(',');
}

// The names in column 1 of the checked rows of a check-box list, joined by ",".
inline QString checkedRows(ListBox *list)
{
    QStringList names;
    for (int r = 0; r < list->ListCount(); ++r) {
        if (list->CellCheck(r, 0))
            names << list->Cell(r, 1);
    }
    return names.join(',');
}

// The item whose text equals text (letter case ignored), or -1.
inline int itemIndex(QComboBox *box, const QString &text)
{
    for (int i = 0; i < box->count(); ++i) {
        if (box->itemText(i).compare(text, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

inline QString comboItems(QComboBox *box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    return items.join(',');
}

// Sets a control as a user would leave it: a field's text, a pop-up's item (by text), a
// combo box's text, a check box ("1" checks it).
inline void setControl(QWidget *w, const QString &name, const QString &value)
{
    QWidget *c = w->findChild<QWidget *>(name);
    QVERIFY2(c, qPrintable("no control " + name));
    if (auto *edit = qobject_cast<QLineEdit *>(c)) {
        edit->setText(value);
    } else if (auto *box = qobject_cast<QComboBox *>(c)) {
        if (box->isEditable()) {
            box->setEditText(value);
        } else {
            const int i = itemIndex(box, value);
            QVERIFY2(i >= 0, qPrintable(value + " is not an item of " + name));
            box->setCurrentIndex(i);
        }
    } else if (auto *check = qobject_cast<QCheckBox *>(c)) {
        check->setChecked(value == "1");
    } else {
        QFAIL(qPrintable("cannot set " + name));
    }
}

inline QString controlValue(QWidget *w, const QString &name)
{
    QWidget *c = w->findChild<QWidget *>(name);
    if (auto *edit = qobject_cast<QLineEdit *>(c))
        return edit->text();
    if (auto *box = qobject_cast<QComboBox *>(c))
        return box->currentText();
    if (auto *check = qobject_cast<QCheckBox *>(c))
        return check->isChecked() ? "1" : "0";
    return "?";
}

// Runs steps separated by ";":
//   select:NAME      selects the row (as a click would)   deselect
//   set:CONTROL=VALUE                                      click:BUTTON
//   menu:ITEM        runs a menu command                   close
//   answer:CODE      queues the answer to the next question
//   dialog:BUTTON    queues a click in the next modal dialog
//   sql:STATEMENT    another window's write to the world
inline void run(RecordEditor *w, const QString &steps, testsupport::ScriptedDialogs &dialogs, World &world)
{
    const QStringList list = steps.split(';', Qt::SkipEmptyParts);
    for (const QString &step : list) {
        const int colon = step.indexOf(':');
        const QString verb = colon < 0 ? step : step.left(colon);
        const QString arg = colon < 0 ? QString() : step.mid(colon + 1);
        if (verb == "select") {
            Globals::SetListbox(w->recordList(), arg);
            QVERIFY2(w->recordList()->Text().compare(arg, Qt::CaseInsensitive) == 0, qPrintable("no row " + arg));
        } else if (verb == "deselect") {
            w->recordList()->setListIndex(-1);
        } else if (verb == "set") {
            const int eq = arg.indexOf('=');
            setControl(w, arg.left(eq), arg.mid(eq + 1));
        } else if (verb == "click") {
            auto *b = child<QPushButton>(w, arg);
            QVERIFY(b);
            b->click();
        } else if (verb == "menu") {
            QVERIFY(w->menuAction(arg));
        } else if (verb == "close") {
            w->close();
        } else if (verb == "answer") {
            dialogs.answer(arg.toInt());
        } else if (verb == "dialog") {
            dialogs.click(arg);
        } else if (verb == "sql") {
            QVERIFY(world.db().SQLExecute(arg));
        } else {
            QFAIL(qPrintable("unknown step " + step));
        }
    }
}

// "sel=NAME upd=1 add=0 del=1 mod=0": the selected row, the enabled buttons and the modified mark.
inline QString state(RecordEditor *w)
{
    return QStringLiteral("sel=%1 upd=%2 add=%3 del=%4 mod=%5")
        .arg(w->recordList()->Text())
        .arg(int(w->updateButton()->isEnabled()))
        .arg(int(w->addButton()->isEnabled()))
        .arg(int(w->deleteButton()->isEnabled()))
        .arg(int(CarbonDeclares::GetWindowModified(w)));
}

// The menu items the window enables: "Close Save Add Duplicate" in that order when enabled.
inline QString menus(RecordEditor *w)
{
    MenuState m;
    w->enableMenuItems(m);
    QStringList on;
    for (const char *item : {"FileClose", "FileSave", "FileAdd", "EditDuplicate"}) {
        if (m.isEnabled(item))
            on << QString(item);
    }
    return on.join(' ');
}

} // namespace editortest
