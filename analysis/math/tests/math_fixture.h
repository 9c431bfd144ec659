/*
 * Builds one outing inside a folder the caller owns and evaluates its math channels directly, with
 * no files involved. The channel records lie in a fixed order: logged, three calculated, then
 * math. Both methods rely on that order to find a math channel. build must run before compute, and
 * each build replaces the definitions held in the shared math member.
 */
#pragma once
// An outing built in memory: logged channels whose lap samples are already made ready, the
// three calculated channels and one math channel per definition, compiled by the engine.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/core/channel_table.h"
#include "analysis/math/math_compiler.h"
#include "analysis/math/math_engine.h"
#include "platform/core/cp1252.h"

namespace analysis::math::test {

struct LoggedChannel {
    std::string name;
    // At the default 0.1 a lap of 1000 ms spans 100 samples.
    float rate = 0.1f;                     // samples per ms
    // Entry k goes to lap k of the outing, so there must be no more entries than the outing has
    // lap records.
    std::vector<std::vector<float>> laps;  // samples of each lap
};

class MemoryOuting {
public:
    /// Outing in `slot` of the folder with the channels, `laps` laps of `lapMs` each and a
    /// math channel per expression.
    void build(core::FolderRecord& folder, std::int16_t slot, const std::vector<LoggedChannel>& logged,
               const std::vector<std::string>& expressions, int laps = 1, std::int32_t lapMs = 1000) {
        core::OutingRecord& o = folder.Outings[static_cast<std::size_t>(slot)];
        o = core::OutingRecord{};
        o.Loaded = core::kTrue;
        o.LoggedChannelCount = static_cast<std::int16_t>(logged.size());
        const std::size_t count = logged.size() + 3 + expressions.size();
        o.ChannelCount = static_cast<std::int16_t>(count);
        // One record more than the channel count: 2 logged channels and 1 expression give a count
        // of 6 and 7 records.
        o.Channels.resize(count + 1);
        o.LapCount = static_cast<std::int16_t>(laps);
        o.Laps.resize(static_cast<std::size_t>(laps) + 1);
        // Lap k starts at k * lapMs, and one further record closes the last lap. Two laps of 1000
        // ms give 0, 1000 and 2000; the closing record gets no channels.
        for (int k = 0; k <= laps; ++k) {
            o.Laps[static_cast<std::size_t>(k)].BeaconTime = k * lapMs;
            if (k < laps) o.Laps[static_cast<std::size_t>(k)].Channels.resize(count + 1);
        }
        // Cleared before the loop below, which enters the index of a channel named Distance;
        // clearing later would wipe it.
        o.SpecialChannels.fill(-1);
        for (std::size_t c = 0; c < logged.size(); ++c) {
            auto& rec = o.Channels[c];
            rec.ChannelId = static_cast<std::int16_t>(300 + c);
            platform::storeText(rec.ChannelName, logged[c].name);
            platform::storeText(rec.ShortName, logged[c].name);
            rec.SampleRate = logged[c].rate;
            if (logged[c].name == "Distance")
                o.setSpecialChannel(core::ChannelType::Distance, static_cast<std::int16_t>(c));
            for (std::size_t k = 0; k < logged[c].laps.size(); ++k) {
                auto& lap = o.Laps[k].Channels[c];
                lap.Samples = core::SampleArray(logged[c].laps[k]);
                lap.SamplesValid = core::kTrue;
            }
        }
        core::SetUpCalculatedChannels(o);
        const char* calculated[] = {"Elapsed Time", "Lap Distance", "Long G"};
        for (int i = 0; i < 3; ++i)
            platform::storeText(o.Channels[logged.size() + static_cast<std::size_t>(i)].ChannelName,
                                calculated[i]);
        o.CompiledMath.resize(expressions.size() + 1);
        math.Definitions.Records.clear();
        for (std::size_t k = 0; k < expressions.size(); ++k) {
            MathDefinition d;
            d.Name = "M" + std::to_string(k);
            d.Expression = expressions[k];
            math.Definitions.Records.push_back(d);
            platform::storeText(o.Channels[logged.size() + 3 + k].ChannelName, d.Name);
            platform::storeText(o.Channels[logged.size() + 3 + k].ShortName, d.Name);
        }
        // The compile is handed only the outing, so the definitions must already be in
        // math.Definitions.
        core::AssignMathChannelIds(o);
        math.CompileOutingMath(o);
        math.SetMathChannelRates(o);
    }

    /// Samples 0 .. n - 1 of math channel k over a lap, computed directly.
    std::vector<float> compute(core::FolderRecord& folder, std::size_t k, std::int32_t n,
                               std::int16_t slot = 0, std::int16_t lap = 0) {
        const core::OutingRecord& o = folder.Outings[static_cast<std::size_t>(slot)];
        // The same offset as in build: with 2 logged channels, k = 1 is channel 6.
        const auto channel = static_cast<std::int16_t>(o.LoggedChannelCount + 3 + static_cast<int>(k));
        core::MathEvaluationStack stack;
        const std::int16_t column = math.ComputeMathChannel(folder, slot, lap, channel, n, stack);
        // A negative column yields an empty vector. Otherwise the values are copied out, because
        // the stack ends with this call; n must not exceed the column's length.
        if (column < 0) return {};
        const auto& values = stack.Columns[static_cast<std::size_t>(column)];
        return std::vector<float>(values.begin(), values.begin() + n);
    }

    MathChannels math;
};

}  // namespace analysis::math::test
