// ECU and expansion channel calibrations: the list, and the bytes stored in the data file.

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "analysis/dialogs/channel_calibrations.h"
#include "dialog_fixture.h"
#include "platform/core/cp1252.h"
#include "platform/core/file_util.h"
#include "platform/core/number_rules.h"
#include "platform/core/raw_write.h"

namespace analysis::dialogs {
namespace {

// Writes a small logger data file, opens it in folder 0, slot 0, and checks calibration edits
// against both the raw bytes on disk and the outing in memory. In the storing tests
// calibrationEntries reads a list from the open outing, the test changes it, and applyCalibrations
// takes it back to the file and the outing's channels. The five channels have indices 0 to 4 and
// ids 3, 130, 226, 131 and 190. The expected indices and byte positions depend on that set-up, so
// a change to the channels means checking them again.
class CalibrationsTest : public test::DialogFixture {
protected:
    void SetUp() override {
        DialogFixture::SetUp();
        testdata::LoggerDataWriter w;
        const auto block = testdata::samplesI16(std::vector<int>(300, 40));
        w.channel(3, 3, 2, block)
            .channel(130, 3, 2, block)
            .channel(226, 3, 2, block)
            .channel(131, 3, 2, block)
            .channel(190, 3, 2, block)
            .tagId(3, "Oil Temp")
            .loggedTime(3000)
            .beacons({1000, 2000})
            .edit([](shared::CarConfig& h) {
                // A calibration slot is the channel id less the start of its range. ECU slots 2
                // and 3 belong to ids 130 and 131, counting from 128; expansion slot 2 belongs to
                // id 226, counting from 224.
                h.EcuCalibrations[2].Scale = 0.5f;
                h.EcuCalibrations[3].Scale = 2.0f;
                h.EcuCalibrations[3].LogEnable = 1;
                h.EcuCalibrations[3].EcuRate = 4;
                h.ExpansionCalibrations[2].Scale = 1.0f;
                h.ExpansionCalibrations[2].Offset = -3.0f;
            });
        ASSERT_TRUE(w.write(dir.path() / "ECU.DAT").ok());
        path = dir.file("ECU.DAT");
        ASSERT_TRUE(openInto(0, 0, path));
    }
    // Reads four bytes, lowest first. The top byte is widened to unsigned before its shift, as a
    // value of 0x80 or more would otherwise reach the sign bit of an int. There is no bounds
    // check: at + 3 must lie inside the vector.
    static std::uint32_t wordAt(const std::vector<std::uint8_t>& b, std::size_t at) {
        return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
    }
    std::string path;
};

// Channel is the index in the outing, not the logger id. Ids 130, 131 and 190 were added second,
// fourth and fifth, which gives 1, 3 and 4; id 3 at index 0 appears in neither range.
TEST_F(CalibrationsTest, EachRangeListsItsChannelsInChannelOrder) {
    const auto ecu = calibrationEntries(outing(), CalibrationRange::Ecu);
    ASSERT_EQ(ecu.size(), 3u);
    EXPECT_EQ(ecu[0].Channel, 1);
    EXPECT_EQ(ecu[1].Channel, 3);
    EXPECT_EQ(ecu[2].Channel, 4);
    EXPECT_EQ(ecu[0].Scale, 0.5f);
    EXPECT_EQ(ecu[1].Scale, 2.0f);
    EXPECT_EQ(ecu[1].Name.size(), 32u);
    const auto exp = calibrationEntries(outing(), CalibrationRange::Expansion);
    ASSERT_EQ(exp.size(), 1u);
    EXPECT_EQ(exp[0].Channel, 2);
    EXPECT_EQ(exp[0].Offset, -3.0f);
}

TEST_F(CalibrationsTest, StoringWritesScaleAndOffsetOfEachRecordAndNothingElse) {
    // Taken before the first store, because the byte comparison below needs the file as the
    // fixture wrote it.
    const auto before = platform::readFile(path);
    auto ecu = calibrationEntries(outing(), CalibrationRange::Ecu);
    ecu[1].Scale = 1.5f;
    ecu[1].Offset = 10.0f;
    // The whole list is handed over although only entry 1 changed, so the records of ids 130 and
    // 190 must come out with the bytes they had.
    ASSERT_TRUE(applyCalibrations(host.m_session.Folders[0], 0, CalibrationRange::Ecu, ecu));
    auto exp = calibrationEntries(outing(), CalibrationRange::Expansion);
    exp[0].Scale = 4.0f;
    ASSERT_TRUE(applyCalibrations(host.m_session.Folders[0], 0, CalibrationRange::Expansion, exp));

    const auto after = platform::readFile(path);
    ASSERT_EQ(after->size(), before->size());
    EXPECT_EQ(wordAt(*after, 0x3C30), std::bit_cast<std::uint32_t>(1.5f));  // id 131
    EXPECT_EQ(wordAt(*after, 0x3C34), std::bit_cast<std::uint32_t>(10.0f));
    EXPECT_EQ(wordAt(*after, 0x3A10), std::bit_cast<std::uint32_t>(4.0f));  // id 226
    // Only the scale was edited here; the offset of -3 read from the file has to survive the
    // store.
    EXPECT_EQ(wordAt(*after, 0x3A14), std::bit_cast<std::uint32_t>(-3.0f));
    for (std::size_t i = 0; i < after->size(); ++i) {
        // A record's scale and offset are neighbouring four-byte floats, so each window is eight
        // bytes: 0x3C30 to 0x3C37 and 0x3A10 to 0x3A17.
        const bool written = (i >= 0x3C30 && i < 0x3C38) || (i >= 0x3A10 && i < 0x3A18);
        if (!written && (*after)[i] != (*before)[i]) {
            ADD_FAILURE() << "byte " << i << " changed";
            break;
        }
    }
    // The open outing must follow the file: CoefficientB holds the scale and CoefficientC the
    // offset, under the index given by the entry's Channel.
    EXPECT_EQ(outing().Channels[3].CoefficientB, 1.5f);
    EXPECT_EQ(outing().Channels[3].CoefficientC, 10.0f);
    EXPECT_EQ(outing().Channels[2].CoefficientB, 4.0f);
}

// A scale the user edited back to the value read, after another program changed it and the
// offset beside it: asked about naming both values, nothing written until Yes; Yes writes the
// user's scale and keeps the other program's offset, which the user did not edit.
TEST_F(CalibrationsTest, AScaleSetBackOverAnotherProgramsChangeIsAskedAndWrittenOnYes) {
    const struct {
        const char* name;
        CalibrationRange range;
        std::size_t entry;
        std::size_t at;  // the scale, then the offset
    } cases[] = {{"ECU", CalibrationRange::Ecu, 1, 0x3C30},
                 {"expansion", CalibrationRange::Expansion, 0, 0x3A10}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Opened afresh for each case, so that the outing agrees with the file again after the
        // bytes changed in the round before.
        ASSERT_TRUE(openInto(0, 0, path));
        auto entries = calibrationEntries(outing(), c.range);
        const float mine = entries[c.entry].Scale;
        // Lowest byte first, the reverse of wordAt: 7.0f is 0x40E00000 and becomes 00 00 E0 40.
        const auto floatBytes = [](float v) {
            const auto w = std::bit_cast<std::uint32_t>(v);
            return std::vector<std::uint8_t>{static_cast<std::uint8_t>(w), static_cast<std::uint8_t>(w >> 8),
                                             static_cast<std::uint8_t>(w >> 16),
                                             static_cast<std::uint8_t>(w >> 24)};
        };
        // These writes go past the outing, which still holds the values it read on opening.
        ASSERT_TRUE(platform::writeFileAt(path, c.at, floatBytes(7.0f)).ok());
        ASSERT_TRUE(platform::writeFileAt(path, c.at + 4, floatBytes(6.0f)).ok());
        const auto theirs = platform::readFile(path);
        // With the flags cleared, the one set below is the only sign of an edit: the scale itself
        // equals the value read, so comparing values would find nothing.
        for (auto& e : entries) e.ScaleEdited = e.OffsetEdited = false;
        entries[c.entry].ScaleEdited = true;

        const auto asked = applyCalibrations(host.m_session.Folders[0], 0, c.range, entries);
        ASSERT_EQ(asked.code(), platform::ErrorCode::Changed) << asked.message();
        EXPECT_EQ(*platform::readFile(path), *theirs) << "nothing written before the answer";
        // The offset on disk differs from the outing's too, but it was not edited, so the scale is
        // the only change to ask about.
        ASSERT_EQ(asked.error().changes.size(), 1u);
        const auto& change = asked.error().changes[0];
        EXPECT_NE(change.field.find(", scale"), std::string::npos) << change.field;
        EXPECT_EQ(change.nowText, "7");
        EXPECT_EQ(change.windowText, platform::cstr(mine));

        // The same entries go in again, now with an intent built from the refusal, which carries
        // the changes the user said Yes to.
        ASSERT_TRUE(applyCalibrations(host.m_session.Folders[0], 0, c.range, entries,
                                      platform::WriteIntent::Own.confirming(asked.error())));
        const auto after = platform::readFile(path);
        EXPECT_EQ(wordAt(*after, c.at), std::bit_cast<std::uint32_t>(mine)) << "Yes wrote the user's scale";
        EXPECT_EQ(wordAt(*after, c.at + 4), std::bit_cast<std::uint32_t>(6.0f)) << "their offset stays";
    }
}

TEST_F(CalibrationsTest, AFileThatCannotBeWrittenIsNotCreatedAndTheEditsStayWithTheOuting) {
    auto ecu = calibrationEntries(outing(), CalibrationRange::Ecu);
    ecu[0].Scale = 9.0f;
    std::filesystem::remove(path);
    const auto st = applyCalibrations(host.m_session.Folders[0], 0, CalibrationRange::Ecu, ecu);
    ASSERT_FALSE(st);
    EXPECT_EQ(st.message(), kUpdateCalibrationsFailedText);
    EXPECT_FALSE(std::filesystem::exists(path));
    // Opening the editor again shows what was typed, to be stored once the file is back.
    EXPECT_EQ(outing().Channels[1].CoefficientB, 9.0f);
    EXPECT_EQ(calibrationEntries(outing(), CalibrationRange::Ecu)[0].Scale, 9.0f);
}

TEST_F(CalibrationsTest, AnotherFileInTheOutingsPlaceIsNotWritten) {
    testdata::LoggerDataWriter other;
    other.channel(130, 3, 2, testdata::samplesI16(std::vector<int>(300, 40)))
        .loggedTime(3000)
        .edit([](shared::CarConfig& h) { platform::storeText(h.FileMagic, "ZAQ TMS Setup"); });
    ASSERT_TRUE(other.write(path).ok());
    // Taken after the replacement, so it holds the other file's bytes. That file also has a
    // channel with id 130, the one ecu[0] stands for, but a different FileMagic and fewer
    // channels.
    const auto before = platform::readFile(path);
    auto ecu = calibrationEntries(outing(), CalibrationRange::Ecu);
    ecu[0].Scale = 9.0f;
    ASSERT_FALSE(applyCalibrations(host.m_session.Folders[0], 0, CalibrationRange::Ecu, ecu));
    EXPECT_EQ(*platform::readFile(path), *before);
}

}  // namespace
}  // namespace analysis::dialogs
