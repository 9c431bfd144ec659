#pragma once
// Zeroing analog channels at the time cursor: each chosen channel's zero offset moves so that
// it reads the typed value there, in memory and in the analog calibration record of the
// outing's logger data file (zero offset at 0x2002 + 100 x id). Every new offset is computed
// before anything is written, and the file is written in one step, so a failure changes
// neither the file nor the outing.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "analysis/plot/plot_context.h"
#include "platform/core/result.h"

namespace analysis::dialogs {

inline constexpr const char* kZeroChannelTitle = "Zero Channel";
inline constexpr const char* kApplyOffsetsText = "Apply offsets to selected channels";
inline constexpr const char* kChannelOffsetsTitle = "Channel Offsets";
inline constexpr const char* kUpdateOffsetsFailedText = "Error updating channel offsets";

/// One offered channel: its list text (name, value at the cursor, zero offset, tab separated).
struct ZeroLine {
    std::int16_t Channel = 0;
    std::string Text;
};

/// The value of a channel of a slot of the current folder at the folder's time cursor in the
/// outing's current lap, its samples made ready first; nothing when the cursor lies outside them.
std::optional<float> valueAtCursor(const plot::PlotContext& context, std::int16_t slot, std::int16_t channel);

/// The analog channels (ids 0..62) of the current outing shown in its current lap whose value
/// at the cursor can be read, in channel order.
std::vector<ZeroLine> zeroChannelLines(const plot::PlotContext& context);

/// OK: channel c takes the offset Z - value at the cursor + its offset, for every chosen
/// channel; the file and then the records change, and the outing's cached samples are cleared.
/// Any failure gives kUpdateOffsetsFailedText with nothing changed.
platform::Status applyZeroOffsets(const plot::PlotContext& context, const std::vector<std::int16_t>& channels,
                                  float zeroValue);

}  // namespace analysis::dialogs
