#pragma once
// The track report printout: a folder's track report window on one page, framed, with a title
// line and a dotted grid, the track as small squares (plain, or coloured by a channel's value
// bands), the turn numbers, the heading mark, the band legend, the legend of the report's rows
// below the frame and the window's data labels with their leader lines. The statistics are the
// window's: the labels are printed as the window computed them.

#include <string>
#include <vector>

#include "analysis/plot/plot_context.h"
#include "analysis/track/track_report.h"
#include "analysis/track/track_scale.h"
#include "platform/core/result.h"
#include "platform/ui/draw_surface.h"

namespace analysis::print::maps {

/// A data label's size on the page, twips.
struct LabelSize {
    double Width = 0;
    double Height = 0;
};

/// What the printout reads of the track report window.
struct TrackReportWindow {
    std::string Caption;
    const track::TrackReportDefinition& Definition;
    const track::TrackReportLabels& Labels;
    /// The size of each data label as the window shows it; a label without one is measured in
    /// the page's font.
    std::vector<LabelSize> LabelSizes;
};

/// PrintTrackReport: the page. Fails, having drawn what came before, when the current outing
/// has no lap record after its current lap or the track cannot be fitted to the page.
platform::Status PrintTrackReport(platform::ui::DrawSurface& page, const plot::PlotContext& context,
                                  const TrackReportWindow& window);

/// PrintTrackReportLegend: the window's caption, then the report's first 16 rows whose channel
/// the current outing has, three to a line at columns 5, 45 and 85, each in its channel's colour.
void PrintTrackReportLegend(platform::ui::DrawSurface& page, const plot::PlotContext& context,
                            const TrackReportWindow& window);

/// PrintTrackReportLabels: each shown data label in its colour, boxed, with a dotted leader line
/// from the track point it is about to its nearest corner, placed through `fit` (the page fit).
/// A label the report placed is moved clear of the printed track where its box would cover it.
void PrintTrackReportLabels(platform::ui::DrawSurface& page, const TrackReportWindow& window,
                            const core::TrackState& track, const track::TrackFit& fit);

}  // namespace analysis::print::maps
