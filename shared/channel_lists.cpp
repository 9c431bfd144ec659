/*
 * Builds the lists the channel dialogs show, pairing each text with the channel id or descriptor
 * index it stands for. The car channel lists skip entries whose Available flag is 0, so
 * SetAvailableChannels must have run on the table first. As skipped entries leave gaps, a list
 * position is not an id; itemOfData finds the position for a stored id.
 */
#include "shared/channel_lists.h"

#include <string>

#include "shared/calibration_library.h"
#include "platform/core/cp1252.h"
#include "shared/channel_ids.h"
#include "shared/type_ahead.h"

namespace shared {

std::string fullName(const shared::ChannelDescriptor& entry) {
    return platform::toUtf8(std::string(entry.ChannelName.begin(), entry.ChannelName.end()));
}

std::string trimmedName(const shared::ChannelDescriptor& entry) {
    return platform::fetchText(entry.ChannelName);
}

namespace {

// Both ends are inclusive and index the table unchecked, so callers must stay within its entries.
void addAvailable(std::vector<PickItem>& items, const shared::CarChannelTable& car, std::string_view filter,
                  int first, int last) {
    for (int id = first; id <= last; ++id) {
        const auto& e = car.Entries[static_cast<std::size_t>(id)];
        if (e.Available == 0) continue;
        const std::string name = trimmedName(e);
        // The filter sees the stored name, not the "Channel 12" text made below for a nameless
        // entry.
        if (!shared::matchesPaddedName(name, filter)) continue;
        // A channel without a name is listed by its id rather than as a blank line.
        items.push_back(
            {name.empty() ? "Channel " + std::to_string(id) : name, static_cast<std::int16_t>(id)});
    }
}

}  // namespace

std::vector<PickItem> analogPickItems(const shared::CarChannelTable& car, std::string_view filter) {
    std::vector<PickItem> items;
    addAvailable(items, car, filter, 0, 63);
    return items;
}

std::vector<PickItem> channelPickItems(const shared::CarChannelTable& car, std::string_view filter) {
    std::vector<PickItem> items{{"[Not Selected]", kNotSelectedId}};
    // Stops at 1022 because 1023 already heads the list as "[Not Selected]", whatever the filter.
    addAvailable(items, car, filter, 0, 1022);
    return items;
}

std::vector<PickItem> availableChannelItems(const shared::CarChannelTable& car) {
    std::vector<PickItem> items;
    addAvailable(items, car, {}, 0, static_cast<int>(kChannelIdCount) - 1);
    return items;
}

std::vector<PickItem> definitionPickItems(const shared::ChannelDescriptorTable& table,
                                          std::string_view filter) {
    std::vector<PickItem> items;
    for (std::size_t k = 0; k < table.Descriptors.size(); ++k) {
        const std::string name = trimmedName(table.Descriptors[k]);
        if (!shared::matchesPaddedName(name, filter)) continue;
        // The number is the descriptor's index from 0 and takes no part in the filter.
        items.push_back({std::to_string(k) + " - " + name, static_cast<std::int16_t>(k)});
    }
    return items;
}

int itemOfData(const std::vector<PickItem>& items, std::int16_t data, int fallback) {
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i].Data == data) return static_cast<int>(i);
    }
    return fallback;
}

std::vector<PickItem> visibleChannelItems(const shared::CarConfig& record, const shared::CarChannelTable& car,
                                          std::int16_t accessLevel, std::int16_t first, std::int16_t last) {
    std::vector<PickItem> items;
    for (int id = first; id <= last; ++id) {
        const auto sid = static_cast<std::int16_t>(id);
        const auto& e = car.Entries[static_cast<std::size_t>(id)];
        // Both tests must pass: access level 3 reveals ECU channels with logging off, but not
        // channels the car lacks.
        if (!shared::IsChannelVisible(record, sid, accessLevel) || e.Available == 0) continue;
        items.push_back({fullName(e), sid});
    }
    return items;
}

FilterPanes filterPanes(std::string_view filter) {
    if (filter.empty()) return {false, "None"};
    return {true, std::string(filter)};
}

}  // namespace shared
