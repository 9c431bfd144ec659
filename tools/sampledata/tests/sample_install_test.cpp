#include "tools/sampledata/sample_install.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "analysis/core/channel_data.h"
#include "analysis/core/outing_open.h"
#include "platform/core/file_util.h"
#include "shared/car_files.h"
#include "tools/testsupport/scratch_dir.h"

namespace fs = std::filesystem;

namespace {

class SampleInstallTest : public ::testing::Test {
protected:
    // A folder that does not exist yet: writing the sample install makes it.
    test_support::ScratchDir m_scratch;
    fs::path m_root = m_scratch.path() / "install";
};

// The run command starts the programs on this folder: its car loads and its outing opens
// into three laps whose samples the outing data core serves.
TEST_F(SampleInstallTest, CarLoadsAndOutingOpensIntoThreeLaps) {
    ASSERT_TRUE(sampledata::writeSampleInstall(m_root).ok());

    shared::CarStore cars("8.1.0");
    ASSERT_TRUE(cars.LoadCarFile(m_root / "Setup", 1).ok());

    analysis::core::AnalysisSession session;
    session.SetupDirectory = (m_root / "Setup").string();
    analysis::core::OutingOpenServices services;
    const auto opened = analysis::core::OpenOutingFile(session, (m_root / "Data" / "SAMPLE01.DAT").string(),
                                                       services);
    ASSERT_TRUE(opened.Opened) << (opened.Messages.empty() ? "" : opened.Messages[0].Text);
    auto& outing = session.Folders[0].Outings[0];
    EXPECT_EQ(outing.LoggedChannelCount, 4);
    EXPECT_EQ(outing.LapCount, 3);

    // Channel 3 is the speed channel, logged as floats at 100 a second.
    analysis::core::GetChannelData(session.Folders[0], 0, 1, 3);
    const auto& lap = outing.Laps[1].Channels[3];
    ASSERT_EQ(lap.SamplesValid, analysis::core::kTrue);
    ASSERT_EQ(lap.Samples.size(), 2501u);  // (20,000 + 5,000) x 0.1 + 1
    const auto view = lap.Samples.view();
    const auto [lo, hi] = std::minmax_element(view.begin(), view.end());
    EXPECT_GE(*lo, 69.0f);
    EXPECT_LE(*hi, 251.0f);
}

TEST_F(SampleInstallTest, FilesThatAreThereAlreadyAreKept) {
    ASSERT_TRUE(sampledata::writeSampleInstall(m_root).ok());
    const fs::path car = shared::carFilePath(m_root / "Setup", 1);
    const std::vector<std::uint8_t> edited(16384, 7);
    ASSERT_TRUE(platform::writeFileAtomically(car.string(), edited).ok());
    ASSERT_TRUE(sampledata::writeSampleInstall(m_root).ok());
    auto bytes = platform::readFile(car.string());
    ASSERT_TRUE(bytes.ok());
    EXPECT_EQ(*bytes, edited);
}

}  // namespace
