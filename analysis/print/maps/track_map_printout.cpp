/*
 * Prints the track map page in layers: frame, contour bands, track line with turn numbers and
 * heading mark, then the page header. One page fit, worked out once, places the bands and the
 * track alike, so the ticks stay in line with the track. Without a loaded track or a usable fit
 * the page still gets its frame and header.
 */
#include "analysis/print/maps/track_map_printout.h"

#include "analysis/core/record_access.h"
#include "analysis/print/graphs/page_header.h"
#include "analysis/print/maps/map_page.h"
#include "analysis/track/contour.h"
#include "analysis/track/track_drawing.h"

namespace analysis::print::maps {

using platform::ui::kBlack;

void PrintContourPlot(platform::ui::DrawSurface& page, const plot::PlotContext& context,
                      const track::TrackFit& fit, std::int16_t slot, std::int16_t lap, std::int16_t channel) {
    core::OutingRecord* outing = context.outing(slot);
    if (!outing) return;
    const core::LapChannelRecord* values = core::lapChannelAt(*outing, lap, channel);
    // The index is signed and goes straight into the palette, so it is checked first: 0 to 19
    // pass, while -1 or 20 leaves the whole band out.
    if (!values || values->ColourIndex < 0 || values->ColourIndex >= 20) return;
    const platform::ui::ColorValue colour = context.palette[static_cast<std::size_t>(values->ColourIndex)];
    page.setDrawWidth(kPrintedTickWidth);
    track::contourStrokes(context.folder(), *outing, lap, channel, context.session.Track, fit,
                          kPrintedTickMax, [&page, colour](const track::ContourStroke& s) {
                              page.Line(s.From.X, s.From.Y, s.From.X + s.Dx, s.From.Y + s.Dy, colour);
                          });
    page.setDrawWidth(1);
    page.setForeColor(kBlack);
}

void PrintTrackMap(platform::ui::DrawSurface& page, const plot::PlotContext& context) {
    core::AnalysisSession& session = context.session;
    core::TrackState& track = session.Track;
    const PageArea area = pageArea(page, session.Options);
    printFrame(page, area);
    const auto fit = track.Loaded != 0 ? fitTrackToPage(track, area) : std::nullopt;
    const core::OutingRecord* current = context.currentOuting();
    // As in the contour window, bands need the current outing's distance channel; each band is
    // then placed by its own outing's, and an outing without one has no band.
    if (fit && current && current->specialChannel(core::ChannelType::Distance) >= 0) {
        track::forEachContourBand(context.folder(), [&](std::int16_t slot, std::int16_t lap, std::int16_t c) {
            PrintContourPlot(page, context, *fit, slot, lap, c);
        });
    }
    // Drawn after the bands so that the black track line lies over their ticks.
    if (fit) {
        track::drawTrackOutline(page, track, *fit, kPrintedTrackWidth, {}, kBlack);
        page.setForeColor(kBlack);
        // The argument is the last segment's index, not a count of turns: 8 segments pass 7 and
        // get the numbers 1 to 4.
        track::drawTurnNumbers(page, track, *fit, track.TrackSegmentCount - 1, kTurnNumberClearance);
        printHeadingMark(page, track, *fit);
    }
    page.setDrawWidth(2);
    (void)graphs::PrintPageHeader(context, page);
}

}  // namespace analysis::print::maps
