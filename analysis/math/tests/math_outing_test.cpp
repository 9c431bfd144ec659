// Math channels served through the outing data core: a logger data file opened with the
// definitions and constants loaded from the setup folder, computed lap by lap on request.
#include <gtest/gtest.h>

#include <fstream>
#include <numeric>

#include "analysis/core/channel_data.h"
#include "analysis/math/math_engine.h"
#include "tools/testdata/descriptor_file_writer.h"
#include "tools/testdata/logger_data_writer.h"
#include "tools/testsupport/scratch_dir.h"

namespace analysis::math {
namespace {

TEST(MathThroughTheOutingCore, AMathChannelIsServedForEveryLap) {
    test_support::ScratchDir dir;
    testdata::DescriptorFileWriter descriptors;
    descriptors.fillTo(1027);
    testdata::DescriptorSpec speed;
    speed.name = "Speed";
    descriptors.replace(300, speed);
    ASSERT_TRUE(descriptors.write(dir.path() / "CHANNEL.DSC").ok());
    std::ofstream(dir.path() / "MATHCHL.DEF", std::ios::binary)
        << "[ZAQ Math Channels]\r\nFast[000] = Speed * Gain - 1\r\nSlow[001] = Fast / 2\r\n";
    std::ofstream(dir.path() / "CONSTANT.DEF", std::ios::binary) << "[ZAQ Global Constants]\r\nGain = 3\r\n";

    core::AnalysisSession session;
    session.SetupDirectory = dir.str();
    MathChannels math;
    EXPECT_TRUE(math.Load(session).empty());
    ASSERT_EQ(session.MathDefinitionNames, (std::vector<std::string>{"Fast", "Slow"}));

    // Speed at 100 a second (raw counts as stored), two laps of 2 s and a tail.
    std::vector<int> raw(500);
    std::iota(raw.begin(), raw.end(), 0);
    testdata::LoggerDataWriter data;
    data.channel(300, 3, 2, testdata::samplesI16(raw))
        .loggedTime(5000)
        .beacons({2000})
        .constants({{"Gain", 2.0f}});
    ASSERT_TRUE(data.write(dir.path() / "RUN.DAT").ok());
    core::OutingOpenServices services;
    services.Math = &math;
    ASSERT_TRUE(core::OpenOutingFile(session, dir.file("RUN.DAT"), services).Opened);

    core::FolderRecord& folder = session.Folders[0];
    const core::OutingRecord& o = folder.Outings[0];
    const auto fast = static_cast<std::int16_t>(o.LoggedChannelCount + 3);
    const auto slow = static_cast<std::int16_t>(fast + 1);
    EXPECT_EQ(o.Channels[static_cast<std::size_t>(fast)].ChannelId, 1027);
    EXPECT_FLOAT_EQ(o.Channels[static_cast<std::size_t>(slow)].SampleRate, 0.1f);
    for (std::int16_t lap = 0; lap < 2; ++lap) {
        SCOPED_TRACE(lap);
        core::GetChannelData(folder, 0, lap, slow, &math);
        const auto& samples = o.Laps[static_cast<std::size_t>(lap)].Channels[static_cast<std::size_t>(slow)];
        ASSERT_EQ(samples.SamplesValid, core::kTrue);
        ASSERT_GT(samples.Samples.size(), 10u);
        // The outing's own Gain (2) replaces the global 3: (speed x 2 - 1) / 2.
        const float first = static_cast<float>(lap * 200);
        EXPECT_EQ(samples.Samples[0], (first * 2 - 1) / 2);
        EXPECT_EQ(samples.Samples[5], ((first + 5) * 2 - 1) / 2);
    }
}

}  // namespace
}  // namespace analysis::math
