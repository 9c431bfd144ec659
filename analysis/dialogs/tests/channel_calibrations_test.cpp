// ECU and expansion channel calibrations: the list, and the bytes stored in the data file.

#include <gtest/gtest.h>

#include <bit>
#include <filesystem>

#include "analysis/dialogs/channel_calibrations.h"
#include "dialog_fixture.h"
#include "platform/core/cp1252.h"
#include "platform/core/file_util.h"

namespace analysis::dialogs {
namespace {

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
    static std::uint32_t wordAt(const std::vector<std::uint8_t>& b, std::size_t at) {
        return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
    }
    std::string path;
};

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
    const auto before = platform::readFile(path);
    auto ecu = calibrationEntries(outing(), CalibrationRange::Ecu);
    ecu[1].Scale = 1.5f;
    ecu[1].Offset = 10.0f;
    ASSERT_TRUE(applyCalibrations(host.m_session.Folders[0], 0, CalibrationRange::Ecu, ecu));
    auto exp = calibrationEntries(outing(), CalibrationRange::Expansion);
    exp[0].Scale = 4.0f;
    ASSERT_TRUE(applyCalibrations(host.m_session.Folders[0], 0, CalibrationRange::Expansion, exp));

    const auto after = platform::readFile(path);
    ASSERT_EQ(after->size(), before->size());
    EXPECT_EQ(wordAt(*after, 0x3C30), std::bit_cast<std::uint32_t>(1.5f));  // id 131
    EXPECT_EQ(wordAt(*after, 0x3C34), std::bit_cast<std::uint32_t>(10.0f));
    EXPECT_EQ(wordAt(*after, 0x3A10), std::bit_cast<std::uint32_t>(4.0f));  // id 226
    EXPECT_EQ(wordAt(*after, 0x3A14), std::bit_cast<std::uint32_t>(-3.0f));
    for (std::size_t i = 0; i < after->size(); ++i) {
        const bool written = (i >= 0x3C30 && i < 0x3C38) || (i >= 0x3A10 && i < 0x3A18);
        if (!written && (*after)[i] != (*before)[i]) {
            ADD_FAILURE() << "byte " << i << " changed";
            break;
        }
    }
    EXPECT_EQ(outing().Channels[3].CoefficientB, 1.5f);
    EXPECT_EQ(outing().Channels[3].CoefficientC, 10.0f);
    EXPECT_EQ(outing().Channels[2].CoefficientB, 4.0f);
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
    const auto before = platform::readFile(path);
    auto ecu = calibrationEntries(outing(), CalibrationRange::Ecu);
    ecu[0].Scale = 9.0f;
    ASSERT_FALSE(applyCalibrations(host.m_session.Folders[0], 0, CalibrationRange::Ecu, ecu));
    EXPECT_EQ(*platform::readFile(path), *before);
}

}  // namespace
}  // namespace analysis::dialogs
