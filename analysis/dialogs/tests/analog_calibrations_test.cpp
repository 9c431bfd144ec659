// Analog channel calibrations of a loaded outing: the tables the calibration editor works on,
// and the records stored back into the outing and its data file, whole or not at all.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>

#include "analysis/dialogs/analog_calibrations.h"
#include "analysis/dialogs/channel_calibrations.h"
#include "dialog_fixture.h"
#include "platform/core/cp1252.h"
#include "platform/core/file_util.h"
#include "platform/core/byte_io.h"
#include "platform/core/raw_write.h"
#include "tools/testsupport/file_forms.h"
#include "tools/testsupport/file_size_limit.h"

namespace analysis::dialogs {
namespace {

constexpr std::size_t kRecordSize = 100;
constexpr std::size_t recordAt(std::size_t id) { return 0x2000 + kRecordSize * id; }

class AnalogCalibrationsTest : public test::DialogFixture {
protected:
    void SetUp() override {
        DialogFixture::SetUp();
        writeAnalogOuting();
    }

    /// Writes ANALOG.DAT afresh and opens it into slot 0 of folder 0.
    void writeAnalogOuting() {
        testdata::LoggerDataWriter w;
        const auto block = testdata::samplesI16(std::vector<int>(300, 40));
        // Id 5 is the third logged channel; an ECU channel comes first.
        w.channel(130, 3, 2, block)
            .channel(4, 3, 2, block)
            .channel(5, 3, 2, block)
            .channel(3, 3, 2, block)
            .tagId(3, "Oil Temp")
            .tagId(4, "Water Temp")
            .tagId(5, "Oil Pressure")
            .loggedTime(3000)
            .beacons({1000, 2000})
            .edit([](shared::CarConfig& h) {
                auto& p = h.AnalogCalibrations[5];
                p.CalMethod = 0;
                p.ZeroOffset = 0.25f;
                p.PointCount = 2;
                p.RawPoints = {-5, 100, static_cast<std::int16_t>(40000)};
                p.EngPoints = {-1.0f, 2.0f, 7.5f};
                p.CoeffB = 3.0f;
                p.Reserved = {'x', 'y'};
                h.AnalogCalibrations[3].CalMethod = 8;
                h.AnalogCalibrations[3].CoeffB = 0.5f;
                // A channel the outing does not log keeps whatever the file holds.
                h.AnalogCalibrations[10].CalMethod = 1;
                h.AnalogCalibrations[10].CoeffC = 42.0f;
                h.AnalogCalibrations[10].Reserved = {'k', 'p'};
            });
        ASSERT_TRUE(w.write(dir.path() / "ANALOG.DAT").ok());
        path = dir.file("ANALOG.DAT");
        ASSERT_TRUE(openInto(0, 0, path));
    }

    core::ChannelRecord& channelOfId(std::int16_t id) {
        for (auto& r : outing().Channels)
            if (r.ChannelId == id) return r;
        ADD_FAILURE() << "no channel " << id;
        return outing().Channels.front();
    }
    /// Marks every lap channel record's samples as made, so a cache clear shows.
    void markSamplesMade() {
        for (auto& lap : outing().Laps)
            for (auto& lc : lap.Channels) lc.SamplesValid = core::kTrue;
    }
    bool samplesStillMade() const {
        const auto& o = host.m_session.Folders[0].Outings[0];
        return o.Laps.front().Channels.front().SamplesValid == core::kTrue;
    }
    AnalogCalibrationTable editedTable() {
        AnalogCalibrationTable t = analogCalibrationTables(outing(), host.m_session.Descriptors).Calibrations;
        t[5].EngPoints[1] = 99.0f;
        t[3].CoeffB = 4.0f;
        return t;
    }

    std::string path;
};

TEST_F(AnalogCalibrationsTest, TheTablesHoldTheLoggedAnalogChannelsByTheirIds) {
    const AnalogCalibrationTables t = analogCalibrationTables(outing(), host.m_session.Descriptors);
    EXPECT_EQ(t.Count, 3);
    // The first channel record is not an analog one: the first logged analog channel is shown.
    EXPECT_EQ(t.FirstChannel, 4);
    for (std::size_t id = 0; id < kAnalogChannels; ++id) {
        SCOPED_TRACE(id);
        const bool logged = id >= 3 && id <= 5;
        EXPECT_EQ(t.Car.Entries[id].Available != 0, logged);
    }
    EXPECT_EQ(platform::fetchText(t.Car.Entries[5].ChannelName), "Oil Pressure");
    EXPECT_EQ(t.Car.Entries[5].DescriptorIndex, kOilPressure);
    const shared::AnalogCalibration& p = t.Calibrations[5];
    EXPECT_EQ(p.ZeroOffset, 0.25f);
    EXPECT_EQ(p.PointCount, 2);
    EXPECT_EQ(p.RawPoints[2], static_cast<std::int16_t>(40000));
    EXPECT_EQ(p.EngPoints[2], 7.5f);
    EXPECT_EQ(p.CoeffB, 3.0f);
    EXPECT_EQ(p.Reserved, (std::array<char, 2>{}));
    EXPECT_EQ(t.Calibrations[3].CalMethod, 8);
    // An id the outing did not log has a zero record.
    EXPECT_EQ(t.Calibrations[10].CalMethod, 0);
    EXPECT_EQ(t.Calibrations[10].CoeffC, 0.0f);
}

TEST_F(AnalogCalibrationsTest, AnOutingOfAnalogChannelsShowsItsFirstChannelFirst) {
    ASSERT_TRUE(openInto(0, 1, writeOuting("PLAIN.DAT")));
    const AnalogCalibrationTables t = analogCalibrationTables(outing(0, 1), host.m_session.Descriptors);
    EXPECT_EQ(t.FirstChannel, 3);
    EXPECT_EQ(t.Count, 3);
}

TEST_F(AnalogCalibrationsTest, AnOutingWithoutAnalogChannelsHasNone) {
    testdata::LoggerDataWriter w;
    w.channel(130, 3, 2, testdata::samplesI16(std::vector<int>(300, 40))).loggedTime(3000);
    ASSERT_TRUE(w.write(dir.path() / "ECU.DAT").ok());
    ASSERT_TRUE(openInto(0, 1, dir.file("ECU.DAT")));
    const AnalogCalibrationTables t = analogCalibrationTables(outing(0, 1), host.m_session.Descriptors);
    EXPECT_EQ(t.Count, 0);
    for (const auto& e : t.Car.Entries) EXPECT_EQ(e.Available, 0);
}

TEST_F(AnalogCalibrationsTest, StoringWritesEachLoggedRecordAtItsIdAndNothingElse) {
    const auto before = platform::readFile(path);
    ASSERT_TRUE(before.ok());
    markSamplesMade();
    ASSERT_TRUE(applyAnalogCalibrations(host.m_session.Folders[0], 0, editedTable()));

    const auto after = platform::readFile(path);
    ASSERT_TRUE(after.ok());
    ASSERT_EQ(after->size(), before->size());
    const auto header = shared::CarConfig::fromBytes(*after);
    ASSERT_TRUE(header.ok());
    const shared::AnalogCalibration& p = header->AnalogCalibrations[5];
    EXPECT_EQ(p.EngPoints[1], 99.0f);
    EXPECT_EQ(p.ZeroOffset, 0.25f);
    // An unchanged raw point goes back as the 16-bit value the file held.
    EXPECT_EQ(p.RawPoints[0], -5);
    EXPECT_EQ(p.RawPoints[2], static_cast<std::int16_t>(40000));
    EXPECT_EQ(header->AnalogCalibrations[3].CoeffB, 4.0f);
    for (std::size_t id : {3u, 4u, 5u}) {
        SCOPED_TRACE(id);
        EXPECT_EQ((*after)[recordAt(id) + 98], 0);
        EXPECT_EQ((*after)[recordAt(id) + 99], 0);
    }
    for (std::size_t i = 0; i < after->size(); ++i) {
        const bool written = i >= recordAt(3) && i < recordAt(6);
        if (!written && (*after)[i] != (*before)[i]) {
            ADD_FAILURE() << "byte " << i << " changed";
            break;
        }
    }
    // The outing computes with the new calibration, raw points sign-extended again.
    EXPECT_EQ(channelOfId(5).EngineeringPoints[1], 99.0f);
    EXPECT_EQ(channelOfId(5).RawPoints[2], -25536);
    EXPECT_EQ(channelOfId(3).CoefficientB, 4.0f);
    EXPECT_FALSE(samplesStillMade());
    // The outing opens with the new calibration next time.
    ASSERT_TRUE(openInto(0, 2, path));
    EXPECT_EQ(outing(0, 2).Channels[2].ChannelId, 5);
    EXPECT_EQ(outing(0, 2).Channels[2].EngineeringPoints[1], 99.0f);
    EXPECT_EQ(outing(0, 2).Channels[2].RawPoints[2], -25536);
}

// A window that follows the file names the channels the user edited: only those are written. One
// set back to the calibration read, which another program changed since, is asked naming it; the
// other program's change to a channel the user left stays.
TEST_F(AnalogCalibrationsTest, OnlyTheChannelsTheUserEditedAreWrittenAndOneSetBackIsAsked) {
    auto bytes = platform::readFile(path);
    ASSERT_TRUE(bytes.ok());
    platform::ByteWriter(*bytes, recordAt(5) + 34 + 4).f32(50.0f);  // the second point's value
    platform::ByteWriter(*bytes, recordAt(3) + 90).f32(0.75f);      // the scale
    test_support::saveMeanwhile(path, *bytes);

    AnalogCalibrationTable shown = analogCalibrationTables(outing(), host.m_session.Descriptors).Calibrations;
    shown[3].CoeffB = 0.75f;  // followed
    const std::set<std::int16_t> touched = {5};
    const auto asked =
        applyAnalogCalibrations(host.m_session.Folders[0], 0, shown, platform::WriteIntent::Own, &touched);
    ASSERT_EQ(asked.code(), platform::ErrorCode::Changed) << asked.message();
    EXPECT_NE(asked.message().find("Oil Pressure, calibration"), std::string::npos) << asked.message();
    EXPECT_EQ(asked.message().find("Oil Temp"), std::string::npos) << "a channel the user left is not asked";
    ASSERT_TRUE(applyAnalogCalibrations(host.m_session.Folders[0], 0, shown,
                                        platform::WriteIntent::Own.confirming(asked.error()), &touched));
    const auto after = platform::readFile(path);
    ASSERT_TRUE(after.ok());
    const auto header = shared::CarConfig::fromBytes(*after);
    ASSERT_TRUE(header.ok());
    EXPECT_EQ(header->AnalogCalibrations[5].EngPoints[1], 2.0f);
    EXPECT_EQ(header->AnalogCalibrations[3].CoeffB, 0.75f);
}

// The file is left as it was and the edits stay with the outing, whatever stops the store:
// before, the records were written one by one into whatever the path held, so a failure part
// way left some records new and some old, and a failure at the open lost the edits.
TEST_F(AnalogCalibrationsTest, AStoreThatCannotCompleteLeavesTheFileWholeAndKeepsTheEdits) {
    struct Case {
        const char* name;
        std::function<void(const std::string&)> spoil;
        /// Runs the store under the limits of the case.
        std::function<platform::Status(const std::function<platform::Status()>&)> run;
    };
    const auto plain = [](const std::function<platform::Status()>& store) { return store(); };
    const Case cases[] = {
        {"file cut inside its header",
         [](const std::string& p) { std::filesystem::resize_file(p, recordAt(4) + 10); }, plain},
        {"another file in its place",
         [](const std::string& p) {
             auto h = platform::readFileAt(p, 0, shared::CarConfig::kSize);
             auto header = shared::CarConfig::fromBytes(*h);
             platform::storeText(header->FileMagic, "ZAQ V8.0 DEF");
             ASSERT_TRUE(platform::writeFileAt(p, 0, header->toBytes()).ok());
         },
         plain},
        {"file removed", [](const std::string& p) { std::filesystem::remove(p); }, plain},
        {"disk full part way", [](const std::string&) {},
         [](const std::function<platform::Status()>& store) {
             // Writes stop inside the third record, as on a full disk.
             test_support::FileSizeLimit full(recordAt(5) + 50);
             return store();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeAnalogOuting();
        c.spoil(path);
        const bool existed = std::filesystem::exists(path);
        const auto before = platform::readFile(path);
        markSamplesMade();
        const AnalogCalibrationTable edited = editedTable();

        const platform::Status st =
            c.run([&] { return applyAnalogCalibrations(host.m_session.Folders[0], 0, edited); });
        EXPECT_FALSE(st.ok());
        EXPECT_EQ(st.ok() ? "" : st.message(), kUpdateCalibrationsFailedText);
        EXPECT_EQ(std::filesystem::exists(path), existed);
        if (existed) {
            EXPECT_EQ(*platform::readFile(path), *before);
        }
        EXPECT_EQ(channelOfId(5).EngineeringPoints[1], 99.0f);
        EXPECT_EQ(channelOfId(3).CoefficientB, 4.0f);
        EXPECT_EQ(analogCalibrationTables(outing(), host.m_session.Descriptors).Calibrations[5].EngPoints[1],
                  99.0f);
        EXPECT_TRUE(samplesStillMade());
    }
}

}  // namespace
}  // namespace analysis::dialogs
