// The editors' layouts on the sample world: lists take the height of a larger window, fields
// stay wide enough for their values, and names are not cut short.

#include "EditorTest.h"
#include "app/Editors.h"
#include "ui/controls/FilterField.h"

#include <QFile>
#include <QHeaderView>
#include <QTabWidget>

using editortest::World;

namespace {

// VeDoriz with two races whose names start alike, and twelve spell types, all on one spell.
QString sampleWorld()
{
    QFile sample(WENDREL_SOURCE_DIR "/data/worlds/VeDoriz.sql");
    if (!sample.open(QIODevice::ReadOnly))
        return {};
    QString sql = QString::fromUtf8(sample.readAll());
    sql += "INSERT INTO Races (Name) VALUES ('Human champion');\n"
           "INSERT INTO Races (Name) VALUES ('Human commoner');\n"
           "DELETE FROM SpellTypes;\n";
    QString types;
    for (const char *type : {"Adept", "Arcane", "Bard", "Cleric", "Druid", "Mystic", "Oracle", "Paladin", "Ranger",
                             "Shaman", "Warlock", "Witch"}) {
        sql += QStringLiteral("INSERT INTO SpellTypes (Name) VALUES ('%1');\n").arg(type);
        types += QStringLiteral("%1:1|").arg(type);
    }
    return sql + QStringLiteral("UPDATE Spells SET Types='%1';\n").arg(types);
}

// Every list of the window with its height, page by page of its tab widgets (a list on a page
// that is not shown has no height of its own).
QHash<QString, int> listHeights(QWidget *window)
{
    QHash<QString, int> heights;
    auto measure = [&] {
        QCoreApplication::processEvents();
        for (ListBox *list : window->findChildren<ListBox *>()) {
            if (list->isVisible())
                heights.insert(list->objectName(), list->height());
        }
    };
    measure();
    for (QTabWidget *tabs : window->findChildren<QTabWidget *>()) {
        for (int i = 0; i < tabs->count(); ++i) {
            tabs->setCurrentIndex(i);
            measure();
        }
        tabs->setCurrentIndex(0);
    }
    return heights;
}

QWidget *openEditor(const QString &title)
{
    QWidget *w = platform::WindowRegistry::open(title);
    if (w) {
        w->show();
        QCoreApplication::processEvents();
    }
    return w;
}

} // namespace

class TestEditorLayout : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { Editors::registerWindows(); }
    void listsTakeTheHeight_data();
    void listsTakeTheHeight();
    void valuesAndNamesFit();
};

void TestEditorLayout::listsTakeTheHeight_data()
{
    QTest::addColumn<QString>("title");
    for (const char *title : {"Races", "Classes", "Armor", "Weapons", "Equipment", "Languages", "Spells", "Deities",
                              "Domains", "Feats", "Skills"})
        QTest::newRow(title) << title;
}

void TestEditorLayout::listsTakeTheHeight()
{
    QFETCH(QString, title);
    World world(sampleWorld());
    QWidget *w = openEditor(title);
    QVERIFY(w);
    auto *editor = qobject_cast<RecordEditor *>(w);
    QVERIFY(editor);
    editor->recordList()->setListIndex(0);
    const QHash<QString, int> before = listHeights(w);
    QHash<QString, int> fields;
    for (QLineEdit *f : w->findChildren<QLineEdit *>())
        fields.insert(f->objectName(), f->height());

    w->resize(w->width() + 200, w->height() + 300);
    const QHash<QString, int> after = listHeights(w);
    QCOMPARE(after.keys().size(), before.keys().size());
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        // Every list gets a share of the added height, however many lists stand above each other.
        QVERIFY2(after.value(it.key()) >= it.value() + 60,
                 qPrintable(QStringLiteral("%1: %2 -> %3").arg(it.key()).arg(it.value()).arg(after.value(it.key()))));
    }
    for (QLineEdit *f : w->findChildren<QLineEdit *>()) {
        if (f->isVisible() && fields.contains(f->objectName()))
            QCOMPARE(f->height(), fields.value(f->objectName()));
    }
}

void TestEditorLayout::valuesAndNamesFit()
{
    World world(sampleWorld());

    // At their default sizes: the starting money fields show a dice text, the races their whole
    // names beside the age modifiers.
    QWidget *classes = openEditor("Classes");
    QVERIFY(classes);
    for (const char *name : {"fldMoneyDice", "fldMoneyMultiplier", "fldMoneyBonus"}) {
        auto *f = editortest::child<FilterField>(classes, name);
        QVERIFY(f);
        QVERIFY2(f->width() >= f->fontMetrics().horizontalAdvance("10d10+"), name);
    }
    auto *races = editortest::child<ListBox>(classes, "lstClassRaces");
    QVERIFY(races);
    QVERIFY(races->columnWidth(1) > races->fontMetrics().horizontalAdvance("Human champion") + 6);

    // The twelve spell types of a spell, with their levels, without scrolling.
    QWidget *spells = openEditor("Spells");
    QVERIFY(spells);
    auto *types = editortest::child<ListBox>(spells, "lstSpellTypes");
    QVERIFY(types);
    QCOMPARE(types->ListCount(), 12);
    QVERIFY2(types->viewport()->height() >= 12 * types->rowHeight(0),
             qPrintable(QString::number(types->viewport()->height())));

    // The record list is wide enough for the longest feat.
    World::closeAll();
    world.db().SQLExecute("INSERT INTO Feats (Name) VALUES ('Improved Two-Weapon Fighting')");
    auto *feats = qobject_cast<RecordEditor *>(openEditor("Feats"));
    QVERIFY(feats);
    ListBox *list = feats->recordList();
    QVERIFY(list->viewport()->width() > list->fontMetrics().horizontalAdvance("Improved Two-Weapon Fighting"));
}

QTEST_MAIN(TestEditorLayout)
#include "tst_editorlayout.moc"
