#pragma once
// The page a chart printout test prints on: a recording surface as the print command hands it
// over (6-point font, lines of width 2), over a session built by hand.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/plot/tests/plot_fixture.h"
#include "platform/ui/recording_surface.h"

namespace analysis::print::charts::test {

using platform::ui::DrawnItem;
using platform::ui::RecordingSurface;

class ChartPageTest : public ::testing::Test, public plot::test::PlotFixture {
protected:
    ChartPageTest(double widthTwips, double heightTwips) : page(widthTwips, heightTwips) {
        platform::ui::SurfaceFont font = page.font();
        font.pointSize = 6;
        page.setFont(font);
        page.setDrawWidth(2);
    }

    /// The texts printed with their top at y, in printing order.
    std::vector<std::string> textsAt(double y) const {
        std::vector<std::string> out;
        for (const auto& item : page.itemsOf(DrawnItem::Kind::Text))
            if (item.y1 == y) out.push_back(item.text);
        return out;
    }

    RecordingSurface page;
};

}  // namespace analysis::print::charts::test
