/*
 * Prepares the engine log book for its windows and stores what the user changed. Channel lists are
 * built by editorChannelItems and led by the stored channel where it is missing; loadLogbookEntry
 * and storeLogbookEntry then work with positions in such a list. Both must be given the same list,
 * because an item put in front shifts every position by one. Edited entries are gathered outside
 * the record and reach it in storeLogbook.
 */
#include "config/features/engine_logbook.h"

#include <algorithm>

#include "platform/core/cp1252.h"
#include "platform/core/number_rules.h"
#include "shared/channel_ids.h"
#include "shared/format_helpers.h"

namespace config::features {

namespace {

// Bit 0 of an entry's mode word: the log book counts the channel under its limit.
constexpr int kUnder = 1;

}  // namespace

// The id is limited first, and a table too short for it leaves name and units empty instead of
// being read past its end.
EntryRow channelRow(const shared::CarChannelTable& car, std::int16_t storedId) {
    EntryRow row;
    row.Id = shared::ClampChannelId(storedId);
    if (static_cast<std::size_t>(row.Id) < car.Entries.size()) {
        const auto& e = car.Entries[static_cast<std::size_t>(row.Id)];
        row.Name = shared::trimmedName(e);
        row.Units = platform::fetchText(e.ChannelUnits);
    }
    return row;
}

std::vector<shared::PickItem> editorChannelItems(const shared::CarConfig& record,
                                                 const shared::CarChannelTable& car,
                                                 std::int16_t accessLevel) {
    std::vector<shared::PickItem> items;
    for (std::int16_t id = 0; id <= 1023 && static_cast<std::size_t>(id) < car.Entries.size(); ++id) {
        if (id >= 112 && id <= 127) continue;
        const auto& e = car.Entries[static_cast<std::size_t>(id)];
        // Both conditions must hold: a channel marked available is still left out when the access
        // level hides it.
        if (e.Available == 0 || !shared::IsChannelVisible(record, id, accessLevel)) continue;
        items.push_back({shared::trimmedName(e), id});
    }
    return items;
}

std::vector<shared::PickItem> withStoredChannel(std::vector<shared::PickItem> items,
                                                const shared::CarChannelTable& car, std::int16_t storedId) {
    // The added item carries the id exactly as stored, while its name comes from the limited id.
    // An entry holding 1500 is thus labelled ID(1500), and choosing that item writes 1500 back.
    if (shared::itemOfData(items, storedId, -1) < 0) {
        items.insert(
            items.begin(),
            {channelRow(car, storedId).Name + " - ID(" + platform::Format(storedId, "000") + ")", storedId});
    }
    return items;
}

std::vector<shared::PickItem> entryChannelItems(const shared::CarConfig& record,
                                                const shared::CarChannelTable& car, std::int16_t accessLevel,
                                                std::int16_t storedId) {
    return withStoredChannel(editorChannelItems(record, car, accessLevel), car, storedId);
}

std::vector<EntryRow> logbookRows(const LogbookEntries& entries, const shared::CarChannelTable& car) {
    std::vector<EntryRow> rows;
    for (const auto& entry : entries) {
        EntryRow row = channelRow(car, entry.ChannelId);
        row.Columns = {shared::FormatValue(entry.LogbookLimit),
                       (entry.LogbookMode & kUnder) != 0 ? "Under" : "Over"};
        rows.push_back(std::move(row));
    }
    return rows;
}

LogbookEntryChoice loadLogbookEntry(const shared::LogbookEntry& entry,
                                    const std::vector<shared::PickItem>& items) {
    LogbookEntryChoice c;
    // Falls back to the first item when the list lacks the channel; a list from entryChannelItems
    // always contains it.
    c.Item = shared::itemOfData(items, entry.ChannelId, 0);
    c.Limit = shared::FormatValue(entry.LogbookLimit);
    c.Under = (entry.LogbookMode & kUnder) != 0;
    return c;
}

// Writes only the choices that hold a value. An item position outside the list leaves the channel
// as it is.
void storeLogbookEntry(const LogbookEntryChoice& choice, const std::vector<shared::PickItem>& items,
                       shared::LogbookEntry& entry) {
    if (choice.Item && *choice.Item >= 0 && *choice.Item < static_cast<int>(items.size()))
        entry.ChannelId = items[static_cast<std::size_t>(*choice.Item)].Data;
    if (choice.Limit) entry.LogbookLimit = static_cast<float>(platform::Val(*choice.Limit));
    // Only the "Under" bit is merged into the mode word, and without a choice that bit stays too.
    shared::FlagBits mode;
    mode.take(choice.Under, kUnder);
    entry.LogbookMode = mode.over(entry.LogbookMode);
}

LogbookNames loadLogbookNames(const shared::CarConfig& record) {
    std::string name = platform::fetchText(record.EngineName);
    // In a name of blanks alone nothing is found and npos is returned; the min turns that into the
    // full length, so the name becomes empty.
    name.erase(0, std::min(name.find_first_not_of(' '), name.size()));
    return {name, std::to_string(record.EngineNumber)};
}

void storeLogbook(const LogbookNames& names, const LogbookEntries& entries, shared::CarConfig& record) {
    if (names.Name) platform::storeText(record.EngineName, *names.Name);
    if (names.Number) {
        // Out of range numbers are limited, not refused: 70000 is stored as 32767. Limiting comes
        // before the cast, which could not hold the value.
        const double number = platform::roundHalfEven(platform::Val(*names.Number));
        record.EngineNumber = static_cast<std::int16_t>(std::clamp(number, -32768.0, 32767.0));
    }
    // The entries are replaced as a whole, even when name and number are unset, so the caller must
    // pass all eight, including those not edited.
    record.LogbookEntries = entries;
}

}  // namespace config::features
