/*
 * Checks how text typed into the track data boxes is corrected when a box is left and which number
 * is stored on OK. The two steps are linked, because OK reads back the text the box shows: a
 * length has to survive the trip through text unchanged, and an entry that cannot be used must
 * already have been replaced.
 */
#include "analysis/track/track_data_entry.h"

#include <gtest/gtest.h>

#include "shared/format_helpers.h"

namespace analysis::track {
namespace {

TEST(TrackDataEntry, BoxesLeftOutOfRangeArePutRight) {
    // The length passed to lengthAfterEdit below; a zero, unreadable or too large entry brings it
    // back. The other boxes have fixed fallbacks: a correction is held within 0 to 25, and a
    // minimum of zero or less becomes 15.
    const std::string held = shownNumber(4.5f);
    struct Case {
        const char* box;
        const char* text;
        std::string shown;
    } cases[] = {
        {"length", "0", held},
        {"length", "abc", held},
        {"length", "3.2", shownNumber(3.2f)},
        {"length", "1e40", held},
        {"correction", "-5", shownNumber(0.0f)},
        {"correction", "40", shownNumber(25.0f)},
        {"correction", "25", shownNumber(25.0f)},
        {"correction", "12.5", shownNumber(12.5f)},
        {"minimum", "0", shownNumber(15.0f)},
        {"minimum", "-3", shownNumber(15.0f)},
        {"minimum", "abc", shownNumber(15.0f)},
        {"minimum", "42", shownNumber(42.0f)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.box) + " " + c.text);
        const std::string box = c.box;
        const std::string shown = box == "length"       ? lengthAfterEdit(c.text, 4.5f)
                                  : box == "correction" ? correctionAfterEdit(c.text)
                                                        : minimumLapAfterEdit(c.text);
        EXPECT_EQ(shown, c.shown);
    }
    EXPECT_EQ(shownNumber(4.5f), std::string(shared::FormatValue(4.5f)).substr(1)) << "no leading blank";
}

// OK stores the number the length box shows, so the box shows each length with the digits it
// takes to read back as that length: a map's length survives an OK with nothing changed, also
// after the box is left.
TEST(TrackDataEntry, TheLengthShownReadsBackAsTheLengthHeld) {
    for (const float length : {1.2392045f, 4.5f, 0.1f, 2.0f / 3.0f, 12.345678f, 1234.5677f, 0.000123f}) {
        SCOPED_TRACE(length);
        EXPECT_EQ(lengthFromText(shownLength(length)), length) << shownLength(length);
        // The 9.0 is a held length that would come back if the shown text were rejected.
        EXPECT_EQ(lengthFromText(lengthAfterEdit(shownLength(length), 9.0f)), length);
        EXPECT_EQ(lengthFromText(lengthAfterEdit("0", length)), length) << "the length held";
    }
    EXPECT_EQ(shownLength(4.5f), shownNumber(4.5f)) << "the magnitude format where it reads back";
    EXPECT_EQ(shownLength(1.2392045f), "1.2392045");
}

TEST(TrackDataEntry, OkStoresWholeNumbersHalvesToEven) {
    // 12.5 and 13.5 both lie halfway and go to the even neighbour, so one rounds down and the
    // other up.
    EXPECT_EQ(correctionFromText("12.5"), 12);
    EXPECT_EQ(correctionFromText("13.5"), 14);
    EXPECT_EQ(minimumLapFromText("1e12"), 2147483647) << "never a wrapped value";
    EXPECT_EQ(lengthFromText("1e40"), 0.0f) << "never an undefined length";
    // Leading blanks are skipped and reading stops after the number, so a unit may follow it.
    EXPECT_EQ(lengthFromText(" 4.25 km"), 4.25f);
}

}  // namespace
}  // namespace analysis::track
