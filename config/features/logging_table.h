#pragma once
// The logging table of a car: which channels the logger records at which rate, the logger
// bandwidth rules, the memory figures of the "Setup" frame, the rate choices a channel allows
// and the logging start and stop conditions. The logging table window and the telemetry
// set-up share the rate table and its list rows.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "shared/car_config.h"
#include "shared/channel_descriptors.h"

namespace config::features {

inline constexpr std::uint8_t kRateOff = 255;
inline constexpr std::size_t kRateOptions = 11;
/// The rate code of each option of the rate dialogs, "Off" then 1 Hz up to 1000 Hz.
inline constexpr std::array<std::uint8_t, kRateOptions> kOptionRateCodes = {255, 9, 8, 7, 6, 5,
                                                                            4,   3, 2, 1, 0};

/// A rate code for each channel id 0..1023 (255 off; any code of 10 or more counts as off).
using RateTable = std::vector<std::uint8_t>;

/// A message box: title and text.
struct Refusal {
    std::string Title;
    std::string Text;
    bool operator==(const Refusal&) const = default;
};

/// One row of a channel rate list.
struct RateRow {
    std::int16_t Id = 0;
    std::string Name;    // right-trimmed
    std::string Rate;    // "Off", "1000", "5" ...
    std::string IdText;  // "007"
};

/// The "Rate" text of a code: "Off" for 10 or more, else the samples a second (doubled when asked).
std::string rateText(std::uint8_t code, bool doubled = false);
/// The channels listed by a rate list: `shown(id)` and, with a filter, names starting with it.
std::vector<RateRow> rateRows(const shared::CarChannelTable& car, const RateTable& rates,
                              std::string_view filter, std::int16_t lastId, bool doubled,
                              const std::function<bool(std::int16_t)>& shown);

/// The logging table window's rate table: every entry of the record's logging table takes its
/// rate. Entries the window does not list (hidden from the access level, or of a channel the car
/// does not have at this system level) are carried too, so OK never erases what it cannot show.
RateTable loggingRatesFromRecord(const shared::CarConfig& record);
/// The channels the logging table window lists: available and visible at the access level.
std::vector<RateRow> loggingRows(const shared::CarConfig& record, const shared::CarChannelTable& car,
                                 const RateTable& rates, std::int16_t accessLevel, std::string_view filter);

/// The figures of the "Setup" frame.
struct LoggingFigures {
    int ChannelsOn = 0;
    double SamplesPerSecond = 0;
    double BytesPerSecond = 0;
    std::string ChannelsText;  // "005"
    std::string LoggingLabel;  // "Logging Time : (min)" or "Log Time / 4MB"
    std::string CapacityText;  // "2048" or "Unknown"
    std::string LoggingText;   // minutes and seconds, leading blanks removed
    std::string SamplesText;   // "Samples/Sec : 1200"
};
/// `memoryUnits` counts 512 KB; 0 when no size is recorded (4 MB is then assumed).
LoggingFigures loggingFigures(const RateTable& rates, const shared::CarChannelTable& car,
                              std::int32_t memoryUnits);

/// The logger's bandwidth: at most 12,000 samples a second and 8 channels at 1000 a second.
std::optional<Refusal> checkBandwidth(const RateTable& rates);

/// Which of the 11 rate options (index as kOptionRateCodes) a channel allows in the logging
/// table; ECU channels 128..191 allow "Off" up to their calibration's rate value.
std::array<bool, kRateOptions> loggingRateOptions(std::int16_t id, const shared::CarConfig& record);
/// True when the logging rate option allows the code for that channel.
bool loggingRateAllowed(std::int16_t id, std::uint8_t code, const shared::CarConfig& record);

/// What a rate change did: the ids whose rate changed, the ids refused by their own limits.
struct RateChange {
    std::vector<std::int16_t> Changed;
    std::vector<std::int16_t> Refused;
    std::optional<Refusal> Message;
};
/// Applies a chosen code to the selected channels, each checked against its own rate
/// options (channel 70 always takes 10 a second); when the bandwidth is then exceeded all of
/// them are switched off and the bandwidth message is given.
RateChange applyLoggingRate(RateTable& rates, std::span<const std::int16_t> selected, std::uint8_t code,
                            const shared::CarConfig& record, const shared::CarChannelTable& car);

/// The logging conditions of the "Enable" page: those the user set (a value), the others as the
/// record holds them (nothing).
struct LoggingConditions {
    std::optional<std::string> StartRpm, StopRpm, StartSpeed, StopSpeed;
    std::optional<int> Switch;  // 0 off, 1..4
    std::optional<bool> Cyclic;
    std::optional<bool> PitStopBeacon;
};
LoggingConditions loadLoggingConditions(const shared::CarConfig& record);
/// A condition box's text after it lost the focus, limited against its partner box.
enum class ConditionBox { StartRpm, StopRpm, StartSpeed, StopSpeed };
std::string conditionOnLeave(ConditionBox box, std::string_view text, std::string_view partner);

/// OK of the logging table window: the table rebuilt from the rate table in id order, the
/// conditions the user set stored, each at the bits it owns (cyclic logging bit 0 and the pit stop
/// beacon bit 7 of the flag word, a switch bits 0-3 of the start switch word); the rest of those
/// words, and every condition the user did not set, stay as the record holds them. A channel switched on or
/// given another rate takes its bytes of a sample from the car's channel table; one the table holds at its
/// rate keeps the bytes it holds, which the window does not show. More than 128 channels on is refused before
/// anything changes.
std::optional<Refusal> storeLoggingTable(const RateTable& rates, const LoggingConditions& conditions,
                                         const shared::CarChannelTable& car, shared::CarConfig& record);

inline constexpr const char* kSampleRateTitle = "Sample Rate";

}  // namespace config::features
