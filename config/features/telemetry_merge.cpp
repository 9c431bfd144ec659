/*
 * Takes a telemetry save from the set-up as stored to a newly derived one, with the channel rates
 * as the only values merged. readTelemetrySetup gathers the packet list, car record and rates;
 * mergeTelemetryRates lays the window's changes over those rates, and deriveTelemetrySetup packs
 * the result into frames. Rate tables are indexed by channel id throughout. A merge that asks
 * something has not applied the window's rates, so its question has to be settled before packing.
 */
#include "config/features/telemetry_merge.h"

#include <algorithm>

#include "platform/core/number_rules.h"
#include "shared/car_files.h"
#include "shared/channel_lists.h"

namespace config::features {

namespace {

// An id past the table and a blank name both fall back to the number, as in "channel 007" for id
// 7.
std::string channelName(const shared::CarChannelTable& car, std::size_t id) {
    std::string name = id < car.Entries.size() ? shared::trimmedName(car.Entries[id]) : std::string();
    return name.empty() ? "channel " + platform::Format(static_cast<int>(id), "000") : name;
}

// One record per channel, keyed by its id and named by its name, holding its rate.
std::vector<platform::Record> channelRecords(const RateTable& rates, const std::vector<std::size_t>& ids,
                                             const shared::CarChannelTable& car) {
    std::vector<platform::Record> records;
    records.reserve(ids.size());
    // rates[id] is not range-checked: each id must lie inside the table, which mergeTelemetryRates
    // ensures by stopping at the shortest of its three.
    for (const std::size_t id : ids) {
        // The key uses the id because two channels may bear the same name.
        records.push_back({"telemetry channel " + std::to_string(id),
                           channelName(car, id),
                           {{kTelemetryRateField, {rates[id]}}}});
    }
    return records;
}

}  // namespace

RateTable telemetrySetupRates(const shared::TelemetryPacketTable& packets, bool listHeld,
                              const shared::CarConfig& record, const shared::CarChannelTable& car) {
    // The frames are consulted only for a positive channel count; with a count of zero the packet
    // list is used even when none is held.
    if (!listHeld && record.TelemetryChannelCount > 0) return telemetryRatesFromFrames(record, car);
    return shared::TelemetryRatesFromPackets(packets, record.TelemetryChannelCount, car);
}

std::string telemetryRateText(std::uint8_t code, std::int16_t baudCode) {
    const std::string shown = rateText(code, baudCode == kDoubledRateBaud);
    return shown == "Off" ? shown : shown + " Hz";
}

TelemetrySetupNow readTelemetrySetup(std::string_view setupDirectory, std::int16_t car,
                                     const std::filesystem::path& carFile, const shared::CarConfig& inMemory,
                                     const shared::TelemetryPacketTable& listInMemory,
                                     const shared::CarChannelTable& channels) {
    TelemetrySetupNow now;
    now.packets = listInMemory;
    const auto held = shared::ReadTelemetryPackets(setupDirectory, car, now.packets);
    // Only a failed read is a problem to report; a read that holds zero elements leaves this
    // empty.
    if (!held) now.packetProblem = held.message();
    now.record = inMemory;
    if (!carFile.empty()) {
        auto read = shared::readCarFile(carFile);
        if (read.state.isLoaded()) {
            now.record = std::move(read.record);
            now.carFileRead = true;
        }
    }
    // Needs both reads done, since the record's channel count says how much of the list applies. A
    // failed read and an empty list both count as no list held.
    now.rates = telemetrySetupRates(now.packets, held && *held > 0, now.record, channels);
    return now;
}

// For one channel with codes base 3, mine 5: now 3 gives 5, while now 7 is asked unless confirmed.
// With mine still 3, now 7 stays 7.
TelemetryRateMerge mergeTelemetryRates(const std::string& path, const RateTable& base, const RateTable& mine,
                                       const RateTable& now, const shared::CarChannelTable& car,
                                       std::int16_t baudCode, const platform::WriteIntent& intent) {
    TelemetryRateMerge out;
    out.rates = now;
    // Only the channels the window changed take part: every other keeps the file's rate.
    std::vector<std::size_t> changed;
    const std::size_t ids = std::min({base.size(), mine.size(), now.size()});
    for (std::size_t id = 0; id < ids; ++id) {
        if (mine[id] != base[id]) changed.push_back(id);
    }
    // Words both sides' rates for a question; the empty case is caught first because front() needs
    // a byte.
    const auto shown = [baudCode](const platform::Record&, const platform::Field& field) {
        return field.bytes.empty() ? std::string("nothing")
                                   : telemetryRateText(field.bytes.front(), baudCode);
    };
    auto merge =
        platform::mergeFields(path, channelRecords(base, changed, car), channelRecords(mine, changed, car),
                              channelRecords(now, changed, car), intent, shown);
    // Here out.rates is still a plain copy of `now`, so callers must look at `asked` before using
    // the rates.
    if (!merge.asked.empty()) {
        out.asked = std::move(merge.asked);
        return out;
    }
    // One merged record for each of the file's, in its order: the changed channels.
    for (std::size_t k = 0; k < changed.size() && k < merge.merged.size(); ++k) {
        // A merged record without a rate byte leaves its channel at the rate from `now`.
        if (const platform::Field* rate = merge.merged[k].field(kTelemetryRateField);
            rate && !rate->bytes.empty())
            out.rates[changed[k]] = rate->bytes.front();
    }
    return out;
}

std::vector<std::string> deriveTelemetrySetup(const RateTable& rates, const shared::CarChannelTable& car,
                                              shared::CarConfig& record,
                                              shared::TelemetryPacketTable& packets) {
    // Packing may alter the rates, so it works on a copy; where not everything fits, the channels
    // whose rate then differs from the one requested are those named.
    RateTable packed = rates;
    const Packing packing = packTelemetry(packed, car);
    if (!packing.AllPlaced) {
        std::vector<std::string> without;
        for (std::size_t id = 0; id < rates.size() && id < packed.size(); ++id) {
            if (packed[id] != rates[id]) without.push_back(channelName(car, id));
        }
        return without;
    }
    storeTelemetry(packed, packing.Slots, car, record, packets);
    return {};
}

// The three belong together: the count and frames are what telemetrySetupRates reads back, and the
// checksum covers the frame layouts. All other fields of `to` stay.
void copyDerivedTelemetry(const shared::CarConfig& from, shared::CarConfig& to) {
    to.TelemetryChannelCount = from.TelemetryChannelCount;
    to.TelemetryFrames = from.TelemetryFrames;
    to.TelemetryCheck = from.TelemetryCheck;
}

}  // namespace config::features
