#pragma once
// The conversion map: for each column name met in Tesmar ASCII data files, the channel
// descriptor its data belongs to and the sample period it is converted at. One settings value
// per column in section "Config\Convert1": the value name is the column name (right-trimmed),
// the text the descriptor name, a comma and the period in seconds ("Speed, 0.1" as the
// conversion writes it, "Speed,0.1" as "Edit Convert" does; both read alike).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/result.h"
#include "platform/core/settings_merge.h"

namespace platform {
class SettingsStore;
}

namespace config {

inline constexpr std::string_view kConvertSection = "Config\\Convert1";
inline constexpr std::string_view kConvertTitle = "Convert";

/// The mapping of one column.
struct MappedColumn {
    std::string descriptor;
    float period = 0.0f;
};

/// The mapping of a column: the first value whose name, right-trimmed, equals the column name,
/// right-trimmed (case counts); nothing when there is none or its text holds no comma.
std::optional<MappedColumn> ReadConvertMap(const platform::SettingsStore& settings, std::string_view column);

/// Writes one mapping as the conversion does: descriptor + ", " + period text.
platform::Status WriteConvertEntry(platform::SettingsStore& settings, std::string_view column,
                                   std::string_view descriptor, float period);
/// The user's mapping of a column the conversion met, written as WriteConvertEntry does but merged
/// at the value against `read`, the column's value as the conversion read it before asking
/// (saveSettingsMerged): a mapping another program stored for the column since, to another text,
/// fails the save with ErrorCode::Changed naming it and both texts, writing nothing; `intent`
/// carries the user's Yes.
platform::Status WriteChosenConvertEntry(platform::SettingsStore& settings,
                                         const std::optional<std::string>& read, std::string_view column,
                                         std::string_view descriptor, float period,
                                         const platform::WriteIntent& intent = platform::WriteIntent::Own);

/// A period as the map holds it: decimal text with a point, up to 7 significant digits.
std::string periodText(float period);

/// One entry of "Edit Convert".
struct ConvertEntry {
    std::string column;
    std::string descriptor;
    std::string period;  // the text after the first comma, as stored
    bool operator==(const ConvertEntry&) const = default;
};

/// Every value of the section in the store's order: the name, the text before the first comma
/// and the text after it (a text without a comma is all descriptor, with no period).
std::vector<ConvertEntry> LoadConvertNames(const platform::SettingsStore& settings);

/// Every value of the section as stored, name and text: what a save of "Edit Convert" weighs the
/// user's changes against.
platform::SettingsValues ConvertMapAsStored(const platform::SettingsStore& settings);

/// Writes the entries (descriptor + "," + period) over the section as it stands, against the
/// values as the window read them (`read`), merged at the value in one change of the settings
/// store (saveSettingsMerged): an entry added, changed or removed in the window is written; an
/// entry the window left as read stays as stored (its text as stored, also another program's
/// change), and so does every entry another program added. An entry changed there too, to
/// another text, fails the save with ErrorCode::Changed naming it and both texts; `intent` carries
/// the user's Yes. On any failure the section stays as it was. An entry without a column name
/// cannot be stored and refuses the save.
platform::Status SaveConvertMap(platform::SettingsStore& settings, const platform::SettingsValues& read,
                                const std::vector<ConvertEntry>& entries,
                                const platform::WriteIntent& intent = platform::WriteIntent::Own);

/// The rates "Select Channel" offers, fastest last, with their rate codes, and the periods
/// "Convert Names" offers in the same order. Both preselect the fourth.
struct RateChoice {
    std::string_view rate;
    int rateCode;
    std::string_view period;
};
inline constexpr RateChoice kRateChoices[] = {
    {"1Hz", 9, "1"},      {"2Hz", 8, "0.5"},     {"5Hz", 7, "0.2"},
    {"10Hz", 6, "0.1"},   {"20Hz", 5, "0.05"},   {"50Hz", 4, "0.02"},
    {"100Hz", 3, "0.01"}, {"200Hz", 2, "0.005"}, {"500Hz", 1, "0.002"},
};
inline constexpr std::size_t kDefaultRateChoice = 3;

/// A descriptor named "Distance" (any case, trailing blanks ignored) is always converted at
/// rate code 6, period "0.1".
bool isDistanceName(std::string_view descriptor);

}  // namespace config
