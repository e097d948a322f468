#include "ui/controls/Accessibility.h"

#include "ui/controls/ListBox.h"
#include "ui/controls/ListBoxAccessible.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QHash>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPointer>
#include <QTabBar>

namespace {

const char *const kFollowed = "wendrelFollowsAccessibleChoices";

// A pop-up menu or combo box: named by its own accessible name or its caption (the toolkit
// names it by the item shown, which says nothing of what it is for); the item shown is its
// value. Its child is the list it drops down (and the text field of a combo box). Setting its
// value chooses the item of that text as the user would.
class PopupAccessible : public QAccessibleWidget
{
public:
    explicit PopupAccessible(QComboBox *box)
        : QAccessibleWidget(box, QAccessible::ComboBox)
    {
    }

    QComboBox *box() const { return static_cast<QComboBox *>(widget()); }

    int childCount() const override { return box()->lineEdit() ? 2 : 1; }
    QAccessibleInterface *child(int index) const override
    {
        if (index == 0)
            return QAccessible::queryAccessibleInterface(box()->view());
        if (index == 1 && box()->lineEdit())
            return QAccessible::queryAccessibleInterface(box()->lineEdit());
        return nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        if (!child)
            return -1;
        if (child->object() == box()->view())
            return 0;
        if (box()->lineEdit() && child->object() == box()->lineEdit())
            return 1;
        return -1;
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return box()->lineEdit() ? box()->lineEdit()->text() : box()->currentText();
        return QAccessibleWidget::text(t);
    }
    void setText(QAccessible::Text t, const QString &text) override
    {
        if (t != QAccessible::Value)
            return;
        if (box()->lineEdit()) {
            box()->setEditText(text);
            return;
        }
        const int index = box()->findText(text);
        if (index < 0)
            return;
        box()->setCurrentIndex(index);
        Q_EMIT box()->activated(index);
        Q_EMIT box()->textActivated(box()->itemText(index));
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.expandable = true;
        s.expanded = box()->view()->isVisible();
        s.editable = box()->isEditable();
        return s;
    }

    QStringList actionNames() const override
    {
        return QStringList{showMenuAction(), pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString &name) override
    {
        if (name == showMenuAction() || name == pressAction()) {
            if (box()->view()->isVisible())
                box()->hidePopup();
            else
                box()->showPopup();
            return;
        }
        QAccessibleWidget::doAction(name);
    }
};

// One tab of a tab bar: selected while its page is shown; pressing it shows the page.
class TabAccessible : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    TabAccessible(QTabBar *bar, int index)
        : m_bar(bar)
        , m_index(index)
    {
    }

    bool isValid() const override { return m_bar && m_index < m_bar->count(); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return parent() ? parent()->window() : nullptr; }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(m_bar.data()); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessible::Role role() const override { return QAccessible::PageTab; }

    QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return QString();
        if (t == QAccessible::Name)
            return QString(m_bar->tabText(m_index)).remove(QLatin1Char('&'));
        if (t == QAccessible::Description)
            return m_bar->tabToolTip(m_index);
        return QString();
    }
    void setText(QAccessible::Text, const QString &) override {}

    QRect rect() const override
    {
        if (!isValid())
            return QRect();
        const QRect r = m_bar->tabRect(m_index);
        return QRect(m_bar->mapToGlobal(r.topLeft()), r.size());
    }

    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        s.selectable = true;
        s.focusable = true;
        s.selected = m_bar->currentIndex() == m_index;
        s.focused = s.selected && m_bar->hasFocus();
        s.invisible = !m_bar->isVisible() || !m_bar->isTabVisible(m_index);
        s.disabled = !m_bar->isEnabled() || !m_bar->isTabEnabled(m_index);
        return s;
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this) : nullptr;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString &name) override
    {
        if (name == pressAction() && isValid() && m_bar->isTabEnabled(m_index))
            m_bar->setCurrentIndex(m_index);
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    QPointer<QTabBar> m_bar;
    int m_index;
};

// A tab bar: the list of its tabs.
class TabBarAccessible : public QAccessibleWidget
{
public:
    explicit TabBarAccessible(QTabBar *bar)
        : QAccessibleWidget(bar, QAccessible::PageTabList)
    {
    }
    ~TabBarAccessible() override
    {
        for (QAccessible::Id id : std::as_const(m_tabs))
            QAccessible::deleteAccessibleInterface(id);
    }

    QTabBar *bar() const { return static_cast<QTabBar *>(widget()); }

    int childCount() const override { return bar()->count(); }
    QAccessibleInterface *child(int index) const override
    {
        if (index < 0 || index >= bar()->count())
            return nullptr;
        const auto it = m_tabs.constFind(index);
        if (it != m_tabs.constEnd())
            return QAccessible::accessibleInterface(*it);
        QAccessibleInterface *tab = new TabAccessible(bar(), index);
        m_tabs.insert(index, QAccessible::registerAccessibleInterface(tab));
        return tab;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        for (auto it = m_tabs.constBegin(); it != m_tabs.constEnd(); ++it) {
            if (QAccessible::accessibleInterface(it.value()) == child)
                return it.key();
        }
        return -1;
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        return child(bar()->tabAt(bar()->mapFromGlobal(QPoint(x, y))));
    }
    QAccessibleInterface *focusChild() const override
    {
        return bar()->hasFocus() ? child(bar()->currentIndex()) : nullptr;
    }

private:
    mutable QHash<int, QAccessible::Id> m_tabs;
};

// The pop-up whose dropped-down list `view` is (the list sits in the pop-up's frame, a child of
// the pop-up), or none.
QComboBox *popupOfList(QWidget *view)
{
    if (!qobject_cast<QAbstractItemView *>(view) || !view->parentWidget())
        return nullptr;
    auto *box = qobject_cast<QComboBox *>(view->parentWidget()->parentWidget());
    return box && box->view() == view ? box : nullptr;
}

QAccessibleInterface *factory(const QString &className, QObject *object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    auto *widget = static_cast<QWidget *>(object);
    if (className == QLatin1String("ListBox"))
        return new ListBoxAccessible(static_cast<ListBox *>(widget));
    // Asked for each class of the object, most derived first, before the toolkit's own.
    // The pop-up's interface is made whenever its value changes, screen reader or not; its list
    // is made only when a client asks for it (or the pop-up drops it down), and only then does
    // a choice made in it need following.
    if (className == QLatin1String("QComboBox"))
        return new PopupAccessible(static_cast<QComboBox *>(widget));
    if (className == QLatin1String(object->metaObject()->className())) {
        if (QComboBox *box = popupOfList(widget))
            Accessibility::followAccessibleChoices(box);
    }
    if (className == QLatin1String("QTabBar"))
        return new TabBarAccessible(static_cast<QTabBar *>(widget));
    // Reached only by widgets that no class of their own describes: a window of plain widgets
    // would otherwise be a pane without a frame.
    if (className == QLatin1String("QWidget") && widget->isWindow())
        return new QAccessibleWidget(widget, QAccessible::Window);
    return nullptr;
}

} // namespace

void Accessibility::install()
{
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    Q_UNUSED(installed);
}

void Accessibility::followAccessibleChoices(QComboBox *box)
{
    if (!box || box->property(kFollowed).toBool() || !box->view() || !box->view()->selectionModel())
        return;
    box->setProperty(kFollowed, true);
    QAbstractItemView *view = box->view();
    // A client chooses an item by selecting it in the pop-up's list. While the list is on screen
    // the user is choosing, and the pop-up commits on its own when the choice is made.
    QObject::connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, box,
                     [box, view](const QItemSelection &selected) {
                         if (view->isVisible() || selected.isEmpty())
                             return;
                         const QModelIndexList rows = selected.indexes();
                         const int row = rows.first().row();
                         if (row < 0 || row >= box->count())
                             return;
                         if (row != box->currentIndex())
                             box->setCurrentIndex(row);
                         Q_EMIT box->activated(row);
                         Q_EMIT box->textActivated(box->itemText(row));
                     });
}
