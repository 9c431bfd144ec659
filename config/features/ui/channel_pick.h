#pragma once
// The channel pickers as the feature windows show them: modally, at the channel being edited.

#include <cstdint>
#include <functional>
#include <optional>

#include "shared/channel_descriptors.h"

class QString;
class QWidget;

namespace config::features::ui {

/// Shows a picker at the current id; the chosen id, -1 when cancelled. Tests put their own.
using ChannelPick = std::function<std::int16_t(std::int16_t current)>;

/// The channel the user chose with `pick` in place of `current`: none after a Cancel, and none after
/// an OK at `current` itself, which changes nothing and so is no edit of the user's.
std::optional<std::int16_t> pickedAnother(const ChannelPick& pick, std::int16_t current);

/// "Select Channel": any available channel or "[Not Selected]" (1023).
ChannelPick anyChannelPick(const shared::CarChannelTable& car, QWidget* parent);
/// The same under the window's own caption for the current id.
ChannelPick anyChannelPick(const shared::CarChannelTable& car, QWidget* parent,
                           std::function<QString(std::int16_t current)> caption);
/// "Analog Channels": an available analog input 0..63.
ChannelPick analogChannelPick(const shared::CarChannelTable& car, QWidget* parent);

}  // namespace config::features::ui
