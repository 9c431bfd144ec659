#pragma once
// The values of this program's settings the user picks by a command: the setting entries of the
// Logger and Syscon menus and the workspace the program opens at start. Each pick is saved on its
// own, merged at the value (settings_merge.h) against what this run read of it, or last wrote:
// never refreshed behind its back, so another program's change of any other value stands, and one
// of the same value to another text is asked about before the pick goes over it.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/file_state.h"
#include "platform/core/result.h"
#include "platform/core/settings_merge.h"

namespace platform {
class SettingsStore;
}

namespace logpull {

class SettingChoices {
public:
    /// Reads the value `name` of the program's settings as stored now: the base its next pick is
    /// weighed against. Nothing where it is absent, or where it could not be read; the base of
    /// such a value is what the settings hold when the pick is saved.
    std::optional<std::string> read(const platform::SettingsStore& store, std::string_view name);

    /// Saves the user's `value` of `name` as the user's own setting (also in a run that started
    /// on the defaults): written where it is not what this run read (or last wrote) and the
    /// settings still hold that; nothing where they hold `value` already. Fails, writing
    /// nothing, with ErrorCode::Changed naming the value and both texts where another program
    /// changed it to another, until `intent` confirms that; as the store fails otherwise. A
    /// value saved becomes the base.
    platform::Status save(platform::SettingsStore& store, std::string_view name, const std::string& value,
                          const platform::WriteIntent& intent = platform::WriteIntent::Own);

private:
    bool unread(std::string_view name) const;
    void take(std::string_view name, std::optional<std::string> value);

    platform::SettingsValues m_read;    // the values as read or last written
    std::vector<std::string> m_unread;  // names whose read did not get through
};

}  // namespace logpull
