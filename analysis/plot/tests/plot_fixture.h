#pragma once
// A session built by hand for the plot services: outings with laps and channels, samples set
// directly, and a context over them.

#include <numeric>
#include <string>
#include <vector>

#include "analysis/plot/plot_context.h"
#include "platform/core/cp1252.h"

namespace analysis::plot::test {

struct PlotFixture {
    core::AnalysisSession session;
    PlotGlobals globals;
    core::UserOptions& options = session.Options;
    shared::Palette palette = paletteOfIndices();
    PlotContext context{session, globals, palette};

    /// Palette colour i is 0x100 + i, so a test reads the index back from the colour.
    static shared::Palette paletteOfIndices() {
        shared::Palette p{};
        for (std::size_t i = 0; i < p.size(); ++i) p[i] = static_cast<shared::ColorValue>(0x100 + i);
        return p;
    }

    core::FolderRecord& folder() { return session.Folders[0]; }

    /// Loads slot `slot` with `beacons` (lap starts, then the closing time) and `channels`
    /// channels, every lap and channel shown, at `rate` samples per ms.
    core::OutingRecord& outing(std::int16_t slot, std::vector<std::int32_t> beacons, int channels,
                               float rate = 1.0f) {
        core::OutingRecord& o = folder().Outings[static_cast<std::size_t>(slot)];
        o.Loaded = core::kTrue;
        o.LapCount = static_cast<std::int16_t>(beacons.size() - 1);
        o.ChannelCount = static_cast<std::int16_t>(channels);
        o.SpecialChannels.fill(-1);
        o.Channels.assign(static_cast<std::size_t>(channels), core::ChannelRecord{});
        for (int c = 0; c < channels; ++c) {
            auto& ch = o.Channels[static_cast<std::size_t>(c)];
            ch.SampleRate = rate;
            ch.Decimals = 1;
            ch.ScaleMinimum = 0;
            ch.ScaleMaximum = 100;
            ch.TileTopPercent = 100;
            platform::storeText(ch.ShortName, "CH" + std::to_string(c));
            platform::storeText(ch.ChannelName, "Channel " + std::to_string(c));
            platform::storeText(ch.Units, "u" + std::to_string(c));
        }
        o.Laps.assign(beacons.size(), core::LapRecord{});
        for (std::size_t k = 0; k < beacons.size(); ++k) {
            auto& lap = o.Laps[k];
            lap.BeaconTime = beacons[k];
            lap.Shown = k + 1 < beacons.size() ? core::kTrue : core::kFalse;
            lap.LapColourIndex = core::kOwnChannelColours;
            lap.Channels.assign(static_cast<std::size_t>(channels), core::LapChannelRecord{});
            for (int c = 0; c < channels; ++c) {
                lap.Channels[static_cast<std::size_t>(c)].Shown = core::kTrue;
                lap.Channels[static_cast<std::size_t>(c)].ColourIndex = c;
            }
        }
        return o;
    }

    /// Names a channel: its short name and its full name.
    static void name(core::ChannelRecord& channel, const std::string& text) {
        platform::storeText(channel.ShortName, text);
        platform::storeText(channel.ChannelName, text);
    }

    /// Puts ready samples into a lap channel record.
    void samples(std::int16_t slot, std::int16_t lap, std::int16_t channel, std::vector<float> values) {
        auto& record = folder()
                           .Outings[static_cast<std::size_t>(slot)]
                           .Laps[static_cast<std::size_t>(lap)]
                           .Channels[static_cast<std::size_t>(channel)];
        record.Samples = core::SampleArray(std::move(values));
        record.SamplesValid = core::kTrue;
        record.TimeStatistics.Valid = core::kFalse;
    }

    static std::vector<float> ramp(int n, float from = 0, float step = 1) {
        std::vector<float> v(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) v[static_cast<std::size_t>(i)] = from + step * static_cast<float>(i);
        return v;
    }
};

}  // namespace analysis::plot::test
