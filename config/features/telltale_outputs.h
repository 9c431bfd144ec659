#pragma once
// The one-entry editors of a tell-tale (a channel whose minimum or maximum the logger keeps)
// and of an auxiliary output rule (an output switched when a channel passes a threshold).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "config/features/logging_table.h"
#include "shared/car_config.h"
#include "shared/channel_descriptors.h"
#include "shared/channel_lists.h"

namespace config::features {

struct TelltaleChoice {
    int Item = 0;  // in editorChannelItems
    bool Maximum = false;
    bool RpmQualified = false;
    bool Enabled = false;
    std::string Rpm;
};
TelltaleChoice loadTelltale(const shared::TelltaleEntry& entry, const std::vector<shared::PickItem>& items);
/// OK: the channel, the flags (bit 1 set for a channel whose calibration falls) and the RPM
/// limit; an RPM limit outside 0..32767 is refused before anything is stored.
std::optional<Refusal> storeTelltale(const TelltaleChoice& choice, const std::vector<shared::PickItem>& items,
                                     const shared::CarConfig& record, shared::TelltaleEntry& entry);

struct OutputChoice {
    std::int16_t ChannelId = 0;  // chosen with "...", stored on OK
    std::string Threshold;
    std::string Rpm;
    std::string Mask;   // seconds
    int Condition = 0;  // 0 greater, 1 less, 2 equal, 3 not equal
    bool Enabled = false;
    bool RpmQualified = false;
    int Output = 0;  // 0 "Aux 1", 1 "Aux 2"
};
OutputChoice loadOutput(const shared::OutputEntry& entry);
/// "&Threshold :" after it lost the focus.
std::string thresholdOnLeave(std::string_view text);
/// OK: the entry written; a mask time outside 0..32.767 s or an RPM limit outside 0..32767
/// is refused before anything is stored.
std::optional<Refusal> storeOutput(const OutputChoice& choice, shared::OutputEntry& entry);

}  // namespace config::features
