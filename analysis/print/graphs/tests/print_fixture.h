#pragma once
// A session built by hand for the printouts, and the page they print on: a recording surface
// of 16,000 x 11,000 twips with the default print margins, so the plotting area runs from
// x 750 to 13,900 and from y 500 to 8,000 (a frame 7,500 twips high).

#include <algorithm>
#include <string>
#include <vector>

#include "analysis/plot/tests/plot_fixture.h"
#include "platform/ui/recording_surface.h"

namespace analysis::print::graphs::test {

using platform::ui::DrawnItem;
using platform::ui::RecordingSurface;

struct PrintFixture : plot::test::PlotFixture {
    RecordingSurface page{16000, 11000};

    /// Shows only the given channels in every lap of an outing slot.
    void showOnly(std::int16_t slot, std::vector<int> channels) {
        for (auto& lap : folder().Outings[static_cast<std::size_t>(slot)].Laps)
            for (std::size_t c = 0; c < lap.Channels.size(); ++c)
                lap.Channels[c].Shown = std::count(channels.begin(), channels.end(), static_cast<int>(c)) != 0
                                            ? core::kTrue
                                            : core::kFalse;
    }

    /// The lines drawn in a colour.
    std::vector<DrawnItem> linesIn(platform::ui::ColorValue colour) const {
        std::vector<DrawnItem> found;
        for (const DrawnItem& item : page.itemsOf(DrawnItem::Kind::Line))
            if (item.pen.colour == colour) found.push_back(item);
        return found;
    }

    /// The horizontal lines from x1 to x2 (either way round).
    std::vector<DrawnItem> horizontalLines(double x1, double x2) const {
        std::vector<DrawnItem> found;
        for (const DrawnItem& item : page.itemsOf(DrawnItem::Kind::Line))
            if (item.y1 == item.y2 && std::min(item.x1, item.x2) == std::min(x1, x2) &&
                std::max(item.x1, item.x2) == std::max(x1, x2))
                found.push_back(item);
        return found;
    }
};

}  // namespace analysis::print::graphs::test
