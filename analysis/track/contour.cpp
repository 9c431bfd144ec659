/*
 * Plots channel values as strokes standing across the track outline. A full redraw fits the track
 * to the picture and keeps that fit in the view fields, then visits the shown bands:
 * forEachContourBand readies the samples, contourStrokes turns them into strokes in twips, and
 * DoContourPlot puts those on the picture in pixels. The current lap's band of the axis channel
 * waits until the others are drawn, and the grid, outline and start line come after it. Cursor
 * moves place the cross by the same view fields, so they need a redraw first.
 */
#include "analysis/track/contour.h"

#include <algorithm>
#include <cmath>

#include "analysis/core/channel_data.h"
#include "analysis/core/record_access.h"
#include "analysis/track/track_cursor.h"
#include "analysis/track/track_drawing.h"
#include "platform/core/cp1252.h"
#include "platform/core/number_rules.h"

namespace analysis::track {

namespace {

// The size bounds the read, so a text field filled to its last byte needs no terminating zero.
std::string trimmed(const char* text, std::size_t size) {
    return std::string(platform::trimRight(std::string_view(text, size)));
}

}  // namespace

std::optional<std::string> ContourPlot::DrawContourTrack() {
    m_picture.Cls();
    double legendX = 75;
    double legendY = platform::roundHalfEven(m_picture.Height() - 300);
    core::OutingRecord* current = m_context.currentOuting();
    // This return and the next come after Cls but before the view fields are set: a failed redraw
    // leaves a blank picture and the fit of the redraw before it.
    if (!current || current->specialChannel(core::ChannelType::Distance) < 0 || m_track.Loaded == 0)
        return std::string("No distance data");
    const auto fit = fitTrack(m_track, static_cast<std::int32_t>(platform::roundHalfEven(m_picture.Width())),
                              static_cast<std::int32_t>(platform::roundHalfEven(m_picture.Height())));
    if (!fit) return std::string("The track map has no extent to draw");
    // The fit goes to the shared track and to this plot's own fields. Strokes and cross are placed
    // through view(), so a later change of the shared fit does not move them.
    m_track.TrackScale = fit->Scale;
    m_track.TrackOffsetX = fit->OffsetX;
    m_track.TrackOffsetY = fit->OffsetY;
    ViewScale = fit->Scale;
    ViewOffsetX = fit->OffsetX;
    ViewOffsetY = fit->OffsetY;
    core::FolderRecord& folder = m_context.folder();
    const std::int16_t currentSlot = m_context.session.CurrentOuting;
    forEachContourBand(folder, [&](std::int16_t slot, std::int16_t lap, std::int16_t c) {
        // The current band is only held back here, for DrawCurrentPlot to put on top; its legend
        // entry is still written below.
        core::OutingRecord& outing = folder.Outings[static_cast<std::size_t>(slot)];
        if (!(slot == currentSlot && lap == outing.CurrentLap && c == folder.CurrentChannel))
            DoContourPlot(slot, lap, c);
        const core::ChannelRecord* channel = core::channelAt(outing, c);
        if (!channel) return;
        // No null check is needed, as forEachContourBand visits only channels whose lap record
        // exists. A colour index outside 0 to 19 gives a black legend entry, while DoContourPlot
        // draws no strokes for it.
        const auto index = core::lapChannelAt(outing, lap, c)->ColourIndex;
        m_picture.setForeColor(index >= 0 && index < 20 ? m_context.palette[static_cast<std::size_t>(index)]
                                                        : platform::ui::kBlack);
        m_picture.setCurrentX(legendX);
        m_picture.setCurrentY(legendY);
        m_picture.Print(trimmed(channel->ChannelName.data(), channel->ChannelName.size()) + " - (" +
                        trimmed(channel->Units.data(), channel->Units.size()) + ")");
        legendX += 1800;
        // An entry that would pass the right edge starts a new row at a smaller Y. With a width of
        // 9000, entries stand at 75, 1875, 3675 and 5475; the next, at 7275, would reach 9075 and
        // wraps.
        if (legendX + 1800 > m_picture.Width()) {
            legendX = 75;
            legendY -= 225;
        }
    });
    DrawCurrentPlot();
    // Cls has wiped the cross, and 0 tells DoTrackCursor that there is no earlier one to deal
    // with.
    CursorLastX = 0;
    CursorLastY = 0;
    return std::nullopt;
}

// Draws over what is already on the picture, without clearing it. The band goes first so that the
// outline stays visible over the feet of its strokes. Without a current outing the track is still
// drawn.
std::string ContourPlot::DrawCurrentPlot() {
    core::OutingRecord* outing = m_context.currentOuting();
    const std::int16_t axis = m_context.folder().CurrentChannel;
    if (outing) DoContourPlot(m_context.session.CurrentOuting, outing->CurrentLap, axis);
    DrawTrack();
    return caption();
}

std::string ContourPlot::caption() const {
    core::OutingRecord* outing = m_context.currentOuting();
    const core::ChannelRecord* channel =
        outing ? core::channelAt(*outing, m_context.folder().CurrentChannel) : nullptr;
    return "Contour Plot - " +
           (channel ? trimmed(channel->ChannelName.data(), channel->ChannelName.size()) : "");
}

void ContourPlot::DrawTrack() {
    drawTrackGrid(m_picture);
    drawTrackOutline(m_picture, m_track, view(), 2, {}, platform::ui::kBlack);
    m_picture.setDrawWidth(1);
    // The last point is read at count - 1, so a count larger than the point table leaves the start
    // line out.
    if (m_track.TrackPointCount > 0 &&
        static_cast<std::size_t>(m_track.TrackPointCount) <= m_track.TrackPoints.size()) {
        const SurfacePoint last =
            surfacePoint(view(), m_track.TrackPoints[static_cast<std::size_t>(m_track.TrackPointCount - 1)]);
        drawStartLine(m_picture, m_track, last.X, last.Y);
    }
}

void forEachContourBand(
    core::FolderRecord& folder,
    const std::function<void(std::int16_t slot, std::int16_t lap, std::int16_t channel)>& visit) {
    for (std::int16_t slot = 0; slot < core::kOutingSlots; ++slot) {
        core::OutingRecord& outing = folder.Outings[static_cast<std::size_t>(slot)];
        // Each outing is placed by its own distance channel; one without is left out.
        const std::int16_t distance = outing.specialChannel(core::ChannelType::Distance);
        if (outing.Loaded == 0 || distance < 0) continue;
        for (std::int16_t lap = 0; lap < outing.LapCount; ++lap) {
            const core::LapRecord* record = core::lapAt(outing, lap);
            if (!record || record->Shown == 0) continue;
            // Readied once per lap, before its channels, because contourStrokes reads the
            // distances beside each channel's values. The distance channel is itself visited as a
            // band when shown.
            core::GetChannelData(folder, slot, lap, distance);
            for (std::int16_t c = 0; c < outing.ChannelCount; ++c) {
                const core::LapChannelRecord* lc = core::lapChannelAt(outing, lap, c);
                if (!lc || lc->Shown == 0) continue;
                core::GetChannelData(folder, slot, lap, c);
                visit(slot, lap, c);
            }
        }
    }
}

void contourStrokes(const core::FolderRecord& folder, core::OutingRecord& outing, std::int16_t lap,
                    std::int16_t channel, const core::TrackState& track, const TrackFit& fit, float maxStroke,
                    const std::function<void(const ContourStroke&)>& draw) {
    const std::int16_t distance = outing.specialChannel(core::ChannelType::Distance);
    const core::ChannelRecord* distanceRecord = core::channelAt(outing, distance);
    const core::ChannelRecord* plotted = core::channelAt(outing, channel);
    const core::LapRecord* opening = core::lapAt(outing, lap);
    const core::LapChannelRecord* distances = core::lapChannelAt(outing, lap, distance);
    const core::LapChannelRecord* values = core::lapChannelAt(outing, lap, channel);
    if (!distanceRecord || !plotted || !opening || !distances || !values) return;
    const float rd = distanceRecord->SampleRate;
    // Converts a distance sample's index to the channel's: with rates 10 and 50 the ratio is 5,
    // and distance sample 12 goes with value 60.
    const float ratio = plotted->SampleRate / rd;
    // With a longest stroke of 275 and a scale maximum of 200 the factor is 1.375: a value of 100
    // gives 137.5 twips, and 250 gives 343.75, cut to 275.
    const float lengthFactor = maxStroke / plotted->ScaleMaximum;
    // Zero rates or a scale maximum of 0 give no stroke that could be drawn: the band is skipped.
    // A negative maximum turns the values to the other side of the track.
    if (!(rd > 0) || !std::isfinite(ratio) || !std::isfinite(lengthFactor)) return;
    // At a rate of 10, a zoom from 12 to 15.5 covers indexes 120 to 154. Bounds and counter stay
    // doubles, so an extreme zoom is checked against the sample count before anything is converted
    // to an integer index.
    const double first = platform::roundHalfEven(static_cast<double>(rd) * folder.TimeZoomRange.Start);
    const double last = platform::roundHalfEven(static_cast<double>(rd) * folder.TimeZoomRange.End - 1);
    const auto d = distances->Samples.view();
    const auto v = values->Samples.view();
    const std::int32_t n =
        std::min<std::int32_t>(track.TrackPointCount, static_cast<std::int32_t>(track.TrackPoints.size()));
    // The search resumes at the last point found, so a band passes through the track points just
    // once. It never goes back: if the distance drops, the stroke stays at the point already
    // reached.
    std::int32_t search = 0;
    double lastDistance = 0;
    float angle = 0;
    bool placed = false;
    SurfacePoint p;
    SurfacePoint q;
    for (double i = first; i <= last; ++i) {
        if (i < 0 || i >= static_cast<double>(d.size())) break;
        const float travelled = d[static_cast<std::size_t>(i)] - opening->BeaconDistance;
        if (travelled > static_cast<float>(track.TrackLength)) break;
        const double j = platform::roundHalfEven(i * static_cast<double>(ratio));
        if (j < 0 || j >= static_cast<double>(v.size())) break;
        // Strokes longer than the longest are cut; those below 0 keep their length.
        const float stroke = std::min(v[static_cast<std::size_t>(j)] * lengthFactor, maxStroke);
        // std::min hands a NaN in its first argument through, so it is skipped here, as is minus
        // infinity; plus infinity has already been cut to maxStroke.
        if (!std::isfinite(stroke)) continue;
        // A stroke that no 32-bit whole number measures ends the band.
        if (!(stroke > -2.0e9f)) return;
        if (travelled == lastDistance) continue;
        // A distance past the third-last point keeps the previous place: the point two further
        // on would lie past the track's end.
        for (std::int32_t k = search; k <= n - 3; ++k) {
            if (track.TrackPoints[static_cast<std::size_t>(k)].PointDistance >= travelled) {
                p = surfacePoint(fit, track.TrackPoints[static_cast<std::size_t>(k)]);
                q = surfacePoint(fit, track.TrackPoints[static_cast<std::size_t>(k + 2)]);
                // Guards the division. Where both points share an X, the angle of an earlier
                // sample stays in use.
                if (q.X - p.X != 0) {
                    angle = static_cast<float>(std::atan(static_cast<double>(q.Y - p.Y) / (q.X - p.X)));
                    lastDistance = platform::roundHalfEven(travelled);
                }
                search = k;
                placed = true;
                break;
            }
        }
        // With fewer than three track points the search has nothing to test, so no stroke is
        // drawn.
        if (!placed) continue;
        // atan gives the slope but not which way the track runs, so the sign of q.X - p.X picks
        // the side. For a stroke of 100 on a level stretch, running towards larger X gives an
        // offset of (0, 100) and running back gives (0, -100).
        const double across = std::sin(angle) * static_cast<double>(stroke);
        const double along = platform::roundHalfEven(std::cos(angle) * static_cast<double>(stroke));
        if (q.X < p.X) {
            draw({p, across, -along});
        } else {
            draw({p, -across, along});
        }
    }
}

void ContourPlot::DoContourPlot(std::int16_t slot, std::int16_t lap, std::int16_t channel) {
    core::FolderRecord& folder = m_context.folder();
    core::OutingRecord* outing = core::outingAt(folder, slot);
    if (!outing) return;
    const core::LapChannelRecord* values = core::lapChannelAt(*outing, lap, channel);
    // The index is checked before it reaches the palette, which is read at 0 to 19.
    if (!values || values->ColourIndex < 0 || values->ColourIndex >= 20) return;
    m_picture.setDrawWidth(5);
    m_picture.setForeColor(m_context.palette[static_cast<std::size_t>(values->ColourIndex)]);
    contourStrokes(folder, *outing, lap, channel, m_track, view(), kMaxStroke,
                   [this](const ContourStroke& s) {
                       // The offset is converted apart from the start and then added, so equal
                       // strokes span the same number of pixels wherever they begin.
                       const std::int32_t px = devicePixel(s.From.X);
                       const std::int32_t py = devicePixel(s.From.Y);
                       const platform::ui::PixelPoint stretch[] = {
                           {px, py}, {px + devicePixel(s.Dx), py + devicePixel(s.Dy)}};
                       m_picture.Polyline(stretch);
                   });
    // Puts the pen back to thin and black, so the band's width and colour do not carry over into
    // later drawing.
    m_picture.setDrawWidth(1);
    m_picture.setForeColor(platform::ui::kBlack);
}

void ContourPlot::DoTrackCursor() {
    // When no distance or track point is found, the cross already drawn stays where it is.
    const auto distance = trackCursorDistance(m_context, m_track, CursorSample::Contour);
    if (!distance) return;
    const auto point = trackCursorPoint(m_track, *distance);
    if (!point) return;
    const SurfacePoint p = surfacePoint(view(), m_track.TrackPoints[static_cast<std::size_t>(*point)]);
    if (CursorLastX != 0) drawCursorCross(m_picture, CursorLastX, CursorLastY, kCursorCrossHalf);
    // Rounded once, then both drawn and stored, so the next move returns to exactly this X.
    const auto x = static_cast<std::int32_t>(platform::roundHalfEven(p.X));
    drawCursorCross(m_picture, x, p.Y, kCursorCrossHalf);
    CursorLastX = x;
    CursorLastY = p.Y;
}

}  // namespace analysis::track
