#pragma once
// The engine log book set-up: the engine's name and number and the eight log book entries,
// each a channel watched over or under a limit; and the channel list that the log book and
// tell-tale editors offer.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "shared/car_config.h"
#include "shared/channel_descriptors.h"
#include "shared/channel_lists.h"

namespace config::features {

using LogbookEntries = std::array<shared::LogbookEntry, 8>;

/// One row of a list of records that name a channel: the channel's name and units, and the
/// record's own columns.
struct EntryRow {
    std::int16_t Id = 0;  // the channel id, limited to 0..1023
    std::string Name;
    std::string Units;
    std::vector<std::string> Columns;
};
/// The name and units of a stored channel id (limited to 0..1023).
EntryRow channelRow(const shared::CarChannelTable& car, std::int16_t storedId);

/// The channels an entry editor offers: ids 0..1023 but the tell-tales 112..127, visible at
/// the access level and available, by right-trimmed name.
std::vector<shared::PickItem> editorChannelItems(const shared::CarConfig& record,
                                                 const shared::CarChannelTable& car,
                                                 std::int16_t accessLevel);

/// `items` led by the stored channel where they lack it, named as the lists name it with the id
/// stored ("Oil Temp - ID(150)").
std::vector<shared::PickItem> withStoredChannel(std::vector<shared::PickItem> items,
                                                const shared::CarChannelTable& car, std::int16_t storedId);

/// The same, led by the entry's own channel when they lack it (one not available, hidden at the
/// access level, a tell-tale, an id beyond 0..1023): named as the lists name it, with the id
/// stored ("Oil Temp - ID(150)"), so the editor shows what the entry holds and keeps it.
std::vector<shared::PickItem> entryChannelItems(const shared::CarConfig& record,
                                                const shared::CarChannelTable& car, std::int16_t accessLevel,
                                                std::int16_t storedId);

/// The log book list: channel, units, "Limit" and "Mode" ("Under" or "Over").
std::vector<EntryRow> logbookRows(const LogbookEntries& entries, const shared::CarChannelTable& car);

/// The one-entry dialog's choices. Loading fills every one; for OK, a value left empty is one
/// the user did not set, and the entry keeps what it holds there (a limit finer than its box, a
/// channel the list does not offer, the bits of the mode word besides "Under").
struct LogbookEntryChoice {
    std::optional<int> Item;  // in editorChannelItems
    std::optional<std::string> Limit;
    std::optional<bool> Under;
};
LogbookEntryChoice loadLogbookEntry(const shared::LogbookEntry& entry,
                                    const std::vector<shared::PickItem>& items);
void storeLogbookEntry(const LogbookEntryChoice& choice, const std::vector<shared::PickItem>& items,
                       shared::LogbookEntry& entry);

/// The window's name and number boxes; for OK, empty when the user did not set them, and the
/// record keeps the name as stored (NUL-padded, leading blanks) and the number.
struct LogbookNames {
    std::optional<std::string> Name;
    std::optional<std::string> Number;
};
LogbookNames loadLogbookNames(const shared::CarConfig& record);
/// OK of the log book window: the name and the number set, and the entries edited meanwhile.
void storeLogbook(const LogbookNames& names, const LogbookEntries& entries, shared::CarConfig& record);

}  // namespace config::features
