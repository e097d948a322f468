#include "ui/editors/FormBuilder.h"

#include "store/WorldTables.h"
#include "tables/Tables.h"
#include "ui/GlobalsUi.h"
#include "ui/controls/Accessibility.h"
#include "ui/controls/FilterField.h"
#include "ui/controls/ListboxKeypress.h"
#include "ui/controls/Separators.h"
#include "ui/editors/WorldChanges.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {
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

// The widgets that Tab stops at, under a widget or a layout, in reading order (see
// orderTabsByReading).
void readingOrder(QLayout *layout, QVector<QWidget *> &out);

void readingOrder(QWidget *widget, QVector<QWidget *> &out)
{
    if (!widget || widget->isWindow())
        return;
    if (auto *tabs = qobject_cast<QTabWidget *>(widget)) {
        out << tabs->tabBar();
        for (int i = 0; i < tabs->count(); ++i)
            readingOrder(tabs->widget(i), out);
        return;
    }
    // A control that takes the focus is a stop of its own; its parts are not (a pop-up's text
    // field, a list's viewport).
    if (widget->focusPolicy() & Qt::TabFocus) {
        out << widget;
        return;
    }
    if (widget->focusProxy()) {
        out << widget->focusProxy();
        return;
    }
    if (widget->layout()) {
        readingOrder(widget->layout(), out);
        return;
    }
    // A panel placed by position (rows of fields): line by line, left to right.
    QVector<QWidget *> children;
    for (QObject *o : widget->children()) {
        if (o->isWidgetType())
            children << static_cast<QWidget *>(o);
    }
    std::stable_sort(children.begin(), children.end(),
                     [](QWidget *a, QWidget *b) { return a->y() != b->y() ? a->y() < b->y() : a->x() < b->x(); });
    for (QWidget *child : std::as_const(children))
        readingOrder(child, out);
}

void readingOrder(QLayout *layout, QVector<QWidget *> &out)
{
    if (!layout)
        return;
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem *item = layout->itemAt(i);
        if (item->widget())
            readingOrder(item->widget(), out);
        else if (item->layout())
            readingOrder(item->layout(), out);
    }
}

int shareHeight(QLayout *layout)
{
    if (!layout)
        return 0;
    auto *box = qobject_cast<QBoxLayout *>(layout);
    const bool sideBySide = box
                            && (box->direction() == QBoxLayout::LeftToRight
                                || box->direction() == QBoxLayout::RightToLeft);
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

FormBuilder::FormBuilder(QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    Accessibility::install();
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
}

// ---- the parts of the window ---------------------------------------------------------------

void FormBuilder::placeRecordList(ListBox *list)
{
    list->setMinimumWidth(kListWidth);
    m_listColumn->addWidget(list, 1);
}

void FormBuilder::fitListWidth(ListBox *list, const QStringList &names)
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
    const QFontMetrics metrics = list->fontMetrics();
    int widest = 0;
    for (qsizetype i = 0; i < measured; ++i)
        widest = qMax(widest, metrics.horizontalAdvance(names[longest[i]]));
    const int chrome = 2 * list->frameWidth() + list->verticalScrollBar()->sizeHint().width()
                       + 3 * metrics.averageCharWidth();
    list->setMinimumWidth(qBound(kListWidth, widest + chrome, 2 * kListWidth));
}

QPushButton *FormBuilder::makeButton(const QString &objectName, const QString &caption)
{
    auto *button = new QPushButton(caption, this);
    button->setObjectName(objectName);
    button->setAutoDefault(false);
    m_buttonRow->addWidget(button);
    return button;
}

QComboBox *FormBuilder::makeListFilter(const QString &objectName, const QString &caption, const QStringList &items)
{
    auto *filter = new QComboBox(this);
    filter->setObjectName(objectName);
    filter->addItems(items);
    auto *row = new QHBoxLayout;
    auto *label = new QLabel(caption, this);
    label->setBuddy(filter);
    row->addWidget(label);
    row->addWidget(filter, 1);
    m_listColumn->insertLayout(0, row);
    return filter;
}

// ---- rows and captions ---------------------------------------------------------------------

QWidget *FormBuilder::addFormRow(const QString &caption, QWidget *control, QWidget *beside)
{
    if (beside && m_rows.contains(beside)) {
        QHBoxLayout *row = m_rows.value(beside);
        row->addWidget(control);
        m_rows.insert(control, row);
        return control;
    }
    // The row is a layout, not a widget: the control and its caption stay children of one
    // widget, which is where the caption's label relation is looked for.
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(control, 1);
    m_rows.insert(control, row);
    if (caption.isEmpty())
        m_form->addRow(row);
    else
        m_form->addRow(makeCaption(caption, control), row);
    return control;
}

QLabel *FormBuilder::makeCaption(const QString &text, QWidget *control)
{
    auto *label = new QLabel(text, m_form->parentWidget());
    // The caption names its control to screen readers and gives it the focus for its shortcut.
    label->setBuddy(control);
    m_captions.insert(control, label);
    return label;
}

void FormBuilder::addList(const QString &caption, ListBox *list)
{
    if (!caption.isEmpty())
        m_form->addRow(makeCaption(caption, list));
    m_form->addRow(list);
}

void FormBuilder::placeBeside(QWidget *anchor, QWidget *widget)
{
    addFormRow(QString(), widget, anchor);
}

QLabel *FormBuilder::textBeside(QWidget *anchor, const QString &text)
{
    auto *label = new QLabel(text, this);
    placeBeside(anchor, label);
    return label;
}

void FormBuilder::track(QWidget *control)
{
    if (auto *edit = qobject_cast<QLineEdit *>(control)) {
        connect(edit, &QLineEdit::textChanged, this, &FormBuilder::controlEdited);
        connect(edit, &QLineEdit::returnPressed, this, &FormBuilder::fieldReturnPressed);
    } else if (auto *box = qobject_cast<QComboBox *>(control)) {
        if (box->isEditable())
            connect(box, &QComboBox::currentTextChanged, this, &FormBuilder::controlEdited);
        else
            connect(box, &QComboBox::currentIndexChanged, this, &FormBuilder::controlEdited);
    } else if (auto *check = qobject_cast<QCheckBox *>(control)) {
        connect(check, &QCheckBox::toggled, this, &FormBuilder::controlEdited);
    } else if (auto *list = qobject_cast<ListBox *>(control)) {
        connect(list, &ListBox::CellAction, this, &FormBuilder::controlEdited);
    }
}

void FormBuilder::bind(const QString &column, std::function<void(const QString &)> show, std::function<QString()> store)
{
    m_bindings.add(column, std::move(show), std::move(store));
}

// ---- form controls -------------------------------------------------------------------------

FilterField *FormBuilder::field(const QString &column, const QString &objectName, const QString &caption,
                                QWidget *beside)
{
    auto *edit = new FilterField(this);
    edit->setObjectName(objectName);
    // However narrow its row, a field shows a value of six characters ("10d10+", "-1000").
    edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("000000")) + 12);
    addFormRow(caption, edit, beside);
    m_bindings.text(column, edit);
    track(edit);
    return edit;
}

// A pop-up menu (fixed items) or an editable combo box in the form, tracked, bound to column
// (unless it is ""). A stored value the menu does not list is shown as missing, never as the
// previous record's item, and stored back unchanged; reportMissing says so once the record is
// shown.
QComboBox *FormBuilder::makeChoice(const QString &column, const QString &objectName, const QString &caption,
                                   bool editable, bool reportMissing, QWidget *beside)
{
    auto *box = new QComboBox(this);
    box->setObjectName(objectName);
    if (editable) {
        box->setEditable(true);
        box->setInsertPolicy(QComboBox::NoInsert);
    }
    addFormRow(caption, box, beside);
    if (!column.isEmpty())
        m_bindings.choice(column, box, reportMissing);
    track(box);
    m_popups.append(box);
    return box;
}

QComboBox *FormBuilder::popup(const QString &column, const QString &objectName, const QString &caption,
                              const QStringList &items, QWidget *beside)
{
    QComboBox *box = makeChoice(column, objectName, caption, false, true, beside);
    const QSignalBlocker quiet(box);
    box->addItems(items);
    return box;
}

QComboBox *FormBuilder::combo(const QString &column, const QString &objectName, const QString &caption, QWidget *beside)
{
    return makeChoice(column, objectName, caption, true, true, beside);
}

QComboBox *FormBuilder::listCombo(const QString &column, const QString &objectName, const QString &caption,
                                  QWidget *beside)
{
    return makeChoice(column, objectName, caption, true, false, beside);
}

QCheckBox *FormBuilder::check(const QString &column, const QString &objectName, const QString &caption)
{
    auto *box = new QCheckBox(caption, this);
    box->setObjectName(objectName);
    addFormRow(QString(), box, nullptr);
    m_bindings.check(column, box);
    track(box);
    return box;
}

ListboxKeypress *FormBuilder::checkList(const QString &column, const QString &objectName, const QString &caption,
                                        int nameColumn)
{
    auto *list = new ListboxKeypress(this);
    list->setObjectName(objectName);
    list->setColumnCount(qMax(2, nameColumn + 1));
    list->setColumnType(0, ListBox::CheckBox);
    list->setProperty("nameColumn", nameColumn);
    addList(caption, list);
    m_bindings.checkList(column, list, nameColumn);
    track(list);
    return list;
}

ListBox *FormBuilder::checkValueList(const QString &namesColumn, const QString &pairsColumn, const QString &objectName,
                                     const QString &caption, const QStringList &headings)
{
    auto *list = new ListBox(this);
    list->setObjectName(objectName);
    list->setColumnCount(3);
    list->setColumnType(0, ListBox::CheckBox);
    list->setColumnType(2, ListBox::Editable);
    list->setRefusedCharacters(2, Separators::pairList());
    list->setProperty("nameColumn", 1);
    setHeadings(list, headings);
    addList(caption, list);
    m_bindings.checkValueList(namesColumn, pairsColumn, list);
    track(list);
    return list;
}

ListBox *FormBuilder::commaList(const QString &column, const QString &objectName, const QString &caption,
                                int valueColumn)
{
    auto *list = new ListBox(this);
    list->setObjectName(objectName);
    list->setColumnCount(qMax(2, valueColumn + 1));
    list->setColumnType(valueColumn, ListBox::Editable);
    list->setRefusedCharacters(valueColumn, Separators::commaList());
    list->setProperty("nameColumn", 0);
    addList(caption, list);
    m_bindings.commaList(column, list, valueColumn);
    track(list);
    return list;
}

void FormBuilder::setHeadings(ListBox *list, const QStringList &headings)
{
    if (headings.isEmpty())
        return;
    list->setHorizontalHeaderLabels(headings);
    list->horizontalHeader()->setVisible(true);
}

// ---- group boxes, tab pages and columns ----------------------------------------------------

QGroupBox *FormBuilder::beginGroup(const QString &objectName, const QString &caption)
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

QTabWidget *FormBuilder::makeTabs(const QString &objectName)
{
    auto *tabs = new QTabWidget(this);
    tabs->setObjectName(objectName);
    m_form->addRow(tabs);
    return tabs;
}

QWidget *FormBuilder::beginPage(QTabWidget *tabs, const QString &objectName, const QString &title)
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

void FormBuilder::endGroup()
{
    if (!m_formStack.isEmpty())
        m_form = m_formStack.takeLast();
    if (!m_columnRows.isEmpty() && m_columnRows.constLast().first > m_formStack.size())
        m_columnRows.removeLast();
}

ListboxKeypress *FormBuilder::checkListPage(QTabWidget *tabs, const QString &pageName, const QString &title,
                                            const QString &column, const QString &objectName)
{
    beginPage(tabs, pageName, title);
    ListboxKeypress *list = checkList(column, objectName, QString());
    // The page's title is the list's caption.
    list->setAccessibleName(title);
    endGroup();
    return list;
}

ListBox *FormBuilder::abilityMinimumsPage(QTabWidget *tabs)
{
    beginPage(tabs, QStringLiteral("pgAbilities"), QStringLiteral("Ability Minimums"));
    ListBox *list = commaList(QStringLiteral("abilityMinimums"), QStringLiteral("lstAbilities"), QString());
    setHeadings(list, {QStringLiteral("Ability"), QStringLiteral("Minimum")});
    list->setAccessibleName(QStringLiteral("Ability Minimums"));
    endGroup();
    return list;
}

void FormBuilder::beginColumns()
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

void FormBuilder::nextColumn()
{
    if (m_columnRows.isEmpty() || m_columnRows.constLast().first != m_formStack.size())
        return;
    auto *column = new QFormLayout;
    column->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    m_columnRows.constLast().second->addLayout(column, 1);
    m_form = column;
}

void FormBuilder::layOutHeight()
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

void FormBuilder::orderTabsByReading()
{
    QVector<QWidget *> order;
    readingOrder(layout(), order);
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

void FormBuilder::keyPressEvent(QKeyEvent *event)
{
    // A text field tells its Return itself (fieldReturnPressed, or the name field's own), and
    // passes it on: it is not told twice.
    const bool returnKey = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (returnKey && event->modifiers() == Qt::NoModifier && !qobject_cast<QLineEdit *>(focusWidget())) {
        Q_EMIT fieldReturnPressed();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

// ---- pop-up menus and check-box lists ------------------------------------------------------

QComboBox *FormBuilder::coinPopup(const QString &column, const QString &objectName, const QString &caption,
                                  QWidget *beside)
{
    QComboBox *box = popup(column, objectName, caption, {}, beside);
    // Placed beside the amount it is the coin of, with no caption of its own.
    if (caption.isEmpty())
        box->setAccessibleName(QStringLiteral("Coin Type"));
    m_coinPopups.append(box);
    if (m_coinPopups.size() == 1)
        connect(&WorldChanges::instance(), &WorldChanges::tablesChanged, this, &FormBuilder::RefreshCoinList);
    return box;
}

void FormBuilder::ShowCoinList()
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

void FormBuilder::RefreshCoinList()
{
    const QStringList coins = Tables::CoinTypes(Globals::db);
    for (QComboBox *box : std::as_const(m_coinPopups))
        fillPopup(box, coins, false);
}

void FormBuilder::fillPopup(QComboBox *box, const QStringList &items, bool firstWhenGone)
{
    Globals::fillPopup(box, items, firstWhenGone ? 0 : -1);
}

void FormBuilder::showPopupValue(QComboBox *box, const QString &value)
{
    m_bindings.showPopupValue(box, value);
}

void FormBuilder::reportMissingValues()
{
    m_bindings.reportMissingValues();
}

void FormBuilder::fillCheckList(ListBox *list, const QString &sql, const QStringList &fixedRows,
                                const QVariantList &params)
{
    const QStringList names = Globals::db ? WorldTables::selectNames(*Globals::db, sql, params) : QStringList();
    fillCheckListNames(list, names, fixedRows);
}

void FormBuilder::fillCheckListNames(ListBox *list, const QStringList &names, const QStringList &fixedRows)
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
    const auto nameAt = [&](int row) -> const QString & {
        return row < fixedCount ? fixedRows[row] : names[row - fixedCount];
    };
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
