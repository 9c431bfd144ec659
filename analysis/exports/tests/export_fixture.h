/*
 * Builds a small logged outing on disk, opens it through the core and leaves one lap holding
 * samples whose values a test can compute. SetUp loads the channels, overwrites two of them in lap
 * 1, then picks what is shown, the zoom window and the output path. The helpers read the current
 * lap and that path when called, so a test may change either first. The free functions read an
 * export back as raw bytes.
 */
#pragma once
// An outing made by the test-data writer and opened by the outing data core, with known
// samples in the lap shown, for the export tests.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/core/channel_data.h"
#include "analysis/core/tests/outing_fixture.h"
#include "platform/core/cp1252.h"

namespace analysis::exports::test {

namespace fs = std::filesystem;

// Splits on CR LF only, so a lone line feed stays inside its line. A last line without its ending
// gets a marker, so "a\r\nb" gives "a" and "b<no line end>" and a comparison fails. An empty or
// unopenable file gives no lines.
inline std::vector<std::string> readLines(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    const std::string text = all.str();
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const auto end = text.find("\r\n", start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start) + "<no line end>");
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

inline std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

class DataExportTest : public core::test::OutingFixture {
protected:
    // Channel 0: 200 samples a second; channel 1: 100 a second; channel 2: 200 a second.
    void SetUp() override {
        OutingFixture::SetUp();
        testdata::LoggerDataWriter w;
        // 600 samples at 200 a second and 300 at 100 a second both last 3 seconds, matching the
        // logged time of 3000.
        std::vector<int> fast(600), slow(300), other(600);
        for (int i = 0; i < 600; ++i) {
            fast[static_cast<std::size_t>(i)] = 100 + i;
            other[static_cast<std::size_t>(i)] = 7 * i;
        }
        for (int i = 0; i < 300; ++i) slow[static_cast<std::size_t>(i)] = 1000 - 2 * i;
        w.channel(3, 2, 2, testdata::samplesI16(fast))
            .channel(4, 3, 2, testdata::samplesI16(slow))
            .channel(5, 2, 2, testdata::samplesI16(other))
            .tagId(3, "Oil Temp")
            .tagId(4, "Water Temp")
            .tagId(5, "Oil Pressure")
            .loggedTime(3000)
            .beacons({1000, 2000})
            .edit([](shared::CarConfig& h) {
                platform::storeText(h.DriverName, "A. Driver");
                platform::storeText(h.TrackName, "Brands");
                platform::storeText(h.Comment1, "Soft tyres");
                platform::storeText(h.Comment2, "Wet");
                // The logger counted 3 laps before the outing, one of them a pace lap: the
                // outing's laps are numbered from 3.
                h.LapNumber = 3;
                h.PaceLaps = 1;
            });
        ASSERT_TRUE(open(w).Opened);
        // Loading comes before the samples are replaced below, so the made-up values are the ones
        // that stay.
        for (std::int16_t lap = 0; lap < outing().LapCount; ++lap)
            for (std::int16_t c = 0; c < 3; ++c) core::GetChannelData(folder(), 0, lap, c);
        folder().LapsDisplayed = 1;
        outing().CurrentLap = 1;
        // Distinct values in the lap shown: 300 samples of channel 0, 150 of channel 1.
        std::vector<float> a(300), b(150);
        // Steps of 0.5 and 3.25 are exact in a float, so expected values can be compared without a
        // tolerance: a ends at 249.5, b at -515.75.
        for (std::size_t i = 0; i < a.size(); ++i) a[i] = 100.0f + 0.5f * static_cast<float>(i);
        for (std::size_t i = 0; i < b.size(); ++i) b[i] = -1000.0f + 3.25f * static_cast<float>(i);
        lapChannel(1, 0).Samples = core::SampleArray(a);
        lapChannel(1, 1).Samples = core::SampleArray(b);
        show({0, 1});
        zoom(0, 35);
        target = path("OUT.ASC");
    }
    // Clears the current lap's channels before setting the listed ones, so an empty list shows
    // nothing. CurrentLap must be set first; other laps keep their flags.
    void show(const std::vector<std::int16_t>& channels) {
        for (std::int16_t c = 0; c < outing().ChannelCount; ++c)
            lapChannel(outing().CurrentLap, c).Shown = core::kFalse;
        for (auto c : channels) lapChannel(outing().CurrentLap, c).Shown = core::kTrue;
    }
    void zoom(std::int32_t start, std::int32_t end) { folder().TimeZoomRange = {start, end}; }
    float sample(std::int16_t channel, std::size_t index) {
        return lapChannel(outing().CurrentLap, channel).Samples[index];
    }
    std::string name(std::int16_t channel) {
        return platform::fetchText(outing().Channels[static_cast<std::size_t>(channel)].ChannelName);
    }
    // Sorted because directory order is unspecified; lists taken before and after an export can
    // then be compared directly. The target itself is included when it exists.
    std::vector<std::string> leftovers() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(fs::path(target).parent_path()))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    std::string target;
};

}  // namespace analysis::exports::test
