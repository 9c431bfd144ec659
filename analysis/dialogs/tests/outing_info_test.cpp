// The outing information: filling, the number rules, the header bytes, and all-or-nothing.

#include <gtest/gtest.h>

#include <filesystem>

#include "analysis/dialogs/outing_info.h"
#include "dialog_fixture.h"
#include "platform/core/cp1252.h"
#include "platform/core/file_util.h"
#include "shared/car_image_file.h"
#include "tools/testdata/car_file_writer.h"

namespace analysis::dialogs {
namespace {

// Opens one written outing, edits the form made from it and applies the form, then compares the
// record in memory with the bytes on disk. The path runs from fillOutingInfo through changed form
// texts to applyOutingInfo, which checks the numbers, writes the header fields and updates the
// record. The tests share the file at path and the outing opened from it, so SetUp must have
// opened it before a form is filled. A failure has to leave both sides as they were.
class OutingInfoTest : public test::DialogFixture {
protected:
    void SetUp() override {
        DialogFixture::SetUp();
        // The lower-case name lets the first test see that the form shows it in capitals.
        path = writeOuting("run7.dat");
        ASSERT_TRUE(openInto(0, 0, path));
    }
    std::string path;
};

TEST_F(OutingInfoTest, TheBoxesShowTheOutingAndTheNumbersWithThreeDigits) {
    platform::storeText(outing().Car, "GT3");
    const OutingInfoForm f = fillOutingInfo(outing());
    EXPECT_EQ(f.Name, "RUN7.DAT - " + outing().OutingLabel);
    // Texts come back at their full field width, here eight characters, with the padding still on.
    EXPECT_EQ(f.Car, "GT3     ");
    EXPECT_EQ(f.Session, "001");
    EXPECT_EQ(f.Pace, "000");
}

// The file name is shown in Windows-1252 capitals: accented letters too, ß stays.
TEST_F(OutingInfoTest, TheFileNameIsShownInWindows1252Capitals) {
    // Names are given and shown in UTF-8. The literals with ß are split because a hexadecimal
    // escape takes in all the hex digits that follow, and the e of the next letter would be one of
    // them.
    const std::pair<const char*, const char*> cases[] = {
        {"\xC3\xB6l \xC3\xA9t\xC3\xA9.dat", "\xC3\x96L \xC3\x89T\xC3\x89.DAT"},  // öl été -> ÖL ÉTÉ
        {"stra\xC3\x9F"
         "e.dat",
         "STRA\xC3\x9F"
         "E.DAT"},  // straße -> STRAßE
    };
    for (const auto& [file, shown] : cases) {
        outing().DataFilePath = (dir.path() / file).string();
        EXPECT_EQ(fillOutingInfo(outing()).Name, std::string(shown) + " - " + outing().OutingLabel);
    }
}

TEST_F(OutingInfoTest, NumbersOutsideTheirRangeBecomeOneAndHalvesRoundToEven) {
    struct Case {
        const char* session;
        const char* outing;
        const char* pace;
        std::int16_t s, o, p;
    };
    // Session and outing accept 1 to 999, pace accepts 0 to 999, and a number outside becomes 1:
    // pace 0 stays 0, while session 0, session 1000 and pace -1 become 1. Text without a number
    // also gives 1, and 12abc gives its leading 12. Halves go to the even neighbour, so 2.5 gives
    // 2 and 3.5 gives 4.
    const Case cases[] = {
        {"", "2.5", "0", 1, 2, 0},      {"x", "3.5", "-1", 1, 4, 1},   {"0", "999", "999", 1, 999, 999},
        {"1000", "7", "1000", 1, 7, 1}, {"12abc", "1", "2", 12, 1, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.session) + "/" + c.outing + "/" + c.pace);
        // The outing still carries the previous case's values, so the numbers under test are all
        // set again before applying.
        OutingInfoForm f = fillOutingInfo(outing());
        f.Session = c.session;
        f.Outing = c.outing;
        f.Pace = c.pace;
        f.OutLap = "3";
        ASSERT_TRUE(applyOutingInfo(outing(), f));
        EXPECT_EQ(outing().SessionNumber, c.s);
        EXPECT_EQ(outing().OutingNumber, c.o);
        EXPECT_EQ(outing().PaceLaps, c.p);
    }
}

TEST_F(OutingInfoTest, OkWritesTheTextsAndNumbersAtTheirOffsetsAndNothingElse) {
    const auto before = platform::readFile(path);
    OutingInfoForm f = fillOutingInfo(outing());
    f.Driver = "A. Driver Sixteen";  // 17 characters: cut to 16
    f.Track = "Spa";
    f.Car = "GT3";
    f.Comment1 = "Wet, new tyres";
    f.Comment2 = "";
    f.Session = "7";
    f.Outing = "12";
    f.OutLap = "3";
    f.Pace = "1";
    ASSERT_TRUE(applyOutingInfo(outing(), f));
    EXPECT_EQ(outing().OutingLabel, "[007.012.003]");
    EXPECT_EQ(outing().CountedLaps, 2);
    EXPECT_EQ(platform::fetchText(outing().Driver), "A. Driver Sixtee");

    const auto after = platform::readFile(path);
    // Equal sizes are needed before the loop at the end may index both buffers with one counter.
    ASSERT_EQ(after->size(), before->size());
    const auto text = [&](std::size_t at, std::size_t n) {
        return std::string(after->begin() + static_cast<long>(at),
                           after->begin() + static_cast<long>(at + n));
    };
    const auto word = [&](std::size_t at) {
        // The header's words are stored low byte first.
        return static_cast<int>((*after)[at] | ((*after)[at + 1] << 8));
    };
    EXPECT_EQ(text(0x118, 16), "A. Driver Sixtee");
    EXPECT_EQ(text(0x128, 16), "Spa             ");
    EXPECT_EQ(text(0x138, 8), "GT3     ");
    EXPECT_EQ(text(0x140, 32), "Wet, new tyres                  ");
    // An emptied comment is written as spaces over its full width, so nothing of an older, longer
    // text remains.
    EXPECT_EQ(text(0x160, 32), std::string(32, ' '));
    // Session, outing and out lap are stored one lower than shown: 7, 12 and 3 become 6, 11 and 2.
    // The pace laps at 0x7C are stored as they are.
    EXPECT_EQ(word(0x4C), 6);
    EXPECT_EQ(word(0x4E), 11);
    EXPECT_EQ(word(0x50), 2);
    EXPECT_EQ(word(0x7C), 1);
    for (std::size_t i = 0; i < after->size(); ++i) {
        // The text fields adjoin: 16 + 16 + 8 + 32 + 32 bytes from 0x118 end just before 0x180.
        // The other two ranges are the three words from 0x4C and the pace word at 0x7C.
        const bool field = (i >= 0x118 && i < 0x180) || (i >= 0x4C && i < 0x52) || (i >= 0x7C && i < 0x7E);
        if (!field && (*after)[i] != (*before)[i]) {
            ADD_FAILURE() << "byte " << i << " changed";
            break;
        }
    }
}

TEST_F(OutingInfoTest, AFailureLeavesTheOutingAndTheFileAsTheyWere) {
    const core::OutingRecord kept = outing();
    const auto before = platform::readFile(path);
    OutingInfoForm f = fillOutingInfo(outing());
    f.Driver = "Somebody";
    // Unlike 1000, which becomes 1, a number that does not fit 16 bits is refused with an error.
    f.Session = "40000";  // beyond 16 bits
    auto st = applyOutingInfo(outing(), f);
    ASSERT_FALSE(st);
    EXPECT_EQ(st.message(), std::string(kUpdateOutingInfoFailedText) +
                                "\n\nSession is no whole number from -32768 to 32767.");
    EXPECT_EQ(outing().Driver, kept.Driver);
    EXPECT_EQ(*platform::readFile(path), *before);

    // The number is valid again, so now it is the missing file that fails. The record must
    // therefore not take the new driver and session before the write has succeeded.
    f.Session = "2";
    std::filesystem::remove(path);
    const auto gone = applyOutingInfo(outing(), f);
    ASSERT_FALSE(gone);
    EXPECT_NE(gone.message().find(path), std::string::npos) << gone.message();
    EXPECT_EQ(outing().Driver, kept.Driver);
    EXPECT_EQ(outing().SessionNumber, kept.SessionNumber);
    EXPECT_EQ(outing().OutingLabel, kept.OutingLabel);
}

TEST_F(OutingInfoTest, AHeaderOfTheOlderLayoutIsNotRewritten) {
    // The file on disk still has the older layout (the user did not convert it).
    auto header = shared::readCarImage(path);
    ASSERT_TRUE(header);
    // Changes the version on disk alone; the outing in memory was opened before. The refusal has
    // to come from looking at the file again.
    platform::storeText(header->FileVersion, "7.2.0");
    ASSERT_TRUE(testdata::writeCarImage(path, *header));
    // Read after the version was changed, so the comparison covers the form's write and not the
    // preparation.
    const auto before = platform::readFile(path);
    OutingInfoForm f = fillOutingInfo(outing());
    f.Driver = "Somebody";
    EXPECT_FALSE(applyOutingInfo(outing(), f));
    EXPECT_EQ(*platform::readFile(path), *before);
}

}  // namespace
}  // namespace analysis::dialogs
