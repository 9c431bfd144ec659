#include "shared/tyre_sensors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/file_util.h"
#include "tools/testsupport/file_size_limit.h"
#include "tools/testsupport/scratch_dir.h"

namespace fs = std::filesystem;

namespace {

class TyreSensorsTest : public ::testing::Test {
protected:
    std::string setup() const { return m_setup.string(); }
    fs::path file() const { return m_setup / "TMSREG.DEF"; }

    test_support::ScratchDir m_scratch;
    fs::path m_setup = m_scratch.path();
};

TEST_F(TyreSensorsTest, WrittenFileHasTheHeaderAndEveryCarsBlock) {
    shared::TmsRegistration reg;
    reg.Blocks[0][0] = {{1, 2, 3, 4}, 2, 130, {9, 8}};
    reg.Blocks[9][63] = {{255, 0, 0, 7}, 3, 124, {}};
    ASSERT_TRUE(shared::WriteTmsRegistration(setup(), reg).ok());
    const auto bytes = *platform::readFile(file().string());
    ASSERT_EQ(bytes.size(), 5248u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 32), "ZAQ TMS Setup                   ");
    EXPECT_EQ(bytes[32], 5);
    EXPECT_EQ(bytes[33], 0);
    for (std::size_t i = 34; i < 128; ++i) ASSERT_EQ(bytes[i], 0) << i;
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + 128, bytes.begin() + 136),
              (std::vector<std::uint8_t>{1, 2, 3, 4, 2, 130, 9, 8}));
    const std::size_t last = 128 + 9 * 512 + 8 * 63;
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + last, bytes.begin() + last + 8),
              (std::vector<std::uint8_t>{255, 0, 0, 7, 3, 124, 0, 0}));

    shared::TmsRegistration read;
    ASSERT_TRUE(shared::ReadTmsRegistration(setup(), read).ok());
    EXPECT_EQ(read.Blocks, reg.Blocks);
}

TEST_F(TyreSensorsTest, LongerFileKeepsItsTail) {
    std::vector<std::uint8_t> old(6000, 0x5A);
    ASSERT_TRUE(platform::writeFileAtomically(file().string(), old).ok());
    ASSERT_TRUE(shared::WriteTmsRegistration(setup(), {}).ok());
    const auto bytes = *platform::readFile(file().string());
    ASSERT_EQ(bytes.size(), 6000u);
    EXPECT_EQ(bytes[5247], 0);
    EXPECT_EQ(bytes[5248], 0x5A);
}

// A disk that fills up part way through a save used to leave the first 4,096 bytes new and
// the rest old, or a new file of 4,096 bytes: now the file stays as it was, or absent.
TEST_F(TyreSensorsTest, AFullDiskLeavesTheFileAsItWas) {
    shared::TmsRegistration old;
    old.Blocks[2][5] = {{1, 2, 3, 4}, 1, 130, {}};
    shared::TmsRegistration changed;
    changed.Blocks[0][0] = {{5, 6, 7, 8}, 3, 131, {}};
    changed.Blocks[9][63] = {{9, 9, 9, 9}, 2, 125, {}};
    for (const bool existed : {false, true}) {
        SCOPED_TRACE(existed ? "existing file" : "no file");
        fs::remove(file());
        std::vector<std::uint8_t> before;
        if (existed) {
            ASSERT_TRUE(shared::WriteTmsRegistration(setup(), old).ok());
            before = *platform::readFile(file().string());
        }
        {
            test_support::FileSizeLimit full(4096);
            const auto saved = shared::WriteTmsRegistration(setup(), changed);
            EXPECT_FALSE(saved.ok());
            EXPECT_EQ(saved.message().rfind("Error : ", 0), 0u) << saved.message();
        }
        EXPECT_EQ(fs::exists(file()), existed);
        if (existed) {
            EXPECT_EQ(*platform::readFile(file().string()), before);
        }
        EXPECT_EQ(std::distance(fs::directory_iterator(m_setup), fs::directory_iterator()), existed ? 1 : 0);
    }
}

TEST_F(TyreSensorsTest, ForeignHeaderIsReadAllTheSameAndMissingFileGivesZeros) {
    std::vector<std::uint8_t> bytes(5248, 0);
    for (std::size_t i = 0; i < 16; ++i) bytes[i] = 'Q';
    bytes[32] = 9;
    bytes[128 + 512 * 4 + 8 * 2] = 77;  // car 5, entry 2, id byte 0
    ASSERT_TRUE(platform::writeFileAtomically(file().string(), bytes).ok());
    shared::TmsRegistration reg;
    ASSERT_TRUE(shared::ReadTmsRegistration(setup(), reg).ok());
    EXPECT_EQ(reg.Blocks[4][2].SensorId[0], 77);

    fs::remove(file());
    ASSERT_TRUE(shared::ReadTmsRegistration(setup(), reg).ok());
    EXPECT_EQ(reg.Blocks[4][2], shared::TyreSensorEntry{});
}

TEST(TyreSensorEntry, TextsAndOffsets) {
    shared::TyreSensorEntry e{{4, 3, 2, 201}, 7, 0, {}};
    EXPECT_EQ(shared::FormatSensorId(e), "201-002-003-004");
    EXPECT_EQ(shared::GetSensorLocationName(7), "");
    EXPECT_EQ(shared::GetSensorLocationName(0), "L Front");
    EXPECT_EQ(shared::GetSensorLocationName(3), "R Rear");
    EXPECT_EQ(shared::SensorOffsetValue(0), 0);
    EXPECT_EQ(shared::SensorOffsetValue(124), -4);
    EXPECT_EQ(shared::SensorOffsetValue(132), 4);

    shared::TmsRegistrationBlock block{};
    block[1].SensorOffset = 124;
    shared::NormaliseSensorOffsets(block);
    EXPECT_EQ(block[0].SensorOffset, 128);
    EXPECT_EQ(block[1].SensorOffset, 124);
}

TEST(TyreSensorEntry, BarometerInTenthsOfAPsi) {
    EXPECT_EQ(shared::BarometerToStored(14.7), 147);
    EXPECT_EQ(shared::BarometerToStored(-3.0), 0);
    EXPECT_EQ(shared::BarometerToStored(1.25), 12);  // halves to even
    EXPECT_EQ(shared::BarometerToStored(1.35), 14);
    EXPECT_EQ(shared::BarometerToStored(1e6), 32767);
    EXPECT_EQ(shared::BarometerToStored(std::nan("")), 0);
}

}  // namespace
