/*
 * Turns the logging table of a car record into one rate code per channel id, works on that table
 * and writes it back. loggingRatesFromRecord fills the RateTable, which the row, figure, bandwidth
 * and rate-change functions then read by channel id. applyLoggingRate alone changes it, testing
 * each channel against its own options first and the whole table against checkBandwidth
 * afterwards. storeLoggingTable packs the channels that are on into the record, together with the
 * start and stop conditions.
 */
#include "config/features/logging_table.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/core/number_rules.h"
#include "shared/channel_ids.h"
#include "shared/channel_lists.h"
#include "shared/format_helpers.h"
#include "shared/logging_table_records.h"
#include "shared/type_ahead.h"

namespace config::features {

namespace {

constexpr std::int16_t kTenHertzOnly = 70;
constexpr std::uint8_t kTenHertz = 6;

bool isOn(std::uint8_t code) { return code < 10; }

// Gives null for an id beyond the car's table, so callers must cope with a channel that has no
// descriptor.
const shared::ChannelDescriptor* entryOf(const shared::CarChannelTable& car, std::size_t id) {
    return id < car.Entries.size() ? &car.Entries[id] : nullptr;
}

// The highest option index a channel allows, and whether only "10Hz" is left.
int lastLoggingOption(std::int16_t id, const shared::CarConfig& record) {
    if (id >= 0 && id <= 2) return 7;
    if (id >= 3 && id <= 63) return 10;
    // 78, 83 and 84 also lie in the 71 to 111 range tested next, so this test must come first or
    // they would drop from option 8 to option 4.
    if ((id >= 64 && id <= 69) || id == 78 || id == 83 || id == 84 || (id >= 192 && id <= 223)) return 8;
    if ((id >= 71 && id <= 111)) return 4;
    if ((id >= 112 && id <= 127) || (id >= 224 && id <= 255)) return 6;
    if (id >= 128 && id <= 191) {
        // The index is the id less 128, so id 130 reads calibration 2. The clamp lets -1 through,
        // which lies below option 0 and so allows nothing, not even "Off".
        const int r = record.EcuCalibrations[static_cast<std::size_t>(id - 128)].EcuRate;
        return std::clamp(r, -1, 10);
    }
    return 10;
}

}  // namespace

std::string rateText(std::uint8_t code, bool doubled) {
    if (!isOn(code)) return "Off";
    const float hz = shared::RateHz(code) * (doubled ? 2.0f : 1.0f);
    return platform::cstr(hz);
}

std::vector<RateRow> rateRows(const shared::CarChannelTable& car, const RateTable& rates,
                              std::string_view filter, std::int16_t lastId, bool doubled,
                              const std::function<bool(std::int16_t)>& shown) {
    std::vector<RateRow> rows;
    for (std::int16_t id = 0; id <= lastId && static_cast<std::size_t>(id) < car.Entries.size(); ++id) {
        const auto& e = car.Entries[static_cast<std::size_t>(id)];
        if (e.Available == 0 || !shown(id)) continue;
        const std::string name = shared::trimmedName(e);
        if (!shared::matchesPaddedName(name, filter)) continue;
        const std::uint8_t code =
            static_cast<std::size_t>(id) < rates.size() ? rates[static_cast<std::size_t>(id)] : kRateOff;
        rows.push_back({id, name, rateText(code, doubled), platform::Format(id, "000")});
    }
    return rows;
}

RateTable loggingRatesFromRecord(const shared::CarConfig& record) {
    RateTable rates(shared::kChannelIdCount, kRateOff);
    // A negative stored count becomes 0 and one past the array becomes its full length, so the
    // loop stays inside LoggingTable.
    const std::size_t count = std::clamp<std::int32_t>(
        record.LoggingTableCount, 0, static_cast<std::int32_t>(shared::CarConfig::kLoggingTableEntries));
    for (std::size_t k = 0; k < count; ++k) {
        const auto& entry = record.LoggingTable[k];
        if (entry.ChannelId < 0 || static_cast<std::size_t>(entry.ChannelId) >= shared::kChannelIdCount)
            continue;
        // When an id occurs twice the later entry wins. The code is copied unchanged, even one of
        // 10 or more.
        rates[static_cast<std::size_t>(entry.ChannelId)] = entry.RateCode;
    }
    return rates;
}

std::vector<RateRow> loggingRows(const shared::CarConfig& record, const shared::CarChannelTable& car,
                                 const RateTable& rates, std::int16_t accessLevel, std::string_view filter) {
    return rateRows(car, rates, filter, 1023, false,
                    [&](std::int16_t id) { return shared::IsChannelVisible(record, id, accessLevel); });
}

LoggingFigures loggingFigures(const RateTable& rates, const shared::CarChannelTable& car,
                              std::int32_t memoryUnits) {
    LoggingFigures f;
    for (std::size_t id = 0; id < rates.size() && id < shared::kChannelIdCount; ++id) {
        if (!isOn(rates[id])) continue;
        const double hz = shared::RateHz(rates[id]);
        const auto* e = entryOf(car, id);
        ++f.ChannelsOn;
        f.SamplesPerSecond += hz;
        // A channel without a descriptor still counts in the channels and samples but adds no
        // bytes, so it does not shorten the logging time.
        f.BytesPerSecond += (e ? e->DataLength : 0) * hz;
    }
    double memoryBytes = 4194304.0;
    if (memoryUnits != 0) {
        f.LoggingLabel = "Logging Time : (min)";
        f.CapacityText = platform::Format(static_cast<double>(memoryUnits) * 512.0, "0");
        // Four units show as "2048" and count as 2097152 bytes. Less the 16384 bytes taken off
        // below, at 1000 bytes a second, that gives 2080768 ms, a little under 35 minutes.
        memoryBytes = static_cast<double>(memoryUnits) * 524288.0;
    } else {
        f.LoggingLabel = "Log Time / 4MB";
        f.CapacityText = "Unknown";
    }
    double ms = 0;
    if (f.BytesPerSecond != 0)
        ms = platform::roundHalfEven((memoryBytes - 16384.0) / f.BytesPerSecond * 1000.0);
    // Converting a double outside the int32 range is undefined in C++, so the limit must come
    // before the cast. One byte a second into 4 MB would already pass it.
    ms = std::clamp(ms, -2147483648.0, 2147483647.0);
    std::string text = shared::FormatMinutesSeconds(static_cast<std::int32_t>(ms));
    text.erase(0,
               text.find_first_not_of(' ') == std::string::npos ? text.size() : text.find_first_not_of(' '));
    f.LoggingText = text;
    f.ChannelsText = platform::Format(f.ChannelsOn, "000");
    f.SamplesText = "Samples/Sec : " + platform::cstr(f.SamplesPerSecond);
    return f;
}

std::optional<Refusal> checkBandwidth(const RateTable& rates) {
    double samples = 0;
    int fast = 0;
    for (std::size_t id = 0; id < rates.size() && id < shared::kChannelIdCount; ++id) {
        if (!isOn(rates[id])) continue;
        samples += shared::RateHz(rates[id]);
        // Code 0 is the 1000 a second rate, which has a limit of its own: nine such channels make
        // 9000 samples, under 12,000, yet are refused.
        if (rates[id] == 0) ++fast;
    }
    if (samples <= shared::kMaxLoggedSamplesPerSecond && fast <= shared::kMaxFastLoggedChannels)
        return std::nullopt;
    return Refusal{kSampleRateTitle, samples > shared::kMaxLoggedSamplesPerSecond
                                         ? "Maximum samples/sec exceeded"
                                         : "Maximum number 1KHz channels exceeded"};
}

std::array<bool, kRateOptions> loggingRateOptions(std::int16_t id, const shared::CarConfig& record) {
    std::array<bool, kRateOptions> allowed{};
    if (id == kTenHertzOnly) {
        // Option 4 holds code 6, the 10 a second rate. "Off" stays disallowed for this channel.
        allowed[4] = true;
        return allowed;
    }
    const int last = lastLoggingOption(id, record);
    for (int k = 0; k < static_cast<int>(kRateOptions); ++k) allowed[static_cast<std::size_t>(k)] = k <= last;
    return allowed;
}

bool loggingRateAllowed(std::int16_t id, std::uint8_t code, const shared::CarConfig& record) {
    const auto allowed = loggingRateOptions(id, record);
    // The code must be in the option list: 255 is found as "Off", while 10 to 254 also count as
    // off elsewhere but give false here.
    for (std::size_t k = 0; k < kRateOptions; ++k) {
        if (kOptionRateCodes[k] == code) return allowed[k];
    }
    return false;
}

RateChange applyLoggingRate(RateTable& rates, std::span<const std::int16_t> selected, std::uint8_t code,
                            const shared::CarConfig& record, const shared::CarChannelTable& car) {
    RateChange change;
    for (std::int16_t id : selected) {
        if (id < 0 || static_cast<std::size_t>(id) >= rates.size()) continue;
        // Takes its fixed rate whatever code was chosen, even 255, so it never lands in Refused.
        if (id == kTenHertzOnly) {
            rates[static_cast<std::size_t>(id)] = kTenHertz;
            change.Changed.push_back(id);
        } else if (loggingRateAllowed(id, code, record)) {
            rates[static_cast<std::size_t>(id)] = code;
            change.Changed.push_back(id);
        } else {
            change.Refused.push_back(id);
        }
    }
    // Checked once the whole selection is in place, because the limits are for the table as a
    // whole. The earlier rates are not kept, so a breach switches off the selected channels,
    // including channel 70 and those refused above, while unselected ones keep their rates.
    if (auto refused = checkBandwidth(rates)) {
        for (std::int16_t id : selected) {
            if (id >= 0 && static_cast<std::size_t>(id) < rates.size())
                rates[static_cast<std::size_t>(id)] = kRateOff;
        }
        change.Changed.assign(selected.begin(), selected.end());
        change.Refused.clear();
        change.Message = refused;
        return change;
    }
    if (!change.Refused.empty()) {
        std::string names;
        for (std::int16_t id : change.Refused) {
            const auto* e = entryOf(car, static_cast<std::size_t>(id));
            names += "\n" + (e ? shared::trimmedName(*e) : platform::Format(id, "000"));
        }
        change.Message = Refusal{kSampleRateTitle, "The rate is not available for:" + names};
    }
    return change;
}

LoggingConditions loadLoggingConditions(const shared::CarConfig& record) {
    LoggingConditions c;
    c.StartRpm = std::to_string(record.StartRPM);
    c.StopRpm = std::to_string(record.StopRPM);
    // Speeds are held in tenths, so 125 becomes 12.5; storeLoggingTable multiplies by 10 again.
    c.StartSpeed = platform::cstr(record.StartSpeed / 10.0);
    c.StopSpeed = platform::cstr(record.StopSpeed / 10.0);
    // The lowest set bit wins: a start switch word of 6 (bits 1 and 2) gives switch 2. With none
    // of the four bits set, Switch stays empty rather than 0.
    for (int n = 1; n <= 4; ++n) {
        if ((record.StartSwitch & (1 << (n - 1))) != 0) {
            c.Switch = n;
            break;
        }
    }
    c.Cyclic = (record.LoggingFlags & 1) != 0;
    c.PitStopBeacon = (record.LoggingFlags & 128) != 0;
    return c;
}

std::string conditionOnLeave(ConditionBox box, std::string_view text, std::string_view partner) {
    double v = platform::Val(text);
    const double other = platform::Val(partner);
    const bool rpm = box == ConditionBox::StartRpm || box == ConditionBox::StopRpm;
    const bool start = box == ConditionBox::StartRpm || box == ConditionBox::StartSpeed;
    // A start value may not lie below its stop value, nor a stop value above its start value:
    // start 3000 against stop 4000 becomes 4000. The fixed range comes afterwards and has the last
    // word, so stop speed 8 against start 5 becomes 5, then 10.
    if (start ? v < other : v > other) v = other;
    const double low = rpm ? 500 : 10;
    const double high = rpm ? 19000 : 300;
    v = std::clamp(v, low, high);
    std::string shown = shared::FormatValue(static_cast<float>(v));
    return shown;
}

std::optional<Refusal> storeLoggingTable(const RateTable& rates, const LoggingConditions& conditions,
                                         const shared::CarChannelTable& car, shared::CarConfig& record) {
    std::vector<std::int16_t> on;
    for (std::size_t id = 0; id < rates.size() && id < shared::kChannelIdCount; ++id) {
        if (isOn(rates[id])) on.push_back(static_cast<std::int16_t>(id));
    }
    // Must stay ahead of the writes to the record: the loop below indexes LoggingTable by position
    // and would run past its end.
    if (on.size() > shared::CarConfig::kLoggingTableEntries) {
        return Refusal{"Logging Table", "Maximum of 128 logged channels exceeded (" +
                                            std::to_string(on.size()) + " are on): switch some channels off"};
    }
    // The bytes of a sample of each channel the table holds, and its rate there: the window does
    // not show them, so a channel it left at its rate keeps them.
    std::vector<std::optional<std::pair<std::uint8_t, std::uint8_t>>> held(shared::kChannelIdCount);
    // Must be read before the loop below, which writes over the same entries. Without a valid
    // count, held stays empty and each channel takes its bytes from the car's table.
    if (const auto count = record.checkedLoggingTableCount()) {
        for (std::size_t k = 0; k < count.value(); ++k) {
            const auto& entry = record.LoggingTable[k];
            if (entry.ChannelId >= 0 && static_cast<std::size_t>(entry.ChannelId) < held.size())
                held[static_cast<std::size_t>(entry.ChannelId)] =
                    std::pair{entry.RateCode, entry.SampleBytes};
        }
    }
    for (std::size_t n = 0; n < on.size(); ++n) {
        auto& entry = record.LoggingTable[n];
        const auto id = static_cast<std::size_t>(on[n]);
        const auto* e = entryOf(car, id);
        entry.ChannelId = on[n];
        // Both id and rate must match: a channel held at code 5 with 2 bytes keeps the 2 while its
        // code stays 5, but takes the low byte of DataLength once it becomes 4.
        entry.SampleBytes = held[id] && held[id]->first == rates[id]
                                ? held[id]->second
                                : static_cast<std::uint8_t>(e ? e->DataLength & 0xFF : 0);
        entry.RateCode = rates[id];
    }
    record.LoggingTableCount = static_cast<std::int16_t>(on.size());
    const auto flag = [&record](std::optional<bool> on, int bit) {
        if (!on) return;
        record.LoggingFlags =
            static_cast<std::int16_t>(*on ? record.LoggingFlags | bit : record.LoggingFlags & ~bit);
    };
    flag(conditions.Cyclic, 1);
    flag(conditions.PitStopBeacon, 128);
    if (conditions.StartRpm) record.StartRPM = shared::UnsignedToWord(platform::Val(*conditions.StartRpm));
    if (conditions.StartSpeed)
        record.StartSpeed = shared::UnsignedToWord(platform::Val(*conditions.StartSpeed) * 10);
    if (conditions.StopRpm) record.StopRPM = shared::UnsignedToWord(platform::Val(*conditions.StopRpm));
    if (conditions.StopSpeed)
        record.StopSpeed = shared::UnsignedToWord(platform::Val(*conditions.StopSpeed) * 10);
    if (conditions.Switch) {
        const int n = *conditions.Switch;
        // Clears bits 0 to 3 and sets at most one: a word of 0x12 with switch 3 becomes 0x14.
        // Switch 0 leaves all four clear.
        record.StartSwitch =
            static_cast<std::int16_t>((record.StartSwitch & ~0xF) | (n >= 1 && n <= 4 ? 1 << (n - 1) : 0));
    }
    return std::nullopt;
}

}  // namespace config::features
