#include "tools/sampledata/sample_header.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>

#include "platform/core/cp1252.h"
#include "platform/core/number_rules.h"
#include "shared/engine_logbook.h"

namespace sampledata {
namespace {

// The logger updates its log book from the values it logs at 100 samples a second.
constexpr int kLogbookStepMs = 10;
// The engine runs at full load while the throttle is open this far (percent).
constexpr double kFullLoadThrottle = 99.5;

// One entry of the log book: a logged channel (its channel id, which is its place in the
// channel descriptor table), the limit it is watched beyond and its value in the car's units.
struct LogbookWatch {
    std::int16_t channelId;
    float limit;
    double (*value)(const CarState&);
};

const std::array<LogbookWatch, 8> kWatches = {{
    {64, 11000.0f, [](const CarState& s) { return s.rpm; }},
    {64, 11500.0f, [](const CarState& s) { return s.rpm; }},
    {65, 120.0f, [](const CarState& s) { return s.speed * kMphPerMetrePerSecond; }},
    {65, 150.0f, [](const CarState& s) { return s.speed * kMphPerMetrePerSecond; }},
    {3, 95.0f, [](const CarState& s) { return s.throttle; }},
    {4, 60.0f, [](const CarState& s) { return s.brake; }},
    {128, 1.5f, [](const CarState& s) { return s.lateralG; }},
    {129, 30.0f, [](const CarState& s) { return s.yawRate; }},
}};

}  // namespace

void putFileTime(const platform::LocalTime& time, std::int32_t& low, std::int32_t& high) {
    const auto halves = platform::splitFileTime(platform::windowsFileTime(time));
    low = static_cast<std::int32_t>(halves.low);
    high = static_cast<std::int32_t>(halves.high);
}

std::vector<std::int32_t> sampleBeaconTable(const SampleRun& run) {
    std::vector<std::int32_t> table(run.beaconsMs().begin(), run.beaconsMs().end());
    table.push_back(run.durationMs() - 500);
    return table;
}

void storeLogbookWatches(shared::CarConfig& car) {
    for (std::size_t k = 0; k < kWatches.size(); ++k) {
        shared::LogbookEntry& entry = car.LogbookEntries[k];
        entry.LogbookMode = 0;  // counts the time over the limit
        entry.ChannelId = kWatches[k].channelId;
        entry.LogbookLimit = kWatches[k].limit;
    }
}

void storeSampleLogbook(const SampleRun& run, shared::CarConfig& header) {
    struct Watched {
        double maximum = -1e30;
        std::int32_t totalMs = 0;
        std::int32_t longestMs = 0;
        std::int32_t runMs = 0;
    };
    std::array<Watched, kWatches.size()> watched{};
    double revs = 0.0;
    double topRpm = 0.0;
    std::int32_t fullLoadMs = 0;
    for (int ms = 0; ms < run.durationMs(); ms += kLogbookStepMs) {
        const CarState s = run.at(ms);
        revs += s.rpm * kLogbookStepMs / 60000.0;
        topRpm = std::max(topRpm, s.rpm);
        if (s.throttle >= kFullLoadThrottle) fullLoadMs += kLogbookStepMs;
        for (std::size_t k = 0; k < kWatches.size(); ++k) {
            const double v = kWatches[k].value(s);
            Watched& w = watched[k];
            w.maximum = std::max(w.maximum, v);
            w.runMs = v > kWatches[k].limit ? w.runMs + kLogbookStepMs : 0;
            if (w.runMs > 0) w.totalMs += kLogbookStepMs;
            w.longestMs = std::max(w.longestMs, w.runMs);
        }
    }

    // Started with the engine, a few minutes before the outing: 12 minutes before the
    // download, which follows the in lap.
    using Total = shared::EngineLogbookTotal;
    auto& totals = header.EngineLogbookTotals;
    putFileTime({2026, 6, 14, 15, 30, 0, 0}, totals[Total::kStartTimeLow], totals[Total::kStartTimeHigh]);
    totals[Total::kRunTimeS] = run.durationMs() / 1000;
    totals[Total::kFullLoadTimeS] = fullLoadMs / 1000;
    totals[Total::kTotalRevs] = static_cast<std::int32_t>(std::lround(revs));
    // The distance in feet (an imperial outing), all of it in the first part of the count.
    header.HeadLong12 = distanceRaw(run.at(run.durationMs()));
    totals[Total::kDistanceSecond] = 0;
    header.EngineLogbookWord = static_cast<std::uint16_t>(std::lround(topRpm));

    using Counter = shared::EngineLogbookCounter;
    storeLogbookWatches(header);
    for (std::size_t k = 0; k < kWatches.size(); ++k) {
        auto& counter = header.EngineLogbookCounters[k];
        counter[Counter::kTotalTimeMs] = watched[k].totalMs;
        counter[Counter::kLongestTimeMs] = watched[k].longestMs;
        counter[Counter::kMaximumBits] = std::bit_cast<std::int32_t>(static_cast<float>(watched[k].maximum));
    }
}

void blankEmptyTexts(shared::CarConfig& header) {
    const auto blankIfEmpty = [](auto& field) {
        if (std::all_of(field.begin(), field.end(), [](char c) { return c == '\0'; })) field.fill(' ');
    };
    blankIfEmpty(header.DriverName);
    blankIfEmpty(header.TrackName);
    blankIfEmpty(header.CarName);
    blankIfEmpty(header.EngineName);
    blankIfEmpty(header.Comment1);
    blankIfEmpty(header.Comment2);
}

}  // namespace sampledata
