// The engine log book printout: the window's texts line by line at their text columns in the
// 8-point font, from 500 twips below the top margin.

#include "analysis/print/maps/logbook_printout.h"

#include <gtest/gtest.h>

#include "platform/ui/recording_surface.h"

namespace analysis::print::maps {
namespace {

using platform::ui::RecordingSurface;

constexpr double kColumn = RecordingSurface::kCharWidth * 8 / 8.25;
constexpr double kLine = RecordingSurface::kLineHeight * 8 / 8.25;

logbook::LogbookTexts filledTexts() {
    logbook::LogbookTexts t;
    t.Name = "Engine : V8-04  No. 12";
    t.Start = "Start : 01/12/2026";
    t.End = "End : 14/12/2026";
    for (std::size_t i = 0; i < t.Rows.size(); ++i) {
        const std::string n = std::to_string(i);
        t.Rows[i] = {"RPM" + n, "9000", "9500", "1.5" + n, "12.0"};
    }
    t.Time = "Running Time : 12:30:00.00";
    t.Distance = "Distance : 1234 km";
    return t;
}

struct Expected {
    std::string text;
    int line;  // from 1
    int column;
};

void expectAt(const RecordingSurface& page, const Expected& e) {
    SCOPED_TRACE(e.text);
    const auto* item = page.findText(e.text);
    ASSERT_NE(item, nullptr);
    EXPECT_NEAR(item->y1, 500 + 500 + (e.line - 1) * kLine, 1e-6);
    EXPECT_NEAR(item->x1, (e.column - 1) * kColumn, 1e-6);
    EXPECT_EQ(item->font.pointSize, 8);
}

TEST(LogbookPrintoutTest, EachTextStandsOnItsLineAndColumn) {
    RecordingSurface page(16000, 11000);
    PrintLogBook(page, filledTexts(), 500);
    const Expected cases[] = {
        {"Engine Log Book Report", 1, 5},
        {"Engine : V8-04  No. 12", 3, 5},
        {"Start : 01/12/2026", 5, 5},
        {"End : 14/12/2026", 5, 55},
        {"Channels :", 7, 5},
        {"Limits :", 7, 30},
        {"Maximum :", 7, 50},
        {"Longest :", 7, 70},
        {"Total :", 7, 90},
        {"RPM0", 9, 5},
        {"1.50", 9, 70},
        {"RPM7", 16, 5},
        {"1.57", 16, 70},
        {"Running Time : 12:30:00.00", 18, 5},
        {"Distance : 1234 km", 20, 5},
    };
    for (const Expected& e : cases) expectAt(page, e);
    EXPECT_EQ(page.font().pointSize, 8);
}

// Empty captions print nothing but keep their columns; a caption that runs past the next
// item's column pushes that item, and every later line, one line down.
TEST(LogbookPrintoutTest, EmptyCaptionsKeepColumnsAndALongOnePushesTheRestDown) {
    RecordingSurface page(16000, 11000);
    logbook::LogbookTexts texts = filledTexts();
    texts.Rows[2] = {"", "", "", "", "7.5"};
    texts.Start = "Start : " + std::string(60, '*');
    PrintLogBook(page, texts, 500);
    const Expected cases[] = {
        {"End : 14/12/2026", 6, 55},   {"Channels :", 8, 5}, {"7.5", 12, 90}, {"RPM3", 13, 5},
        {"Distance : 1234 km", 21, 5},
    };
    for (const Expected& e : cases) expectAt(page, e);
}

}  // namespace
}  // namespace analysis::print::maps
