/*
 * Takes a table and record name, as a world check line or a search hit gives them, to the window
 * that edits that record. open sends alignments and abilities to the main window's lists and other
 * tables through editorTitle to the window Editors::open gives, then selects the record by name
 * with selectByName. If that first lookup misses, it resets the record editor's Show filters and
 * looks once more. openScript reads the record's row, builds a tags window on it, moves to the
 * named script section and selects the span from position and length before showing the window
 * modally. setUpResultList gives the check and find windows one shared four-column list layout.
 */
#include "ui/world/OpenRecord.h"

#include "app/App.h"
#include "app/Editors.h"
#include "platform/Dialogs.h"
#include "store/Globals.h"
#include "store/WorldReferences.h"
#include "tags/tagEditor.h"
#include "tags/winTags.h"
#include "ui/controls/ListBox.h"
#include "ui/editors/RecordEditor.h"
#include "ui/main/winMain.h"

#include <QComboBox>
#include <QHeaderView>
#include <QTextCursor>
#include <QTreeWidget>

#include <memory>

namespace OpenRecord {

namespace {

// The title of the window that edits the table's records ("Equipment" for MiscEquipment), or ""
// when the main window edits them (alignments, abilities) or no window does.
QString editorTitle(const QString &table)
{
    // Several tables share one window: SpellTypes and Schools both give "Spells". The lookup is a
    // linear scan without regard to case, and the first matching pair wins.
    static const char *const titles[][2] = {
        {"Races", "Races"},       {"Classes", "Classes"}, {"Deities", "Deities"},         {"Domains", "Domains"},
        {"Feats", "Feats"},       {"Skills", "Skills"},   {"Spells", "Spells"},           {"Languages", "Languages"},
        {"Weapons", "Weapons"},   {"Armor", "Armor"},     {"MiscEquipment", "Equipment"}, {"Tables", "Tables"},
        {"SpellTypes", "Spells"}, {"Schools", "Spells"},
    };
    for (const auto &t : titles) {
        if (table.compare(QLatin1String(t[0]), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(t[1]);
    }
    // An empty title makes open return false without calling Editors::open.
    return QString();
}

// Selects the row whose text is name (without regard to case) in a record list.
bool selectByName(ListBox *list, const QString &name)
{
    // A null list gives false, so callers can pass a list that is not there.
    if (!list)
        return false;
    // When names repeat, the first matching row is the one selected.
    for (int row = 0; row < list->ListCount(); ++row) {
        if (list->List(row).compare(name, Qt::CaseInsensitive) == 0) {
            list->setListIndex(row);
            return true;
        }
    }
    return false;
}

} // namespace

bool open(const QString &table, const QString &record)
{
    // Alignments and abilities are edited in the main window.
    if (table.compare(QLatin1String("Alignments"), Qt::CaseInsensitive) == 0
        || table.compare(QLatin1String("Abilities"), Qt::CaseInsensitive) == 0) {
        // Without an App instance or a main window there is nothing to show, so the call fails.
        winMain *main = App::instance() ? App::instance()->mainWindow() : nullptr;
        if (!main)
            return false;
        main->show();
        main->raise();
        main->activateWindow();
        // Only the two names above reach this point, so any table that is not Alignments is
        // Abilities.
        const bool alignments = table.compare(QLatin1String("Alignments"), Qt::CaseInsensitive) == 0;
        selectByName(alignments ? main->lstAlignments : main->lstAbilities, record);
        // The result is true even when no row of the list has the record's name.
        return true;
    }
    const QString title = editorTitle(table);
    QWidget *window = title.isEmpty() ? nullptr : Editors::open(title);
    if (!window)
        return false;
    // Spell types and schools are lists of the Spells window, not its records.
    if (table.compare(QLatin1String("SpellTypes"), Qt::CaseInsensitive) == 0
        || table.compare(QLatin1String("Schools"), Qt::CaseInsensitive) == 0)
        return true;
    // A window that is not a RecordEditor is left open with nothing selected, and the call still
    // gives true.
    if (auto *editor = qobject_cast<RecordEditor *>(window)) {
        if (!selectByName(editor->recordList(), record)) {
            // The record may be hidden by the list's "Show" filter: show everything, then look again.
            if (auto *filter = editor->findChild<QComboBox *>(QStringLiteral("showCategories")))
                filter->setCurrentIndex(0);
            if (auto *filter = editor->findChild<QComboBox *>(QStringLiteral("showType")))
                filter->setCurrentIndex(0);
            // The second lookup's result is ignored, so open gives true even if the record is
            // still not found.
            selectByName(editor->recordList(), record);
        }
    }
    return true;
}

bool openScript(const QString &table, const QString &record, const QString &column, int position, int length)
{
    if (!Globals::db)
        return false;
    // The table name is quoted as an identifier and the record is bound as a parameter. select *
    // hands winTags::prepare every column of the row. If several rows share the name, only the
    // current one is used.
    auto rs = Globals::db->SQLSelect(QStringLiteral("select * from ") + platform::Database::quoteIdentifier(table)
                                         + QStringLiteral(" where Name=?"),
                                     {record});
    if (!rs || rs->isEOF())
        return false;
    const bool powers = WorldReferences::hasPowers(table);
    auto tags = std::make_unique<winTags>();
    tags->prepare(table, rs.get(), powers);
    // fields lists the record's script sections; indexOf gives -1 when column is not one of them,
    // which ends the call with false.
    const int section = int(tags->fields.indexOf(column));
    if (section < 0)
        return false;
    tags->lstSections->setCurrentIndex(section);
    QTextCursor cursor(tags->fldTags->document());
    // Both ends are clamped to 0 .. characterCount() - 1, because characterCount() counts the
    // closing paragraph separator. For a section text "abc" (count 4), position 1 and length 5
    // give anchor 1 and end min(6, 3) = 3.
    cursor.setPosition(qBound(0, position, tags->fldTags->document()->characterCount() - 1));
    cursor.setPosition(qBound(0, position + length, tags->fldTags->document()->characterCount() - 1),
                       QTextCursor::KeepAnchor);
    tags->fldTags->setTextCursor(cursor);
    tags->fldTags->setFocus();
    // ShowModal does not return until the window is closed. The window is then destroyed before
    // the record set it was prepared from is closed.
    platform::ShowModal(tags.get());
    tags.reset();
    rs->Close();
    return true;
}

void setUpResultList(QTreeWidget *list, const QString &lastCaption)
{
    list->setColumnCount(4);
    list->setHeaderLabels({QStringLiteral("Table"), QStringLiteral("Record"), QStringLiteral("Column"), lastCaption});
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setAlternatingRowColors(true);
    // Extended selection lets several result rows be selected at once. Column widths are set for
    // the first three columns, and the last column stretches.
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->header()->setStretchLastSection(true);
    list->setColumnWidth(0, 110);
    list->setColumnWidth(1, 150);
    list->setColumnWidth(2, 130);
}

} // namespace OpenRecord
