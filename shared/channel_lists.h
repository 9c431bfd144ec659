#pragma once
// Lists of channels the channel dialogs offer: the analog channel picker, the any-channel
// picker with "[Not Selected]", the definition picker, and the channel lists of the fuel,
// system speed and ECU dialogs. Names are UTF-8.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "shared/car_config.h"
#include "shared/channel_descriptors.h"

namespace shared {

struct PickItem {
    std::string Text;
    std::int16_t Data = 0;  // a channel id or a descriptor index
};

inline constexpr std::int16_t kNotSelectedId = 1023;

/// Available analog channels 0..63 whose names pass the typed filter, right-trimmed names.
std::vector<PickItem> analogPickItems(const shared::CarChannelTable& car, std::string_view filter);
/// "[Not Selected]" (1023) first, then the available channels 0..1022 passing the filter.
std::vector<PickItem> channelPickItems(const shared::CarChannelTable& car, std::string_view filter);
/// Every available channel 0..1023 by right-trimmed name, in id order.
std::vector<PickItem> availableChannelItems(const shared::CarChannelTable& car);
/// Every descriptor passing the filter: "12 - Name".
std::vector<PickItem> definitionPickItems(const shared::ChannelDescriptorTable& table,
                                          std::string_view filter);
/// The position of the item whose data is `data`; `fallback` when none.
int itemOfData(const std::vector<PickItem>& items, std::int16_t data, int fallback);

/// The full 32-character name of an entry (trailing blanks included), as lists that show
/// the stored name display it.
std::string fullName(const shared::ChannelDescriptor& entry);
/// The name without trailing blanks.
std::string trimmedName(const shared::ChannelDescriptor& entry);

/// Channels ids first..last that are visible at the access level and available, by full name.
std::vector<PickItem> visibleChannelItems(const shared::CarConfig& record, const shared::CarChannelTable& car,
                                          std::int16_t accessLevel, std::int16_t first, std::int16_t last);

/// The two filter panes of the list dialogs: enabled with the filter, else disabled with "None".
struct FilterPanes {
    bool Enabled = false;
    std::string Text;
};
FilterPanes filterPanes(std::string_view filter);

}  // namespace shared
