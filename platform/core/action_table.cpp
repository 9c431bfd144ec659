/*
 * Keeps the live state of commands and menus, built once from a list of rows and looked up by
 * name. The rows stay as given, while the state beside them carries flags, caption, handler and
 * rule; changes to all but the rule are reported through the changed callback. trigger() first
 * asks isEnabled(), which also needs the entry to be bound and its parent menus enabled, and then
 * stores the code and runs the handler. Unknown names are tolerated: queries answer false, null or
 * empty, and setters do nothing.
 */
#include "platform/core/action_table.h"

namespace platform {

ActionTable::ActionTable(std::span<const ActionRow> rows) : m_rows(rows.begin(), rows.end()) {
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        const ActionRow& r = m_rows[i];
        // A nameless row gets no state and cannot be looked up, but it stays in m_rows, so the
        // positions kept in m_rowIndex remain right.
        if (r.Name.empty()) continue;
        State s;
        s.Visible = !r.Hidden;
        s.Enabled = !r.DesignDisabled;
        s.BasicOff = r.BasicOff;
        s.BasicHidden = r.BasicHidden;
        s.Caption = std::string(r.Caption);
        m_states.emplace(std::string(r.Name), std::move(s));
        m_rowIndex.emplace(std::string(r.Name), i);
    }
}

const ActionTable::State* ActionTable::find(std::string_view name) const {
    auto it = m_states.find(std::string(name));
    return it == m_states.end() ? nullptr : &it->second;
}

ActionTable::State* ActionTable::find(std::string_view name) {
    auto it = m_states.find(std::string(name));
    return it == m_states.end() ? nullptr : &it->second;
}

const ActionRow* ActionTable::row(std::string_view name) const {
    auto it = m_rowIndex.find(std::string(name));
    return it == m_rowIndex.end() ? nullptr : &m_rows[it->second];
}

void ActionTable::notify(std::string_view name) {
    if (changed) changed(std::string(name));
}

void ActionTable::bind(std::string_view name, std::function<void()> handler) {
    if (State* s = find(name)) {
        s->Handler = std::move(handler);
        notify(name);
        // The buttons that run this entry's command follow it.
        for (const ActionRow& r : m_rows) {
            if (r.Runs == name) notify(r.Name);
        }
    }
}

// An entry's own handler wins over that of the entry named in Runs. Only one step is followed: if
// that entry has no handler but a Runs of its own, the result is null.
const std::function<void()>* ActionTable::handlerOf(std::string_view name) const {
    const State* s = find(name);
    const ActionRow* r = row(name);
    if (!s || !r) return nullptr;
    if (s->Handler) return &s->Handler;
    if (r->Runs.empty()) return nullptr;
    const State* entry = find(r->Runs);
    return entry && entry->Handler ? &entry->Handler : nullptr;
}

// Only stores the rule; Enabled does not change until refresh() evaluates it.
void ActionTable::setRule(std::string_view name, std::function<bool()> rule) {
    if (State* s = find(name)) s->Rule = std::move(rule);
}

bool ActionTable::isBound(std::string_view name) const {
    const State* s = find(name);
    const ActionRow* r = row(name);
    if (!s || !r) return false;
    // A menu needs no handler to open, and a row with a code from 0 up has something for trigger()
    // to store.
    return r->Kind == ActionKind::Menu || handlerOf(name) || r->Code >= 0;
}

// Climbs the parent menus by recursion until a parent is empty or not in the table, so the Parent
// names must not form a loop. Visibility plays no part.
bool ActionTable::isEnabled(std::string_view name) const {
    const State* s = find(name);
    const ActionRow* r = row(name);
    if (!s || !r || !s->Enabled || !isBound(name)) return false;
    // An entry of a disabled menu cannot be reached.
    return r->Parent.empty() || !exists(r->Parent) || isEnabled(r->Parent);
}

bool ActionTable::isVisible(std::string_view name) const {
    const State* s = find(name);
    return s && s->Visible;
}

bool ActionTable::isChecked(std::string_view name) const {
    const State* s = find(name);
    return s && s->Checked;
}

std::string ActionTable::caption(std::string_view name) const {
    const State* s = find(name);
    return s ? s->Caption : std::string();
}

bool ActionTable::trigger(std::string_view name) {
    if (!isEnabled(name)) return false;
    const ActionRow* r = row(name);
    State* s = find(name);
    if (r->Kind == ActionKind::Menu) {
        if (s->Handler) s->Handler();  // a menu's own handler runs when it opens
        return true;
    }
    // Comes before the handler, and is enough on its own: an entry with a code but no handler
    // still counts as triggered.
    if (r->Code >= 0 && storeCode) storeCode(r->Code);
    // Keep the handler alive while it runs: it may rebind entries.
    if (const auto* bound = handlerOf(name)) {
        auto handler = *bound;
        handler();
    }
    return true;
}

void ActionTable::applyBasicEdition() {
    for (auto& [name, s] : m_states) {
        // Only switches off, so an entry already disabled or hidden stays that way. If both flags
        // change, one notification covers them.
        const bool enabled = s.Enabled && !s.BasicOff;
        const bool visible = s.Visible && !s.BasicHidden;
        if (enabled != s.Enabled || visible != s.Visible) {
            s.Enabled = enabled;
            s.Visible = visible;
            notify(name);
        }
    }
}

void ActionTable::refresh() {
    for (auto& [name, s] : m_states) {
        // Entries marked BasicOff are left out, so a rule can't switch back on what
        // applyBasicEdition() turned off.
        if (!s.Rule || s.BasicOff) continue;
        const bool on = s.Rule();
        if (on != s.Enabled) {
            s.Enabled = on;
            notify(name);
        }
    }
}

// Sets the entry's own flag, so isEnabled() can still be false, for example while nothing is
// bound. Disabling a menu also disables the entries below it, but the notification names only the
// menu. Setting the same value again notifies nobody.
void ActionTable::setEnabled(std::string_view name, bool enabled) {
    if (State* s = find(name); s && s->Enabled != enabled) {
        s->Enabled = enabled;
        notify(name);
    }
}

void ActionTable::setVisible(std::string_view name, bool visible) {
    if (State* s = find(name); s && s->Visible != visible) {
        s->Visible = visible;
        notify(name);
    }
}

void ActionTable::setChecked(std::string_view name, bool checked) {
    if (State* s = find(name); s && s->Checked != checked) {
        s->Checked = checked;
        notify(name);
    }
}

void ActionTable::setCaption(std::string_view name, std::string caption) {
    if (State* s = find(name); s && s->Caption != caption) {
        s->Caption = std::move(caption);
        notify(name);
    }
}

}  // namespace platform
