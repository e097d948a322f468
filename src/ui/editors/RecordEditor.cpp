#include "ui/editors/RecordEditor.h"

#include "store/World.h"
#include "ui/editors/winUpdatesMade.h"

#include "app/App.h"
#include "platform/Database.h"
#include "platform/Dialogs.h"
#include "platform/Windows.h"
#include "ui/GlobalsUi.h"
#include "store/WorldReferences.h"
#include "tables/Tables.h"
#include "tags/winTags.h"
#include "ui/controls/FilterField.h"
#include "ui/controls/ListboxKeypress.h"
#include "ui/controls/Separators.h"
#include "ui/dialogs/winSaveChanges.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {
QString quoted(const QString &table)
{
    return platform::Database::quoteIdentifier(table);
}

// The narrowest record list; it widens for long names up to twice this.
constexpr int kListWidth = 180;

// Gives the lists of a layout, and every widget holding one (a group box, a tab widget, a row
// of columns), a vertical stretch factor, so that the lists take the height the window gives
// the form rather than a blank space below it. A form layout without stretch factors puts all
// its extra height below its last row, and so does a box layout whose rows do not expand. A list
// keeps a stretch factor it was given (a list that deserves more of the height than the others
// has a larger one). Gives the stretch of the whole layout: the sum of its rows' for a layout
// of rows, the largest for side-by-side columns.
int shareHeight(QLayout *layout);

int shareHeight(QWidget *widget)
{
    if (!widget || widget->maximumHeight() < QWIDGETSIZE_MAX)
        return 0;
    int stretch = 0;
    if (qobject_cast<QAbstractItemView *>(widget)) {
        stretch = qMax(1, widget->sizePolicy().verticalStretch());
    } else if (auto *tabs = qobject_cast<QTabWidget *>(widget)) {
        for (int i = 0; i < tabs->count(); ++i)
            stretch = qMax(stretch, shareHeight(tabs->widget(i)->layout()));
    } else {
        stretch = shareHeight(widget->layout());
    }
    if (stretch > 0) {
        QSizePolicy policy = widget->sizePolicy();
        policy.setVerticalStretch(stretch);
        if (!(policy.verticalPolicy() & QSizePolicy::ExpandFlag))
            policy.setVerticalPolicy(QSizePolicy::Expanding);
        widget->setSizePolicy(policy);
    }
    return stretch;
}

int shareHeight(QLayout *layout)
{
    if (!layout)
        return 0;
    auto *box = qobject_cast<QBoxLayout *>(layout);
    const bool sideBySide = box && (box->direction() == QBoxLayout::LeftToRight || box->direction() == QBoxLayout::RightToLeft);
    int total = 0;
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem *item = layout->itemAt(i);
        const int stretch = item->widget() ? shareHeight(item->widget()) : shareHeight(item->layout());
        if (box && !sideBySide && stretch > 0)
            box->setStretch(i, stretch);
        total = sideBySide ? qMax(total, stretch) : total + stretch;
    }
    return total;
}
} // namespace

RecordEditor::RecordEditor(const QString &title, const QString &table, const QString &duplicateTable, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_title(title)
    , m_table(table)
    , m_duplicateTable(duplicateTable)
{
    setWindowTitle(title + QStringLiteral("[*]"));

    auto *root = new QHBoxLayout(this);
    m_listColumn = new QVBoxLayout;
    // The record list takes a fifth of the width, or what its longest names need (fitListWidth):
    // the form has more to show.
    root->addLayout(m_listColumn, 1);
    auto *right = new QVBoxLayout;
    root->addLayout(right, 4);
    m_form = new QFormLayout;
    m_form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    right->addLayout(m_form);
    // The blank space below a form of fields; a form with lists gives its height to them
    // instead (layOutHeight).
    right->addStretch(1);
    m_rightColumn = right;
    m_buttonRow = new QHBoxLayout;
    m_buttonRow->addStretch(1);
    right->addLayout(m_buttonRow);
    resize(640, 440);
    connect(&WorldChanges::instance(), &WorldChanges::namesChanging, this, &RecordEditor::otherNamesChanging);
    connect(&WorldChanges::instance(), &WorldChanges::recordsRewritten, this, &RecordEditor::otherRecordsRewritten);
}

RecordEditor::~RecordEditor() = default;

std::function<bool()> &RecordEditor::clearNamePreference()
{
    // The application installs the reader of its preferences document at start-up; until
    // then the preference has its default, false.
    static std::function<bool()> source = [] { return false; };
    return source;
}

// ---- building ----------------------------------------------------------------------------

void RecordEditor::setupList(ListBox *list, const QString &objectName)
{
    list->setObjectName(objectName);
    list->setMinimumWidth(kListWidth);
    m_listColumn->addWidget(list, 1);
    m_list = list;
    connect(list, &ListBox::Change, this, &RecordEditor::RecordSelected);
    for (QWidget *button : std::as_const(m_selectionButtons))
        list->bindButton(button);
}

ListboxKeypress *RecordEditor::makeRecordList(const QString &objectName)
{
    auto *list = new ListboxKeypress(this);
    setupList(list, objectName);
    return list;
}

ListBox *RecordEditor::makePlainRecordList(const QString &objectName)
{
    auto *list = new ListBox(this);
    setupList(list, objectName);
    return list;
}

QLineEdit *RecordEditor::makeNameField(const QString &objectName, const QString &caption)
{
    m_name = new QLineEdit(this);
    m_name->setObjectName(objectName);
    addFormRow(caption, m_name, nullptr);
    connect(m_name, &QLineEdit::textChanged, this, &RecordEditor::nameChanged);
    connect(m_name, &QLineEdit::returnPressed, this, &RecordEditor::returnPressed);
    Separators::refuse(m_name, QStringLiteral("name"), [this] { return options.forbiddenNameCharacters; });
    bind(QStringLiteral("Name"), [this](const QString &v) { m_name->setText(v); }, [this] { return m_name->text(); });
    return m_name;
}

void RecordEditor::makeButtons(const QString &update, const QString &add, const QString &del)
{
    m_update = makeButton(update, QStringLiteral("Update"));
    m_add = makeButton(add, QStringLiteral("Add"));
    m_delete = makeButton(del, QStringLiteral("Delete"));
    m_update->setEnabled(false);
    m_add->setEnabled(false);
    connect(m_update, &QPushButton::clicked, this, &RecordEditor::updateClicked);
    connect(m_add, &QPushButton::clicked, this, &RecordEditor::addClicked);
    connect(m_delete, &QPushButton::clicked, this, &RecordEditor::deleteClicked);
    m_selectionButtons.append(m_delete);
    if (m_list)
        m_list->bindButton(m_delete);
    else
        m_delete->setEnabled(false);
}

QPushButton *RecordEditor::makeTagsButton(const QString &objectName, bool withPowers)
{
    QPushButton *button = makeButton(objectName, QStringLiteral("Tags"));
    m_selectionButtons.append(button);
    if (m_list)
        m_list->bindButton(button);
    else
        button->setEnabled(false);
    connect(button, &QPushButton::clicked, this, [this, withPowers] { ShowTags(withPowers); });
    return button;
}

void RecordEditor::ShowTags(bool withPowers)
{
    const QString name = m_list ? m_list->Text() : QString();
    if (name.isEmpty() || !Globals::db)
        return;
    auto rs = Globals::db->SQLSelect("select * from " + quoted(m_table) + " where Name=?", {name});
    if (rs->isEOF()) {
        rs->Close();
        recordVanished(name);
        return;
    }
    winTags tags(this);
    tags.init(m_table, rs.get(), withPowers);
    rs->Close();
}

QGroupBox *RecordEditor::beginGroup(const QString &objectName, const QString &caption)
{
    auto *box = new QGroupBox(caption, this);
    box->setObjectName(objectName);
    auto *layout = new QFormLayout(box);
    layout->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    m_form->addRow(box);
    m_formStack.append(m_form);
    m_form = layout;
    return box;
}

QTabWidget *RecordEditor::makeTabs(const QString &objectName)
{
    auto *tabs = new QTabWidget(this);
    tabs->setObjectName(objectName);
    m_form->addRow(tabs);
    return tabs;
}

QWidget *RecordEditor::beginPage(QTabWidget *tabs, const QString &objectName, const QString &title)
{
    auto *page = new QWidget(tabs);
    page->setObjectName(objectName);
    auto *layout = new QFormLayout(page);
    layout->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    tabs->addTab(page, title);
    m_formStack.append(m_form);
    m_form = layout;
    return page;
}

void RecordEditor::endGroup()
{
    if (!m_formStack.isEmpty())
        m_form = m_formStack.takeLast();
    if (!m_columnRows.isEmpty() && m_columnRows.constLast().first > m_formStack.size())
        m_columnRows.removeLast();
}

ListboxKeypress *RecordEditor::checkListPage(QTabWidget *tabs, const QString &pageName, const QString &title,
                                             const QString &column, const QString &objectName)
{
    beginPage(tabs, pageName, title);
    ListboxKeypress *list = checkList(column, objectName, QString());
    endGroup();
    return list;
}

ListBox *RecordEditor::abilityMinimumsPage(QTabWidget *tabs)
{
    beginPage(tabs, QStringLiteral("pgAbilities"), QStringLiteral("Ability Minimums"));
    ListBox *list = commaList(QStringLiteral("abilityMinimums"), QStringLiteral("lstAbilities"), QString());
    setHeadings(list, {QStringLiteral("Ability"), QStringLiteral("Minimum")});
    endGroup();
    return list;
}

void RecordEditor::beginColumns()
{
    auto *holder = new QWidget(this);
    auto *row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    m_form->addRow(holder);
    m_formStack.append(m_form);
    m_columnRows.append({int(m_formStack.size()), row});
    m_form = nullptr;
    nextColumn();
}

void RecordEditor::nextColumn()
{
    if (m_columnRows.isEmpty() || m_columnRows.constLast().first != m_formStack.size())
        return;
    auto *column = new QFormLayout;
    column->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    m_columnRows.constLast().second->addLayout(column, 1);
    m_form = column;
}

QPushButton *RecordEditor::makeButton(const QString &objectName, const QString &caption)
{
    auto *button = new QPushButton(caption, this);
    button->setObjectName(objectName);
    button->setAutoDefault(false);
    m_buttonRow->addWidget(button);
    return button;
}

QComboBox *RecordEditor::makeListFilter(const QString &objectName, const QString &caption, const QStringList &items)
{
    auto *filter = new QComboBox(this);
    filter->setObjectName(objectName);
    filter->addItems(items);
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(caption, this));
    row->addWidget(filter, 1);
    m_listColumn->insertLayout(0, row);
    return filter;
}

QWidget *RecordEditor::addFormRow(const QString &caption, QWidget *control, QWidget *beside)
{
    if (beside && m_rows.contains(beside)) {
        QHBoxLayout *row = m_rows.value(beside);
        row->addWidget(control);
        m_rows.insert(control, row);
        return control;
    }
    auto *holder = new QWidget(m_form->parentWidget());
    auto *row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(control, 1);
    m_rows.insert(control, row);
    if (caption.isEmpty())
        m_form->addRow(holder);
    else
        m_form->addRow(caption, holder);
    return control;
}

void RecordEditor::placeBeside(QWidget *anchor, QWidget *widget)
{
    addFormRow(QString(), widget, anchor);
}

QLabel *RecordEditor::textBeside(QWidget *anchor, const QString &text)
{
    auto *label = new QLabel(text, this);
    placeBeside(anchor, label);
    return label;
}

void RecordEditor::track(QWidget *control)
{
    if (auto *edit = qobject_cast<QLineEdit *>(control)) {
        connect(edit, &QLineEdit::textChanged, this, &RecordEditor::MarkChanged);
        connect(edit, &QLineEdit::returnPressed, this, &RecordEditor::returnPressed);
    } else if (auto *box = qobject_cast<QComboBox *>(control)) {
        if (box->isEditable())
            connect(box, &QComboBox::currentTextChanged, this, &RecordEditor::MarkChanged);
        else
            connect(box, &QComboBox::currentIndexChanged, this, &RecordEditor::MarkChanged);
    } else if (auto *check = qobject_cast<QCheckBox *>(control)) {
        connect(check, &QCheckBox::toggled, this, &RecordEditor::MarkChanged);
    } else if (auto *list = qobject_cast<ListBox *>(control)) {
        connect(list, &ListBox::CellAction, this, &RecordEditor::MarkChanged);
    }
}

void RecordEditor::bind(const QString &column, std::function<void(const QString &)> show,
                        std::function<QString()> store)
{
    m_bindings.append({column, std::move(show), std::move(store)});
}

FilterField *RecordEditor::field(const QString &column, const QString &objectName, const QString &caption,
                                 QWidget *beside)
{
    auto *edit = new FilterField(this);
    edit->setObjectName(objectName);
    // However narrow its row, a field shows a value of six characters ("10d10+", "-1000").
    edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("000000")) + 12);
    addFormRow(caption, edit, beside);
    bind(column, [edit](const QString &v) { edit->setText(v); }, [edit] { return edit->text(); });
    track(edit);
    return edit;
}

// A pop-up menu (fixed items) or an editable combo box in the form, tracked, bound to column
// (unless it is ""). A stored value the menu does not list is shown as missing, never as the
// previous record's item, and stored back unchanged; reportMissing says so once the record is
// shown.
QComboBox *RecordEditor::makeChoice(const QString &column, const QString &objectName, const QString &caption,
                                    bool editable, bool reportMissing, QWidget *beside)
{
    auto *box = new QComboBox(this);
    box->setObjectName(objectName);
    if (editable) {
        box->setEditable(true);
        box->setInsertPolicy(QComboBox::NoInsert);
    }
    addFormRow(caption, box, beside);
    if (!column.isEmpty()) {
        bind(
            column,
            [this, box, reportMissing](const QString &v) {
                if (reportMissing)
                    showPopupValue(box, v);
                else
                    Globals::ShowPopupValue(box, v);
            },
            [box] { return Globals::PopupValue(box); });
    }
    track(box);
    m_popups.append(box);
    return box;
}

QComboBox *RecordEditor::popup(const QString &column, const QString &objectName, const QString &caption,
                               const QStringList &items, QWidget *beside)
{
    QComboBox *box = makeChoice(column, objectName, caption, false, true, beside);
    const QSignalBlocker quiet(box);
    box->addItems(items);
    return box;
}

QComboBox *RecordEditor::combo(const QString &column, const QString &objectName, const QString &caption,
                               QWidget *beside)
{
    return makeChoice(column, objectName, caption, true, true, beside);
}

QComboBox *RecordEditor::listCombo(const QString &column, const QString &objectName, const QString &caption,
                                   QWidget *beside)
{
    return makeChoice(column, objectName, caption, true, false, beside);
}

QComboBox *RecordEditor::coinPopup(const QString &column, const QString &objectName, const QString &caption,
                                   QWidget *beside)
{
    QComboBox *box = popup(column, objectName, caption, {}, beside);
    m_coinPopups.append(box);
    if (m_coinPopups.size() == 1)
        connect(&WorldChanges::instance(), &WorldChanges::tablesChanged, this, &RecordEditor::RefreshCoinList);
    return box;
}

void RecordEditor::ShowCoinList()
{
    if (m_coinPopups.isEmpty())
        return;
    const QStringList coins = Tables::CoinTypes(Globals::db);
    for (QComboBox *box : std::as_const(m_coinPopups)) {
        const QSignalBlocker quiet(box);
        box->clear();
        box->addItems(coins);
        box->setCurrentIndex(coins.isEmpty() ? -1 : 0);
    }
}

void RecordEditor::RefreshCoinList()
{
    const QStringList coins = Tables::CoinTypes(Globals::db);
    for (QComboBox *box : std::as_const(m_coinPopups))
        fillPopup(box, coins, false);
}

void RecordEditor::showPopupValue(QComboBox *box, const QString &value)
{
    if (!Globals::ShowPopupValue(box, value))
        m_missingValues << Globals::missingEntryMessage(box, value);
}

void RecordEditor::reportMissingValues()
{
    for (const QString &message : std::exchange(m_missingValues, {}))
        platform::MsgBox(message);
}

void RecordEditor::fillPopup(QComboBox *box, const QStringList &items, bool firstWhenGone)
{
    Globals::fillPopup(box, items, firstWhenGone ? 0 : -1);
}

QCheckBox *RecordEditor::check(const QString &column, const QString &objectName, const QString &caption)
{
    auto *box = new QCheckBox(caption, this);
    box->setObjectName(objectName);
    addFormRow(QString(), box, nullptr);
    bind(column, [box](const QString &v) { Globals::SetCheckbox(box, v); }, [box] { return Globals::getCheckbox(box); });
    track(box);
    return box;
}

ListboxKeypress *RecordEditor::checkList(const QString &column, const QString &objectName, const QString &caption,
                                         int nameColumn)
{
    auto *list = new ListboxKeypress(this);
    list->setObjectName(objectName);
    list->setColumnCount(qMax(2, nameColumn + 1));
    list->setColumnType(0, ListBox::CheckBox);
    list->setProperty("nameColumn", nameColumn);
    if (!caption.isEmpty())
        m_form->addRow(new QLabel(caption, this));
    m_form->addRow(list);
    bind(
        column,
        [list, nameColumn](const QString &v) {
            for (int r = 0; r < list->ListCount(); ++r)
                list->setCellCheck(r, 0, Globals::barListContains(v, list->Cell(r, nameColumn)));
        },
        [list, nameColumn] {
            QStringList names;
            for (int r = 0; r < list->ListCount(); ++r) {
                if (list->CellCheck(r, 0))
                    names << list->Cell(r, nameColumn);
            }
            return Globals::barList(names);
        });
    track(list);
    return list;
}

ListBox *RecordEditor::checkValueList(const QString &namesColumn, const QString &pairsColumn,
                                     const QString &objectName, const QString &caption, const QStringList &headings)
{
    auto *list = new ListBox(this);
    list->setObjectName(objectName);
    list->setColumnCount(3);
    list->setColumnType(0, ListBox::CheckBox);
    list->setColumnType(2, ListBox::Editable);
    list->setRefusedCharacters(2, Separators::pairList());
    list->setProperty("nameColumn", 1);
    setHeadings(list, headings);
    if (!caption.isEmpty())
        m_form->addRow(new QLabel(caption, this));
    m_form->addRow(list);
    // The names column is the checked rows' names, the pairs column adds their values.
    bind(
        pairsColumn,
        [list](const QString &v) {
            const QStringList pairs = Globals::barListItems(v);
            for (int r = 0; r < list->ListCount(); ++r) {
                const QString name = list->Cell(r, 1);
                bool found = false;
                QString value;
                for (const QString &pair : pairs) {
                    const int eq = pair.indexOf(QLatin1Char('='));
                    if ((eq < 0 ? pair : pair.left(eq)).compare(name, Qt::CaseInsensitive) == 0) {
                        found = true;
                        value = eq < 0 ? QString() : pair.mid(eq + 1);
                    }
                }
                list->setCellCheck(r, 0, found);
                list->setCell(r, 2, value);
            }
        },
        [list] {
            QStringList pairs;
            for (int r = 0; r < list->ListCount(); ++r) {
                if (list->CellCheck(r, 0))
                    pairs << list->Cell(r, 1) + QLatin1Char('=') + list->Cell(r, 2);
            }
            return Globals::barList(pairs);
        });
    if (!namesColumn.isEmpty()) {
        bind(namesColumn, [](const QString &) {}, [list] {
            QStringList checked;
            for (int r = 0; r < list->ListCount(); ++r) {
                if (list->CellCheck(r, 0))
                    checked << list->Cell(r, 1);
            }
            return Globals::barList(checked);
        });
    }
    track(list);
    return list;
}

void RecordEditor::setHeadings(ListBox *list, const QStringList &headings)
{
    if (headings.isEmpty())
        return;
    list->setHorizontalHeaderLabels(headings);
    list->horizontalHeader()->setVisible(true);
}

void RecordEditor::fillCheckList(ListBox *list, const QString &sql, const QStringList &fixedRows,
                                 const QVariantList &params)
{
    QStringList names;
    if (Globals::db) {
        auto rs = Globals::db->SQLSelect(sql, params);
        names.reserve(rs->rowCount());
        for (; !rs->isEOF(); rs->MoveNext())
            names << rs->value(QStringLiteral("Name"));
        rs->Close();
    }
    fillCheckListNames(list, names, fixedRows);
}

void RecordEditor::fillCheckListNames(ListBox *list, const QStringList &names, const QStringList &fixedRows)
{
    const int nameColumn = list->property("nameColumn").isValid() ? list->property("nameColumn").toInt() : 1;
    const int columns = list->columnCount();
    struct Kept
    {
        bool checked;
        QStringList cells;
    };
    QHash<QString, Kept> kept;
    for (int r = 0; r < list->ListCount(); ++r) {
        Kept k{list->CellCheck(r, 0), {}};
        for (int c = 0; c < columns; ++c)
            k.cells << list->Cell(r, c);
        kept.insert(list->Cell(r, nameColumn).toCaseFolded(), k);
    }
    // The rows are added at once: row by row, a list of thousands of names takes longer to fill
    // than everything else the window does when it opens.
    const int fixedCount = int(fixedRows.size());
    const int total = fixedCount + int(names.size());
    const auto nameAt = [&](int row) -> const QString & { return row < fixedCount ? fixedRows[row] : names[row - fixedCount]; };
    QVector<const Kept *> keptRows(kept.isEmpty() ? 0 : total, nullptr);
    QVector<int> checked;
    for (int row = 0; row < keptRows.size(); ++row) {
        const auto it = kept.constFind(nameAt(row).toCaseFolded());
        if (it != kept.constEnd()) {
            keptRows[row] = &*it;
            if (it->checked)
                checked << row;
        }
    }
    const QSignalBlocker quiet(list);
    list->DeleteAllRows();
    list->AddRows(total, [&](int row, int column) {
        if (column == nameColumn)
            return nameAt(row);
        return column != 0 && !keptRows.isEmpty() && keptRows[row] ? keptRows[row]->cells.value(column) : QString();
    });
    for (int row : std::as_const(checked))
        list->setCellCheck(row, 0, true);
}

ListBox *RecordEditor::commaList(const QString &column, const QString &objectName, const QString &caption,
                                 int valueColumn)
{
    auto *list = new ListBox(this);
    list->setObjectName(objectName);
    list->setColumnCount(qMax(2, valueColumn + 1));
    list->setColumnType(valueColumn, ListBox::Editable);
    list->setRefusedCharacters(valueColumn, Separators::commaList());
    list->setProperty("nameColumn", 0);
    if (!caption.isEmpty())
        m_form->addRow(new QLabel(caption, this));
    m_form->addRow(list);
    bind(
        column,
        [list, valueColumn](const QString &v) {
            const QStringList items = Globals::commaListItems(v);
            for (int r = 0; r < list->ListCount(); ++r)
                list->setCell(r, valueColumn, items.value(r));
        },
        [list, valueColumn] {
            QStringList values;
            for (int r = 0; r < list->ListCount(); ++r)
                values << list->Cell(r, valueColumn);
            return Globals::commaList(values);
        });
    track(list);
    return list;
}

// ---- opening and closing -------------------------------------------------------------------

void RecordEditor::Open()
{
    // A refill keeps the value of the record on show, listed or not.
    for (QComboBox *box : std::as_const(m_popups))
        Globals::holdsRecordValue(box, m_list);
    // The coin pop-ups are filled by the editors' own list fillers (ShowList, FillLists).
    ShowList();
    FillLists();
    for (QComboBox *box : std::as_const(m_popups))
        box->setCurrentIndex(box->count() > 0 ? 0 : -1);
    if (options.focusListOnOpen && m_list)
        m_list->setFocus();
    CarbonDeclares::SetWindowModified(this, false);
}

void RecordEditor::layOutHeight()
{
    QLayoutItem *formItem = m_rightColumn->itemAt(0);
    if (shareHeight(formItem->layout()) <= 0)
        return;
    QLayoutItem *blank = m_rightColumn->itemAt(1);
    if (blank && blank->spacerItem()) {
        m_rightColumn->removeItem(blank);
        delete blank;
    }
    m_rightColumn->setStretch(0, 1);
}

void RecordEditor::showEvent(QShowEvent *event)
{
    if (!m_opened) {
        m_opened = true;
        layOutHeight();
        Open();
    }
    QWidget::showEvent(event);
}

void RecordEditor::closeEvent(QCloseEvent *event)
{
    // Closing with unsaved edits asks whether to save them. A Yes answer pushes Update or Add;
    // if that store is refused (a duplicate name, ...) the window stays open so that the edits
    // are not lost.
    m_storeRefused = false;
    const bool cancel = Globals::checkChanges(this, m_add, m_update, m_name ? m_name->text() : QString());
    if (cancel || m_storeRefused) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

// ---- the record list -----------------------------------------------------------------------

QStringList RecordEditor::FillRecordList(const QString &sql, const QVariantList &params)
{
    m_list->DeleteAllRows();
    if (!Globals::db)
        return {};
    auto rs = Globals::db->SQLSelect(sql, params);
    QStringList names;
    names.reserve(rs->rowCount());
    for (; !rs->isEOF(); rs->MoveNext())
        names << rs->value(QStringLiteral("Name"));
    rs->Close();
    m_list->AddRows(names);
    fitListWidth(names);
    // Nothing is selected now: whatever the form holds is no longer a shown record.
    previousIndex = -1;
    previousName.clear();
    if (m_update && m_name) {
        if (!options.selectionAlwaysShows)
            m_update->setEnabled(false);
        enableNameButtons();
    }
    CarbonDeclares::SetWindowModified(this, false);
    return names;
}

void RecordEditor::fitListWidth(const QStringList &names)
{
    // Measured are the sixteen longest names: a proportional font makes some shorter names
    // wider, but not a name that fifteen longer ones pass. Measuring thousands would slow
    // the opening.
    constexpr qsizetype kMeasured = 16;
    QVector<qsizetype> longest;
    longest.reserve(names.size());
    for (qsizetype i = 0; i < names.size(); ++i)
        longest << i;
    const auto byLength = [&names](qsizetype a, qsizetype b) { return names[a].size() > names[b].size(); };
    const qsizetype measured = qMin(kMeasured, longest.size());
    std::partial_sort(longest.begin(), longest.begin() + measured, longest.end(), byLength);
    const QFontMetrics metrics = m_list->fontMetrics();
    int widest = 0;
    for (qsizetype i = 0; i < measured; ++i)
        widest = qMax(widest, metrics.horizontalAdvance(names[longest[i]]));
    const int chrome = 2 * m_list->frameWidth() + m_list->verticalScrollBar()->sizeHint().width()
        + 3 * metrics.averageCharWidth();
    m_list->setMinimumWidth(qBound(kListWidth, widest + chrome, 2 * kListWidth));
}

void RecordEditor::RecordSelected()
{
    if (options.selectionAlwaysShows) {
        ShowItem();
        return;
    }
    if (m_list->ListIndex() < 0) {
        m_update->setEnabled(false);
        previousIndex = -1;
        previousName.clear();
        return;
    }
    if (options.selectionQuestion != Options::SelectionQuestion::Never && !leavePrevious())
        return;
    previousName = m_list->Text();
    previousIndex = m_list->ListIndex();
    dontCheckModified = false;
    m_update->setEnabled(true);
    ShowItem();
}

bool RecordEditor::leavePrevious()
{
    if (dontCheckModified) {
        dontCheckModified = false;
        return true;
    }
    if (!CarbonDeclares::GetWindowModified(this))
        return true;
    if (options.selectionQuestion == Options::SelectionQuestion::WhenNamed && m_name->text().isEmpty())
        return true;
    const int target = m_list->ListIndex();
    const QString targetName = m_list->Text();
    if (target == previousIndex)
        return true;
    // While the question is open the list shows the record being edited again, so that Save
    // and Add act on it, and so that Cancel leaves it there with the edits.
    m_list->restoreListIndex(previousIndex);
    enableNameButtons();
    if (previousIndex < 0)
        m_update->setEnabled(false);
    m_storeRefused = false;
    switch (winSaveChanges::init(options.recordKind, m_name->text(), m_update, m_add)) {
    case winSaveChanges::Save:
        updateClicked();
        break;
    case winSaveChanges::Add:
        addClicked();
        break;
    case winSaveChanges::DontSave:
        break;
    default:
        refreshSelectionButtons();
        return false;
    }
    if (m_storeRefused) {
        refreshSelectionButtons();
        return false;
    }
    // Move on to the row chosen; the change this fires shows it without asking again. After an
    // Add the list may have been refilled, so the row is found again by its name.
    int row = target;
    if (m_list->List(row).compare(targetName, Qt::CaseSensitive) != 0) {
        row = -1;
        for (int r = 0; r < m_list->ListCount() && row < 0; ++r) {
            if (m_list->List(r) == targetName)
                row = r;
        }
    }
    dontCheckModified = true;
    m_list->setListIndex(row);
    if (m_list->ListIndex() != row || row < 0)
        dontCheckModified = false;
    return false;
}

QString RecordEditor::missingRecordMessage(const QString &) const
{
    return QString();
}

void RecordEditor::ItemShown(platform::RecordSet &) {}

void RecordEditor::StoreFields(store::Values &) {}

void RecordEditor::ShowItem()
{
    const QString name = m_list->Text();
    if (name.isEmpty() || !Globals::db)
        return;
    auto rs = Globals::db->SQLSelect("select * from " + quoted(m_table) + " where Name=?", {name});
    if (rs->isEOF()) {
        const QString message = missingRecordMessage(name);
        if (!message.isEmpty()) {
            rs->Close();
            platform::MsgBox(message);
            return;
        }
    }
    for (const Binding &b : std::as_const(m_bindings))
        b.show(rs->value(b.column));
    // Setting the name field to the text it already holds changes nothing, so the name
    // field's rule is applied here as well.
    enableNameButtons();
    ItemShown(*rs);
    rs->Close();
    CarbonDeclares::SetWindowModified(this, false);
    // Said once the whole record is on show.
    reportMissingValues();
}

// ---- the name field ------------------------------------------------------------------------

bool RecordEditor::listHasName(const QString &name) const
{
    for (int r = 0; r < m_list->ListCount(); ++r) {
        if (Globals::sameName(m_list->List(r), name))
            return true;
    }
    return false;
}

void RecordEditor::setDefaultButton(QPushButton *button)
{
    m_update->setDefault(button == m_update);
    m_add->setDefault(button == m_add);
}

void RecordEditor::enableNameButtons()
{
    const QString text = m_name->text();
    if (text.isEmpty()) {
        m_update->setEnabled(false);
        m_add->setEnabled(false);
        return;
    }
    if (m_list->ListIndex() < 0) {
        m_add->setEnabled(true);
        setDefaultButton(m_add);
    } else {
        m_update->setEnabled(true);
        setDefaultButton(m_update);
        m_add->setEnabled(!listHasName(text));
    }
}

void RecordEditor::nameChanged(const QString &text)
{
    enableNameButtons();
    if (!text.isEmpty())
        Globals::ChangesMade(this, m_update, m_list);
}

void RecordEditor::MarkChanged()
{
    if (options.changesEnableUpdate)
        Globals::ChangesMade(this, m_update, m_list);
    else
        CarbonDeclares::SetWindowModified(this, true);
}

void RecordEditor::returnPressed()
{
    if (m_update->isDefault() && m_update->isEnabled())
        m_update->click();
    else if (m_add->isDefault() && m_add->isEnabled())
        m_add->click();
}

// ---- Update, Add, Delete, Duplicate --------------------------------------------------------

bool RecordEditor::recordExists(const QString &name) const
{
    if (!Globals::db)
        return false;
    return !Globals::db->SQLSelect("select Name from " + quoted(m_table) + " where Name=?", {name})->isEOF();
}

// True when a record other than `except` has the name, compared without regard to case (in
// every letter, not only the ASCII ones) and to surrounding blanks. The record list may be
// filtered, so the table is asked.
bool RecordEditor::nameTaken(const QString &name, const QString &except) const
{
    if (!Globals::db)
        return false;
    auto rs = Globals::db->SQLSelect("select Name from " + quoted(m_table));
    for (; !rs->isEOF(); rs->MoveNext()) {
        const QString other = rs->value(0);
        if (Globals::sameName(other, name) && (except.isEmpty() || other.compare(except, Qt::CaseInsensitive) != 0))
            return true;
    }
    return false;
}

// Names are stored without blanks before or after them: the name field loses them before a
// store, so that "Elf " cannot become a second Elf.
void RecordEditor::trimName()
{
    const QString trimmed = m_name->text().trimmed();
    if (trimmed != m_name->text())
        m_name->setText(trimmed);
}

// Refuses a name that breaks the stored lists or that another record has; gives false after
// telling the user.
bool RecordEditor::acceptName(const QString &name, const QString &except)
{
    for (const QChar c : std::as_const(options.forbiddenNameCharacters)) {
        if (name.contains(c)) {
            platform::MsgBox("The name " + name + " cannot be used: a name may not contain the character " + c + ".");
            return false;
        }
    }
    const bool duplicate = except.isEmpty() ? listHasName(name) : Globals::duplicateEntry(m_list, name);
    if (duplicate || nameTaken(name, except)) {
        platform::MsgBox("Another item called " + name + " already exists.");
        return false;
    }
    return true;
}

// The selected record was deleted elsewhere: say so and drop its row, so that the form's
// contents can still be added as a new record.
void RecordEditor::recordVanished(const QString &name)
{
    QString message = missingRecordMessage(name);
    if (message.isEmpty())
        message = "Could not get the record for " + name + ".";
    platform::MsgBox(message);
    removeSelectedRow();
    enableNameButtons();
}

// Removes the selected row; the list box then has no row selected, so the form keeps its
// contents instead of showing the next record.
void RecordEditor::removeSelectedRow()
{
    const int row = m_list->ListIndex();
    if (row < 0)
        return;
    m_list->RemoveRow(row);
}

// Runs the dice check on every dice field of the form; gives false after the first that fails
// it has been shown (its page brought to the front, its message shown, the focus put in it).
bool RecordEditor::diceFieldsPass()
{
    const QList<FilterField *> fields = findChildren<FilterField *>();
    for (FilterField *f : fields) {
        if (f->fieldType != QLatin1String("dice") || FilterField::DiceCheckMessage(f->text()).isEmpty())
            continue;
        for (QWidget *page = f; page && page != this; page = page->parentWidget()) {
            auto *stack = qobject_cast<QStackedWidget *>(page->parentWidget());
            if (auto *tabs = stack ? qobject_cast<QTabWidget *>(stack->parentWidget()) : nullptr)
                tabs->setCurrentWidget(page);
        }
        f->CheckDice();
        return false;
    }
    return true;
}

void RecordEditor::updateClicked()
{
    const QString oldName = m_list->Text();
    if (oldName.isEmpty() || !Globals::db)
        return;
    trimName();
    if (m_name->text().isEmpty() || !diceFieldsPass()) {
        m_storeRefused = true;
        return;
    }
    if (!acceptName(m_name->text(), oldName)) {
        m_storeRefused = true;
        return;
    }
    if (oldName.compare(m_name->text(), Qt::CaseInsensitive) != 0 && Globals::refuseReadOnly(oldName, QStringLiteral("renamed"))) {
        m_storeRefused = true;
        return;
    }
    if (!recordExists(oldName)) {
        m_storeRefused = true;
        recordVanished(oldName);
        return;
    }
    UpdateRecord(oldName);
}

void RecordEditor::UpdateRecord(const QString &oldName)
{
    Store(true, oldName);
}

store::Values RecordEditor::formValues()
{
    store::Values values;
    values.reserve(m_bindings.size() + 2);
    for (const Binding &b : std::as_const(m_bindings))
        values.append({b.column, b.store()});
    if (options.writesModifiedAudit) {
        values.append({QStringLiteral("dateModified"), Globals::makeDate(QDate::currentDate())});
        values.append({QStringLiteral("ModifiedBy"), App::currentUser()});
    }
    StoreFields(values);
    return values;
}

bool RecordEditor::Store(bool rename, const QString &oldName)
{
    if (!Globals::world)
        return false;
    // The other windows hear of the change once this one shows it.
    const store::World::NoticeHold hold(Globals::world);
    const store::Outcome outcome = Globals::world->updateRecord(m_table, oldName, formValues());
    if (!outcome) {
        // The form keeps the edits and the mark, so that nothing typed is lost.
        platform::MsgBox("The changes to " + m_name->text() + " could not be written to the world.");
        m_storeRefused = true;
        return false;
    }
    if (rename)
        RenameSelectedRow();
    BeforeReread();
    if (options.rereadAfterStore)
        ShowItem();
    else
        enableNameButtons();
    CarbonDeclares::SetWindowModified(this, false);
    if (outcome.changes.namesCarried) {
        carriedReport = outcome.report;
        Renamed(oldName, m_name->text());
    }
    return true;
}

void RecordEditor::Renamed(const QString &, const QString &)
{
    winUpdatesMade::showLines(carriedReport);
}

void RecordEditor::refreshSelectionButtons()
{
    for (QWidget *button : std::as_const(m_selectionButtons))
        button->setEnabled(m_list->ListIndex() >= 0);
}

void RecordEditor::RenameSelectedRow()
{
    const int row = m_list->ListIndex();
    if (row >= 0)
        m_list->setCell(row, 0, m_name->text());
}

void RecordEditor::addClicked()
{
    trimName();
    const QString name = m_name->text();
    if (name.isEmpty() || !Globals::db)
        return;
    if (!diceFieldsPass()) {
        m_storeRefused = true;
        return;
    }
    if (!acceptName(name, QString())) {
        m_storeRefused = true;
        return;
    }
    const store::World::NoticeHold hold(Globals::world);
    const store::Values added{{QStringLiteral("Name"), name},
                              {QStringLiteral("dateAdded"), Globals::makeDate(QDate::currentDate())},
                              {QStringLiteral("CreatedBy"), App::currentUser()}};
    justAdded = true;
    const store::Values values = formValues();
    justAdded = false;
    const store::Outcome outcome = Globals::world->addRecord(m_table, added, values);
    if (!outcome) {
        platform::MsgBox(outcome.message);
        m_storeRefused = true;
        return;
    }
    m_list->setListIndex(-1);
    BeforeReread();
    if (options.rereadAfterStore)
        ShowItem();
    else
        enableNameButtons();
    CarbonDeclares::SetWindowModified(this, false);
    switch (options.afterAdd) {
    case Options::AfterAdd::SelectAdded:
        ShowList();
        Globals::SetListbox(m_list, name);
        break;
    case Options::AfterAdd::RefillUnselected:
        ShowList();
        break;
    case Options::AfterAdd::AppendUnselected:
        m_list->AddRow(name);
        enableNameButtons();
        break;
    }
    if (clearNamePreference()()) {
        m_name->clear();
        m_list->setListIndex(-1);
    }
}

void RecordEditor::deleteClicked()
{
    const QString name = m_list->Text();
    if (name.isEmpty() || !Globals::db)
        return;
    const Globals::DeleteAnswer answer =
        Globals::askDelete(m_table, name, "Are you sure you wish to delete " + name + "?");
    if (answer == Globals::DeleteAnswer::Cancel)
        return;
    const store::World::NoticeHold hold(Globals::world);
    const store::Outcome outcome = Globals::world->deleteRecord(
        m_table, name,
        answer == Globals::DeleteAnswer::DeleteAndRemove ? store::World::References::Remove : store::World::References::Leave);
    if (!outcome) {
        platform::MsgBox(name + " could not be deleted from the world.");
        return;
    }
    removeSelectedRow();
    if (!options.selectionAlwaysShows)
        m_update->setEnabled(false);
    // The form keeps the deleted values; they count as a new record that Add can store again.
    if (!m_name->text().isEmpty() && !listHasName(m_name->text()))
        m_add->setEnabled(true);
    CarbonDeclares::SetWindowModified(this, false);
    winUpdatesMade::showLines(outcome.report);
}

void RecordEditor::otherNamesChanging(const QString &table, const QString &oldName, const QString &newName,
                                      bool removing)
{
    // Only a record with unsaved edits needs this: one without is shown again from the rows
    // once they are rewritten. The new form values are put in after the other windows have
    // refilled their lists (otherRecordsRewritten), so that a renamed row is there to check.
    m_carriedIntoForm.clear(); // from a change the world refused, if any
    if (m_list->ListIndex() < 0 || !CarbonDeclares::GetWindowModified(this))
        return;
    for (const WorldReferences::Reference &ref : WorldReferences::referencesTo(table)) {
        if (ref.table.compare(m_table, Qt::CaseInsensitive) != 0)
            continue;
        for (int i = 0; i < m_bindings.size(); ++i) {
            if (m_bindings[i].column.compare(ref.column, Qt::CaseInsensitive) != 0)
                continue;
            int count = 0;
            const QString value = m_bindings[i].store();
            const QString now = removing ? WorldReferences::removed(ref, value, oldName, &count)
                                         : WorldReferences::renamed(ref, value, oldName, newName, &count);
            if (count)
                m_carriedIntoForm.append({i, now});
        }
    }
}

void RecordEditor::otherRecordsRewritten(const QStringList &tables)
{
    const auto carried = std::exchange(m_carriedIntoForm, {});
    if (m_list->ListIndex() < 0)
        return;
    if (CarbonDeclares::GetWindowModified(this)) {
        // The unsaved edits stay, with the names changed as in the stored records.
        for (const auto &[binding, value] : carried)
            m_bindings[binding].show(value);
        reportMissingValues();
    } else if (tables.contains(m_table, Qt::CaseInsensitive)) {
        // The record on display shows the names as stored now.
        ShowItem();
    }
}

void RecordEditor::Duplicate()
{
    const QString name = m_list->Text();
    if (name.isEmpty() || !Globals::db)
        return;
    if (!recordExists(name)) {
        recordVanished(name);
        return;
    }
    // Unsaved edits are asked about before anything is made, so that Cancel leaves all as it
    // was; the copy then holds the form as the user sees it, whether or not the edits were
    // saved into the record first.
    bool edited = CarbonDeclares::GetWindowModified(this) && !m_name->text().trimmed().isEmpty();
    if (edited) {
        const int answer = Globals::askToSave(m_name->text());
        if (answer == platform::kCancel)
            return;
        if (answer == platform::kYes) {
            m_storeRefused = false;
            updateClicked();
            if (m_storeRefused || CarbonDeclares::GetWindowModified(this))
                return;
            edited = false;
        }
    }
    // The copy is named after the name on show (the record's, or the one typed over it).
    const QString source = m_list->Text();
    const QString copy = Globals::copyName(m_duplicateTable, edited ? m_name->text().trimmed() : source);
    const store::Values created{{QStringLiteral("Name"), copy},
                                {QStringLiteral("createdBy"), App::currentUser()},
                                {QStringLiteral("dateAdded"), Globals::makeDate(QDate::currentDate())}};
    // An edited form goes into the copy as the user sees it; the record keeps what it stored.
    store::Values form;
    if (edited) {
        form = formValues();
        form.removeIf([](const auto &v) { return v.first.compare(QLatin1String("Name"), Qt::CaseInsensitive) == 0; });
    }
    const store::World::NoticeHold hold(Globals::world);
    const store::Outcome outcome = Globals::world->duplicateRecord(m_duplicateTable, source, created, form);
    if (!outcome) {
        platform::MsgBox(outcome.message);
        return;
    }
    // The edits now live in the copy, which is selected next without a question.
    if (edited)
        CarbonDeclares::SetWindowModified(this, false);
    m_list->AddRow(copy);
    m_list->setListIndex(m_list->ListCount() - 1);
}

// ---- menus ---------------------------------------------------------------------------------

QStringList RecordEditor::menuHandlers() const
{
    return {QStringLiteral("FileClose"), QStringLiteral("FileSave"), QStringLiteral("FileAdd"),
            QStringLiteral("EditDuplicate")};
}

void RecordEditor::enableMenuItems(MenuState &menus)
{
    menus.enable(QStringLiteral("FileClose"));
    menus.enable(QStringLiteral("FileAdd"), m_add->isEnabled());
    menus.enable(QStringLiteral("FileSave"), m_update->isEnabled());
    menus.enable(QStringLiteral("EditDuplicate"), m_list->ListIndex() >= 0);
}

bool RecordEditor::menuAction(const QString &item)
{
    if (item == QLatin1String("FileClose")) {
        close();
    } else if (item == QLatin1String("FileSave")) {
        m_update->click();
    } else if (item == QLatin1String("FileAdd")) {
        m_add->click();
    } else if (item == QLatin1String("EditDuplicate")) {
        Duplicate();
    } else {
        return false;
    }
    return true;
}
