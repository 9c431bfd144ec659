#include "analysis/print/maps/track_map_printout.h"

#include "analysis/core/channel_data.h"
#include "analysis/core/record_access.h"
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

void PrintTrackMap(platform::ui::DrawSurface& page, const plot::PlotContext& context,
                   const std::function<void()>& pageHeader) {
    core::AnalysisSession& session = context.session;
    core::TrackState& track = session.Track;
    const PageArea area = pageArea(page, session.Options);
    printFrame(page, area);
    const auto fit = track.Loaded != 0 ? fitTrackToPage(track, area) : std::nullopt;
    const core::OutingRecord* current = context.currentOuting();
    // As in the contour window, bands need the current outing's distance channel; each band is
    // then placed by its own outing's, and an outing without one has no band.
    if (fit && current && current->specialChannel(core::ChannelType::Distance) >= 0) {
        core::FolderRecord& folder = context.folder();
        for (std::int16_t slot = 0; slot < core::kOutingSlots; ++slot) {
            core::OutingRecord& outing = folder.Outings[static_cast<std::size_t>(slot)];
            const std::int16_t distance = outing.specialChannel(core::ChannelType::Distance);
            if (outing.Loaded == 0 || distance < 0) continue;
            for (std::int16_t lap = 0; lap < outing.LapCount; ++lap) {
                const core::LapRecord* record = core::lapAt(outing, lap);
                if (!record || record->Shown == 0) continue;
                for (std::int16_t c = 0; c < outing.ChannelCount; ++c) {
                    const core::LapChannelRecord* lc = core::lapChannelAt(outing, lap, c);
                    if (!lc || lc->Shown == 0) continue;
                    // The samples the contour window reads, made ready as it makes them.
                    core::GetChannelData(folder, slot, lap, distance);
                    core::GetChannelData(folder, slot, lap, c);
                    PrintContourPlot(page, context, *fit, slot, lap, c);
                }
            }
        }
    }
    if (fit) {
        track::drawTrackSquares(page, track, *fit, kPointSquare, {}, kBlack);
        page.setForeColor(kBlack);
        track::drawTurnNumbers(page, track, *fit, track.TrackSegmentCount - 1, kPointSquare, kPointSquare);
        printHeadingMark(page, track, *fit);
    }
    page.setDrawWidth(2);
    if (pageHeader) pageHeader();
}

}  // namespace analysis::print::maps
