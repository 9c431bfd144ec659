/*
 * Shows the tell-tales as rows, rebuilds the channels they publish, and moves the shared enable
 * settings between record and dialog. UpdateTelltales changes both the channel table and the
 * logging table, and returns the channel ids whose descriptors need writing. The enable settings
 * go through load, a limit on leaving each box, and store. The store applies no box maximum, so it
 * depends on that limiting having been done.
 */
#include "config/features/telltales.h"

#include <algorithm>

#include "platform/core/cp1252.h"
#include "platform/core/number_rules.h"
#include "shared/channel_lists.h"
#include "shared/format_helpers.h"

namespace config::features {

namespace {

// Flag bit of a tell-tale that keeps the maximum; when clear, it keeps the minimum.
constexpr std::int16_t kMaximum = 1;

std::int16_t roundedWord(double value) {
    // Clamped before the cast, because a double outside the 16-bit range cannot be converted
    // safely to a word: 40000 becomes 32767. Halves round to even, so 2.5 becomes 2.
    return static_cast<std::int16_t>(std::clamp(platform::roundHalfEven(value), -32768.0, 32767.0));
}

}  // namespace

std::vector<EntryRow> telltaleRows(const TelltaleTable& telltales, const shared::CarChannelTable& car) {
    std::vector<EntryRow> rows;
    for (const auto& t : telltales) {
        EntryRow row = channelRow(car, t.ChannelId);
        row.Columns = {(t.Flags & kMaximum) ? "Max" : "Min",
                       (t.Flags & shared::kRpmQualifiedFlag) ? "Yes" : " - ",
                       shared::FormatValue(static_cast<float>(t.RpmValue)),
                       (t.Flags & shared::kEnabledFlag) ? "On" : "Off"};
        rows.push_back(std::move(row));
    }
    return rows;
}

std::string telltaleChannelName(const shared::TelltaleEntry& t, const shared::CarChannelTable& car) {
    // The clamp keeps a stored id that is out of range from indexing outside the table.
    const auto& source = car.Entries[static_cast<std::size_t>(shared::ClampChannelId(t.ChannelId))];
    return shared::trimmedName(source) + ((t.Flags & kMaximum) ? " - Max" : " - Min");
}

std::vector<std::int16_t> UpdateTelltales(shared::CarConfig& record, shared::CarChannelTable& car) {
    std::vector<std::int16_t> written;
    for (std::size_t i = 0; i < kTelltaleCount; ++i) {
        const auto& t = record.Telltales[i];
        const auto& source = car.Entries[static_cast<std::size_t>(shared::ClampChannelId(t.ChannelId))];
        // Name, units and size are copied before the target is written, since the source may
        // itself be a tell-tale channel. Entries run in order, so tell-tale 3 reading channel 112
        // sees the name tell-tale 0 has just been given, and adds its own suffix.
        const std::string name = telltaleChannelName(t, car);
        const auto units = source.ChannelUnits;
        const auto bytes = source.DataLength;
        const auto id = static_cast<std::int16_t>(kFirstTelltaleChannel + i);
        auto& target = car.Entries[static_cast<std::size_t>(id)];
        platform::storeText(target.ChannelName, name);
        target.ChannelUnits = units;
        target.DataLength = bytes;
        written.push_back(id);
    }
    // A count beyond the table, or an id beyond the channels, leaves those entries alone.
    const std::size_t count =
        std::clamp<std::size_t>(static_cast<std::size_t>(std::max<std::int16_t>(record.LoggingTableCount, 0)),
                                0, shared::CarConfig::kLoggingTableEntries);
    // Runs after the rebuild so that it picks up the new sizes: if channel 112 now has 4 bytes,
    // its logging entries get 4 too.
    for (std::size_t k = 0; k < count; ++k) {
        auto& entry = record.LoggingTable[k];
        if (entry.ChannelId < 0 || static_cast<std::size_t>(entry.ChannelId) >= car.Entries.size()) continue;
        const auto& channel = car.Entries[static_cast<std::size_t>(entry.ChannelId)];
        if (channel.Available == 0) continue;
        entry.SampleBytes = static_cast<std::uint8_t>(channel.DataLength & 0xFF);
    }
    return written;
}

TelltaleEnableFields loadTelltaleEnable(const shared::CarConfig& r) {
    TelltaleEnableFields f;
    f.Rpm = shared::FormatValue(static_cast<float>(r.TelltaleRPM));
    f.Speed = shared::FormatValue(static_cast<float>(r.TelltaleSpeed / 10.0));
    f.Delay = shared::FormatValue(static_cast<float>(r.TelltaleDelay));
    // Stored 1, 2 and 3 are options 0, 1 and 2. Any other stored value is shown as option 0.
    f.Reset = r.TelltaleReset == 2 ? 1 : r.TelltaleReset == 3 ? 2 : 0;
    return f;
}

std::string telltaleEnableOnLeave(TelltaleBox box, std::string_view text) {
    // A speed of "300" comes back as 295, and a negative number as 0.
    const double maximum = box == TelltaleBox::Rpm ? 15000 : box == TelltaleBox::Speed ? 295 : 255;
    double value = platform::Val(text);
    if (value > maximum) {
        value = maximum;
    } else if (value < 0) {
        value = 0;
    }
    return shared::FormatValue(static_cast<float>(value));
}

void storeTelltaleEnable(shared::CarConfig& r, const TelltaleEnableFields& f) {
    if (f.Rpm) r.TelltaleRPM = roundedWord(platform::Val(*f.Rpm));
    // Back to tenths: 123.4 is stored as 1234.
    if (f.Speed) r.TelltaleSpeed = roundedWord(platform::Val(*f.Speed) * 10);
    if (f.Delay) r.TelltaleDelay = roundedWord(platform::Val(*f.Delay));
    // The reverse of the load: options 0 to 2 become 1 to 3, with the index clamped first.
    if (f.Reset) r.TelltaleReset = static_cast<std::int16_t>(std::clamp(*f.Reset, 0, 2) + 1);
}

}  // namespace config::features
