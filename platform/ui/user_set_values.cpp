#include "platform/ui/user_set_values.h"

#include <algorithm>

#include "platform/core/settings_store.h"
#include "platform/ui/message_box.h"
#include "platform/ui/unusable_file.h"

namespace platform::ui {

namespace {

using Sections = std::vector<SettingsValues>;

Sections storedValuesOf(const SettingsStore& store, const Sections& shown) {
    Sections stored;
    for (const SettingsValues& section : shown) {
        SettingsValues now{section.section, {}};
        for (const auto& value : section.values)
            now.set(value.first, store.find(section.section, value.first));
        stored.push_back(std::move(now));
    }
    return stored;
}

// The window's values: the base, with each value `set` holds unlike `shown` set to it, so a value
// the user left as shown keeps what the store held.
Sections userChanges(const Sections& base, const Sections& shown, const Sections& set) {
    Sections window = base;
    const auto named = [](const std::string& section) {
        return [&section](const SettingsValues& s) { return s.section == section; };
    };
    for (const SettingsValues& after : set) {
        const auto before = std::find_if(shown.begin(), shown.end(), named(after.section));
        auto into = std::find_if(window.begin(), window.end(), named(after.section));
        if (into == window.end()) into = window.insert(window.end(), SettingsValues{after.section, {}});
        for (const auto& [name, value] : after.values) {
            if (before != shown.end() && before->find(name) == value) continue;
            into->set(name, value);
        }
    }
    return window;
}

}  // namespace

UserSetValues::UserSetValues(SettingsStore& store, std::vector<SettingsValues> shown, SettingsWording words)
    : m_store(store), m_shown(std::move(shown)), m_base(storedValuesOf(store, m_shown)),
      m_words(std::move(words)) {}

bool UserSetValues::save(const std::vector<SettingsValues>& set, const QString& what, const QString& title) {
    const Sections window = userChanges(m_base, m_shown, set);
    // Also saved in a run that started on held settings, once they are free.
    SettingsStore::Deliberate userSet(m_store, SettingsStore::Deliberate::Kind::UserSet);
    const auto saved = writeAskingToReplace(
        [&](const WriteIntent& intent) {
            return saveSettingsMerged(m_store, m_base, window, intent, m_words);
        },
        what, title);
    if (!saved) return false;
    if (!*saved) {
        msgBox(QString::fromStdString(saved->message()), Buttons::OkOnly, Icon::Exclamation, title);
        return true;
    }
    // The values the user set, as the program takes them.
    Sections taken;
    for (const SettingsValues& after : set) {
        const auto before = std::find_if(m_shown.begin(), m_shown.end(),
                                         [&](const SettingsValues& s) { return s.section == after.section; });
        SettingsValues changed{after.section, {}};
        for (const auto& [name, value] : after.values)
            if (value && (before == m_shown.end() || before->find(name) != value)) changed.set(name, value);
        taken.push_back(std::move(changed));
    }
    m_base = window;
    m_shown = set;
    held(taken);
    return true;
}

void UserSetValues::held(const std::vector<SettingsValues>& copy) const {
    for (const SettingsValues& section : copy) {
        const auto base = std::find_if(m_base.begin(), m_base.end(),
                                       [&](const SettingsValues& s) { return s.section == section.section; });
        if (base == m_base.end()) continue;
        for (const auto& [name, value] : section.values)
            if (value) m_store.adopted(section.section, name, *value, base->find(name));
    }
}

}  // namespace platform::ui
