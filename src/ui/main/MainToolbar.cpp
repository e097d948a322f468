/*
 * Builds the main toolbar out of QActions. m_buttons finds an action by its caption and m_titles
 * finds an editor title by its action. Triggering a button or menu item emits openEditor with that
 * title. The Equipment action is in m_buttons but not in m_titles; its three menu items are in
 * both maps, so updateAvailable derives Equipment's state from theirs. A right-click menu with an
 * exclusive action group switches the button style. The constructor calls updateAvailable last,
 * after every action exists.
 */
#include "ui/main/MainToolbar.h"

#include "app/Editors.h"
#include "ui/main/ToolbarIcons.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QToolButton>

MainToolbar::MainToolbar(QWidget *parent)
    : QToolBar(parent)
{
    setObjectName(QStringLiteral("toolbar"));
    setWindowTitle(QStringLiteral("Toolbar"));
    setMovable(false);
    setFloatable(false);
    setIconSize(QSize(32, 32));
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // Hiding this action keeps "show or hide the toolbar" out of any menu that lists it.
    toggleViewAction()->setVisible(false);

    addEditorButton(QStringLiteral("Races"), QStringLiteral("Edit Races"), QStringLiteral("Races"));
    addEditorButton(QStringLiteral("Classes"), QStringLiteral("Edit Classes"), QStringLiteral("Classes"));
    addEditorButton(QStringLiteral("Deities"), QStringLiteral("Edit Deities"), QStringLiteral("Deities"));
    addEditorButton(QStringLiteral("Domains"), QStringLiteral("Edit Domains"), QStringLiteral("Domains"));

    // Equipment: a button with a menu of the three equipment editors.
    m_equipmentMenu = new QMenu(this);
    m_equipmentMenu->setObjectName(QStringLiteral("equipmentMenu"));
    const struct
    {
        const char *caption;
        const char *title;
    } equipment[] = {{"Weapons", "Weapons"}, {"Armor", "Armor"}, {"Misc.", "Equipment"}};
    for (const auto &e : equipment) {
        QAction *a = m_equipmentMenu->addAction(ToolbarIcons::icon(QString::fromLatin1(e.caption)),
                                                QString::fromLatin1(e.caption));
        // The dot is removed from the object name, so "Misc." gives "equipmentMisc".
        a->setObjectName(QStringLiteral("equipment") + QString::fromLatin1(e.caption).remove(QLatin1Char('.')));
        m_buttons.insert(QString::fromLatin1(e.caption), a);
        m_titles.insert(a, QString::fromLatin1(e.title));
        const QString title = QString::fromLatin1(e.title);
        connect(a, &QAction::triggered, this, [this, title] { Q_EMIT openEditor(title); });
    }
    // No triggered handler is connected to this action: an editor opens only through its menu.
    m_equipment = new QAction(ToolbarIcons::icon(QStringLiteral("Equipment")), QStringLiteral("Equipment"), this);
    m_equipment->setObjectName(QStringLiteral("toolEquipment"));
    m_equipment->setToolTip(QStringLiteral("Edit Equipment"));
    m_equipment->setStatusTip(QStringLiteral("Edit Equipment"));
    m_equipment->setMenu(m_equipmentMenu);
    addAction(m_equipment);
    m_buttons.insert(QStringLiteral("Equipment"), m_equipment);
    // widgetForAction finds the button only after addAction above; InstantPopup opens the menu on
    // a plain click instead of waiting for a press on the arrow.
    if (QToolButton *b = equipmentButton())
        b->setPopupMode(QToolButton::InstantPopup);

    addEditorButton(QStringLiteral("Feats"), QStringLiteral("Edit Feats"), QStringLiteral("Feats"));
    addEditorButton(QStringLiteral("Skills"), QStringLiteral("Edit Skills"), QStringLiteral("Skills"));
    addEditorButton(QStringLiteral("Languages"), QStringLiteral("Edit Languages"), QStringLiteral("Languages"));
    addEditorButton(QStringLiteral("Spells"), QStringLiteral("Edit Spells"), QStringLiteral("Spells"));
    addEditorButton(QStringLiteral("Tables"), QStringLiteral("Edit Tables"), QStringLiteral("Tables"));

    // The contextual menu: how the buttons show.
    m_displayMenu = new QMenu(this);
    m_displayMenu->setObjectName(QStringLiteral("displayMenu"));
    m_displayGroup = new QActionGroup(this);
    const struct
    {
        const char *name;
        const char *caption;
        Qt::ToolButtonStyle style;
    } modes[] = {
        {"displayIconAndText", "Icon && Text", Qt::ToolButtonTextUnderIcon},
        {"displayIconOnly", "Icon Only", Qt::ToolButtonIconOnly},
        {"displayTextOnly", "Text Only", Qt::ToolButtonTextOnly},
    };
    for (const auto &m : modes) {
        QAction *a = m_displayMenu->addAction(QString::fromLatin1(m.caption));
        a->setObjectName(QString::fromLatin1(m.name));
        a->setCheckable(true);
        // Only the entry that matches the style set in the constructor starts checked, which is
        // Icon & Text.
        a->setChecked(m.style == toolButtonStyle());
        m_displayGroup->addAction(a);
        const Qt::ToolButtonStyle style = m.style;
        connect(a, &QAction::triggered, this, [this, style] { setDisplay(style); });
    }
    setContextMenuPolicy(Qt::CustomContextMenu);
    // The position comes in toolbar coordinates, and popup needs screen coordinates.
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { m_displayMenu->popup(mapToGlobal(pos)); });

    updateAvailable();
}

QAction *MainToolbar::addEditorButton(const QString &caption, const QString &help, const QString &title)
{
    auto *a = new QAction(ToolbarIcons::icon(caption), caption, this);
    a->setObjectName(QStringLiteral("tool") + caption);
    a->setToolTip(help);
    a->setStatusTip(help);
    addAction(a);
    m_buttons.insert(caption, a);
    m_titles.insert(a, title);
    connect(a, &QAction::triggered, this, [this, title] { Q_EMIT openEditor(title); });
    return a;
}

QAction *MainToolbar::button(const QString &caption) const
{
    // An unknown caption gives nullptr.
    return m_buttons.value(caption, nullptr);
}

QToolButton *MainToolbar::equipmentButton() const
{
    // Returns null when the Equipment action has no widget or its widget is not a QToolButton.
    return qobject_cast<QToolButton *>(widgetForAction(m_equipment));
}

void MainToolbar::updateAvailable()
{
    bool anyEquipment = false;
    for (auto it = m_titles.constBegin(); it != m_titles.constEnd(); ++it) {
        const bool offered = Editors::available(it.value());
        it.key()->setEnabled(offered);
        // Each menu item is enabled on its own. The Equipment button stays enabled while any one
        // of the three items is offered; for example, with only Armor offered, Weapons and Misc.
        // are disabled but the button is not.
        if (m_equipmentMenu->actions().contains(it.key()))
            anyEquipment = anyEquipment || offered;
    }
    m_equipment->setEnabled(anyEquipment);
}

void MainToolbar::setDisplay(Qt::ToolButtonStyle style)
{
    setToolButtonStyle(style);
    // The checks are set again by object name, so they stay correct when setDisplay is called from
    // outside the menu.
    for (QAction *a : m_displayGroup->actions()) {
        const bool match = (a->objectName() == QLatin1String("displayIconAndText")
                            && style == Qt::ToolButtonTextUnderIcon)
                           || (a->objectName() == QLatin1String("displayIconOnly") && style == Qt::ToolButtonIconOnly)
                           || (a->objectName() == QLatin1String("displayTextOnly") && style == Qt::ToolButtonTextOnly);
        a->setChecked(match);
    }
}
