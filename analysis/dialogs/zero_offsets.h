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
#include "platform/core/file_state.h"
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

/// A chosen channel's new zero offset.
struct ZeroOffset {
    std::int16_t Channel = 0;
    float Offset = 0.0f;
};

/// OK: channel c takes the offset Z - value at the cursor + its offset, for every chosen channel,
/// all computed before anything is written. A channel without a value at the cursor gives
/// kUpdateOffsetsFailedText.
platform::Result<std::vector<ZeroOffset>> zeroOffsetsAt(const plot::PlotContext& context,
                                                        const std::vector<std::int16_t>& channels,
                                                        float zeroValue);

/// Writes the offsets into the current outing's data file, merged at the field over its header
/// as it stands: another program's change to anything else stands, and an offset another program
/// changed too, unalike, gives ErrorCode::Changed naming the channel and both offsets (an intent
/// confirming it writes over it as the box showed it), with nothing written. Then the records
/// take them and the outing's cached samples are cleared. Any other failure (a channel renamed in
/// the file meanwhile included) gives kUpdateOffsetsFailedText and the reason, with nothing
/// changed. Offsets the outing holds already write nothing.
platform::Status applyZeroOffsets(const plot::PlotContext& context, const std::vector<ZeroOffset>& offsets,
                                  const platform::WriteIntent& intent = platform::WriteIntent::Own);

}  // namespace analysis::dialogs
