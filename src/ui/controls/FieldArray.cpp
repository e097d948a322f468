/*
 * Builds rows and grids of same-kind controls, placed by pixel geometry and reached by index.
 * ControlArray holds the widgets that one Maker creates and names each after the array and its
 * position. It reports edits of its line edits as changed(index), except while showList writes a
 * stored comma list into its bound range. FieldRows keeps one ControlArray per column, with an
 * optional hidden template row at index 0; setCaptions builds, reuses or hides rows and resizes
 * the parent to fit. FieldGrid places heading and row-label arrays around one field array per
 * layer, and showLayer keeps one layer visible.
 */
#include "ui/controls/FieldArray.h"

#include "store/StoredForms.h"
#include "ui/controls/FilterField.h"
#include "ui/controls/Separators.h"

#include <QLabel>
#include <QLineEdit>

// ---- ControlArray ------------------------------------------------------------------------------

ControlArray::Maker ControlArray::labels()
{
    return [](QWidget *parent) -> QWidget * { return new QLabel(parent); };
}

ControlArray::Maker ControlArray::fields()
{
    return [](QWidget *parent) -> QWidget * { return new QLineEdit(parent); };
}

ControlArray::Maker ControlArray::filterFields(const QString &mode)
{
    // The mode is captured by value, so every field this maker creates later gets the mode given
    // here.
    return [mode](QWidget *parent) -> QWidget * {
        auto *field = new FilterField(parent);
        field->fieldType = mode;
        return field;
    };
}

ControlArray::ControlArray(const QString &name, QWidget *parent, Maker make)
    : QObject(parent)
    , m_name(name)
    , m_parent(parent)
    , m_make(std::move(make))
{
}

QWidget *ControlArray::add(const QRect &geometry, bool hidden)
{
    // The index is the count before the widget is appended, so indexes follow add order; the third
    // widget of an array named "cost" becomes "cost_2".
    const int index = m_members.size();
    QWidget *w = m_make(m_parent);
    w->setObjectName(m_name + QLatin1Char('_') + QString::number(index));
    w->setGeometry(geometry);
    // A child made after its parent is on screen stays hidden until shown; one made before is
    // shown with the parent.
    w->setVisible(!hidden);
    if (auto *edit = qobject_cast<QLineEdit *>(w)) {
        // Each field's text is later joined into one comma list by storedList, so the separators
        // of that list are handed to Separators::refuse for the field.
        Separators::refuse(edit, QStringLiteral("value"), Separators::commaList());
        // The index is captured per field so each one reports its own position; m_showing keeps
        // showList's writes from being reported as user edits.
        connect(edit, &QLineEdit::textChanged, this, [this, index] {
            if (!m_showing)
                Q_EMIT changed(index);
        });
    }
    m_members.append(w);
    return w;
}

QLineEdit *ControlArray::field(int index) const
{
    return qobject_cast<QLineEdit *>(at(index));
}

QLabel *ControlArray::label(int index) const
{
    return qobject_cast<QLabel *>(at(index));
}

QString ControlArray::text(int index) const
{
    if (QLineEdit *edit = field(index))
        return edit->text();
    if (QLabel *l = label(index))
        return l->text();
    return QString();
}

void ControlArray::setText(int index, const QString &text)
{
    if (QLineEdit *edit = field(index))
        edit->setText(text);
    else if (QLabel *l = label(index))
        l->setText(text);
}

void ControlArray::setVisible(bool visible)
{
    for (QWidget *w : std::as_const(m_members))
        w->setVisible(visible);
}

void ControlArray::setBoundRange(int first, int length)
{
    m_first = first;
    m_length = length;
}

void ControlArray::showList(const QString &stored)
{
    // items.value(i) gives an empty string past the end of the list, so a list with two items
    // shown over three bound fields clears the third.
    const QStringList items = StoredForms::commaItems(stored);
    const int n = boundLength();
    // The flag is raised only around the writes, so edits made after showList returns are reported
    // again.
    m_showing = true;
    for (int i = 0; i < n; ++i)
        setText(m_first + i, items.value(i));
    m_showing = false;
}

QString ControlArray::storedList() const
{
    // text() falls back to a label's text, so any label inside the bound range is stored as well.
    QStringList values;
    const int n = boundLength();
    values.reserve(n);
    for (int i = 0; i < n; ++i)
        values << text(m_first + i);
    return StoredForms::commaList(values);
}

// ---- FieldRows ---------------------------------------------------------------------------------

FieldRows::FieldRows(QWidget *parent, const QVector<Column> &columns, int top, int height, int step,
                     bool hiddenTemplate)
    : QObject(parent)
    , m_parent(parent)
    , m_columns(columns)
    , m_top(top)
    , m_height(height)
    , m_step(step)
    , m_base(hiddenTemplate ? 1 : 0)
{
    for (const Column &c : columns) {
        auto *array = new ControlArray(c.name, parent, c.make);
        // Label columns are never connected, so only field edits reach FieldRows::changed.
        if (!c.isLabel)
            connect(array, &ControlArray::changed, this, &FieldRows::changed);
        m_arrays.append(array);
        // The template row lies at the top of the first row, never shown.
        if (hiddenTemplate)
            array->add(QRect(c.left, top, c.width, height), true);
        // The bound range starts after the template row and stays empty until setCaptions sets its
        // length.
        array->setBoundRange(m_base, 0);
    }
}

ControlArray *FieldRows::array(const QString &name) const
{
    for (ControlArray *a : m_arrays) {
        if (a->name() == name)
            return a;
    }
    return nullptr;
}

void FieldRows::setCaptions(const QStringList &captions)
{
    // The rows already built, not counting the template; the first array stands for all of them
    // because every array gets a widget per row.
    const int built = m_arrays.isEmpty() ? 0 : m_arrays.first()->count() - m_base;
    int top = m_top;
    // top advances after each row. With m_top 10, m_step 25 and three captions, the rows sit at
    // 10, 35 and 60, and top ends at 85.
    for (int r = 0; r < captions.size(); ++r, top += m_step) {
        const int index = r + m_base;
        for (int c = 0; c < m_arrays.size(); ++c) {
            ControlArray *array = m_arrays[c];
            QWidget *w = r < built ? array->at(index)
                                   : array->add(QRect(m_columns[c].left, top, m_columns[c].width, m_height));
            w->setVisible(true);
            if (m_columns[c].isLabel)
                array->setText(index, captions[r]);
        }
    }
    // Rows beyond the captions stay built but hidden.
    for (int r = captions.size(); r < built; ++r) {
        // Rows past the new caption count are hidden rather than deleted, so a later, longer
        // caption list reuses them.
        for (ControlArray *array : std::as_const(m_arrays))
            array->at(r + m_base)->setVisible(false);
    }
    m_rows = captions.size();
    m_captions = captions;
    for (int r = 0; r < m_rows; ++r)
        nameRow(r);
    for (ControlArray *array : std::as_const(m_arrays))
        array->setBoundRange(m_base, m_rows);
    // When the rows would not fit, the parent grows to hold the last row with 5 pixels to
    // spare (its minimum height too, for a layout that places it). When rows were dropped, a
    // parent grown for them shrinks back, so that no empty rows stay on show.
    if (m_ownHeight < 0)
        m_ownHeight = m_parent->minimumHeight();
    // m_ownHeight is the parent's minimum height at the first call, the floor it never shrinks
    // below. In the example above, a parent 60 pixels high grows to a minimum and height of 90.
    if (qMax(m_parent->minimumHeight(), m_parent->height()) < top) {
        m_parent->setMinimumHeight(top + 5);
        m_parent->resize(m_parent->width(), top + 5);
    } else if (m_parent->minimumHeight() > qMax(m_ownHeight, top + 5)) {
        // Shrinks only when an earlier call raised the minimum above both the parent's own floor
        // and what the current rows need.
        const int height = qMax(m_ownHeight, top + 5);
        m_parent->setMinimumHeight(height);
        m_parent->resize(m_parent->width(), height);
    }
}

void FieldRows::nameFields(const QString &arrayName, const QString &pattern)
{
    m_namePatterns.insert(arrayName, pattern);
    for (int r = 0; r < m_rows; ++r)
        nameRow(r);
}

void FieldRows::nameRow(int row)
{
    for (ControlArray *array : std::as_const(m_arrays)) {
        const QString pattern = m_namePatterns.value(array->name());
        // Arrays with no pattern keep their accessible name. A pattern "%1 bonus" on the row
        // captioned "Strength" gives "Strength bonus".
        if (QWidget *w = array->at(row + m_base); w && !pattern.isEmpty())
            w->setAccessibleName(pattern.arg(m_captions.value(row)));
    }
}

// ---- FieldGrid ---------------------------------------------------------------------------------

FieldGrid::FieldGrid(QWidget *parent, const Geometry &g, const QStringList &layers, const QString &columnHeadings,
                     const QStringList &columnCaptions, const QString &rowLabels, const QStringList &rowCaptions)
    : QObject(parent)
    , m_geometry(g)
{
    const QRect &o = g.origin;
    // The headings stand one row above the first cell, the row labels one column to its left.
    m_columnHeadings = new ControlArray(columnHeadings, parent, ControlArray::labels());
    for (int c = 0; c < g.columns; ++c) {
        // Headings take the cell width and sit one rowStep above the first row of cells.
        m_columnHeadings->add(QRect(o.left() + c * g.columnStep, o.top() - g.rowStep, o.width(), o.height()));
        m_columnHeadings->setText(c, columnCaptions.value(c));
    }
    m_rowLabels = new ControlArray(rowLabels, parent, ControlArray::labels());
    for (int r = 0; r < g.rows; ++r) {
        // Row labels sit one columnStep to the left and are 4 pixels narrower than that step,
        // leaving a gap before the first cell.
        m_rowLabels->add(QRect(o.left() - g.columnStep, o.top() + r * g.rowStep, g.columnStep - 4, o.height()));
        m_rowLabels->setText(r, rowCaptions.value(r));
    }
    // Cells in creation order: row by row, column by column, which gives the index formula.
    for (int l = 0; l < layers.size(); ++l) {
        auto *array = new ControlArray(layers[l], parent, ControlArray::fields());
        // With 3 columns, the cell in row 1, column 2 is added sixth, at index 1*3+2 = 5. Every
        // layer after the first is created hidden.
        for (int r = 0; r < g.rows; ++r) {
            for (int c = 0; c < g.columns; ++c)
                array->add(QRect(o.left() + c * g.columnStep, o.top() + r * g.rowStep, o.width(), o.height()), l != 0);
        }
        connect(array, &ControlArray::changed, this, &FieldGrid::changed);
        m_layers.append(array);
    }
}

ControlArray *FieldGrid::layer(const QString &name) const
{
    for (ControlArray *a : m_layers) {
        if (a->name() == name)
            return a;
    }
    return nullptr;
}

void FieldGrid::nameLayer(int i, const QString &pattern)
{
    ControlArray *array = layer(i);
    if (!array)
        return;
    for (int r = 0; r < m_geometry.rows; ++r) {
        for (int c = 0; c < m_geometry.columns; ++c) {
            // The pattern's first placeholder takes the row label and its second the column
            // heading.
            if (QWidget *w = array->at(indexOf(r, c)))
                w->setAccessibleName(pattern.arg(m_rowLabels->text(r), m_columnHeadings->text(c)));
        }
    }
}

void FieldGrid::showLayer(int i)
{
    if (i < 0 || i >= m_layers.size())
        return;
    // Hide first, so that the two layers never overlap on screen.
    for (int l = 0; l < m_layers.size(); ++l) {
        // Hiding every other layer before showing this one means two layers never overlap on
        // screen, even for a moment.
        if (l != i)
            m_layers[l]->setVisible(false);
    }
    m_layers[i]->setVisible(true);
    m_shown = i;
}
