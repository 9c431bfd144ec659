#pragma once
// A printout of the math and constants editors on the recording surface, read back by the
// character column and line of its 8-point font.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/ui/recording_surface.h"
#include "shared/math/math_print.h"
#include "tools/testsupport/scratch_dir.h"

namespace shared::math {

class Printouts : public ::testing::Test {
protected:
    test_support::ScratchDir scratch;
    platform::ui::RecordingSurface printer{12000, 1500};
    int pages = 0;
    PrintPage page{500, [this] { ++pages; }};

    // Text printed at the column, on the printout's n-th line (0-based).
    std::string textAt(int column, int line) const {
        // Columns and lines of the 8-point font.
        const double width = printer.TextWidth("0");
        const double height = printer.TextHeight("0");
        for (const auto& item : printer.itemsOf(platform::ui::DrawnItem::Kind::Text)) {
            if (std::abs(item.x1 - (column - 1) * width) < 0.5 &&
                std::abs(item.y1 - (500 + line * height)) < 0.5)
                return item.text;
        }
        return "<none>";
    }
};

}  // namespace shared::math
