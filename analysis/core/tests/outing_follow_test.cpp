// An open outing follows another program's save of its data file's header.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "analysis/core/outing_follow.h"
#include "analysis/core/tests/outing_fixture.h"
#include "platform/core/byte_io.h"
#include "platform/core/cp1252.h"
#include "platform/core/file_util.h"
#include "platform/core/raw_write.h"
#include "tools/testsupport/file_forms.h"

namespace analysis::core::test {
namespace {

// Byte offsets into the header, used to change the raw bytes as another program would. They must
// agree with the layout that CarConfig::fromBytes reads, or the tests would change some other
// field.
constexpr std::size_t kComment = 0x140;
constexpr std::size_t kBeaconTimes = 0x500;
constexpr std::size_t kEcuScale = 0x3C00;  // channel 128

// Its members are public because the case table below reaches outing() and theySave() through an
// OutingFollow reference, which protected access would not allow.
class OutingFollow : public OutingFixture {
public:
    using OutingFixture::outing;
    void SetUp() override {
        OutingFixture::SetUp();
        testdata::LoggerDataWriter data;
        data.channel(0, 3, 2, testdata::samplesI16(std::vector<int>(400, 9)))
            .channel(128, 3, 2, testdata::samplesI16(std::vector<int>(400, 4)))
            .loggedTime(4000)
            .beacons({1000, 2500})
            .edit([](shared::CarConfig& c) {
                platform::storeText(c.Comment1, "Ours");
                c.EcuCalibrations[0].Scale = 1.5f;
            });
        ASSERT_TRUE(open(data).Opened);
    }
    // Another program's save of the outing's file with `change` made to its bytes.
    void theySave(const std::function<void(std::vector<std::uint8_t>&)>& change) {
        auto bytes = platform::readFile(outing().DataFilePath);
        ASSERT_TRUE(bytes.ok());
        change(*bytes);
        test_support::saveMeanwhile(outing().DataFilePath, *bytes);
    }
    // Finds the channel by id, not by position. A function that returns a reference cannot use
    // ASSERT, so a miss is recorded as a failure and the first channel is returned to let the test
    // go on.
    const ChannelRecord& ecuChannel() {
        for (const ChannelRecord& r : outing().Channels)
            if (r.ChannelId == 128) return r;
        ADD_FAILURE() << "no channel 128";
        return outing().Channels.front();
    }
};

// FollowOutingFile has three answers: false when there is nothing new, true when the record took a
// changed header, and no value when the file cannot be used. The saved header replaces the one
// held except for its beacon times, since the laps in memory were cut at the old ones.
TEST_F(OutingFollow, TheRecordTakesTheHeaderAnotherProgramSavedButKeepsTheBeaconsItsLapsCameFrom) {
    EXPECT_EQ(FollowOutingFile(folder(), 0), false) << "the header as the outing read it";
    const std::size_t laps = outing().Laps.size();
    const auto beaconsRead = shared::CarConfig::fromBytes(outing().HeaderRead)->BeaconTimes;
    theySave([](std::vector<std::uint8_t>& b) {
        std::fill(b.begin() + kComment, b.begin() + kComment + 32, ' ');
        const std::string theirs = "Theirs";
        std::copy(theirs.begin(), theirs.end(), b.begin() + kComment);
        platform::ByteWriter(b, kEcuScale).f32(2.0f);
        // Moves the first beacon from 1000 to 1200 in the file only.
        platform::ByteWriter(b, kBeaconTimes).i32(1200);
    });
    EXPECT_EQ(FollowOutingFile(folder(), 0), true);
    EXPECT_EQ(platform::trimRight(platform::fetchText(outing().Comment1)), "Theirs");
    EXPECT_EQ(ecuChannel().CoefficientB, 2.0f);
    const auto held = shared::CarConfig::fromBytes(outing().HeaderRead);
    ASSERT_TRUE(held.ok());
    EXPECT_EQ(held->EcuCalibrations[0].Scale, 2.0f) << "the next write goes over the file as it stands";
    EXPECT_EQ(held->BeaconTimes, beaconsRead) << "the beacons stay as the laps were built from them";
    EXPECT_EQ(outing().Laps.size(), laps);
    // The file still says 1200 where the record holds the old beacon time, and that lasting
    // difference must not count as a new save.
    EXPECT_EQ(FollowOutingFile(folder(), 0), false) << "taken once";
}

TEST_F(OutingFollow, AFileThatCannotBeReadNowOrIsNoLongerTheOutingsLeavesTheRecordAsItIs) {
    const struct {
        const char* what;
        std::function<void(OutingFollow&)> meanwhile;
    } cases[] = {
        {"the file removed", [](OutingFollow& t) { std::filesystem::remove(t.outing().DataFilePath); }},
        {"another logger's file in its place",
         [](OutingFollow& t) {
             t.theySave([](std::vector<std::uint8_t>& b) {
                 std::fill(b.begin() + kComment, b.begin() + kComment + 6, 'X');
                 platform::ByteWriter(b, 0x04).u16(4321);  // the logger's serial number
             });
         }},
        {"the file cut inside its header",
         [](OutingFollow& t) { t.theySave([](std::vector<std::uint8_t>& b) { b.resize(1000); }); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case damages the file, so the session, descriptors and data file are built anew.
        // For the first case this repeats the set-up already run by the framework.
        SetUp();
        const std::vector<std::uint8_t> before = outing().HeaderRead;
        c.meanwhile(*this);
        // No value differs from false here: the file could not be compared at all, so the header
        // bytes and the comment must stay as read.
        EXPECT_EQ(FollowOutingFile(folder(), 0), std::nullopt);
        EXPECT_TRUE(outing().HeaderRead == before);
        EXPECT_EQ(platform::trimRight(platform::fetchText(outing().Comment1)), "Ours");
    }
}

}  // namespace
}  // namespace analysis::core::test
