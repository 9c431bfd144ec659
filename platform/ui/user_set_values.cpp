/*
 * Saves the settings a user changed in a window by weighing three sets of texts: those shown,
 * those the store held when they were read, and those now set. save() lays the user's changes over
 * the base, has the result merged into the store with a box where needed, and on success moves
 * base and shown values on and passes what was taken to held(). A save that is answered No or
 * fails leaves all of that state as it was, so it can be tried again. edited() marks values that
 * count as the user's even when unchanged, and follow() brings unmarked ones up to another
 * program's save.
 */
#include "platform/ui/user_set_values.h"

#include <algorithm>

#include "platform/core/settings_store.h"
#include "platform/ui/message_box.h"
#include "platform/ui/unusable_file.h"

namespace platform::ui {

namespace {

using Sections = std::vector<SettingsValues>;

// The result has the sections and names of `shown`, so a later lookup by a shown name meets its
// stored counterpart. The two texts may differ, as when a window shows a value the store does not
// hold.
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

// The pointer goes into `sections`, so it holds only while that vector is not changed; null where
// no section has the name.
const SettingsValues* sectionNamed(const Sections& sections, const std::string& section) {
    for (const SettingsValues& s : sections)
        if (s.section == section) return &s;
    return nullptr;
}

// Compares names alone: the texts kept in the edited list are empty placeholders.
bool editedValue(const Sections& edited, const std::string& section, const std::string& name) {
    const SettingsValues* s = sectionNamed(edited, section);
    return s && std::any_of(s->values.begin(), s->values.end(),
                            [&](const auto& value) { return value.first == name; });
}

// The window's values: the base, with each value `set` holds unlike `shown` (or the user edited)
// set to it, so a value the user left as shown keeps what the store held.
Sections userChanges(const Sections& base, const Sections& shown, const Sections& set,
                     const Sections& edited) {
    Sections window = base;
    const auto named = [](const std::string& section) {
        return [&section](const SettingsValues& s) { return s.section == section; };
    };
    for (const SettingsValues& after : set) {
        const auto before = std::find_if(shown.begin(), shown.end(), named(after.section));
        auto into = std::find_if(window.begin(), window.end(), named(after.section));
        // Inserting can move the vector's elements, so `into` is taken again from what insert
        // returns.
        if (into == window.end()) into = window.insert(window.end(), SettingsValues{after.section, {}});
        for (const auto& [name, value] : after.values) {
            // With "5" shown and the store holding nothing, a `set` of "5" is skipped and the
            // window keeps nothing, so the shown text is not written; a `set` of "7", or an edited
            // "5", is put in.
            if (before != shown.end() && before->find(name) == value &&
                !editedValue(edited, after.section, name))
                continue;
            into->set(name, value);
        }
    }
    return window;
}

}  // namespace

// The base is read through m_shown, since `shown` is already moved from by then; this relies on
// m_shown being declared before m_base.
UserSetValues::UserSetValues(SettingsStore& store, std::vector<SettingsValues> shown, SettingsWording words)
    : m_store(store), m_shown(std::move(shown)), m_base(storedValuesOf(store, m_shown)),
      m_words(std::move(words)) {}

bool UserSetValues::save(const std::vector<SettingsValues>& set, const QString& what, const QString& title) {
    const Sections window = userChanges(m_base, m_shown, set, m_edited);
    // A value the user edited and left as read is weighed as unread: where another program
    // changed it since, the box asks naming both values; where none did, it stands as it is.
    Sections weighedBy = m_base;
    for (const SettingsValues& section : m_edited) {
        const SettingsValues* in = sectionNamed(window, section.section);
        for (auto& base : weighedBy) {
            // For example, with base "5" and the value edited but left at "5", the base here
            // becomes nothing, so the merge sees a difference. A value edited to "7" already
            // differs from its base and keeps it, and m_base itself is not touched.
            if (base.section != section.section || !in) continue;
            for (const auto& value : section.values)
                if (in->find(value.first) == base.find(value.first)) base.set(value.first, std::nullopt);
        }
    }
    // Also saved in a run that started on held settings, once they are free.
    SettingsStore::Deliberate userSet(m_store, SettingsStore::Deliberate::Kind::UserSet);
    // The write can run more than once, each Yes giving it a wider intent, so it works from the
    // same `weighedBy` and `window` each time.
    const auto saved = writeAskingToReplace(
        [&](const WriteIntent& intent) {
            return saveSettingsMerged(m_store, weighedBy, window, intent, m_words);
        },
        what, title);
    // An empty optional is the user's No, while a failed status is an error to report.
    if (!saved) return false;
    if (!*saved) {
        msgBox(QString::fromStdString(saved->message()), Buttons::OkOnly, Icon::Exclamation, title);
        return true;
    }
    // The values the user set, as the program takes them.
    Sections taken;
    // Worked out before m_shown is replaced below, as it compares the new texts with the old shown
    // ones.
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
    m_edited.clear();
    // Comes after the new m_base, which held() looks the stored texts up in.
    held(taken);
    return true;
}

void UserSetValues::edited(std::string_view section, std::string_view name) {
    for (SettingsValues& s : m_edited) {
        if (s.section != section) continue;
        s.set(name, std::string());
        return;
    }
    // First edit in this section; save() clears the whole list once a save succeeds.
    m_edited.push_back({std::string(section), {{std::string(name), std::string()}}});
}

bool UserSetValues::follow(const std::vector<SettingsValues>& now) {
    bool changed = false;
    for (const SettingsValues& section : now) {
        const auto named = [&section](const SettingsValues& s) { return s.section == section.section; };
        const auto shown = std::find_if(m_shown.begin(), m_shown.end(), named);
        const auto base = std::find_if(m_base.begin(), m_base.end(), named);
        if (shown == m_shown.end() || base == m_base.end()) continue;
        for (const auto& [name, value] : section.values) {
            // An edited value keeps its old base, so the next save still notices what another
            // program changed under it.
            if (editedValue(m_edited, section.section, name)) continue;
            // Compared before the set below, which would make both texts equal.
            changed = changed || shown->find(name) != value;
            shown->set(name, value);
            // The base takes the store's own text rather than `value`, which is the text shown and
            // may stand for something the store does not hold.
            base->set(name, m_store.find(section.section, name));
        }
    }
    return changed;
}

// Values without a text and sections missing from the base are passed over. This object stays as
// it is; the store is what learns of the copy.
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
