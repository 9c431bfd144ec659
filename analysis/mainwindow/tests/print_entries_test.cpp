// The print entries of the folder window kinds: the print commands choose the entry by the
// active window's print code, so kinds sharing a code print through the one entry that owns it.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "analysis/mainwindow/print_entries.h"
#include "platform/ui/recording_surface.h"

namespace analysis::mainwindow {
namespace {

using platform::ui::DrawSurface;
using platform::ui::RecordingSurface;

// Each entry prints its own kind's class name and the folder it was given.
PrintEntry namedEntry(WindowKind kind) {
    return [kind](DrawSurface& page, int folder) {
        page.Print(std::string(windowKindInfo(kind).ClassName) + " " + std::to_string(folder));
    };
}

TEST(PrintEntries, TheActiveKindsPrintCodeChoosesTheEntry) {
    PrintEntryTable entries;
    EXPECT_FALSE(entries.any());
    for (WindowKind kind :
         {WindowKind::Graph, WindowKind::Contour, WindowKind::Logbook, WindowKind::TrackReport})
        entries.set(kind, namedEntry(kind));
    EXPECT_TRUE(entries.any());

    struct Case {
        WindowKind Active;
        std::optional<std::string> Printed;  // what the page shows; none when nothing prints
    };
    const Case cases[] = {
        {WindowKind::Graph, "frmGraph 3"},
        {WindowKind::Contour, "frmContour 3"},
        {WindowKind::Logbook, "frmLogbook 3"},
        {WindowKind::TrackReport, "frmTrackReport 3"},
        // A kind whose code has no entry yet prints nothing.
        {WindowKind::Histo, std::nullopt},
        // The track view prints through its own command, the 3D plot and the bit indicator
        // have no printout, the numeric display prints by a code of its own that none owns.
        {WindowKind::TrackMap, std::nullopt},
        {WindowKind::Plot3D, std::nullopt},
        {WindowKind::Indicator, std::nullopt},
        {WindowKind::Numeric, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(windowKindInfo(c.Active).ClassName);
        RecordingSurface page(16000, 11000);
        const bool printed = printWindow(entries, c.Active, 3, page);
        EXPECT_EQ(printed, c.Printed.has_value());
        if (c.Printed) {
            EXPECT_EQ(page.texts(), std::vector<std::string>{*c.Printed});
        } else {
            EXPECT_TRUE(page.items().empty());
        }
    }
    // Codes that no window carries choose nothing, the outing tree's included.
    EXPECT_EQ(entries.find(-1), nullptr);
    EXPECT_EQ(entries.find(6), nullptr);
    EXPECT_EQ(entries.find(0), entries.forKind(WindowKind::Graph));
}

TEST(PrintEntries, EveryPrintoutStartsInTheSixPointPrinterFont) {
    PrintEntryTable entries;
    std::optional<double> pointsSeen;
    entries.set(WindowKind::Graph,
                [&pointsSeen](DrawSurface& page, int) { pointsSeen = page.font().pointSize; });
    RecordingSurface page(16000, 11000);
    ASSERT_NE(page.font().pointSize, kPrintFontPoints);
    ASSERT_TRUE(printWindow(entries, WindowKind::Graph, 0, page));
    EXPECT_EQ(pointsSeen, kPrintFontPoints);
}

}  // namespace
}  // namespace analysis::mainwindow
