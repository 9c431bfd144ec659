#pragma once
// The logger's serial output ("LCU TX"): the channel sent in each of its 16 positions and the
// line's baud divisor. The window edits a copy and stores it on OK.

#include <array>
#include <cstdint>
#include <vector>

#include "config/features/engine_logbook.h"
#include "shared/car_config.h"

namespace config::features {

struct SerialOutputs {
    std::array<std::int16_t, 16> Channels{};
    std::int16_t BaudDivisor = 0;
};
SerialOutputs loadSerialOutputs(const shared::CarConfig& record);
void storeSerialOutputs(const SerialOutputs& outputs, shared::CarConfig& record);
/// The 16 rows: channel, units and the id as "000".
std::vector<EntryRow> serialOutputRows(const SerialOutputs& outputs, const shared::CarChannelTable& car);

}  // namespace config::features
