#pragma once
// The channel editor's engine: the controls filled from a channel record, and OK, which writes
// the edited settings into the channel of the same short name in every loaded outing of every
// folder in use and stores them in the channel's descriptor.
//
// A control the user left as it was filled gives the channel's stored value, not the rounded text
// it shows (a flag, a list entry, a condition of several bits to the bit); a list with nothing
// chosen keeps the stored value. The security flag and the bytes
// per sample are never written here: they belong to the channel's logging, not its display.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "analysis/core/outing_records.h"
#include "analysis/plot/plot_context.h"
#include "analysis/plot/value_text.h"
#include "platform/core/result.h"

namespace analysis::dialogs {

/// What the editor's controls hold. Lists: the chosen position, -1 for none.
struct ChannelEditForm {
    std::string Name;
    std::string Units;
    std::int16_t GroupItem = -1;
    std::string ScaleLower;
    std::string ScaleUpper;
    bool AutoScale = false;
    std::string ScreenMin;
    std::string ScreenMax;
    std::int16_t ColourIndex = 0;
    std::int16_t DecimalsItem = -1;
    std::int16_t PrecisionItem = -1;
    bool EventEnabled = false;
    std::string EventThreshold;
    /// 0 None, 1 Greater Than, 2 Less Than, 3 Equal To, 4 Not Equal To, 5 True, 6 False.
    std::int16_t ConditionOption = 0;
    bool Minimum = false;
    bool Maximum = false;
    std::string FftScaleLower;
    std::string FftScaleUpper;
    bool FftAutoScale = false;
    std::int16_t FftDecimalsItem = -1;

    bool operator==(const ChannelEditForm&) const = default;
};

inline constexpr std::int16_t kDecimalsItems = 5;   // "0" .. "4"
inline constexpr std::int16_t kPrecisionItems = 3;  // "0" .. "2"
inline constexpr std::int16_t kGroupItems = 10;

/// EditChannel: the controls as the record fills them.
ChannelEditForm fillChannelEdit(const core::ChannelRecord& channel);

/// Whether a user of an access level may rename a channel of this id.
bool channelNameEditable(std::int16_t accessLevel, std::int16_t channelId);

/// A screen percentage box left: the rule of the graph windows' value texts.
using plot::clampScreenText;

/// The record as OK makes it from the form: `filled` is what the form showed at load. A value
/// whose descriptor field `touched` names is the form's even when it reads as filled.
core::ChannelRecord editedRecord(const core::ChannelRecord& channel, const ChannelEditForm& filled,
                                 const ChannelEditForm& form, std::span<const std::string> touched = {});

/// Which settings a dialog writes, and where.
enum class EditScope {
    /// The channel editor: every setting it shows, in every folder in use.
    Channel,
    /// The scaling dialog: graph scale, auto scale, band and decimals, in the current folder.
    GraphScale,
    /// The FFT scaling dialog: FFT scale, auto scale and decimals, in the current folder.
    FftScale,
    /// The event dialog: event flag, threshold and condition, in the current folder.
    Events,
};

/// OK: writes the edit of channel `channel` of the current outing slot into the channel of the
/// same short name in every loaded outing of the scope's folders, then, when `storeDefault`,
/// into its descriptor: the channel editor's an edit made there, the other dialogs' ("Make
/// Global") the channel as it stands where its descriptor holds other settings. When the
/// descriptor cannot be written every channel record keeps what it held and the error says
/// "Unable to write CHANNEL.DSC", or names the descriptor when it changed since it was read
/// (ErrorCode::Changed; `intent` Confirmed writes over that change). `opened`, the channel as the
/// window opened on it, is what the channel editor's changes are told from (a filter set through
/// its Digital Filters included) and the descriptor bytes they are merged against. `touched`
/// names the values the user set, as editedRecord takes them.
platform::Status applyChannelEdit(const plot::PlotContext& context, std::int16_t channel,
                                  const ChannelEditForm& filled, const ChannelEditForm& form,
                                  EditScope scope = EditScope::Channel, bool storeDefault = true,
                                  platform::WriteIntent intent = platform::WriteIntent::Own,
                                  const core::ChannelRecord* opened = nullptr,
                                  std::span<const std::string> touched = {});

}  // namespace analysis::dialogs
