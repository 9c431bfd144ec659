/*
 * Turns the logging table inside a configuration image into one record per channel id and writes
 * such records back as table entries. loggingTableRecords reads the image, nameLoggingTableRecords
 * may replace the display names, and layLoggingTableRecords rebuilds the entries and the count.
 * Records are recognised by their key, so they can stand among records of other kinds.
 * loggingTableRuleBroken and the laying step both work from loggedChannelsOn, so they judge and
 * write the same set of channels.
 */
#include "shared/logging_table_records.h"

#include <algorithm>
#include <charconv>
#include <memory>
#include <tuple>

#include "platform/core/byte_io.h"
#include "platform/core/cp1252.h"
#include "shared/car_config.h"
#include "shared/channel_ids.h"
#include "shared/stored_span.h"

namespace shared {

namespace {

// The key is this prefix and the decimal channel id; loggedChannelOf parses it back, so writing
// and parsing must change together.
constexpr std::string_view kLoggedKeyPrefix = "logging table, channel ";
constexpr const char* kLoggingRateField = "logging rate";
constexpr std::uint8_t kCommonSampleBytes = 2;
// The rate code given to a channel that is off, whatever code of 10 or more its entry held, so
// that channels that are off have equal field bytes.
constexpr std::uint8_t kLoggedOff = 255;
// An entry's size in the image: the channel id (2 bytes), rate code (1) and sample bytes (1), then
// 8 bytes this code leaves alone.
constexpr std::size_t kLoggingEntryBytes = 12;
constexpr int kLoggedFastRate = 0;
constexpr std::size_t kLoggedTagIds = std::tuple_size_v<decltype(CarConfig::TagIds)>;

// Where the table's words lie in the image, found through the record's field list.
struct LoggingTableLayout {
    std::size_t count = 0;   // the logging table count
    std::size_t table = 0;   // entry 0
    std::size_t tagIds = 0;  // the tag id of analog channel 0
    std::size_t tagIdLength = 0;
};

// Worked out once, on first use, from a blank record, and shared by later calls. The tag ids are
// then reached by stepping tagIdLength from the first, which relies on their lying one after
// another at equal length.
const LoggingTableLayout& loggingTableLayout() {
    static const LoggingTableLayout layout = [] {
        const auto blank = std::make_unique<CarConfig>();
        LoggingTableLayout l;
        l.count = storedSpanOf(*blank, blank->LoggingTableCount)->offset;
        l.table = storedSpanOf(*blank, blank->LoggingTable)->offset;
        const auto tag = storedSpanOf(*blank, blank->TagIds[0]);
        l.tagIds = tag->offset;
        l.tagIdLength = tag->length;
        return l;
    }();
    return layout;
}

bool loggedRateOn(std::uint8_t code) { return code < 10; }

// Falls back to the numbered name when the id lies past the tag id array, the image ends before
// the tag, or the tag is blank.
std::string loggedChannelName(std::span<const std::uint8_t> image, std::size_t id) {
    const LoggingTableLayout& l = loggingTableLayout();
    if (id < kLoggedTagIds) {
        const std::size_t at = l.tagIds + id * l.tagIdLength;
        if (at + l.tagIdLength <= image.size()) {
            const auto bytes = image.subspan(at, l.tagIdLength);
            const std::string text(platform::trimRight(platform::fetchText(
                std::span<const char>(reinterpret_cast<const char*>(bytes.data()), bytes.size()))));
            if (!text.empty()) return platform::toUtf8(text);
        }
    }
    return "channel " + std::to_string(id);
}

// The channel id a record of the table stands for, or none.
std::optional<std::size_t> loggedChannelOf(const platform::Record& record) {
    if (!record.key.starts_with(kLoggedKeyPrefix)) return std::nullopt;
    const std::string_view digits = std::string_view(record.key).substr(kLoggedKeyPrefix.size());
    std::size_t id = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), id);
    // The digits must fill the rest of the key and give an id below kChannelIdCount; this bound
    // also keeps the later narrowing to 16 bits lossless.
    if (ec != std::errc{} || end != digits.data() + digits.size() || id >= kChannelIdCount)
        return std::nullopt;
    return id;
}

// A channel's rate code and sample bytes: the two bytes of its logging rate field. The two go
// together: a channel switched on takes the bytes of a sample with its rate.
std::pair<std::uint8_t, std::uint8_t> loggedRateOf(const platform::Record& record) {
    const platform::Field* field = record.field(kLoggingRateField);
    // A missing field or one of another length counts as off, so a damaged record never yields
    // half a rate and sample size pair.
    if (!field || field->bytes.size() != 2) return {kLoggedOff, 0};
    return {field->bytes[0], field->bytes[1]};
}

// The channels on among the table's records, in id order: id, rate code and sample bytes.
struct LoggedOnChannel {
    std::size_t id = 0;
    std::uint8_t rate = kLoggedOff;
    std::uint8_t sampleBytes = 0;
};

// Nothing and an empty list mean different things: nothing says no record belongs to the table, so
// the image is left alone, while an empty list says its channels are all off, so the count becomes
// 0.
std::optional<std::vector<LoggedOnChannel>> loggedChannelsOn(std::span<const platform::Record> records) {
    std::vector<LoggedOnChannel> on;
    bool any = false;
    for (const platform::Record& record : records) {
        const auto id = loggedChannelOf(record);
        if (!id) continue;
        any = true;
        const auto [rate, sampleBytes] = loggedRateOf(record);
        if (loggedRateOn(rate)) on.push_back({*id, rate, sampleBytes});
    }
    if (!any) return std::nullopt;
    std::sort(on.begin(), on.end(),
              [](const LoggedOnChannel& a, const LoggedOnChannel& b) { return a.id < b.id; });
    return on;
}

}  // namespace

bool isLoggingTableRecord(const platform::Record& record) { return loggedChannelOf(record).has_value(); }

std::vector<platform::Record> loggingTableRecords(std::span<const std::uint8_t> image) {
    const LoggingTableLayout& l = loggingTableLayout();
    // The rate and sample bytes of each id the table holds; of an id held twice, the last entry's,
    // as the window takes it.
    std::vector<std::optional<std::pair<std::uint8_t, std::uint8_t>>> held(kChannelIdCount);
    if (l.count + 2 <= image.size()) {
        platform::ByteReader count(image, l.count);
        // A negative count is taken as 0 and one above the table's capacity as that capacity. The
        // loop also stops at the first entry the image does not hold in full.
        const auto entries = static_cast<std::size_t>(
            std::clamp<int>(count.i16(), 0, static_cast<int>(CarConfig::kLoggingTableEntries)));
        for (std::size_t k = 0; k < entries && l.table + (k + 1) * kLoggingEntryBytes <= image.size(); ++k) {
            platform::ByteReader entry(image, l.table + k * kLoggingEntryBytes);
            const std::int16_t id = entry.i16();
            const std::uint8_t rate = entry.u8();
            const std::uint8_t sampleBytes = entry.u8();
            // The id is signed in the image, so negatives are rejected before it serves as an
            // index.
            if (id < 0 || static_cast<std::size_t>(id) >= kChannelIdCount) continue;
            // A code of 10 or more counts as off, as the window takes it.
            if (loggedRateOn(rate))
                held[static_cast<std::size_t>(id)] = std::pair{rate, sampleBytes};
            else
                held[static_cast<std::size_t>(id)].reset();
        }
    }
    std::vector<platform::Record> records;
    records.reserve(kChannelIdCount);
    for (std::size_t id = 0; id < kChannelIdCount; ++id) {
        platform::Record record{
            std::string(kLoggedKeyPrefix) + std::to_string(id), loggedChannelName(image, id), {}, 0};
        // Each channel id gets a record, even from an image too short to hold the table; an id
        // without a live entry becomes off with 0 sample bytes.
        const auto [rate, sampleBytes] = held[id].value_or(std::pair{kLoggedOff, std::uint8_t{0}});
        record.fields.push_back({kLoggingRateField, {rate, sampleBytes}});
        records.push_back(std::move(record));
    }
    return records;
}

// Changes the display name alone; the key stays, so the record is still recognised when it is laid
// back.
void nameLoggingTableRecords(std::span<platform::Record> records, const ChannelNames& names) {
    if (!names) return;
    for (platform::Record& record : records) {
        const auto id = loggedChannelOf(record);
        if (!id) continue;
        if (std::string name = names(static_cast<int>(*id)); !name.empty()) record.name = std::move(name);
    }
}

void layLoggingTableRecords(std::span<const platform::Record> records, std::vector<std::uint8_t>& image) {
    const auto on = loggedChannelsOn(records);
    if (!on) return;
    const LoggingTableLayout& l = loggingTableLayout();
    // Beyond the table's capacity the highest ids are left out; loggingTableRuleBroken reports
    // that case, so it has to be asked before laying.
    const std::size_t n = std::min(on->size(), CarConfig::kLoggingTableEntries);
    // Both ranges are checked before the first write, so a short image is left wholly unchanged
    // rather than given entries without their count.
    if (image.size() < l.table + n * kLoggingEntryBytes || image.size() < l.count + 2) return;
    // Each entry's channel id, rate code and sample bytes; its memory words stay.
    for (std::size_t k = 0; k < n; ++k) {
        // Places are filled by rank, not by id: with channels 70 and 3 on, entry 0 takes 3, entry
        // 1 takes 70 and the count becomes 2. The bytes after the first four belong to the place,
        // so they do not move with a channel.
        platform::ByteWriter entry(image, l.table + k * kLoggingEntryBytes);
        entry.i16(static_cast<std::int16_t>((*on)[k].id));
        entry.u8((*on)[k].rate);
        entry.u8((*on)[k].sampleBytes);
    }
    platform::ByteWriter(image, l.count).i16(static_cast<std::int16_t>(n));
}

std::string loggingTableFieldText(const platform::Field& field) {
    // A field of another name or length is shown as plain bytes, since its first byte cannot be
    // read as a rate code.
    if (field.name != kLoggingRateField || field.bytes.size() != 2) return platform::showBytes(field.bytes);
    if (!loggedRateOn(field.bytes[0])) return "Off";
    std::string text = std::to_string(static_cast<int>(RateHz(field.bytes[0]))) + " Hz";
    if (field.bytes[1] != kCommonSampleBytes)
        text += ", " + std::to_string(field.bytes[1]) + " bytes a sample";
    return text;
}

// Reports the first broken rule, in the order channel count, total samples, fast channels. A table
// exactly at a limit passes.
std::optional<std::string> loggingTableRuleBroken(std::span<const platform::Record> records) {
    const auto on = loggedChannelsOn(records);
    if (!on) return std::nullopt;
    if (on->size() > CarConfig::kLoggingTableEntries)
        return "its logging table would log " + std::to_string(on->size()) +
               " channels, and the logger logs no more than " +
               std::to_string(CarConfig::kLoggingTableEntries);
    double samples = 0;
    int fast = 0;
    for (const LoggedOnChannel& c : *on) {
        samples += RateHz(c.rate);
        if (c.rate == kLoggedFastRate) ++fast;
    }
    if (samples > kMaxLoggedSamplesPerSecond)
        return "its logging table would log " + std::to_string(static_cast<long>(samples)) +
               " samples a second, and the logger logs no more than " +
               std::to_string(static_cast<long>(kMaxLoggedSamplesPerSecond));
    // Needed beside the total: nine channels at 1000 Hz make 9000 samples a second, within the
    // 12000 allowed, yet exceed the eight fast channels.
    if (fast > kMaxFastLoggedChannels)
        return "its logging table would log " + std::to_string(fast) +
               " channels at 1000 Hz, and the logger logs no more than " +
               std::to_string(kMaxFastLoggedChannels);
    return std::nullopt;
}

}  // namespace shared
