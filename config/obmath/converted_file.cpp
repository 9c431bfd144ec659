/*
 * Turns the columns of a converted ASCII file into a data file: a header describing laps, channels
 * and sample positions, then the samples themselves. WriteConvertedHeader comes first; it derives
 * the laps from the elapsed times, gives each column a channel id and lays the samples out one
 * column after another. It also drops the columns it has no id for, so writeConvertedFile must be
 * given that same reduced list in the same order, or the positions in the header no longer point
 * at the right samples.
 */
#include "config/obmath/converted_file.h"

#include <array>
#include <bit>
#include <cmath>
#include <filesystem>
#include <limits>
#include <optional>

#include "platform/core/cp1252.h"
#include "platform/core/file_util.h"
#include "platform/core/number_rules.h"
#include "platform/core/versioned_write.h"
#include "shared/logger_memory.h"

namespace config {

namespace {

// The index is the rate code, so the order matters: 0.01 s stands at code 3 and 0.1 s at code 6.
constexpr std::array<float, 10> kPeriods = {0.001f, 0.002f, 0.005f, 0.01f, 0.02f,
                                            0.05f,  0.1f,   0.2f,   0.5f,  1.0f};
constexpr std::int16_t kFirstFreeAnalogId = 3;
constexpr std::int16_t kLastAnalogId = 63;
constexpr std::size_t kMaxConvertedChannels = 127;

platform::Error headerError() { return {platform::ErrorCode::OutOfRange, std::string(kHeaderErrorText)}; }

// Seconds as 32-bit milliseconds, rounded half to even; none when they do not fit.
std::optional<std::int32_t> milliseconds(double seconds) {
    const double ms = platform::roundHalfEven(seconds * 1000.0);
    // Written as a negated range test so that NaN, which fails both comparisons, is turned away
    // before the cast along with negative and too large values.
    if (!(ms >= 0.0 && ms <= static_cast<double>(std::numeric_limits<std::int32_t>::max())))
        return std::nullopt;
    return static_cast<std::int32_t>(ms);
}

}  // namespace

// The match is exact, which works for periods rounded to float from the same decimal text. A
// period outside the table, such as 0.03, gets code 6, that is 0.1 s.
int RateCodeOfPeriod(float period) {
    for (std::size_t code = 0; code < kPeriods.size(); ++code) {
        if (kPeriods[code] == period) return static_cast<int>(code);
    }
    return 6;
}

float PeriodOfRateCode(int rateCode) {
    return rateCode >= 1 && rateCode <= 9 ? kPeriods[static_cast<std::size_t>(rateCode)] : 0.1f;
}

// "BIG.ASC" becomes "BIG.CNV" in the same directory; a name without an extension gains one.
std::string convertedPath(std::string_view inputPath) {
    std::filesystem::path path{std::string(inputPath)};
    path.replace_extension("CNV");
    return path.string();
}

// `columns` is changed in place: it comes back holding just the columns that got an id, and the
// names of the others are added to `refused`. A failure after the ids are given out leaves it
// already reduced.
platform::Result<shared::CarConfig> WriteConvertedHeader(const AsciiHeader& ascii,
                                                         std::span<const float> elapsed, RowTimes times,
                                                         std::vector<ConvertedColumn>& columns,
                                                         std::string_view programVersion,
                                                         std::vector<std::string>& refused) {
    shared::CarConfig h{};
    h.MemorySizeCode = 32;
    h.LoggerSerial = kConvertedSerialNumber;
    h.SessionNumber = ascii.session;
    h.OutingNumber = ascii.outing;
    platform::storeText(h.FileMagic, "ZAQ LCU");
    platform::storeText(h.FileVersion, programVersion);
    platform::storeText(h.DriverName, "Unknown");
    platform::storeText(h.TrackName, ascii.track);
    platform::storeText(h.CarName, ascii.car);
    platform::storeText(h.Comment1, ascii.comment);
    platform::storeText(h.Comment2, "Tesmar converted file");

    // Each fall of the time within the lap closes a lap where the falling row begins: the lap
    // ends there, not at its last row, so no time falls between two laps.
    float previous = 0.0f;
    std::size_t k = 0;
    for (std::size_t row = 0; row < elapsed.size(); ++row) {
        const float t = elapsed[row];
        if (t < previous) {
            // The last slot stays free for the end of the data, stored after the loop; one more
            // lap than that fails the header.
            if (k == h.BeaconTimes.size() - 1) return headerError();
            // At an interval of 0.001 s, a time that falls back at row 90000 ends the lap at 90 s,
            // stored as 90000.
            const auto end = milliseconds(static_cast<double>(row) * times.interval);
            if (!end) return headerError();
            h.BeaconTimes[k++] = *end;
        }
        previous = t;
    }
    const auto end = milliseconds(times.duration);
    if (!end) return headerError();
    // Without any fall the whole run is one lap: the count is 1 and the first slot holds the
    // duration. With two falls the count is 2 and the end of the data goes into the third slot.
    h.BeaconCount = static_cast<std::int16_t>(std::max<std::size_t>(k, 1));
    h.BeaconTimes[k] = *end;
    h.LoggedTime = *end;

    // Channel ids, and the analog names under which the reader finds the descriptors.
    std::int16_t nextAnalog = kFirstFreeAnalogId;
    std::vector<ConvertedColumn> kept;
    std::vector<std::int16_t> ids;
    for (ConvertedColumn& column : columns) {
        const std::int32_t d = column.descriptorIndex;
        std::int16_t id;
        // These columns use the descriptor index itself as channel id and put no name into TagIds.
        if (d >= 64 && d <= 256) {
            ids.push_back(static_cast<std::int16_t>(d));
            kept.push_back(std::move(column));
            continue;
        }
        if (d >= 0 && d <= 2) {
            id = static_cast<std::int16_t>(d);
        } else if (nextAnalog <= kLastAnalogId) {
            // Ids 0 to 2 are kept for the descriptors with those indexes; any other column takes
            // the next id from 3 to 63, which is room for 61 of them.
            id = nextAnalog++;
        } else {
            refused.push_back(column.name);
            continue;
        }
        std::string name(platform::trimRight(column.name));
        platform::storeText(h.TagIds[static_cast<std::size_t>(id)], name);
        ids.push_back(id);
        kept.push_back(std::move(column));
    }
    columns = std::move(kept);
    // Checked after the refused columns are gone, so they do not count towards the limit.
    if (columns.size() > kMaxConvertedChannels) return headerError();

    h.LoggingTableCount = static_cast<std::int16_t>(columns.size());
    // Sample positions start one page in, since the header is written ahead of the samples.
    std::uint64_t p = shared::kMemoryPageSize;
    const auto position = [](std::uint64_t at) -> std::optional<shared::MemoryPosition> {
        // A page number has to fit in 16 bits; a position beyond that fails the header instead of
        // wrapping round.
        if (at / shared::kMemoryPageSize > 0xFFFF) return std::nullopt;
        return shared::encodeMemoryPosition(static_cast<std::uint32_t>(at));
    };
    // Runs once more than there are columns, to add a closing entry whose start and end both lie
    // behind the last sample. Two columns of 10 samples take bytes 0 to 40 and 40 to 80 from the
    // first sample on, and the closing entry stands at 80.
    for (std::size_t i = 0; i <= columns.size(); ++i) {
        shared::LoggingTableEntry entry;
        const auto start = position(p);
        if (i < columns.size()) {
            entry.ChannelId = ids[i];
            entry.RateCode = static_cast<std::uint8_t>(RateCodeOfPeriod(columns[i].period));
            entry.SampleBytes = 4;
            p += 4 * static_cast<std::uint64_t>(columns[i].samples.size());
        }
        const auto end = position(p);
        if (!start || !end) return headerError();
        entry.StartOffset = start->Offset;
        entry.StartPage = start->Page;
        entry.EndOffset = end->Offset;
        entry.EndPage = end->Page;
        if (auto st = h.setLoggingEntry(i, entry); !st) return headerError();
    }
    return h;
}

platform::Status writeConvertedFile(const std::string& path, const shared::CarConfig& header,
                                    const std::vector<ConvertedColumn>& columns) {
    // The output of a conversion the user asked for, written anew whatever is there.
    auto file = platform::FileReplacement::beginAsAsked(path);
    if (!file) return file.error();
    if (auto st = file->write(header.toBytes()); !st) return st;
    std::vector<std::uint8_t> bytes;
    for (const ConvertedColumn& column : columns) {
        bytes.resize(column.samples.size() * 4);
        std::size_t at = 0;
        for (float v : column.samples) {
            // Taking the bits apart by shifts stores the lowest byte first on any machine: 1.0 is
            // 0x3F800000 and is written as 00 00 80 3F.
            const auto bits = std::bit_cast<std::uint32_t>(v);
            bytes[at++] = static_cast<std::uint8_t>(bits);
            bytes[at++] = static_cast<std::uint8_t>(bits >> 8);
            bytes[at++] = static_cast<std::uint8_t>(bits >> 16);
            bytes[at++] = static_cast<std::uint8_t>(bits >> 24);
        }
        if (auto st = file->write(bytes); !st) return st;
    }
    // The commit comes last, reached only when the header and every column were written without
    // error.
    if (auto committed = file->commit(); !committed) return committed.error();
    return platform::Status::success();
}

}  // namespace config
