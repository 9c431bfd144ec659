#pragma once
// The main window's commands as one table. Every menu entry, toolbar button, drop-down entry
// and pop-up menu entry is one row: its name, caption, shortcut, parent menu, whether the
// basic edition disables it, and at run time its handler, enabling rule and state (enabled,
// visible, checked). Menus, the toolbar and the pop-up menus are built from the rows, and a
// command is run by its name, so tests drive commands without clicking.
//
// Adding a command of a new window: the row already exists (every entry of the main window is
// listed in main_window_rows.cpp); bind its handler where the window is registered:
//
//     actions.bind("mnuGraph", [this] { OpenGraphWindow(); });
//     actions.setRule("mnuEditSplits", [this] { return session.Track.Loaded != 0; });
//
// An entry whose handler is not bound yet is shown disabled, never as a silent no-op. A rule
// is asked whenever the state is refreshed (a menu about to open, a folder switch); the basic
// edition's entries stay disabled whatever their rule says, unless a handler enables them
// explicitly (setEnabled) as the Track menu and the datum pop-up do.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace analysis::mainwindow {

enum class ActionKind { Menu, Entry, Separator, Button, DropDownEntry };

/// One row of the fixed table.
struct ActionRow {
    ActionKind Kind = ActionKind::Entry;
    std::string_view Name;     // "mnuGraph", "mnuECUCal(1)", "Toolbar1(9)", "NewGraph(3)"; empty: separator
    std::string_view Parent;   // the menu it lies in; empty for a top-level menu
    std::string_view Caption;  // the tip text for a toolbar button
    std::string_view Shortcut = {};  // as "Ctrl+T", "Shift+F4", "F5"
    bool BasicOff = false;           // disabled by the basic edition
    bool Hidden = false;             // hidden in the window's design
    bool Checkable = false;
    bool DesignDisabled = false;  // disabled in the window's design
    std::int16_t Code = -1;       // pop-up entries that hand a code back through PopupChoice
    /// A toolbar button that runs a menu entry's command: the entry's name. The button runs
    /// whatever command the entry is given, unless the button is given one of its own.
    std::string_view Runs = {};
};

/// The main window's rows, in menu order.
std::span<const ActionRow> mainWindowRows();

class ActionTable {
public:
    explicit ActionTable(std::span<const ActionRow> rows);

    /// Binds the command that choosing the entry runs.
    void bind(std::string_view name, std::function<void()> handler);
    /// The rule that says whether the entry is enabled; asked by refresh().
    void setRule(std::string_view name, std::function<bool()> rule);
    /// Runs the entry's command as choosing it would: false when the entry is disabled, lies
    /// in a disabled menu, or has no command.
    bool trigger(std::string_view name);

    /// Applies the basic edition: every row of the edition column disabled.
    void applyBasicEdition();
    /// Asks every rule again.
    void refresh();

    void setEnabled(std::string_view name, bool enabled);
    void setVisible(std::string_view name, bool visible);
    void setChecked(std::string_view name, bool checked);
    void setCaption(std::string_view name, std::string caption);
    /// Enabled as the user sees it: its own flag, its menus', and a command to run.
    bool isEnabled(std::string_view name) const;
    bool isVisible(std::string_view name) const;
    bool isChecked(std::string_view name) const;
    bool isBound(std::string_view name) const;
    std::string caption(std::string_view name) const;
    bool exists(std::string_view name) const { return find(name) != nullptr; }

    const std::vector<ActionRow>& rows() const { return m_rows; }
    /// Called with the row's name after its state or caption changed (the Qt adapter syncs).
    std::function<void(const std::string& name)> changed;
    /// Where a pop-up entry with a code stores it.
    std::function<void(std::int16_t code)> storeCode;

private:
    struct State {
        bool Enabled = true;
        bool Visible = true;
        bool Checked = false;
        bool BasicOff = false;
        std::string Caption;
        std::function<void()> Handler;
        std::function<bool()> Rule;
    };
    const State* find(std::string_view name) const;
    /// The entry's own command, else that of the entry it runs; null when there is none.
    const std::function<void()>* handlerOf(std::string_view name) const;
    State* find(std::string_view name);
    const ActionRow* row(std::string_view name) const;
    void notify(std::string_view name);

    std::vector<ActionRow> m_rows;
    std::unordered_map<std::string, State> m_states;
    std::unordered_map<std::string, std::size_t> m_rowIndex;
};

}  // namespace analysis::mainwindow
