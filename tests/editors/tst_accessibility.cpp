// The windows as screen readers and accessibility automation see them, through Qt's accessibility
// interfaces from inside the program: every control on screen says what it is, the state of
// check lists, tab pages and the main window is exposed, a pop-up choice and a check-list tick
// made through the action interface take effect as a click does, and Tab reaches every control.

#include "EditorTest.h"
#include "app/Editors.h"
#include "ui/main/winMain.h"

#include <QAccessible>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

using namespace editortest;
using testsupport::FixtureWorld;
using testsupport::ScriptedDialogs;

namespace {

QString sampleWorld()
{
    QFile sample(WENDREL_SOURCE_DIR "/data/worlds/VeDoriz.sql");
    return sample.open(QIODevice::ReadOnly) ? QString::fromUtf8(sample.readAll()) : QString();
}

struct CloseAtEnd
{
    ~CloseAtEnd() { World::closeAll(); }
};

// The main window on the sample world, and the editor of the title on top of it (the main
// window itself for "main"), with its first record shown.
QWidget *openWindow(const FixtureWorld &world, const QString &title)
{
    winMain *main = platform::WindowRegistry::get<winMain>();
    if (!main->init(world.folder()))
        return nullptr;
    main->show();
    if (title == QLatin1String("main"))
        return main;
    QWidget *w = platform::WindowRegistry::open(title);
    if (!w)
        return nullptr;
    w->show();
    if (auto *editor = qobject_cast<RecordEditor *>(w))
        editor->recordList()->setListIndex(0);
    QCoreApplication::processEvents();
    return w;
}

bool interactive(QAccessible::Role role)
{
    switch (role) {
    case QAccessible::EditableText:
    case QAccessible::ComboBox:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::PushButton:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
    case QAccessible::SpinBox:
    case QAccessible::Slider:
    case QAccessible::List:
    case QAccessible::Table:
    case QAccessible::Tree:
    case QAccessible::PageTab:
        return true;
    default:
        return false;
    }
}

// What a screen reader says a control is: its name, or the name of what labels it.
QString spokenName(QAccessibleInterface *iface)
{
    const QString name = iface->text(QAccessible::Name);
    if (!name.isEmpty())
        return name;
    for (const auto &relation : iface->relations(QAccessible::Label)) {
        if (relation.first && !relation.first->text(QAccessible::Name).isEmpty())
            return relation.first->text(QAccessible::Name);
    }
    return QString();
}

QString describe(QAccessibleInterface *iface)
{
    QObject *o = iface->object();
    return QStringLiteral("%1 (role %2)").arg(o ? o->objectName() : QStringLiteral("?")).arg(int(iface->role()));
}

// The interactive controls on screen that say nothing of what they are. The items of lists,
// tables and pop-ups are their control's own business.
void collectUnnamed(QAccessibleInterface *iface, QStringList &unnamed)
{
    if (!iface || iface->state().invisible)
        return;
    const QAccessible::Role role = iface->role();
    if (interactive(role) && spokenName(iface).isEmpty())
        unnamed << describe(iface);
    if (role == QAccessible::List || role == QAccessible::Table || role == QAccessible::Tree
        || role == QAccessible::ComboBox)
        return;
    for (int i = 0; i < iface->childCount(); ++i)
        collectUnnamed(iface->child(i), unnamed);
}

// The same on every page of the window's tab widgets.
QStringList unnamedControls(QWidget *window)
{
    QStringList unnamed;
    collectUnnamed(QAccessible::queryAccessibleInterface(window), unnamed);
    for (QTabWidget *tabs : window->findChildren<QTabWidget *>()) {
        for (int i = 1; i < tabs->count(); ++i) {
            tabs->setCurrentIndex(i);
            QCoreApplication::processEvents();
            collectUnnamed(QAccessible::queryAccessibleInterface(window), unnamed);
        }
        tabs->setCurrentIndex(0);
    }
    unnamed.removeDuplicates();
    return unnamed;
}

// The child of a list, table or pop-up whose name is text.
QAccessibleInterface *itemNamed(QAccessibleInterface *iface, const QString &text)
{
    for (int i = 0; iface && i < iface->childCount(); ++i) {
        QAccessibleInterface *item = iface->child(i);
        if (item && item->text(QAccessible::Name) == text)
            return item;
    }
    return nullptr;
}

const QStringList kWindows{"main",      "Races",  "Classes", "Armor",   "Weapons", "Equipment",
                           "Languages", "Spells", "Deities", "Domains", "Feats",   "Skills"};

} // namespace

class AccessibilityTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { Editors::registerWindows(); }
    void everyControlIsNamed_data();
    void everyControlIsNamed();
    void controlNames_data();
    void controlNames();
    void actionsTakeEffect_data();
    void actionsTakeEffect();
    void stateIsExposed();
    void tabReachesEveryControl_data();
    void tabReachesEveryControl();
    void tabFollowsReadingOrder_data();
    void tabFollowsReadingOrder();
    void returnPushesTheDefaultButton();
};

void AccessibilityTest::everyControlIsNamed_data()
{
    QTest::addColumn<QString>("title");
    for (const QString &title : kWindows)
        QTest::newRow(qPrintable(title)) << title;
}

void AccessibilityTest::everyControlIsNamed()
{
    QFETCH(QString, title);
    FixtureWorld world(sampleWorld());
    QVERIFY2(world.isValid(), qPrintable(world.error()));
    ScriptedDialogs dialogs;
    CloseAtEnd closer;
    QWidget *w = openWindow(world, title);
    QVERIFY(w);
    const QStringList unnamed = unnamedControls(w);
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QStringLiteral(", "))));
}

void AccessibilityTest::controlNames_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("name");
    // A caption of the form names its control through the label relation.
    QTest::addColumn<bool>("labelled");
    QTest::newRow("record list") << "Armor" << "lstArmors" << "Armor" << false;
    QTest::newRow("pop-up caption") << "Armor" << "popArmorType" << "Armor Type:" << true;
    QTest::newRow("field caption") << "Armor" << "fldArmorBonus" << "Armor Bonus:" << true;
    QTest::newRow("coin type") << "Armor" << "popArmorCoinType" << "Coin Type" << false;
    QTest::newRow("check list caption") << "Classes" << "lstClassAlignments" << "Alignments" << true;
    QTest::newRow("ability row") << "Races" << "raceMin_1" << "Strength Minimum" << false;
    QTest::newRow("ability modifier") << "Races" << "raceMod_1" << "Strength Modifier" << false;
    QTest::newRow("class ability") << "Classes" << "classMin_1" << "Strength Minimum" << false;
    QTest::newRow("level row") << "Classes" << "fldFortSave_2" << "Level 3 Fortitude Save" << false;
    QTest::newRow("spell grid") << "Classes" << "fldSpellsPerDay_114" << "Level 12 Spells per Day, Level 4 Spells"
                                << false;
    QTest::newRow("known spells") << "Classes" << "fldKnownSpells_0" << "Level 1 Known Spells, Level 0 Spells" << false;
    QTest::newRow("money beside") << "Classes" << "fldMoneyBonus" << "Starting Money Bonus" << false;
    QTest::newRow("formula help") << "Spells" << "cvsHelp" << "Formula Help" << false;
    QTest::newRow("bonus spells") << "main" << "spellStart_4" << "Bonus Spells, Level 4, Start" << false;
    QTest::newRow("applies to") << "main" << "lstAppliesTo" << "Bonus Applies To" << false;
}

void AccessibilityTest::controlNames()
{
    QFETCH(QString, title);
    QFETCH(QString, control);
    FixtureWorld world(sampleWorld());
    ScriptedDialogs dialogs;
    CloseAtEnd closer;
    QWidget *w = openWindow(world, title);
    QVERIFY(w);
    auto *widget = child<QWidget>(w, control);
    QVERIFY2(widget, qPrintable(control));
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(widget);
    QVERIFY(iface);
    QTEST(spokenName(iface), "name");
    QFETCH(bool, labelled);
    if (labelled) {
        // The relation reaches the control itself, from a label whose buddy it is.
        const auto relations = iface->relations(QAccessible::Label);
        QVERIFY(!relations.isEmpty());
        auto *label = qobject_cast<QLabel *>(relations.first().first->object());
        QVERIFY(label);
        QCOMPARE(label->buddy(), widget);
    }
}

void AccessibilityTest::actionsTakeEffect_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("update");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    QTest::newRow("pop-up") << "Armor" << "popArmorType" << "Shield" << "butUpdateArmor" << "Armor" << "Category";
    QTest::newRow("check list") << "Skills" << "lstClasses" << "Bard" << "butUpdate" << "Skills" << "classOnly";
}

void AccessibilityTest::actionsTakeEffect()
{
    QFETCH(QString, title);
    QFETCH(QString, control);
    QFETCH(QString, item);
    FixtureWorld world(sampleWorld());
    ScriptedDialogs dialogs;
    CloseAtEnd closer;
    QWidget *w = openWindow(world, title);
    QVERIFY(w);
    auto *editor = qobject_cast<RecordEditor *>(w);
    QVERIFY(editor);
    auto *widget = child<QWidget>(w, control);
    QVERIFY(widget);
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(widget);
    QVERIFY(iface);
    // A pop-up's items are in the list it drops down.
    QAccessibleInterface *items = iface->role() == QAccessible::ComboBox ? iface->child(0) : iface;
    QAccessibleInterface *target = itemNamed(items, item);
    QVERIFY2(target, qPrintable(item));
    QAccessibleActionInterface *actions = target->actionInterface();
    QVERIFY(actions);
    QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::toggleAction()));
    if (auto *box = qobject_cast<QComboBox *>(widget)) {
        actions->doAction(QAccessibleActionInterface::toggleAction());
        QCOMPARE(box->currentText(), item);
    } else {
        QVERIFY(target->state().checkable);
        QVERIFY(!target->state().checked);
        actions->doAction(QAccessibleActionInterface::toggleAction());
        QVERIFY(target->state().checked);
    }
    // The record is changed as by a click, and the change is stored with Update.
    QVERIFY(w->isWindowModified());
    QFETCH(QString, update);
    auto *button = child<QPushButton>(w, update);
    QVERIFY(button && button->isEnabled());
    const QString record = editor->recordList()->Text();
    button->click();
    QFETCH(QString, table);
    QFETCH(QString, column);
    QVERIFY(Globals::db);
    const QString stored = Globals::db
                               ->SQLSelect(
                                   QStringLiteral("SELECT %1 FROM %2 WHERE Name = '%3'").arg(column, table, q(record)))
                               ->value(0);
    QVERIFY2(stored.split(QLatin1Char('|')).contains(item), qPrintable(stored));
}

void AccessibilityTest::stateIsExposed()
{
    FixtureWorld world(sampleWorld());
    ScriptedDialogs dialogs;
    CloseAtEnd closer;
    QWidget *w = openWindow(world, QStringLiteral("Classes"));
    QVERIFY(w);
    // The editor is a window to the accessibility tree, named by its title.
    QAccessibleInterface *window = QAccessible::queryAccessibleInterface(w);
    QCOMPARE(window->role(), QAccessible::Window);
    QCOMPARE(window->text(QAccessible::Name), QStringLiteral("Classes"));

    // The tick of a check list is on the named cell.
    auto *list = child<ListBox>(w, "lstClassAlignments");
    QAccessibleInterface *cells = QAccessible::queryAccessibleInterface(list);
    for (int r = 0; r < list->ListCount(); ++r) {
        QAccessibleInterface *cell = itemNamed(cells, list->Cell(r, 1));
        QVERIFY(cell);
        QVERIFY(cell->state().checkable);
        QCOMPARE(bool(cell->state().checked), list->CellCheck(r, 0));
    }

    // The tab page shown is the selected one.
    auto *tabs = child<QTabWidget>(w, "TabPanel1");
    tabs->setCurrentIndex(1);
    QAccessibleInterface *tabBar = QAccessible::queryAccessibleInterface(tabs->tabBar());
    QVERIFY(tabBar);
    QAccessibleInterface *page = itemNamed(tabBar, QStringLiteral("Saving Throws/Base Attack"));
    QVERIFY(page);
    QVERIFY(page->state().selected);
    QVERIFY(!itemNamed(tabBar, QStringLiteral("General"))->state().selected);

    // The main window's title carries the modified mark as its title bar does.
    winMain *main = platform::WindowRegistry::get<winMain>();
    QAccessibleInterface *mainWindow = QAccessible::queryAccessibleInterface(main);
    main->setWindowModified(false);
    const QString clean = mainWindow->text(QAccessible::Name);
    main->setWindowModified(true);
    QCOMPARE(mainWindow->text(QAccessible::Name), clean + QLatin1Char('*'));
    main->setWindowModified(false);
}

// The controls Tab should stop at in the window as it is on screen.
QVector<QWidget *> tabStops(QWidget *window)
{
    QVector<QWidget *> stops;
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled() && !w->focusProxy()
            && w->window() == window)
            stops << w;
    }
    return stops;
}

// The controls Tab visits from start, in order, until it comes back to start.
QVector<QWidget *> tabVisits(QWidget *start, int most)
{
    QVector<QWidget *> visits{start};
    start->setFocus(Qt::TabFocusReason);
    for (int i = 0; i < most; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget *now = QApplication::focusWidget();
        if (!now || now == start)
            break;
        visits << now;
    }
    return visits;
}

void AccessibilityTest::tabReachesEveryControl_data()
{
    everyControlIsNamed_data();
}

void AccessibilityTest::tabReachesEveryControl()
{
    QFETCH(QString, title);
    FixtureWorld world(sampleWorld());
    ScriptedDialogs dialogs;
    CloseAtEnd closer;
    QWidget *w = openWindow(world, title);
    QVERIFY(w);
    QApplication::setActiveWindow(w);
    QVERIFY(QTest::qWaitForWindowActive(w));
    auto pages = w->findChildren<QTabWidget *>();
    const int rounds = pages.isEmpty() ? 1 : pages.first()->count();
    for (int page = 0; page < rounds; ++page) {
        if (!pages.isEmpty())
            pages.first()->setCurrentIndex(page);
        QCoreApplication::processEvents();
        const QVector<QWidget *> stops = tabStops(w);
        QVERIFY(!stops.isEmpty());
        const QVector<QWidget *> visits = tabVisits(stops.first(), int(stops.size()) + 10);
        QStringList missed;
        for (QWidget *stop : stops) {
            if (!visits.contains(stop))
                missed << stop->objectName() + QLatin1Char('/') + QString::fromLatin1(stop->metaObject()->className());
        }
        QVERIFY2(missed.isEmpty(), qPrintable(QStringLiteral("page %1: %2").arg(page).arg(missed.join(", "))));
    }
}

void AccessibilityTest::tabFollowsReadingOrder_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("page");
    // Controls Tab visits one after the other.
    QTest::addColumn<QStringList>("order");
    QTest::newRow("form") << "Armor" << -1 << QStringList{"lstArmors",     "fldArmorName", "popArmorType",
                                                          "fldArmorBonus", "fldArmorCost", "popArmorCoinType"};
    // Rows made when the window opens stand where they are read, before what lies below them
    // and before the buttons.
    QTest::newRow("level rows") << "Classes" << 1
                                << QStringList{"fldBaseAttack_0",     "fldFortSave_0",       "fldWillSave_0",
                                               "fldRefSave_0",        "fldBaseAttack_1",     "fldRefSave_19",
                                               "popCopySavingThrows", "butCopySavingThrows", "butUpdateClass"};
    QTest::newRow("ability rows") << "Races" << -1
                                  << QStringList{"raceMin_1", "raceMax_1", "raceMod_1", "raceMin_2", "favoredClass"};
    QTest::newRow("spell grid") << "Classes" << 2
                                << QStringList{"popShowTable", "fldSpellsPerDay_0", "fldSpellsPerDay_1",
                                               "fldSpellsPerDay_199", "butUpdateClass"};
}

void AccessibilityTest::tabFollowsReadingOrder()
{
    QFETCH(QString, title);
    QFETCH(int, page);
    QFETCH(QStringList, order);
    FixtureWorld world(sampleWorld());
    ScriptedDialogs dialogs;
    CloseAtEnd closer;
    QWidget *w = openWindow(world, title);
    QVERIFY(w);
    QApplication::setActiveWindow(w);
    QVERIFY(QTest::qWaitForWindowActive(w));
    if (page >= 0)
        w->findChild<QTabWidget *>()->setCurrentIndex(page);
    QCoreApplication::processEvents();
    QStringList visited;
    for (QWidget *v : tabVisits(w->findChildren<QWidget *>(order.first()).first(), 400))
        visited << v->objectName();
    // The order's controls come in that order, with only controls between them that the order
    // does not name.
    qsizetype at = 0;
    for (const QString &name : order) {
        const qsizetype found = visited.indexOf(name, at);
        QVERIFY2(found >= 0, qPrintable(name + " not after " + visited.mid(0, at).join(',')));
        at = found + 1;
    }
}

void AccessibilityTest::returnPushesTheDefaultButton()
{
    FixtureWorld world(sampleWorld());
    ScriptedDialogs dialogs;
    CloseAtEnd closer;
    QWidget *w = openWindow(world, QStringLiteral("Armor"));
    QVERIFY(w);
    QApplication::setActiveWindow(w);
    QVERIFY(QTest::qWaitForWindowActive(w));
    auto *editor = qobject_cast<RecordEditor *>(w);
    const QString record = editor->recordList()->Text();
    auto *type = child<QComboBox>(w, "popArmorType");
    type->setFocus();
    type->setCurrentIndex(itemIndex(type, QStringLiteral("Shield")));
    QVERIFY(w->isWindowModified());
    // Return in the pop-up, which does not use it, stores the record as Update does.
    QTest::keyClick(type, Qt::Key_Return);
    QVERIFY(!w->isWindowModified());
    QCOMPARE(Globals::db->SQLSelect(QStringLiteral("SELECT Category FROM Armor WHERE Name = '%1'").arg(q(record)))
                 ->value(0),
             QStringLiteral("Shield"));
}

QTEST_MAIN(AccessibilityTest)
#include "tst_accessibility.moc"
