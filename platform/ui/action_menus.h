#pragma once
// The Qt side of an action table: builds a window's menus, menu bar entries, toolbar buttons and
// their drop-down menus from the table's rows, runs the table's command when the user chooses
// one, and keeps every built entry in step with the table's state (enabled, visible, checked,
// caption). The table keeps the check marks: a click does not flip one by itself.

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <QIcon>
#include <QObject>

#include "platform/core/action_table.h"

class QAction;
class QMenu;
class QMenuBar;
class QToolBar;
class QWidget;

namespace platform::ui {

class ActionMenus : public QObject {
    Q_OBJECT
public:
    /// `owner` parents the menus and entries and takes the entries' shortcuts, so they work
    /// while the menus are closed. The adapter takes the table's change notice.
    ActionMenus(ActionTable& table, QWidget& owner);

    /// Builds every menu row and every row that lies in a menu, in row order. A top-level menu
    /// goes on `bar` when `onBar` says so; the others are pop-up menus. Opening a menu asks the
    /// table's rules again, then runs the menu's own handler.
    void buildMenus(QMenuBar* bar, const std::function<bool(const ActionRow&)>& onBar);
    /// Builds the buttons and separators whose parent is `toolbar` into `bar`; rows that lie in
    /// one of those buttons become the entries of the button's drop-down menu.
    void buildToolbar(QToolBar& bar, std::string_view toolbar,
                      const std::function<QIcon(const ActionRow&)>& icon);

    QMenu* menu(std::string_view name) const;
    QAction* action(std::string_view name) const;
    /// The drop-down menu of a toolbar button; none when the button has none.
    QMenu* dropDown(std::string_view button) const;

private:
    QAction* addEntry(const ActionRow& row);
    void sync(const std::string& name);

    ActionTable& m_table;
    QWidget& m_owner;
    std::map<std::string, QAction*, std::less<>> m_actions;
    std::map<std::string, QMenu*, std::less<>> m_menus;
    std::map<std::string, QMenu*, std::less<>> m_dropDowns;
    /// The rows that lie in each menu or button, by its name.
    std::map<std::string, std::vector<std::string>, std::less<>> m_children;
};

}  // namespace platform::ui
