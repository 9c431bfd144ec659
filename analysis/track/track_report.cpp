/*
 * Builds the labels of the graphic report, which show channel statistics per track segment beside
 * the map, and offers the geometry for drawing them and their legend. DoTrackReport walks the
 * distance samples of the current lap, cuts them at the segment bounds and hands each stretch to
 * Walk, which fills one label per matching report row. LabelsPlaced carries state between calls:
 * while it is false the label table is rebuilt and positions are computed, afterwards texts and
 * colours are refreshed in place. The outline, box and legend functions keep no state and work
 * only on what they are passed.
 */
#include "analysis/track/track_report.h"

#include <algorithm>
#include <cmath>

#include "analysis/core/channel_data.h"
#include "analysis/core/record_access.h"
#include "analysis/core/reference_lap.h"
#include "analysis/plot/channel_lookup.h"
#include "analysis/plot/value_text.h"
#include "analysis/track/track_drawing.h"
#include "platform/core/cp1252.h"
#include "platform/core/number_rules.h"

namespace analysis::track {

namespace {

// Rounds half to even, so 2.5 gives 2. NaN and infinity become 0 and the clamp keeps the value
// inside 32 bits, since casting a double outside that range is undefined. Sample numbers and times
// go through here as well as positions.
std::int32_t reportTwips(double value) {
    if (!std::isfinite(value)) return 0;
    return static_cast<std::int32_t>(std::clamp(platform::roundHalfEven(value), -2.0e9, 2.0e9));
}

// The state of one pass over a lap. It holds references only, so it must not outlive the call that
// made it. The label number runs on across segments, which ties a label to its position in the
// table by order alone.
struct Walk {
    const plot::PlotContext& context;
    const core::TrackState& track;
    TrackReportDefinition& definition;
    TrackReportLabels& labels;
    core::OutingRecord& outing;
    std::int16_t slot;
    std::int16_t lap;
    float distanceRate;
    std::size_t n = 0;  // the next label's number

    // A number past the table gives 0, and so does a negative one, which turns into a huge index
    // in the cast.
    std::int32_t bound(int k) const {
        const auto& b = track.TrackSegmentBounds;
        return static_cast<std::size_t>(k) < b.size() ? b[static_cast<std::size_t>(k)] : 0;
    }

    // One segment's labels; false when the label table is full.
    bool segment(int seg, std::int32_t s0, std::int32_t s1) {
        core::FolderRecord& folder = context.folder();
        std::int16_t rank = 0;
        for (const reports::ChannelEntry& row : definition.graphicReportRows()) {
            if (row.isUnused()) continue;
            const std::int16_t c = plot::FindChannel(outing, row.channelName());
            if (c == -1) continue;
            core::GetChannelData(folder, slot, lap, c);
            const core::ChannelRecord* record = core::channelAt(outing, c);
            // Converts sample numbers of the distance channel into those of this channel: at rates
            // 50 and 10 the ratio is 5, so distance sample 20 becomes sample 100.
            const float ratio = record ? record->SampleRate / distanceRate : 0.0f;
            // Segments count from 0 and alternate: even ones are straights, odd ones corners.
            const bool applies = (row.SegmentKind == reports::kCorners && seg % 2 == 1) ||
                                 (row.SegmentKind == reports::kStraights && seg % 2 == 0) ||
                                 row.SegmentKind == reports::kSegments;
            if (applies && record && std::isfinite(ratio) && record->SampleRate > 0) {
                if (!label(seg, row, rank, c, *record, ratio, s0, s1)) return false;
            }
            // Counts each row whose channel was found, even if it does not apply to this segment,
            // so a row keeps the same vertical offset at every segment.
            ++rank;
        }
        return true;
    }

    bool label(int seg, const reports::ChannelEntry& row, std::int16_t rank, std::int16_t c,
               const core::ChannelRecord& record, float ratio, std::int32_t s0, std::int32_t s1) {
        core::FolderRecord& folder = context.folder();
        const std::optional<float> value = reports::ChannelRangeStatistic(
            outing, lap, c, reportTwips(s0 * static_cast<double>(ratio)),
            reportTwips(s1 * static_cast<double>(ratio)), row.StatisticKind, labels.Memory);
        const std::int32_t t =
            reportTwips(labels.Memory.LastStatisticSample / static_cast<double>(record.SampleRate));
        const std::int32_t p = reportTwips(core::GetDistanceAtTime(folder, slot, static_cast<float>(t)));
        double anchor = 0;
        // A maximum or minimum is anchored where it occurred, entry and exit at the segment's
        // bounds, anything else halfway. Bounds 100 and 205 give 52.5, rounded to 52, plus 100:
        // 152.
        switch (row.StatisticKind) {
        case reports::kStatMax:
        case reports::kStatMin: anchor = p; break;
        case reports::kStatEntry: anchor = bound(seg); break;
        case reports::kStatExit: anchor = bound(seg + 1); break;
        default:
            anchor =
                platform::roundHalfEven((static_cast<double>(bound(seg + 1)) - bound(seg)) / 2) + bound(seg);
        }
        const auto point = firstPointAtDistance(track, anchor);
        // Without a track point at that distance the label is left out, and its number goes to the
        // next one.
        if (!point) return true;
        if (n >= labels.LabelPos.size()) return false;
        LabelPosition& pos = labels.LabelPos[n];
        if (!labels.LabelsPlaced) {
            // The list already starts with one entry for label 0, so it grows only from label 1
            // on.
            if (n > 0) labels.Labels.emplace_back();
            const core::TrackPoint& tp = track.TrackPoints[static_cast<std::size_t>(*point)];
            pos.AnchorX = reportTwips(tp.PointX);
            pos.AnchorY = reportTwips(tp.PointY);
            const double midX =
                (static_cast<double>(track.TrackMaxX) - track.TrackMinX) / 2 + track.TrackMinX;
            const double midY =
                (static_cast<double>(track.TrackMaxY) - track.TrackMinY) / 2 + track.TrackMinY;
            // Labels go from their anchor towards the middle of the track's extent, stacked 55
            // apart by rank. With rank 2 and an anchor Y of 1000, the label lands at 835 when the
            // middle lies at a smaller Y, otherwise at 1120.
            pos.LabelX = midX < pos.AnchorX ? pos.AnchorX - 100 : pos.AnchorX + 10;
            pos.LabelY = midY < pos.AnchorY ? pos.AnchorY - 55 - 55 * rank : pos.AnchorY + 10 + 55 * rank;
        }
        // Saved positions override the computed ones on every pass, not only the first. Running
        // out of them ends the report as a full table does.
        if (definition.LabelPositionsFlag) {
            if (n >= static_cast<std::size_t>(reports::kSavedLabelPositions)) return false;
            pos.LabelX = definition.SavedLabelX[n];
            pos.LabelY = definition.SavedLabelY[n];
            pos.Kept = true;
        }
        if (n < labels.Labels.size()) {
            // The channel's own colour, as the legend shows it: a lap's trace colour would paint
            // the figures of one channel in as many colours as there are laps shown.
            const auto index = record.ColourIndex;
            labels.Labels[n].Colour = index >= 0 && index < 20
                                          ? context.palette[static_cast<std::size_t>(index)]
                                          : platform::ui::kBlack;
            // A refused statistic shows no number rather than a 0 the channel never read.
            labels.Labels[n].Caption =
                (value ? plot::FormatChannelValue(context, slot, c, *value) : " --- ") + " ";
        }
        ++n;
        return true;
    }
};

// Whether the line from a to b passes through the box (Liang-Barsky clipping).
bool crosses(const LabelBox& box, std::pair<double, double> a, std::pair<double, double> b) {
    // t0 to t1 is the part of the line still inside after each side is tested. For a box from 0 to
    // 10 both ways and a line from (-10, 5) to (10, 5), the left side raises t0 to 0.5, the right
    // leaves t1 at 1, and the line crosses.
    const double dx = b.first - a.first;
    const double dy = b.second - a.second;
    double t0 = 0;
    double t1 = 1;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.first - box.Left, box.Left + box.Width - a.first, a.second - box.Top,
                         box.Top + box.Height - a.second};
    for (int k = 0; k < 4; ++k) {
        // The line runs parallel to this side, so there is nothing to divide by: it is either
        // outside for good or not limited by it. This also lets a line of zero length work as a
        // point test.
        if (p[k] == 0) {
            if (q[k] < 0) return false;
            continue;
        }
        const double t = q[k] / p[k];
        if (p[k] < 0) {
            t0 = std::max(t0, t);
        } else {
            t1 = std::min(t1, t);
        }
        if (t0 > t1) return false;
    }
    return true;
}

// The comparisons are strict, so boxes that merely share an edge do not overlap.
bool overlaps(const LabelBox& a, const LabelBox& b) {
    return a.Left < b.Left + b.Width && b.Left < a.Left + a.Width && a.Top < b.Top + b.Height &&
           b.Top < a.Top + a.Height;
}

}  // namespace

std::vector<std::pair<double, double>> trackOutline(const core::TrackState& track, const TrackFit& fit,
                                                    double inset) {
    std::vector<std::pair<double, double>> outline;
    const std::size_t count = std::min(
        static_cast<std::size_t>(std::max<std::int32_t>(track.TrackPointCount, 0)), track.TrackPoints.size());
    outline.reserve(count);
    for (std::size_t k = 0; k < count; ++k) {
        const SurfacePoint p = surfacePoint(fit, track.TrackPoints[k]);
        outline.emplace_back(p.X + inset, p.Y + inset);
    }
    return outline;
}

// Returns the box itself if it is clear, otherwise the first clear place found in growing steps
// around it, or the original place if there is none. The list of placed boxes is only read; the
// caller has to add each result before placing the next.
LabelBox clearOfTrack(LabelBox box, double middleX, double middleY,
                      const std::vector<std::pair<double, double>>& outline,
                      const std::vector<LabelBox>& placed) {
    // A little room around the box, so the line drawn wide does not touch its text.
    const double room = box.Height / 4;
    const auto isClear = [&](const LabelBox& at) {
        const LabelBox b{at.Left - room, at.Top - room, at.Width + 2 * room, at.Height + 2 * room};
        for (std::size_t k = 0; k < outline.size(); ++k) {
            const auto& a = outline[k];
            // The last point is tested on its own, as the outline is not joined back to its first
            // point.
            if (crosses(b, a, k + 1 < outline.size() ? outline[k + 1] : a)) return false;
        }
        return std::none_of(placed.begin(), placed.end(), [&](const LabelBox& p) { return overlaps(b, p); });
    };
    if (isClear(box)) return box;
    // Away from the middle: out of the circuit, where the track is no more.
    double dx = box.Left + box.Width / 2 - middleX;
    double dy = box.Top + box.Height / 2 - middleY;
    const double length = std::hypot(dx, dy);
    // A box centred exactly on the middle has no outward direction, and dividing by the zero
    // length would give NaN; it goes up instead.
    if (length == 0) {
        dx = 0;
        dy = -1;
    } else {
        dx /= length;
        dy /= length;
    }
    // The nearest clear place: away from the middle first, then along and across it.
    const double step = std::max(box.Height / 2, 15.0);
    const std::pair<double, double> directions[] = {{dx, dy}, {-dy, dx}, {dy, -dx}, {-dx, -dy},
                                                    {1, 0},   {-1, 0},   {0, 1},    {0, -1}};
    constexpr int kSteps = 80;
    // All eight directions are tried at one distance before going further out, so the outward one
    // wins only among equally near places. A box 40 high moves in steps of 20, up to 1600.
    for (int k = 1; k <= kSteps; ++k) {
        for (const auto& [ux, uy] : directions) {
            LabelBox moved = box;
            moved.Left += ux * step * k;
            moved.Top += uy * step * k;
            if (isClear(moved)) return moved;
        }
    }
    return box;
}

void printOnClearGround(platform::ui::DrawSurface& surface, double x, double y, const std::string& text,
                        platform::ui::ColorValue ground) {
    // A pixel's room (15 twips) around the letters.
    constexpr double kRoom = 15;
    // The ground has to be filled before the text is printed, or it would cover the letters.
    surface.Box(x - kRoom, y - kRoom, x + surface.TextWidth(text) + kRoom,
                y + surface.TextHeight(text) + kRoom, ground, true);
    surface.setCurrentX(x);
    surface.setCurrentY(y);
    surface.Print(text);
}

TrackReportOutcome DoTrackReport(const plot::PlotContext& context, const core::TrackState& track,
                                 TrackReportDefinition& definition, TrackReportLabels& labels,
                                 int folderNumber) {
    TrackReportOutcome outcome;
    outcome.Caption = "Graphic Report (" + std::to_string(folderNumber) + ") : " + definition.name();
    if (!labels.LabelsPlaced) {
        // Room for 15 labels per segment and one more: 8 segments give 121. Walk stops the report
        // when a label would go past this.
        const int entries = std::max<int>(track.TrackSegmentCount, 0) * 15 + 1;
        labels.LabelPos.assign(static_cast<std::size_t>(entries), LabelPosition{});
        labels.Labels.resize(1);
    }
    core::OutingRecord* outing = context.currentOuting();
    const std::int16_t distance = outing ? outing->specialChannel(core::ChannelType::Distance) : -1;
    if (!outing || distance < 0) {
        outcome.Message = "No distance data";
        labels.LabelsPlaced = true;
        return outcome;
    }
    const std::int16_t slot = context.session.CurrentOuting;
    const std::int16_t lap = outing->CurrentLap;
    core::FolderRecord& folder = context.folder();
    core::GetChannelData(folder, slot, lap, distance);
    const core::LapRecord* opening = core::lapAt(*outing, lap);
    const core::LapRecord* closing = core::lapAt(*outing, static_cast<std::int16_t>(lap + 1));
    const core::LapChannelRecord* distances = core::lapChannelAt(*outing, lap, distance);
    const core::ChannelRecord* distanceRecord = core::channelAt(*outing, distance);
    // The lap ends at the beacon of the next lap's record, so both records are needed. Writing the
    // rate test as a negated comparison also rejects NaN. Labels stay unplaced, so the next call
    // lays them out afresh.
    if (!opening || !closing || !distances || !distanceRecord || !(distanceRecord->SampleRate > 0)) {
        labels.LabelsPlaced = false;
        return outcome;
    }
    Walk walk{context, track, definition, labels, *outing, slot, lap, distanceRecord->SampleRate};
    // The lap's last sample number: a beacon time difference of 90 at rate 10 gives 899.
    const std::int32_t last = reportTwips(
        static_cast<double>(closing->BeaconTime - opening->BeaconTime) * distanceRecord->SampleRate - 1);
    const auto samples = distances->Samples.view();
    int seg = 0;
    std::int32_t start = 0;
    bool ok = true;
    for (std::int32_t i = 0; i <= last && ok; ++i) {
        if (static_cast<std::size_t>(i) >= samples.size()) {
            ok = false;
            break;
        }
        // With fewer than two segments there is no inner bound to look for, and the whole lap is
        // reported as segment 0 after the loop.
        if (track.TrackSegmentCount < 2) break;
        const double d = platform::roundHalfEven(samples[static_cast<std::size_t>(i)]);
        // Bounds count from the start of the lap, the samples do not, hence the opening beacon's
        // distance. With a bound of 400 and a beacon at 10000, the segment closes at the first
        // sample that rounds to 10400 or more.
        if (walk.bound(seg + 1) + static_cast<double>(opening->BeaconDistance) <= d) {
            ok = walk.segment(seg, start, i);
            start = i;
            ++seg;
            if (seg == track.TrackSegmentCount - 1) break;
        }
    }
    // The segment still open has no closing bound in the loop, so it takes everything up to the
    // lap's last sample.
    if (ok) ok = walk.segment(seg, start, last);
    labels.LabelsPlaced = ok;
    return outcome;
}

std::string legendText(const core::ChannelRecord& channel, const reports::ChannelEntry& row) {
    const std::string_view name(channel.ChannelName.data(), channel.ChannelName.size());
    return std::string(platform::trimRight(name)) + " - " + reports::StatisticName(row.StatisticKind) + " (" +
           reports::SegmentKindName(row.SegmentKind) + ")";
}

// Fills rows from the left, starting at the bottom row and moving up 225 for each new one. In a
// picture 5000 wide entries start at 75 and 2275; a third at 4475 would need to reach 6675, so it
// opens the next row.
std::vector<LegendPlace> legendPlaces(const std::vector<double>& textWidths, double pictureWidth,
                                      double bottomRow) {
    constexpr double kColumn = 2200;
    constexpr double kGap = 100;
    std::vector<LegendPlace> places;
    places.reserve(textWidths.size());
    double x = 75;
    double y = bottomRow;
    for (const double width : textWidths) {
        // An entry already at the row's start stays there even if it is too wide, since another
        // row would give it no more room.
        if (x > 75 && x + width > pictureWidth) {  // a wide entry that would pass the edge
            x = 75;
            y -= 225;
        }
        places.push_back({x, y});
        // Long entries take whole columns: a width of 2150 plus the gap is 2250, just over one
        // column, so the next entry starts 4400 further on.
        x += kColumn * std::max(1.0, std::ceil((width + kGap) / kColumn));
        if (x + kColumn > pictureWidth) {
            x = 75;
            y -= 225;
        }
    }
    return places;
}

}  // namespace analysis::track
