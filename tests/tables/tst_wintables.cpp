// The grid table editor: choosing, making and saving tables, the row and column commands with
// their limits, cell edits and the unsaved-table questions, on small fixture worlds.

#include "editors/EditorTest.h"
#include "tables/winTableSize.h"
#include "tables/winTables.h"
#include "ui/controls/FilterField.h"
#include "ui/dialogs/winProgress.h"

#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableWidget>

using editortest::World;
using testsupport::ScriptedDialogs;

namespace {

// A stored table from a grid written as rows separated by ";" and cells by ",".
QString storedTable(const QString &name, const QString &grid)
{
    const QStringList lines = grid.split(';');
    QString data;
    for (const QString &line : lines) {
        for (const QString &cell : line.split(','))
            data += cell + "|";
    }
    return QStringLiteral("INSERT INTO Tables (Name, rows, columns, data) VALUES ('%1','%2','%3','%4');\n")
        .arg(editortest::q(name))
        .arg(lines.size())
        .arg(lines.first().split(',').size())
        .arg(editortest::q(data));
}

// A rows x columns grid whose cells name their place ("r1c1").
QString placesGrid(int rows, int columns)
{
    QStringList lines;
    for (int r = 1; r <= rows; ++r) {
        QStringList cells;
        for (int c = 1; c <= columns; ++c)
            cells << QStringLiteral("r%1c%2").arg(r).arg(c);
        lines << cells.join(',');
    }
    return lines.join(';');
}

// The grid as shown: the visible rows and columns, rows separated by ";" and cells by ",".
QString shownGrid(winTables *w)
{
    QStringList lines;
    for (int r = 0; r < 20; ++r) {
        if (w->cells->isRowHidden(r))
            continue;
        QStringList cells;
        for (int c = 0; c < 20; ++c) {
            if (!w->cells->isColumnHidden(c))
                cells << w->cellText(r + 1, c + 1);
        }
        lines << cells.join(',');
    }
    return lines.join(';');
}

// "name=Loot pop=Loot rows=2 cols=3 mod=0"
QString state(winTables *w)
{
    return QStringLiteral("name=%1 pop=%2 rows=%3 cols=%4 mod=%5")
        .arg(w->fldName->text(), w->popTables->currentText(), w->lblRows->text(), w->lblColumns->text())
        .arg(int(CarbonDeclares::GetWindowModified(w)));
}

void choose(winTables *w, const QString &name)
{
    const int i = editortest::itemIndex(w->popTables, name);
    QVERIFY2(i >= 0, qPrintable(name + " is not listed"));
    w->popTables->setCurrentIndex(i);
}

// Queues the answers of the New Table dialog: name, rows and columns, then Create.
void queueNewTable(ScriptedDialogs &dialogs, const QString &name, const QString &rows, const QString &columns)
{
    dialogs.modal([=](QDialog *d) {
        auto *size = qobject_cast<winTableSize *>(d);
        QVERIFY(size);
        size->fldName->setText(name);
        size->fldRows->setText(rows);
        size->fldColumns->setText(columns);
        size->butCreate->click();
        if (size->isVisible() && !size->result)
            size->reject();
    });
}

// Runs steps separated by ";":
//   choose:NAME   picks a table from the pop-up    choose:0  picks "Choose One To Edit…"
//   cell:R,C=TEXT  a user's edit of a cell          row:I=ENTRY / col:I=ENTRY  a heading's menu (1-based)
//   new:NAME,R,C   New Table, answered              click:BUTTON / save / close
//   answer:CODE    the answer to the next question
void run(winTables *w, const QString &steps, ScriptedDialogs &dialogs)
{
    for (const QString &step : steps.split(';', Qt::SkipEmptyParts)) {
        const int colon = step.indexOf(':');
        const QString verb = colon < 0 ? step : step.left(colon);
        const QString arg = colon < 0 ? QString() : step.mid(colon + 1);
        const int eq = arg.indexOf('=');
        if (verb == "choose") {
            if (arg == "0")
                w->popTables->setCurrentIndex(0);
            else
                choose(w, arg);
        } else if (verb == "cell") {
            const QStringList at = arg.left(eq).split(',');
            QTableWidgetItem *item = w->cells->item(at[0].toInt() - 1, at[1].toInt() - 1);
            QVERIFY(item);
            item->setText(arg.mid(eq + 1));
        } else if (verb == "row") {
            w->butRow_Action(arg.left(eq).toInt() - 1, arg.mid(eq + 1));
        } else if (verb == "col") {
            w->butColumn_Action(arg.left(eq).toInt() - 1, arg.mid(eq + 1));
        } else if (verb == "new") {
            const QStringList parts = arg.split(',');
            queueNewTable(dialogs, parts[0], parts[1], parts[2]);
            w->butNew->click();
        } else if (verb == "click") {
            auto *button = w->findChild<QPushButton *>(arg);
            QVERIFY(button);
            button->click();
        } else if (verb == "save") {
            w->butSave->click();
        } else if (verb == "close") {
            w->close();
        } else if (verb == "answer") {
            dialogs.answer(arg.toInt());
        } else {
            QFAIL(qPrintable("unknown step " + step));
        }
    }
}

// Records the caption, maximum and last value of each progress window when it closes.
class ProgressWatcher : public QObject
{
public:
    ProgressWatcher() { qApp->installEventFilter(this); }
    ~ProgressWatcher() override { qApp->removeEventFilter(this); }
    QStringList seen;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Hide) {
            if (auto *p = qobject_cast<winProgress *>(watched))
                seen << QStringLiteral("%1 %2/%3")
                            .arg(p->lblCaption->text())
                            .arg(p->ProgressBar1->value())
                            .arg(p->ProgressBar1->maximum());
        }
        return false;
    }
};

const QString kNotSaved = QStringLiteral("The current table is not saved. Do you wish to save it?");

} // namespace

class WinTablesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { World::closeAll(); }

    void opensEmpty();
    void rowAndColumnCommands_data();
    void rowAndColumnCommands();
    void newTableNaming_data();
    void newTableNaming();
    void sizeDialogEnablesCreate_data();
    void sizeDialogEnablesCreate();
    void cellEditMarksWindow();
    void barTypedIntoCellIsRefused();
    void questions_data();
    void questions();
    void showingAnotherTableResetsScrolling();
    void newTableStartsAtTheTopLeft_data();
    void newTableStartsAtTheTopLeft();
    void badStoredTables_data();
    void badStoredTables();
    void deleteTable();
    void refusedWrites_data();
    void refusedWrites();
    void tablesFollowTheWorld();
    void menuCommands();
};

// The window opens with the world's tables listed, nothing shown and nothing modified.
void WinTablesTest::opensEmpty()
{
    World world(storedTable("Weather", "a,b") + storedTable("Coins", "Coin;cp") + storedTable("ärger", "x"));
    ScriptedDialogs dialogs;
    ProgressWatcher progress;
    auto *w = world.open<winTables>();
    // The grid (19 column and 19 row headings, 400 cells) is built in a few milliseconds: its
    // progress window appears only when building takes long enough for it to be seen.
    QCOMPARE(progress.seen, QStringList{});
    QCOMPARE(platform::windowTitle(w), QString("Tables"));
    // Names are ordered by the world's case rule: an accented letter beside its base letter.
    QCOMPARE(editortest::comboItems(w->popTables), QString("Choose One To Edit…,ärger,Coins,Weather"));
    QCOMPARE(state(w), QString("name= pop=Choose One To Edit… rows=0 cols=0 mod=0"));
    QCOMPARE(shownGrid(w), QString());
    QVERIFY(!w->butDelete->isEnabled());
    QVERIFY(w->butSave->isEnabled());
    // Choosing the first row loads nothing.
    choose(w, "Weather");
    w->popTables->setCurrentIndex(0);
    QCOMPARE(state(w), QString("name=Weather pop=Choose One To Edit… rows=1 cols=2 mod=0"));
    QCOMPARE(shownGrid(w), QString("a,b"));
    QVERIFY2(dialogs.shown.isEmpty(), qPrintable(dialogs.shown.join('\n')));
}

void WinTablesTest::rowAndColumnCommands_data()
{
    QTest::addColumn<QString>("grid");    // the stored table "T"
    QTest::addColumn<QString>("command"); // row:I=ENTRY or col:I=ENTRY
    QTest::addColumn<QString>("shown");   // the grid afterwards
    QTest::addColumn<QString>("message"); // the refusal, "" for none

    QTest::newRow("append row to 3x5") << "a,b,c,d,e;f,g,h,i,j;k,l,m,n,o" << "row:2=Append Row"
                                       << "a,b,c,d,e;f,g,h,i,j;k,l,m,n,o;,,,," << "";
    QTest::newRow("insert row at 1") << "a,b;c,d" << "row:1=Insert Row" << ",;a,b;c,d" << "";
    QTest::newRow("insert row at the last") << "a;b;c" << "row:3=Insert Row" << "a;b;;c" << "";
    QTest::newRow("delete row 1 of 4") << "a;b;c;d" << "row:1=Delete Row" << "b;c;d" << "";
    QTest::newRow("delete the last row") << "a;b;c" << "row:3=Delete Row" << "a;b" << "";
    QTest::newRow("delete the only row") << "a,b" << "row:1=Delete Row" << "a,b" << "You can't delete the first row";
    QTest::newRow("append row to 19 rows") << placesGrid(19, 1) << "row:19=Append Row" << placesGrid(19, 1) + ";" << "";
    QTest::newRow("insert row at 20 rows")
        << placesGrid(20, 2) << "row:5=Insert Row" << placesGrid(20, 2) << "You can have up to 20 rows in the table.";
    QTest::newRow("append row at 20 rows")
        << placesGrid(20, 1) << "row:20=Append Row" << placesGrid(20, 1) << "You can have up to 20 rows in the table.";
    QTest::newRow("insert column 1") << "a,b;c,d" << "col:1=Insert Column" << ",a,b;,c,d" << "";
    QTest::newRow("append column") << "a,b" << "col:1=Append Column" << "a,b," << "";
    QTest::newRow("delete column 2 of 3") << "a,b,c;d,e,f" << "col:2=Delete Column" << "a,c;d,f" << "";
    QTest::newRow("delete the last column") << "a,b,c" << "col:3=Delete Column" << "a,b" << "";
    QTest::newRow("delete the only column") << "a;b" << "col:1=Delete Column" << "a;b"
                                            << "You can't delete the first column";
    QTest::newRow("append column to 19") << placesGrid(1, 19) << "col:19=Append Column" << placesGrid(1, 19) + ","
                                         << "";
    QTest::newRow("insert column at 20 columns") << placesGrid(2, 20) << "col:20=Insert Column" << placesGrid(2, 20)
                                                 << "You can have up to 20 columns in the table.";
    QTest::newRow("append column at 20 columns") << placesGrid(1, 20) << "col:1=Append Column" << placesGrid(1, 20)
                                                 << "You can have up to 20 columns in the table.";
    QTest::newRow("20 x 20, delete row 20") << placesGrid(20, 20) << "row:20=Delete Row" << placesGrid(19, 20) << "";
    QTest::newRow("20 x 20, delete column 1")
        << placesGrid(20, 20) << "col:1=Delete Column"
        << QString(placesGrid(20, 20)).replace(QRegularExpression("r\\d+c1,"), "") << "";
}

// Each command changes the grid as the table shows it, or is refused with its message; the
// window is modified either way, and Save stores exactly the grid shown.
void WinTablesTest::rowAndColumnCommands()
{
    QFETCH(QString, grid);
    QFETCH(QString, command);
    QFETCH(QString, shown);
    QFETCH(QString, message);

    World world(storedTable("T", grid));
    ScriptedDialogs dialogs;
    auto *w = world.open<winTables>();
    choose(w, "T");
    QCOMPARE(shownGrid(w), grid);
    run(w, command, dialogs);
    QCOMPARE(shownGrid(w), shown);
    QCOMPARE(dialogs.messages.join('\n'), message);
    QVERIFY(CarbonDeclares::GetWindowModified(w));
    const QStringList lines = shown.split(';');
    QCOMPARE(w->lblRows->text(), QString::number(lines.size()));
    QCOMPARE(w->lblColumns->text(), QString::number(lines.first().split(',').size()));

    w->butSave->click();
    QVERIFY(!CarbonDeclares::GetWindowModified(w));
    QCOMPARE(world.value("select rows || 'x' || columns from Tables where Name='T'"),
             QString("%1x%2").arg(lines.size()).arg(lines.first().split(',').size()));
    QString stored = shown;
    stored.replace(',', '|').replace(';', '|');
    QCOMPARE(world.value("select data from Tables where Name='T'"), stored + "|");
    QCOMPARE(world.value("select count(*) from Tables"), QString("1"));
}

void WinTablesTest::newTableNaming_data()
{
    QTest::addColumn<QString>("name");    // typed into the dialog
    QTest::addColumn<QString>("message"); // the refusal, "" when the table is made
    QTest::addColumn<QString>("listed");  // the pop-up after the table is saved

    QTest::newRow("plain") << "Loot" << "" << "Choose One To Edit…,Coins,Loot,Weather,Ærø";
    QTest::newRow("spaces around are dropped") << "  Loot  " << "" << "Choose One To Edit…,Coins,Loot,Weather,Ærø";
    QTest::newRow("quotes") << "Dragon's \"Hoard\"" << ""
                            << "Choose One To Edit…,Coins,Dragon's \"Hoard\",Weather,Ærø";
    QTest::newRow("empty") << "" << "Please enter a name for the new table." << "";
    QTest::newRow("only spaces") << "   " << "Please enter a name for the new table." << "";
    QTest::newRow("bar") << "Loot|Gems" << "The name Loot|Gems cannot be used: a name may not contain the character |."
                         << "";
    QTest::newRow("taken") << "Weather" << "Another table called Weather already exists." << "";
    QTest::newRow("taken in other case") << "COINS" << "Another table called COINS already exists." << "";
    QTest::newRow("taken, non-ASCII case") << "æRØ" << "Another table called æRØ already exists." << "";
}

// New Table asks for a name; a refused name keeps the dialog open with a message and makes no
// table. A made table is empty, modified, and joins the pop-up (in name order) when saved.
void WinTablesTest::newTableNaming()
{
    QFETCH(QString, name);
    QFETCH(QString, message);
    QFETCH(QString, listed);

    World world(storedTable("Weather", "a,b") + storedTable("Coins", "Coin;cp") + storedTable("Ærø", "x"));
    ScriptedDialogs dialogs;
    auto *w = world.open<winTables>();
    choose(w, "Weather");
    run(w, "new:" + name + ",2,3", dialogs);
    QCOMPARE(dialogs.messages.join('\n'), message);
    if (!message.isEmpty()) {
        QCOMPARE(state(w), QString("name=Weather pop=Weather rows=1 cols=2 mod=0"));
        QCOMPARE(world.value("select count(*) from Tables"), QString("3"));
        return;
    }
    const QString made = name.trimmed();
    QCOMPARE(state(w), QString("name=%1 pop=Choose One To Edit… rows=2 cols=3 mod=1").arg(made));
    QCOMPARE(shownGrid(w), QString(",,;,,"));
    run(w, "cell:2,3=z;save", dialogs);
    QCOMPARE(editortest::comboItems(w->popTables), listed);
    QCOMPARE(state(w), QString("name=%1 pop=%1 rows=2 cols=3 mod=0").arg(made));
    QCOMPARE(world.value("select rows || 'x' || columns || ':' || data from Tables where Name='" + editortest::q(made)
                         + "'"),
             QString("2x3:|||||z|"));
    QVERIFY(w->butDelete->isEnabled());
    // The saved table is chosen like any other.
    run(w, "choose:Coins;choose:" + made, dialogs);
    QCOMPARE(shownGrid(w), QString(",,;,,z"));
    QVERIFY2(dialogs.unexpected.isEmpty(), qPrintable(dialogs.unexpected.join('\n')));
}

void WinTablesTest::sizeDialogEnablesCreate_data()
{
    QTest::addColumn<QString>("rows");
    QTest::addColumn<QString>("columns");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("1 x 1") << "1" << "1" << true;
    QTest::newRow("20 x 20") << "20" << "20" << true;
    QTest::newRow("0 rows") << "0" << "5" << false;
    QTest::newRow("21 columns") << "5" << "21" << false;
    QTest::newRow("empty rows") << "" << "5" << false;
    QTest::newRow("empty columns") << "5" << "" << false;
    QTest::newRow("a sum") << "2+3" << "5" << false;
}

void WinTablesTest::sizeDialogEnablesCreate()
{
    QFETCH(QString, rows);
    QFETCH(QString, columns);
    winTableSize dialog;
    QCOMPARE(dialog.windowTitle(), QString("New Table Size"));
    QCOMPARE(dialog.lblPrompt->text(), QString("Enter the table size below. Maximum size is 20x20."));
    QVERIFY(!dialog.butCreate->isEnabled());
    dialog.fldRows->setText(rows);
    dialog.fldColumns->setText(columns);
    QTEST(dialog.butCreate->isEnabled(), "enabled");
}

// Filling the grid when a table is shown leaves the window unmodified; a user's cell edit
// marks it and reaches the stored form when saved.
void WinTablesTest::cellEditMarksWindow()
{
    World world(storedTable("Loot", "a,b;c,d") + storedTable("Gems", "x"));
    ScriptedDialogs dialogs;
    auto *w = world.open<winTables>();
    choose(w, "Loot");
    QCOMPARE(state(w), QString("name=Loot pop=Loot rows=2 cols=2 mod=0"));
    run(w, "cell:2,1=C", dialogs);
    QCOMPARE(state(w), QString("name=Loot pop=Loot rows=2 cols=2 mod=1"));
    // Setting a cell to the text it holds is no edit.
    run(w, "save;cell:2,1=C", dialogs);
    QCOMPARE(state(w), QString("name=Loot pop=Loot rows=2 cols=2 mod=0"));
    QCOMPARE(world.value("select data from Tables where Name='Loot'"), QString("a|b|C|d|"));

    // Typing through the cell editor, with the edit still open when Save is chosen.
    w->cells->setCurrentCell(0, 1);
    w->cells->editItem(w->cells->item(0, 1));
    auto *editor = w->cells->findChild<QLineEdit *>("cellEditor");
    QVERIFY(editor);
    editor->selectAll();
    QTest::keyClicks(editor, "Bee");
    QVERIFY(w->menuAction("FileSave"));
    QCOMPARE(world.value("select data from Tables where Name='Loot'"), QString("a|Bee|C|d|"));
    QCOMPARE(state(w), QString("name=Loot pop=Loot rows=2 cols=2 mod=0"));
    QVERIFY2(dialogs.shown.isEmpty(), qPrintable(dialogs.shown.join('\n')));
}

// A "|" typed or pasted into a cell is refused with a message; the rest of the typing stays.
void WinTablesTest::barTypedIntoCellIsRefused()
{
    World world(storedTable("Loot", "a,b"));
    ScriptedDialogs dialogs;
    auto *w = world.open<winTables>();
    choose(w, "Loot");
    w->cells->editItem(w->cells->item(0, 0));
    auto *editor = w->cells->findChild<QLineEdit *>("cellEditor");
    QVERIFY(editor);
    editor->end(false);
    QTest::keyClicks(editor, "x|y");
    QCOMPARE(editor->text(), QString("axy"));
    QCoreApplication::processEvents();
    QCOMPARE(dialogs.messages, QStringList{"A cell may not contain the character |."});
    // A paste holding a bar is refused whole.
    editor->insert("p|q");
    QCOMPARE(editor->text(), QString("axy"));
    w->butSave->click();
    QCOMPARE(world.value("select data from Tables where Name='Loot'"), QString("axy|b|"));
}

void WinTablesTest::questions_data()
{
    QTest::addColumn<QString>("steps"); // after choosing Loot and editing a cell
    QTest::addColumn<QString>("after"); // state() afterwards, or "closed"
    QTest::addColumn<QString>("stored"); // Loot's stored data afterwards

    const QString yes = QString::number(platform::kYes);
    const QString no = QString::number(platform::kNo);
    const QString cancel = QString::number(platform::kCancel);
    QTest::newRow("close, Yes") << "answer:" + yes + ";close" << "closed" << "EDIT|b|";
    QTest::newRow("close, No") << "answer:" + no + ";close" << "closed" << "a|b|";
    QTest::newRow("close, Cancel") << "answer:" + cancel + ";close" << "name=Loot pop=Loot rows=1 cols=2 mod=1"
                                   << "a|b|";
    QTest::newRow("change, Yes") << "answer:" + yes + ";choose:Gems" << "name=Gems pop=Gems rows=1 cols=1 mod=0"
                                 << "EDIT|b|";
    QTest::newRow("change, No") << "answer:" + no + ";choose:Gems" << "name=Gems pop=Gems rows=1 cols=1 mod=0"
                                << "a|b|";
    QTest::newRow("change, Cancel") << "answer:" + cancel + ";choose:Gems" << "name=Loot pop=Loot rows=1 cols=2 mod=1"
                                    << "a|b|";
    QTest::newRow("change to first row, No")
        << "answer:" + no + ";choose:0" << "name=Loot pop=Choose One To Edit… rows=1 cols=2 mod=1" << "a|b|";
    QTest::newRow("new table, Cancel") << "answer:" + cancel + ";click:butNew"
                                       << "name=Loot pop=Loot rows=1 cols=2 mod=1" << "a|b|";
    QTest::newRow("new table, Yes") << "answer:" + yes + ";new:Fresh,1,1"
                                    << "name=Fresh pop=Choose One To Edit… rows=1 cols=1 mod=1" << "EDIT|b|";
    QTest::newRow("row command then close, Yes") << "row:1=Append Row;answer:" + yes + ";close" << "closed"
                                                 << "EDIT|b|||";
}

// A modified table is protected by the question "The current table is not saved. Do you wish
// to save it?" (Yes / No / Cancel, stop icon) when the window closes, when another table is
// chosen and before a new table is made.
void WinTablesTest::questions()
{
    QFETCH(QString, steps);
    QFETCH(QString, after);
    QFETCH(QString, stored);

    World world(storedTable("Loot", "a,b") + storedTable("Gems", "ruby"));
    ScriptedDialogs dialogs;
    QPointer<winTables> w = world.open<winTables>();
    run(w, "choose:Loot;cell:1,1=EDIT", dialogs);
    run(w, steps, dialogs);
    QCOMPARE(dialogs.questions, QStringList{kNotSaved});
    QCOMPARE(dialogs.codes, QList<int>{platform::kYesNoCancel});
    QVERIFY2(dialogs.unexpected.isEmpty(), qPrintable(dialogs.unexpected.join('\n')));
    QVERIFY2(dialogs.allUsed(), "a New Table dialog was not shown");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(w.isNull() || !w->isVisible() ? QString("closed") : state(w), after);
    QCOMPARE(world.value("select data from Tables where Name='Loot'"), stored);
    // The cancelled change put the pop-up back without loading: the edit is still there.
    if (after.startsWith("name=Loot"))
        QCOMPARE(w->cellText(1, 1), QString("EDIT"));
}

// Showing another table starts at the top left, whatever the previous table was scrolled to.
void WinTablesTest::showingAnotherTableResetsScrolling()
{
    World world(storedTable("Wide", placesGrid(20, 20)) + storedTable("Narrow", "a,b"));
    ScriptedDialogs dialogs;
    auto *w = world.open<winTables>();
    w->resize(400, 300);
    choose(w, "Wide");
    QCoreApplication::processEvents();
    QVERIFY(w->hScroll->maximum() > 0);
    QVERIFY(w->columnVisible(0));
    QVERIFY(!w->columnVisible(19));
    w->hScroll->setValue(w->hScroll->maximum());
    QVERIFY(!w->columnVisible(0));
    QVERIFY(w->columnVisible(19));
    w->vScroll->setValue(w->vScroll->maximum());
    QVERIFY(w->hScroll->value() > 0);
    choose(w, "Narrow");
    QCoreApplication::processEvents();
    QCOMPARE(w->hScroll->value(), 0);
    QCOMPARE(w->vScroll->value(), 0);
    choose(w, "Wide");
    QCOMPARE(w->hScroll->value(), 0);
    // A row or column command keeps the place the user scrolled to.
    QCoreApplication::processEvents();
    w->hScroll->setValue(3);
    QCOMPARE(w->hScroll->value(), 3);
    run(w, "col:20=Delete Column", dialogs);
    QCOMPARE(w->hScroll->value(), 3);
}

void WinTablesTest::newTableStartsAtTheTopLeft_data()
{
    QTest::addColumn<QString>("before"); // steps before New Table
    QTest::addColumn<bool>("scrolled");  // the table shown before is scrolled to its far corner

    QTest::newRow("first table") << "" << false;
    QTest::newRow("after a table scrolled to its far corner") << "choose:Wide" << true;
    QTest::newRow("after another new table") << "new:Other,20,20" << true;
    QTest::newRow("after an edit open in the far corner") << "new:Other,20,20;edit" << true;
}

// A new 20 x 20 table starts with both scroll-bar thumbs at the top left.
void WinTablesTest::newTableStartsAtTheTopLeft()
{
    QFETCH(QString, before);
    QFETCH(bool, scrolled);
    World world(storedTable("Wide", placesGrid(20, 20)));
    ScriptedDialogs dialogs;
    auto *w = world.open<winTables>();
    w->resize(400, 300);
    run(w, QString(before).remove(";edit"), dialogs);
    QCoreApplication::processEvents();
    if (scrolled) {
        w->hScroll->setValue(w->hScroll->maximum());
        w->vScroll->setValue(w->vScroll->maximum());
        QVERIFY(w->hScroll->value() > 0 && w->vScroll->value() > 0);
        if (before.startsWith("new:"))
            dialogs.answer(platform::kNo);
    }
    if (before.endsWith(";edit")) {
        w->cells->setCurrentCell(19, 19);
        w->cells->editItem(w->cells->item(19, 19));
    }
    run(w, "new:Big,20,20", dialogs);
    QCoreApplication::processEvents();
    QVERIFY(w->hScroll->maximum() > 0 && w->vScroll->maximum() > 0);
    QCOMPARE(w->hScroll->value(), 0);
    QCOMPARE(w->vScroll->value(), 0);
    QVERIFY(w->columnVisible(0));
    QVERIFY(dialogs.unexpected.isEmpty());
}

void WinTablesTest::badStoredTables_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("message"); // a part of the message, "" for none

    auto raw = [](const QString &name, const QString &rows, const QString &columns, const QString &data) {
        return QStringLiteral("INSERT INTO Tables (Name, rows, columns, data) VALUES ('%1','%2','%3','%4');")
            .arg(editortest::q(name), rows, columns, data);
    };
    QTest::newRow("fewer cells than the shape") << raw("Short", "2", "2", "a|b|c|") << "Short" << "a,b;c,"
                                                << "holds 3 cells, but its 2 rows and 2 columns need 4";
    QTest::newRow("more cells than the shape") << raw("Long", "1", "2", "a|b|c|") << "Long" << "a,b"
                                               << "saving the table drops them";
    QTest::newRow("beyond 20 rows") << raw("Tall", "22", "1", QString("x|").repeated(22)) << "Tall"
                                    << QString("x;").repeated(20).chopped(1) << "more than the 20 rows";
    QTest::newRow("empty table") << raw("Empty", "0", "0", "") << "Empty" << "" << "stored without rows or columns";
    QTest::newRow("no shape at all") << raw("Blank", "", "", "") << "Blank" << "" << "stored without rows or columns";
    QTest::newRow("quotes and non-ASCII name") << raw("Ærø's \"Gold\"", "1", "2", "å|ø|") << "Ærø's \"Gold\""
                                               << "å,ø" << "";
}

// A stored table that does not fit its shape is shown as far as it goes, with a message; it
// is not marked modified, and saving it stores a sound table.
void WinTablesTest::badStoredTables()
{
    QFETCH(QString, sql);
    QFETCH(QString, name);
    QFETCH(QString, shown);
    QFETCH(QString, message);

    World world(sql);
    ScriptedDialogs dialogs;
    auto *w = world.open<winTables>();
    choose(w, name);
    QCOMPARE(shownGrid(w), shown);
    QCOMPARE(w->fldName->text(), name);
    QVERIFY(!CarbonDeclares::GetWindowModified(w));
    if (message.isEmpty())
        QVERIFY2(dialogs.messages.isEmpty(), qPrintable(dialogs.messages.join('\n')));
    else
        QVERIFY2(dialogs.messages.size() == 1 && dialogs.messages.first().contains(message),
                 qPrintable(dialogs.messages.join('\n')));
    w->butSave->click();
    const QStringList lines = shown.split(';');
    QCOMPARE(world.value("select rows || 'x' || columns from Tables where Name='" + editortest::q(name) + "'"),
             QString("%1x%2").arg(lines.size()).arg(lines.first().split(',').size()));
    Tables again(name);
    QCOMPARE(again.loadProblem(), QString());
}

// Delete asks first, removes the table from the world and the pop-up, and leaves the grid empty.
void WinTablesTest::deleteTable()
{
    World world(storedTable("Loot", "a,b") + storedTable("Gems", "ruby"));
    ScriptedDialogs dialogs;
    auto *w = world.open<winTables>();
    choose(w, "Loot");
    dialogs.answer(platform::kNo);
    w->butDelete->click();
    QCOMPARE(world.value("select count(*) from Tables"), QString("2"));
    dialogs.answer(platform::kYes);
    w->butDelete->click();
    QCOMPARE(dialogs.questions,
             QStringList({"Are you sure you wish to delete Loot?", "Are you sure you wish to delete Loot?"}));
    QCOMPARE(world.values("select Name from Tables"), QString("Gems"));
    QCOMPARE(editortest::comboItems(w->popTables), QString("Choose One To Edit…,Gems"));
    QCOMPARE(state(w), QString("name= pop=Choose One To Edit… rows=0 cols=0 mod=0"));
    QVERIFY(!w->butDelete->isEnabled());
    // With no table shown there is nothing to save.
    w->butSave->click();
    QCOMPARE(dialogs.messages.size(), 1);
    QCOMPARE(world.value("select count(*) from Tables"), QString("1"));
}

void WinTablesTest::refusedWrites_data()
{
    QTest::addColumn<QString>("trigger"); // the world's own refusal of the write
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("state");

    QTest::newRow("save") << "CREATE TRIGGER keep BEFORE UPDATE ON Tables BEGIN SELECT RAISE(ABORT, 'kept'); END;"
                          << "choose:Loot;cell:1,1=z;save" << "The table Loot could not be saved. kept"
                          << "name=Loot pop=Loot rows=1 cols=2 mod=1";
    QTest::newRow("save of a new table")
        << "CREATE TRIGGER keep BEFORE INSERT ON Tables BEGIN SELECT RAISE(ABORT, 'kept'); END;"
        << "new:Gems,1,1;cell:1,1=ruby;save" << "The table Gems could not be saved. kept"
        << "name=Gems pop=Choose One To Edit… rows=1 cols=1 mod=1";
    QTest::newRow("delete") << "CREATE TRIGGER keep BEFORE DELETE ON Tables BEGIN SELECT RAISE(ABORT, 'kept'); END;"
                            << "choose:Loot;answer:" + QString::number(platform::kYes) + ";click:butDelete"
                            << "The table Loot could not be deleted from the world."
                            << "name=Loot pop=Loot rows=1 cols=2 mod=0";
}

// A save or a delete the world refuses says so; the tables stay as they were, in the world and
// in the pop-up, and the grid keeps what the user typed.
void WinTablesTest::refusedWrites()
{
    QFETCH(QString, trigger);
    QFETCH(QString, steps);
    World world(storedTable("Loot", "a,b") + trigger);
    ScriptedDialogs dialogs;
    auto *w = world.open<winTables>();
    run(w, steps, dialogs);
    QTEST(dialogs.messages.join('/'), "message");
    QTEST(state(w), "state");
    QCOMPARE(world.values("select Name || ':' || rows || 'x' || columns || ':' || data from Tables"),
             QString("Loot:1x2:a|b|"));
    QCOMPARE(editortest::comboItems(w->popTables), QString("Choose One To Edit…,Loot"));
}

// The pop-up lists the world's tables as they are after every change, whoever made it, and keeps
// the table shown chosen; each save or delete of the window is heard by the other windows once.
void WinTablesTest::tablesFollowTheWorld()
{
    World world(storedTable("Loot", "a,b") + storedTable("Gems", "ruby"));
    ScriptedDialogs dialogs;
    auto *w = world.open<winTables>();
    QSignalSpy heard(&WorldChanges::instance(), &WorldChanges::tablesChanged);
    run(w, "choose:Loot;cell:1,2=c", dialogs);
    QVERIFY(world.model().storeTable("Weather", 1, 1, "sun|"));
    QVERIFY(world.model().deleteRecord("Tables", "Gems", store::World::References::Leave));
    QCOMPARE(heard.count(), 2);
    QCOMPARE(editortest::comboItems(w->popTables), QString("Choose One To Edit…,Loot,Weather"));
    QCOMPARE(state(w), QString("name=Loot pop=Loot rows=1 cols=2 mod=1"));
    QCOMPARE(shownGrid(w), QString("a,c"));

    run(w, "save", dialogs);
    QCOMPARE(heard.count(), 3);
    run(w, "new:Hoard,1,1;save", dialogs);
    QCOMPARE(heard.count(), 4);
    QCOMPARE(editortest::comboItems(w->popTables), QString("Choose One To Edit…,Hoard,Loot,Weather"));
    QCOMPARE(state(w), QString("name=Hoard pop=Hoard rows=1 cols=1 mod=0"));
    run(w, "answer:" + QString::number(platform::kYes) + ";click:butDelete", dialogs);
    QCOMPARE(heard.count(), 5);
    QCOMPARE(editortest::comboItems(w->popTables), QString("Choose One To Edit…,Loot,Weather"));
    QCOMPARE(world.values("select Name || ':' || data from Tables order by Name"), QString("Loot:a|c|,Weather:sun|"));
    QVERIFY(dialogs.messages.isEmpty());
}

// File > Save saves like the Save button; File > Close closes through the close question.
void WinTablesTest::menuCommands()
{
    World world(storedTable("Loot", "a,b"));
    ScriptedDialogs dialogs;
    QPointer<winTables> w = world.open<winTables>();
    MenuState menus;
    w->enableMenuItems(menus);
    QVERIFY(menus.isEnabled("FileSave"));
    QVERIFY(menus.isEnabled("FileClose"));
    run(w, "choose:Loot;row:1=Append Row", dialogs);
    QVERIFY(w->menuAction("FileSave"));
    QCOMPARE(world.value("select data from Tables where Name='Loot'"), QString("a|b|||"));
    QVERIFY(w->menuAction("FileClose"));
    QVERIFY(dialogs.questions.isEmpty());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(w.isNull());
}

QTEST_MAIN(WinTablesTest)
#include "tst_wintables.moc"
