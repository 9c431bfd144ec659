#pragma once
// A window's save of settings, merged at the value (field_merge.h): each section the window
// holds is a record, each of its values a field. Under the settings file's write lock (one change
// of the store), for each value the window holds:
//
//   as the window read it           what is stored stays, whoever stored it
//   changed here, not there         the window's value is written (an absent one is deleted)
//   changed on both sides, unalike  asked: the save fails with ErrorCode::Changed naming the
//                                   section, the value and both texts, and writes nothing, until
//                                   the user confirmed exactly that (WriteIntent::confirming)
//
// The window's base is what it read when it opened, never refreshed behind its back; values it
// does not hold, and other sections, are left as stored.

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/file_state.h"
#include "platform/core/result.h"

namespace platform {

class SettingsStore;

/// The values of one section as a window holds them: by name, the text, or nothing where the
/// value is absent.
struct SettingsValues {
    std::string section;  // "Telemetry\ComSettings"
    std::vector<std::pair<std::string, std::optional<std::string>>> values;

    /// The value named `name` (without regard to case), or nothing where the section holds none.
    std::optional<std::string> find(std::string_view name) const;
    /// Sets (or, with nothing, removes) the value named `name`.
    void set(std::string_view name, std::optional<std::string> value);
};

/// How a window names one of its values in a box: the window, the value's caption in it, and
/// the value as the window shows it ("Options", "Top Margin").
struct SettingWords {
    std::string window;
    std::string caption;
    /// The stored text as the window shows it; none: the text as stored.
    std::function<std::string(const std::string& stored)> show{};
};

/// The words for the value `name` of `section`, or nothing for a value a window does not name
/// (a box then names the section and the value's stored name).
using SettingsWording =
    std::function<std::optional<SettingWords>(std::string_view section, std::string_view name)>;

/// The values `names` of `section` as the store holds them now (one read each).
Result<SettingsValues> readSettingsValues(const SettingsStore& store, std::string_view section,
                                          std::span<const std::string_view> names);

/// The same as a window's base that must open whatever the store says: nothing where a value is
/// absent or could not be read, so a save weighs a change of it against what is stored then.
SettingsValues findSettingsValues(const SettingsStore& store, std::string_view section,
                                  std::span<const std::string_view> names);

/// What saveSettingsMerged would ask about, over the settings as they stand now, without writing:
/// ErrorCode::Changed as it gives it, or success. A save that must go with another file's (both
/// or neither) asks first, then writes both.
Status checkSettingsMerged(const SettingsStore& store, std::span<const SettingsValues> base,
                           std::span<const SettingsValues> window,
                           const WriteIntent& intent = WriteIntent::Own, const SettingsWording& words = {});

/// Writes the window's changes (`window` against `base`, what it read) over the settings as they
/// stand, merged at the value as above, as one change. Fails having written nothing when the
/// store does not take the change, and with ErrorCode::Changed (the error carrying each value
/// changed on both sides, a FileChange of kind Field: record the section, field the value's
/// name; in `words`' terms where it gives them: record the window, field the caption, the texts
/// as the window shows them) for the box (platform::ui::askToReplace). Nothing changed writes
/// nothing.
Status saveSettingsMerged(SettingsStore& store, std::span<const SettingsValues> base,
                          std::span<const SettingsValues> window,
                          const WriteIntent& intent = WriteIntent::Own, const SettingsWording& words = {});

}  // namespace platform
