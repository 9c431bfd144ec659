#pragma once
// The one-entry editors of a tell-tale (a channel whose minimum or maximum the logger keeps)
// and of an auxiliary output rule (an output switched when a channel passes a threshold).
// Loading fills every value of a choice; for OK, a value left empty is one the user did not
// set, and the entry keeps what it holds there: a number finer than its box, a channel the
// list does not offer, flag bits no control stands for.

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
    std::optional<int> Item;  // in editorChannelItems
    std::optional<bool> Maximum;
    std::optional<bool> RpmQualified;
    std::optional<bool> Enabled;
    std::optional<std::string> Rpm;
};
TelltaleChoice loadTelltale(const shared::TelltaleEntry& entry, const std::vector<shared::PickItem>& items);
/// OK: the channel, the flags and the RPM limit set; bit 1 (set for a channel whose calibration
/// falls) is worked out again when anything was set. An RPM limit set outside 0..32767 is
/// refused before anything is stored.
std::optional<Refusal> storeTelltale(const TelltaleChoice& choice, const std::vector<shared::PickItem>& items,
                                     const shared::CarConfig& record, shared::TelltaleEntry& entry);

struct OutputChoice {
    std::optional<std::int16_t> ChannelId;  // chosen with "...", stored on OK
    std::optional<std::string> Threshold;
    std::optional<std::string> Rpm;
    std::optional<std::string> Mask;  // seconds
    std::optional<int> Condition;     // 0 greater, 1 less, 2 equal, 3 not equal
    std::optional<bool> Enabled;
    std::optional<bool> RpmQualified;
    std::optional<int> Output;  // in outputItems: 0 "Aux 1", 1 "Aux 2", 2 the output held
};
OutputChoice loadOutput(const shared::OutputEntry& entry);
/// "Aux n" for the highest of flags bits 8..15 that is set, as the output list names it; empty
/// when none is.
std::string outputName(std::int16_t flags);
/// The editor's outputs: "Aux 1" and "Aux 2", and the output the entry holds when it is another
/// ("Aux 3" to "Aux 8"): chosen, it keeps the entry's output bits as they are.
std::vector<std::string> outputItems(const shared::OutputEntry& entry);
/// "&Threshold :" after it lost the focus.
std::string thresholdOnLeave(std::string_view text);
/// OK: the values set into the entry, the cleared word 0 when anything was set; a mask time set
/// outside 0..32.767 s or an RPM limit set outside 0..32767 is refused before anything is stored.
std::optional<Refusal> storeOutput(const OutputChoice& choice, shared::OutputEntry& entry);

}  // namespace config::features
