/*
 * Checks the tyre-sensor registration through real files in a scratch folder, and the small text
 * and number conversions beside it. The file tests save a registration through the fixture, then
 * compare raw bytes at computed offsets or read the file back. They cover the byte layout, a tail
 * beyond the blocks, a save that fails part way, unusable files and a file changed since it was
 * read. A write needs the state of an earlier read, so each test reads first, directly or through
 * the fixture's write.
 */
#include "shared/tyre_sensors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/file_util.h"
#include "platform/core/raw_write.h"
#include "tools/testsupport/file_size_limit.h"
#include "tools/testsupport/scratch_dir.h"

namespace fs = std::filesystem;

namespace {

// Gives each test its own folder and the path of the registration file in it. The file does not
// exist until a test writes it.
class TyreSensorsTest : public ::testing::Test {
protected:
    std::string setup() const { return m_setup.string(); }
    fs::path file() const { return m_setup / "TMSREG.DEF"; }
    // Reads the file as it stands and writes `reg` over the version read.
    platform::Status write(const shared::TmsRegistration& reg) const {
        shared::TmsRegistration scratch;
        // Only the state matters here; the registration read is thrown away. Reading just before
        // writing makes the state current, so this helper also works when there is no file yet.
        auto state = shared::ReadTmsRegistration(setup(), scratch);
        return shared::WriteTmsRegistration(reg, state);
    }

    test_support::ScratchDir m_scratch;
    // Must stay below m_scratch: members are initialised in declaration order, and this one takes
    // its path from it.
    fs::path m_setup = m_scratch.path();
};

TEST_F(TyreSensorsTest, WrittenFileHasTheHeaderAndEveryCarsBlock) {
    shared::TmsRegistration reg;
    // The first and the last entry of the file are filled, so a wrong stride or start shows at one
    // end or the other. The values are four id bytes, wheel, offset and two spare bytes.
    reg.Blocks[0][0] = {{1, 2, 3, 4}, 2, 130, {9, 8}};
    reg.Blocks[9][63] = {{255, 0, 0, 7}, 3, 124, {}};
    ASSERT_TRUE(write(reg).ok());
    const auto bytes = *platform::readFile(file().string());
    // 128 header bytes plus 10 cars of 64 entries of 8 bytes: 128 + 5120 = 5248.
    ASSERT_EQ(bytes.size(), 5248u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 32), "ZAQ TMS Setup                   ");
    EXPECT_EQ(bytes[32], 5);
    EXPECT_EQ(bytes[33], 0);
    for (std::size_t i = 34; i < 128; ++i) ASSERT_EQ(bytes[i], 0) << i;
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + 128, bytes.begin() + 136),
              (std::vector<std::uint8_t>{1, 2, 3, 4, 2, 130, 9, 8}));
    // Car index 9, entry 63: 128 + 4608 + 504 = 5240, so the entry fills the last eight bytes,
    // 5240 to 5247.
    const std::size_t last = 128 + 9 * 512 + 8 * 63;
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + last, bytes.begin() + last + 8),
              (std::vector<std::uint8_t>{255, 0, 0, 7, 3, 124, 0, 0}));

    shared::TmsRegistration read;
    ASSERT_TRUE(shared::ReadTmsRegistration(setup(), read).isLoaded());
    EXPECT_EQ(read.Blocks, reg.Blocks);
}

TEST_F(TyreSensorsTest, LongerFileKeepsItsTail) {
    // The filler survives only past the first 5248 bytes, which the copy below replaces with a
    // valid file; 752 bytes of 0x5A remain as the tail.
    std::vector<std::uint8_t> old(6000, 0x5A);
    ASSERT_TRUE(write({}).ok());
    auto written = *platform::readFile(file().string());
    std::copy(written.begin(), written.end(), old.begin());
    ASSERT_TRUE(platform::writeFileAtomically(file().string(), old).ok());
    shared::TmsRegistration changed;
    changed.Blocks[9][63].SensorLocation = 2;
    ASSERT_TRUE(write(changed).ok());
    const auto bytes = *platform::readFile(file().string());
    ASSERT_EQ(bytes.size(), 6000u);
    EXPECT_EQ(bytes[5247], 0);
    // The last entry starts at 5240 and its wheel is the fifth byte, hence 5244.
    EXPECT_EQ(bytes[5244], 2);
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
        // Clears the file of the previous round, so that the first write below starts from
        // nothing.
        fs::remove(file());
        std::vector<std::uint8_t> before;
        if (existed) {
            ASSERT_TRUE(write(old).ok());
            before = *platform::readFile(file().string());
        }
        {
            // The limit lies below the 5248 bytes of a full file, so the save cannot complete. The
            // inner braces end this object's life before the file is examined.
            test_support::FileSizeLimit full(4096);
            const auto saved = write(changed);
            EXPECT_FALSE(saved.ok());
            EXPECT_EQ(saved.message().rfind("Error : ", 0), 0u) << saved.message();
        }
        EXPECT_EQ(fs::exists(file()), existed);
        if (existed) {
            EXPECT_EQ(*platform::readFile(file().string()), before);
        }
        // Nothing but the file is left.
        std::vector<std::string> left;
        // Listing the folder, rather than testing for the file alone, also catches a temporary
        // file left by the failed save.
        for (const auto& entry : fs::directory_iterator(m_setup)) left.push_back(entry.path().filename());
        EXPECT_EQ(left.size(), existed ? 1u : 0u);
    }
}

// Only a file with nothing at its path is a fresh install: one that is there and cannot be used
// (a link to nothing, a folder, cut short, another heading) reads as all zeros, is said with
// the file and why, and is never written over unasked; a confirmed write replaces it.
TEST_F(TyreSensorsTest, AFileThatIsNoRegistrationIsUnusableAndKept) {
    // Long enough to pass the size check, so only the heading can reject it. The 77 sits where a
    // valid file would hold an id, and would show up if the blocks were read regardless.
    std::vector<std::uint8_t> foreign(5248, 0);
    for (std::size_t i = 0; i < 16; ++i) foreign[i] = 'Q';
    foreign[128 + 512 * 4 + 8 * 2] = 77;  // car 5, entry 2, id byte 0
    std::vector<std::uint8_t> good;
    {
        shared::TmsRegistration reg;
        reg.Blocks[4][2].SensorId[0] = 77;
        ASSERT_TRUE(write(reg).ok());
        good = *platform::readFile(file().string());
    }
    // Keeps the valid heading but only 1000 bytes, so the size is what rejects it.
    std::vector<std::uint8_t> shortFile(good.begin(), good.begin() + 1000);
    const struct {
        const char* name;
        std::function<void()> make;
        const char* reason;
    } cases[] = {
        {"foreign", [&] { ASSERT_TRUE(platform::writeFileAtomically(file().string(), foreign).ok()); },
         "heading"},
        {"short", [&] { ASSERT_TRUE(platform::writeFileAtomically(file().string(), shortFile).ok()); },
         "1000 bytes"},
        {"link to nothing", [&] { fs::create_symlink(m_setup / "offline" / "TMSREG.DEF", file()); }, ""},
        {"folder", [&] { fs::create_directory(file()); }, ""},
    };
    shared::TmsRegistration changed;
    changed.Blocks[0][0].SensorLocation = 3;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case may have left a link or a folder here, so whatever is at the path goes
        // first.
        fs::remove_all(file());
        c.make();
        shared::TmsRegistration reg;
        // A value set beforehand proves that the read clears the registration even when it fails.
        reg.Blocks[4][2].SensorId[0] = 1;
        auto state = shared::ReadTmsRegistration(setup(), reg);
        ASSERT_TRUE(state.isUnusable());
        EXPECT_NE(state.describe().find(file().string()), std::string::npos);
        EXPECT_NE(state.reason.find(c.reason), std::string::npos) << state.reason;
        EXPECT_EQ(reg.Blocks[4][2], shared::TyreSensorEntry{}) << "nothing is read by position";
        // symlink_status looks at the link itself; status would follow it and report a missing
        // file for the link to nothing.
        const auto before = fs::symlink_status(file()).type();
        // Holds no bytes when the path cannot be read as a file, in which case the type is the
        // only thing compared after the refusal.
        const auto bytesBefore = platform::readFile(file().string());
        const auto refused = shared::WriteTmsRegistration(changed, state);
        EXPECT_FALSE(refused.ok());
        EXPECT_EQ(fs::symlink_status(file()).type(), before);
        if (bytesBefore) {
            EXPECT_EQ(*platform::readFile(file().string()), *bytesBefore);
        }
        // Only the foreign and the short file get here. The confirmation is built from the error
        // of the refused write, so the refusal has to come first.
        if (fs::is_regular_file(file())) {
            ASSERT_TRUE(shared::WriteTmsRegistration(changed, state,
                                                     platform::WriteIntent::Own.confirming(refused.error()))
                            .ok());
            EXPECT_TRUE(shared::ReadTmsRegistration(setup(), reg).isLoaded());
            EXPECT_EQ(reg.Blocks[0][0].SensorLocation, 3);
        }
    }
    fs::remove_all(file());
    shared::TmsRegistration reg;
    reg.Blocks[4][2].SensorId[0] = 1;
    EXPECT_TRUE(shared::ReadTmsRegistration(setup(), reg).isAbsent());
    EXPECT_EQ(reg.Blocks[4][2], shared::TyreSensorEntry{});
}

// A write goes only over the version read: a file another program wrote since is kept.
TEST_F(TyreSensorsTest, AWriteGoesOnlyOverTheVersionRead) {
    ASSERT_TRUE(write({}).ok());
    shared::TmsRegistration reg;
    // This state goes stale on purpose: the helper's write below does its own read and replaces
    // the file, leaving this one with the earlier version.
    auto state = shared::ReadTmsRegistration(setup(), reg);
    shared::TmsRegistration theirs;
    theirs.Blocks[1][1].SensorLocation = 1;
    ASSERT_TRUE(write(theirs).ok());
    const auto before = *platform::readFile(file().string());
    reg.Blocks[2][2].SensorLocation = 2;
    EXPECT_EQ(shared::WriteTmsRegistration(reg, state).code(), platform::ErrorCode::Changed);
    EXPECT_EQ(*platform::readFile(file().string()), before);
}

TEST(TyreSensorEntry, TextsAndOffsets) {
    shared::TyreSensorEntry e{{4, 3, 2, 201}, 7, 0, {}};
    // The id bytes print from last to first, so {4, 3, 2, 201} starts with 201.
    EXPECT_EQ(shared::FormatSensorId(e), "201-002-003-004");
    EXPECT_EQ(shared::GetSensorLocationName(7), "");
    EXPECT_EQ(shared::GetSensorLocationName(0), "L Front");
    EXPECT_EQ(shared::GetSensorLocationName(3), "R Rear");
    EXPECT_EQ(shared::SensorOffsetValue(0), 0);
    // Stored offsets are centred on 128: 124 - 128 = -4 and 132 - 128 = 4. A stored 0 is the
    // exception and means 0, not -128.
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
    // 1.25 psi is 12.5 tenths and goes to the even 12, while 1.35 gives 14. Plain rounding up
    // would turn the first into 13.
    EXPECT_EQ(shared::BarometerToStored(1.25), 12);  // halves to even
    EXPECT_EQ(shared::BarometerToStored(1.35), 14);
    EXPECT_EQ(shared::BarometerToStored(1e6), 32767);
    EXPECT_EQ(shared::BarometerToStored(std::nan("")), 0);
}

}  // namespace
