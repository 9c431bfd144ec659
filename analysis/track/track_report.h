#pragma once
// The graphic track report's computation: the current lap of the current outing cut into the
// loaded track's segments along the distance channel, the statistics of a report definition's
// rows over each segment, and each result placed on the map as a label anchored at a track
// point.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "analysis/core/outing_records.h"
#include "analysis/plot/plot_context.h"
#include "analysis/reports/channel_range_statistic.h"
#include "analysis/reports/report_definitions.h"
#include "analysis/track/track_scale.h"
#include "platform/ui/draw_surface.h"

namespace analysis::track {

/// The report definition the graphic track report shows: a track definition of the report
/// definition table, whose channel entries it computes and whose saved label positions it keeps.
using TrackReportDefinition = reports::ReportDefinition;

/// Where a label is about and where it stands, in track units.
struct LabelPosition {
    std::int32_t AnchorX = 0;
    std::int32_t AnchorY = 0;
    std::int32_t LabelX = 0;
    std::int32_t LabelY = 0;
    bool Hidden = false;
    /// The place is the user's (dropped there, or a saved layout): it is never moved.
    bool Kept = false;
};

/// A label's box in drawing units (twips of a picture or a page).
struct LabelBox {
    double Left = 0;
    double Top = 0;
    double Width = 0;
    double Height = 0;
};

/// The track's outline on the surface of a fit: each point, `inset` in from its corner.
std::vector<std::pair<double, double>> trackOutline(const core::TrackState& track, const TrackFit& fit,
                                                    double inset = 0);

/// Where a label the report placed stands clear of the track: its box moved in steps of half its
/// height, away from the track's middle (`middleX`, `middleY`) first, then along and across that
/// way, to the nearest place where it covers no point of the track's outline (`outline`,
/// consecutive points in drawing units, each a line to the next), with a quarter of its height of
/// room around it, and no box placed before it. A box already clear stays; one that finds no
/// clear place within reach keeps its first place.
LabelBox clearOfTrack(LabelBox box, double middleX, double middleY,
                      const std::vector<std::pair<double, double>>& outline,
                      const std::vector<LabelBox>& placed);

/// Prints `text` with its top left at (x, y) on a box of `ground` a little larger than the text,
/// so no grid or leader line drawn before it runs through its letters.
void printOnClearGround(platform::ui::DrawSurface& surface, double x, double y, const std::string& text,
                        platform::ui::ColorValue ground);

/// One label on the map: its text and colour.
struct ReportLabel {
    std::string Caption;
    platform::ui::ColorValue Colour = 0;
};

/// The report's labels as a window keeps them: label 0 always exists.
struct TrackReportLabels {
    std::vector<LabelPosition> LabelPos;
    std::vector<ReportLabel> Labels = std::vector<ReportLabel>(1);
    bool LabelsPlaced = false;
    reports::StatisticMemory Memory;
};

/// What a computation tells its window.
struct TrackReportOutcome {
    std::string Caption;
    /// "No distance data" when the outing has no distance channel.
    std::optional<std::string> Message;
};

/// DoTrackReport over the current lap of the current outing of the context's folder, for the
/// folder numbered `folderNumber` (its index + 1). With LabelsPlaced false the label table is
/// rebuilt and every label takes its default place; otherwise only captions, colours and saved
/// places are brought up to date. A failure (more labels than the table holds) ends it with
/// LabelsPlaced false.
TrackReportOutcome DoTrackReport(const plot::PlotContext& context, const core::TrackState& track,
                                 TrackReportDefinition& definition, TrackReportLabels& labels,
                                 int folderNumber);

/// The legend entry of a report row shown for a channel: "name - statistic (segments)".
std::string legendText(const core::ChannelRecord& channel, const reports::ChannelEntry& row);

/// Where the report's channel legend stands at the foot of a picture `pictureWidth` wide
/// whose last legend row starts at `bottomRow`: entries from the left on a grid of 2,200
/// twips, a wider entry taking as many grid columns as its text needs, a new row above when
/// the next column would pass the picture's right edge. One place for each text width given.
struct LegendPlace {
    double X = 0;
    double Y = 0;
};
std::vector<LegendPlace> legendPlaces(const std::vector<double>& textWidths, double pictureWidth,
                                      double bottomRow);

}  // namespace analysis::track
