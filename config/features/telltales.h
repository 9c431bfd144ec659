#pragma once
// The car's 16 tell-tales: each keeps the minimum or maximum of a source channel and publishes
// it as channel 112 + its index, and four shared settings say when they are active and reset.
// The list rows, the rebuild of the tell-tale channels on OK, and the enable settings.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/features/engine_logbook.h"
#include "shared/car_config.h"
#include "shared/channel_descriptors.h"

namespace config::features {

inline constexpr std::int16_t kFirstTelltaleChannel = 112;
inline constexpr std::size_t kTelltaleCount = 16;

/// Rows of the 16 tell-tales, in entry order: channel, units, "Type", "Qual", "RPM", "State".
using TelltaleTable = decltype(shared::CarConfig::Telltales);
std::vector<EntryRow> telltaleRows(const TelltaleTable& telltales, const shared::CarChannelTable& car);

/// The name a tell-tale's channel takes: its source channel's right-trimmed name with " - Max" or
/// " - Min" (before it is cut to the 32 characters of the field).
std::string telltaleChannelName(const shared::TelltaleEntry& telltale, const shared::CarChannelTable& car);

/// The tell-tale list's OK: channel 112 + i takes the name of tell-tale i's source channel with
/// " - Max" or " - Min", its units and its bytes per sample, for all 16 whether enabled or
/// not; then every logging table entry of an available channel takes that channel's bytes per
/// sample. The ids whose descriptors must be written, in order.
std::vector<std::int16_t> UpdateTelltales(shared::CarConfig& record, shared::CarChannelTable& car);

/// The enable settings as the enable dialog shows them; for OK, a value left empty is one the
/// user did not set, and the record keeps it (a reset criteria no option stands for among them).
struct TelltaleEnableFields {
    std::optional<std::string> Rpm;
    std::optional<std::string> Speed;  // in the speed unit, the stored tenths / 10
    std::optional<std::string> Delay;
    std::optional<int> Reset;  // 0 every outing, 1 every lap, 2 both
};
TelltaleEnableFields loadTelltaleEnable(const shared::CarConfig& record);

enum class TelltaleBox { Rpm, Speed, Delay };
/// A box left: its number limited to 0..its maximum (15000, 295, 255), as FormatValue.
std::string telltaleEnableOnLeave(TelltaleBox box, std::string_view text);
/// The enable dialog's OK: the values set (the boxes already limited).
void storeTelltaleEnable(shared::CarConfig& record, const TelltaleEnableFields& fields);

}  // namespace config::features
