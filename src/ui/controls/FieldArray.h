#pragma once

// Control arrays created at run time, and the positional comma lists they edit.
//
// A ControlArray is a family of controls of one kind named name_index (fldBaseAttack_0,
// fldBaseAttack_1, ...) placed at fixed positions inside one parent widget, the way a form
// places a control array. Its edit fields can be bound to a positional comma list (one value
// per member of a range, each followed by ","): a stored list with fewer elements shows the
// missing ones empty, extra elements are ignored, and the list written back holds exactly one
// value per member. The edit fields refuse the separators of that list (Separators.h), so that
// no value typed or pasted moves the elements after it.
//
// Members are real widgets, so a test or another window finds them by object name and index,
// and a form of a few hundred of them costs about what the same number of bare line edits
// costs: they are placed by position (no layout to solve) and created in their parent before
// it is shown, so Qt polishes and draws only what is on screen.
//
// FieldRows lays several arrays out as rows (one label and its fields at one index), rebuilt
// from a list of captions such as the world's abilities; FieldGrid lays arrays out as a grid of
// cells at index row * columns + column, with heading labels, and stacks several arrays on the
// same cells with one of them shown.

#include <QHash>
#include <QObject>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

class QLabel;
class QLineEdit;
class QWidget;

class ControlArray : public QObject
{
    Q_OBJECT
public:
    using Maker = std::function<QWidget *(QWidget *parent)>;

    // Makers for the usual kinds: labels, plain edit fields, filter fields of a mode ("numeric",
    // "dice", or "" for a filter field that filters nothing).
    static Maker labels();
    static Maker fields();
    static Maker filterFields(const QString &mode = QString());

    ControlArray(const QString &name, QWidget *parent, Maker make);

    QString name() const { return m_name; }
    int count() const { return m_members.size(); }
    // Creates the member with the next index at the geometry (in the parent's coordinates)
    // and gives it. It is shown with its parent unless hidden is true.
    QWidget *add(const QRect &geometry, bool hidden = false);

    QWidget *at(int index) const { return m_members.value(index); }
    // The member as an edit field or a label, or nullptr when it is none or out of range.
    QLineEdit *field(int index) const;
    QLabel *label(int index) const;

    // The text of a member (field or label); "" out of range.
    QString text(int index) const;
    void setText(int index, const QString &text);

    // Shows or hides every member.
    void setVisible(bool visible);

    // The members that the comma list binds: first .. first + length - 1. Until set, every member.
    void setBoundRange(int first, int length);
    int boundFirst() const { return m_first; }
    int boundLength() const { return m_length < 0 ? count() - m_first : m_length; }
    // Shows the positional comma list on the bound members: element i goes to member first + i,
    // missing elements show empty, extra elements are ignored. Emits no changed().
    void showList(const QString &stored);
    // The bound members' texts, each followed by ",": exactly one element per member.
    QString storedList() const;

Q_SIGNALS:
    // The user (or the program, outside showList) changed the text of a member field.
    void changed(int index);

private:
    QString m_name;
    QWidget *m_parent;
    Maker m_make;
    QVector<QWidget *> m_members;
    int m_first = 0;
    int m_length = -1;
    bool m_showing = false;
};

// Rows of controls at one index across several arrays: label columns show the row's caption,
// field columns edit the row's values. Rows follow each other `step` pixels apart from the top
// of the first row. With a hidden template, index 0 is a hidden pattern row and the rows are
// 1 .. n; otherwise the rows are 0 .. n - 1.
class FieldRows : public QObject
{
    Q_OBJECT
public:
    struct Column
    {
        QString name;
        ControlArray::Maker make;
        int left;
        int width;
        bool isLabel;
    };

    FieldRows(QWidget *parent, const QVector<Column> &columns, int top, int height, int step, bool hiddenTemplate);

    ControlArray *array(const QString &name) const;
    ControlArray *array(int column) const { return m_arrays.value(column); }
    // The rows on show.
    int rowCount() const { return m_rows; }
    // The index of row r (0-based) in the arrays.
    int indexOf(int row) const { return row + m_base; }

    // Shows one row per caption: rows already built are reused with the new caption, missing
    // rows are created, rows beyond the captions are hidden (their values are neither shown nor
    // stored). Each field array is bound to the rows on show. The parent grows to hold the rows.
    void setCaptions(const QStringList &captions);
    // Names the fields of the array to screen readers, from its row's caption: "%1 Minimum"
    // names the field of the row "Strength" "Strength Minimum". Follows later captions.
    void nameFields(const QString &arrayName, const QString &pattern);

Q_SIGNALS:
    // A field of a row was changed (not while a stored list is shown).
    void changed();

private:
    void nameRow(int row);

    QWidget *m_parent;
    QHash<QString, QString> m_namePatterns;
    QStringList m_captions;
    QVector<ControlArray *> m_arrays;
    QVector<Column> m_columns;
    int m_top;
    int m_height;
    int m_step;
    int m_base;
    int m_rows = 0;
    // The parent's minimum height before the rows made it grow (-1 until the first rows).
    int m_ownHeight = -1;
};

// A grid of cells (rows x columns), each cell at index row * columns + column, with a heading
// label over each column and a label beside each row. Several field arrays ("layers") lie on
// the same cells; one of them is shown at a time.
class FieldGrid : public QObject
{
    Q_OBJECT
public:
    struct Geometry
    {
        int rows;
        int columns;
        QRect origin;     // the first cell
        int columnStep;   // pixels between columns
        int rowStep;      // pixels between rows
    };

    // columnCaptions label the columns (array columnHeadings), rowCaptions the rows (array rowLabels).
    FieldGrid(QWidget *parent, const Geometry &geometry, const QStringList &layers, const QString &columnHeadings,
              const QStringList &columnCaptions, const QString &rowLabels, const QStringList &rowCaptions);

    ControlArray *layer(int i) const { return m_layers.value(i); }
    ControlArray *layer(const QString &name) const;
    ControlArray *columnHeadings() const { return m_columnHeadings; }
    ControlArray *rowLabels() const { return m_rowLabels; }
    int indexOf(int row, int column) const { return row * m_geometry.columns + column; }

    // Names the layer's cells to screen readers from the captions of their row (%1) and column
    // (%2): "Level %1 Known Spells, Level %2 Spells".
    void nameLayer(int i, const QString &pattern);
    // Shows the layer's fields and hides the other layers' (texts are kept).
    void showLayer(int i);
    int shownLayer() const { return m_shown; }

Q_SIGNALS:
    void changed();

private:
    Geometry m_geometry;
    QVector<ControlArray *> m_layers;
    ControlArray *m_columnHeadings = nullptr;
    ControlArray *m_rowLabels = nullptr;
    int m_shown = 0;
};
