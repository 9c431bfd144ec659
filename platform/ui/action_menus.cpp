/*
 * Turns table rows into Qt actions and menus and finds them again by name. The constructor indexes
 * the rows by parent and hooks the table's change notice; the two builders then walk the rows in
 * order, so a parent's row has to come before the rows that lie in it. A click runs the table's
 * command, and state flows one way, from the table to the widgets, through sync, which also sets
 * the first state after building.
 */
#include "platform/ui/action_menus.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QToolBar>
#include <QToolButton>

namespace platform::ui {

namespace {

QString text(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

}  // namespace

ActionMenus::ActionMenus(ActionTable& table, QWidget& owner)
    : QObject(&owner), m_table(table), m_owner(owner) {
    // The assignment replaces a notice set earlier, so a table reports to one adapter at a time.
    m_table.changed = [this](const std::string& name) { sync(name); };
    for (const ActionRow& row : m_table.rows()) {
        if (!row.Name.empty() && !row.Parent.empty())
            m_children[std::string(row.Parent)].emplace_back(row.Name);
    }
}

QAction* ActionMenus::addEntry(const ActionRow& row) {
    const std::string name(row.Name);
    auto* action = new QAction(text(row.Caption), &m_owner);
    action->setObjectName(text(row.Name));
    action->setCheckable(row.Checkable);
    if (!row.Shortcut.empty()) action->setShortcut(QKeySequence(text(row.Shortcut)));
    connect(action, &QAction::triggered, this, [this, name] {
        // The command may close the window; the marks follow the table only while it stands.
        QPointer<ActionMenus> alive(this);
        m_table.trigger(name);
        // Qt flips a checkable action before it emits triggered, so the mark is set back here to
        // what the table holds after the command.
        if (alive) sync(name);
    });
    // A name leads to the action built last for it; an unnamed action is not kept, so sync cannot
    // reach it.
    if (!name.empty()) m_actions[name] = action;
    return action;
}

void ActionMenus::buildMenus(QMenuBar* bar, const std::function<bool(const ActionRow&)>& onBar) {
    for (const ActionRow& row : m_table.rows()) {
        QMenu* parent = nullptr;
        if (!row.Parent.empty()) {
            // Finds only menus built so far, or null for a parent that is no menu.
            parent = menu(row.Parent);
            if (!parent) continue;  // a toolbar's row
        }
        const std::string name(row.Name);
        if (row.Kind == ActionKind::Separator) {
            if (!parent) continue;
            QAction* separator = parent->addSeparator();
            if (!name.empty()) {
                separator->setObjectName(text(row.Name));
                m_actions[name] = separator;
                sync(name);
            }
            continue;
        }
        if (row.Kind == ActionKind::Menu) {
            auto* created = new QMenu(text(row.Caption), &m_owner);
            created->setObjectName(text(row.Name));
            created->menuAction()->setObjectName(text(row.Name));
            m_menus[name] = created;
            // A menu is enabled, hidden and captioned through its menuAction, so sync can treat it
            // like an entry.
            m_actions[name] = created->menuAction();
            // A menu that gets neither a parent nor a place on the bar is still reachable through
            // menu().
            if (parent) {
                parent->addMenu(created);
            } else if (bar && onBar(row)) {
                bar->addMenu(created);
            }
            connect(created, &QMenu::aboutToShow, this, [this, name] {
                m_table.refresh();
                m_table.trigger(name);
            });
            sync(name);
            continue;
        }
        QAction* action = addEntry(row);
        if (parent) parent->addAction(action);
        m_owner.addAction(action);  // shortcuts work while the menu is closed
        sync(name);
    }
}

void ActionMenus::buildToolbar(QToolBar& bar, std::string_view toolbar,
                               const std::function<QIcon(const ActionRow&)>& icon) {
    // Holds this call's buttons only; a drop-down row is matched against the buttons already met.
    std::map<std::string, QAction*, std::less<>> buttons;
    for (const ActionRow& row : m_table.rows()) {
        const std::string name(row.Name);
        if (row.Parent == toolbar) {
            if (row.Kind == ActionKind::Separator) {
                bar.addSeparator();
                continue;
            }
            QAction* action = addEntry(row);
            action->setToolTip(text(row.Caption));
            action->setIcon(icon(row));
            bar.addAction(action);
            buttons[name] = action;
            sync(name);
            continue;
        }
        auto button = buttons.find(row.Parent);
        if (button == buttons.end()) continue;
        // The null slot marks the first row of a button: with three rows, the first makes the menu
        // and the other two reuse it.
        auto [dropDown, fresh] = m_dropDowns.try_emplace(std::string(row.Parent), nullptr);
        if (fresh) {
            dropDown->second = new QMenu(&m_owner);
            button->second->setMenu(dropDown->second);
            // In this mode the arrow opens the menu while a click on the button itself still runs
            // its command.
            if (auto* tool = qobject_cast<QToolButton*>(bar.widgetForAction(button->second)))
                tool->setPopupMode(QToolButton::MenuButtonPopup);
        }
        if (row.Kind == ActionKind::Separator) {
            dropDown->second->addSeparator();
            continue;
        }
        dropDown->second->addAction(addEntry(row));
        sync(name);
    }
}

void ActionMenus::sync(const std::string& name) {
    auto it = m_actions.find(name);
    // Rows not built yet, or never built, end here, which lets the constructor index name them
    // early.
    if (it == m_actions.end()) return;
    QAction* a = it->second;
    // A disabled entry ignores its shortcut; an entry without a command is shown disabled.
    a->setEnabled(m_table.isEnabled(name));
    a->setVisible(m_table.isVisible(name));
    // setChecked emits toggled but not triggered, so following the table does not run the command
    // again.
    if (a->isCheckable()) a->setChecked(m_table.isChecked(name));
    // Text on a separator can make a style draw it as a section heading.
    if (!a->isSeparator()) a->setText(text(m_table.caption(name)));
    // What lies in a menu or a button can be chosen only while it can.
    if (auto children = m_children.find(name); children != m_children.end()) {
        // Recurses, so a change to a menu reaches the entries of its submenus too.
        for (const std::string& child : children->second) sync(child);
    }
}

QMenu* ActionMenus::menu(std::string_view name) const {
    auto it = m_menus.find(name);
    return it == m_menus.end() ? nullptr : it->second;
}

QAction* ActionMenus::action(std::string_view name) const {
    auto it = m_actions.find(name);
    return it == m_actions.end() ? nullptr : it->second;
}

QMenu* ActionMenus::dropDown(std::string_view button) const {
    auto it = m_dropDowns.find(button);
    return it == m_dropDowns.end() ? nullptr : it->second;
}

}  // namespace platform::ui

#include "moc_action_menus.cpp"
