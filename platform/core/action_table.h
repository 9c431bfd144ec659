#pragma once
// A program's commands as one table. Every menu entry, toolbar button, drop-down entry and
// pop-up menu entry is one row: its name, caption, shortcut, parent menu, what the basic
// edition does to it, and at run time its handler, enabling rule and state (enabled, visible,
// checked). Menus, toolbars and pop-up menus are built from the rows (platform/ui/action_menus.h),
// and a command is run by its name, so tests drive commands without clicking:
//
//     actions.bind("mnuGraph", [this] { OpenGraphWindow(); });
//     actions.setRule("mnuEditSplits", [this] { return session.Track.Loaded != 0; });
//
// An entry whose handler is not bound yet is shown disabled, never as a silent no-op. A rule
// is asked whenever the state is refreshed (a menu about to open, a folder switch); the basic
// edition's disabled entries stay disabled whatever their rule says, unless a handler enables
// them explicitly (setEnabled). A menu's own handler runs as the menu opens.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform {

enum class ActionKind { Menu, Entry, Separator, Button, DropDownEntry };

/// One row of the fixed table.
struct ActionRow {
    ActionKind Kind = ActionKind::Entry;
    std::string_view Name;     // "mnuGraph", "Toolbar1(9)"; may be empty for a separator that never changes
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
    bool BasicHidden = false;  // hidden by the basic edition
};

/// The rows every window's table is written in: a menu, an entry, an entry with a check mark
/// and a separator.
inline ActionRow menuRow(std::string_view name, std::string_view parent, std::string_view caption) {
    return {ActionKind::Menu, name, parent, caption};
}
inline ActionRow entryRow(std::string_view name, std::string_view parent, std::string_view caption,
                          std::string_view shortcut = {}) {
    return {ActionKind::Entry, name, parent, caption, shortcut};
}
inline ActionRow checkRow(std::string_view name, std::string_view parent, std::string_view caption,
                          std::string_view shortcut = {}) {
    ActionRow r = entryRow(name, parent, caption, shortcut);
    r.Checkable = true;
    return r;
}
inline ActionRow separatorRow(std::string_view parent, std::string_view name = {}) {
    return {ActionKind::Separator, name, parent, {}};
}
/// A row as given, disabled by the basic edition, hidden by it, or disabled in the window's design.
inline ActionRow basicOff(ActionRow r) {
    r.BasicOff = true;
    return r;
}
inline ActionRow basicHidden(ActionRow r) {
    r.BasicHidden = true;
    return r;
}
inline ActionRow designOff(ActionRow r) {
    r.DesignDisabled = true;
    return r;
}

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

    /// Applies the basic edition: the rows it disables disabled, those it hides hidden.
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
        bool BasicHidden = false;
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

}  // namespace platform
