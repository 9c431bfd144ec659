#pragma once
// A value the user sets in a window is saved when the user confirms it (OK, Apply, a pick from a
// menu), merged at the value over the settings as they stand (saveSettingsMerged): another
// program's change of any other value stands, and one of the same value asks, naming it and both
// texts. A program's close does not write such a value again.

#include <string_view>
#include <vector>

#include <QString>

#include "platform/core/settings_merge.h"

namespace platform {
class SettingsStore;
}

namespace platform::ui {

class UserSetValues {
public:
    /// Takes what the store holds now for the values `shown` names (the window's values, in their
    /// stored texts, before the user changes them): the base the user's changes are weighed by.
    /// Made as the window opens, or where a program keeps values for its run, as it reads them.
    /// A box names the values in `words`' terms where it gives them.
    UserSetValues(SettingsStore& store, std::vector<SettingsValues> shown, SettingsWording words = {});

    /// Saves the values `set` holds unlike those shown, over the base; the user's own setting
    /// (SettingsStore::Deliberate::Kind::UserSet). False where the user said No to the box
    /// (nothing written: the window keeps the user's values); a save that failed is said under
    /// `title`, and gives true (the window goes on). What was saved becomes the base and the
    /// shown values of the next save, and the values the user set are the program's as saved
    /// (held()): the program takes them.
    bool save(const std::vector<SettingsValues>& set, const QString& what, const QString& title);

    /// Says that the program holds `copy` (its own copy of some of the window's values, in their
    /// stored texts) now that it took what it takes from the window: each value it holds as the
    /// store held it when the window read it (or saved it) is weighed from now on against that, so
    /// the program's close does not write it again over what another program stores later
    /// (SettingsStore::adopted). The values the user set and saved need no word: save() says them.
    void held(const std::vector<SettingsValues>& copy) const;

    /// Says that the user edited the value `name` of `section` in the window (typed, picked,
    /// clicked it), whatever it holds now: the next save() writes it as the user's even where it
    /// was set back to the value shown, and where another program changed it since the window
    /// read it, asks naming both values, so that the user's value is never dropped unsaid.
    void edited(std::string_view section, std::string_view name);

    /// Follows another program's save while the window stands: `now` holds the window's values as
    /// read from the store as it stands. Each the user has not edited (edited()) becomes the value
    /// shown, weighed from then on against what the store holds now, so an OK that leaves it writes
    /// nothing and a later edit of it asks only about a change made after this follow. True where
    /// a value shown changed.
    bool follow(const std::vector<SettingsValues>& now);

private:
    SettingsStore& m_store;
    std::vector<SettingsValues> m_shown;
    std::vector<SettingsValues> m_base;
    SettingsWording m_words;
    std::vector<SettingsValues> m_edited;  // the values edited since the last save, as names only
};

}  // namespace platform::ui
