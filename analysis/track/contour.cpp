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

constexpr double kCrossHalf = 175;

std::string trimmed(const char* text, std::size_t size) {
    return std::string(platform::trimRight(std::string_view(text, size)));
}

}  // namespace

std::optional<std::string> ContourPlot::DrawContourTrack() {
    m_picture.Cls();
    double legendX = 75;
    double legendY = platform::roundHalfEven(m_picture.Height() - 300);
    core::OutingRecord* current = m_context.currentOuting();
    if (!current || current->specialChannel(core::ChannelType::Distance) < 0 || m_track.Loaded == 0)
        return std::string("No distance data");
    const auto fit = fitTrack(m_track, static_cast<std::int32_t>(platform::roundHalfEven(m_picture.Width())),
                              static_cast<std::int32_t>(platform::roundHalfEven(m_picture.Height())));
    if (!fit) return std::string("The track map has no extent to draw");
    m_track.TrackScale = fit->Scale;
    m_track.TrackOffsetX = fit->OffsetX;
    m_track.TrackOffsetY = fit->OffsetY;
    ViewScale = fit->Scale;
    ViewOffsetX = fit->OffsetX;
    ViewOffsetY = fit->OffsetY;
    core::FolderRecord& folder = m_context.folder();
    const std::int16_t currentSlot = m_context.session.CurrentOuting;
    for (std::int16_t slot = 0; slot < core::kOutingSlots; ++slot) {
        core::OutingRecord& outing = folder.Outings[static_cast<std::size_t>(slot)];
        // Each outing is placed by its own distance channel; one without is left out.
        const std::int16_t distance = outing.specialChannel(core::ChannelType::Distance);
        if (outing.Loaded == 0 || distance < 0) continue;
        for (std::int16_t lap = 0; lap < outing.LapCount; ++lap) {
            const core::LapRecord* record = core::lapAt(outing, lap);
            if (!record || record->Shown == 0) continue;
            core::GetChannelData(folder, slot, lap, distance);
            for (std::int16_t c = 0; c < outing.ChannelCount; ++c) {
                const core::LapChannelRecord* lc = core::lapChannelAt(outing, lap, c);
                if (!lc || lc->Shown == 0) continue;
                core::GetChannelData(folder, slot, lap, c);
                if (!(slot == currentSlot && lap == outing.CurrentLap && c == folder.CurrentChannel))
                    DoContourPlot(slot, lap, c);
                const core::ChannelRecord* channel = core::channelAt(outing, c);
                if (!channel) continue;
                const auto index = lc->ColourIndex;
                m_picture.setForeColor(index >= 0 && index < 20
                                           ? m_context.palette[static_cast<std::size_t>(index)]
                                           : platform::ui::kBlack);
                m_picture.setCurrentX(legendX);
                m_picture.setCurrentY(legendY);
                m_picture.Print(trimmed(channel->ChannelName.data(), channel->ChannelName.size()) + " - (" +
                                trimmed(channel->Units.data(), channel->Units.size()) + ")");
                legendX += 1800;
                if (legendX + 1800 > m_picture.Width()) {
                    legendX = 75;
                    legendY -= 225;
                }
            }
        }
    }
    DrawCurrentPlot();
    CursorLastX = 0;
    CursorLastY = 0;
    return std::nullopt;
}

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
    if (m_track.TrackPointCount > 0 &&
        static_cast<std::size_t>(m_track.TrackPointCount) <= m_track.TrackPoints.size()) {
        const SurfacePoint last =
            surfacePoint(view(), m_track.TrackPoints[static_cast<std::size_t>(m_track.TrackPointCount - 1)]);
        drawStartLine(m_picture, m_track, last.X, last.Y);
    }
}

void ContourPlot::DoContourPlot(std::int16_t slot, std::int16_t lap, std::int16_t channel) {
    core::FolderRecord& folder = m_context.folder();
    core::OutingRecord* outing = core::outingAt(folder, slot);
    if (!outing) return;
    const std::int16_t distance = outing->specialChannel(core::ChannelType::Distance);
    const core::ChannelRecord* distanceRecord = core::channelAt(*outing, distance);
    const core::ChannelRecord* plotted = core::channelAt(*outing, channel);
    const core::LapRecord* opening = core::lapAt(*outing, lap);
    const core::LapChannelRecord* distances = core::lapChannelAt(*outing, lap, distance);
    const core::LapChannelRecord* values = core::lapChannelAt(*outing, lap, channel);
    if (!distanceRecord || !plotted || !opening || !distances || !values) return;
    const float rd = distanceRecord->SampleRate;
    const float ratio = plotted->SampleRate / rd;
    const float lengthFactor = kMaxStroke / plotted->ScaleMaximum;
    // Zero rates or a zero scale maximum give no stroke that could be drawn: the band is skipped.
    if (!(rd > 0) || !std::isfinite(ratio) || !std::isfinite(lengthFactor)) return;
    if (values->ColourIndex < 0 || values->ColourIndex >= 20) return;
    const double first = platform::roundHalfEven(static_cast<double>(rd) * folder.TimeZoomRange.Start);
    const double last = platform::roundHalfEven(static_cast<double>(rd) * folder.TimeZoomRange.End - 1);
    const auto d = distances->Samples.view();
    const auto v = values->Samples.view();
    const std::int32_t n = std::min<std::int32_t>(m_track.TrackPointCount,
                                                  static_cast<std::int32_t>(m_track.TrackPoints.size()));
    const TrackFit fit = view();
    m_picture.setDrawWidth(5);
    m_picture.setForeColor(m_context.palette[static_cast<std::size_t>(values->ColourIndex)]);
    std::int32_t search = 0;
    double lastDistance = 0;
    float angle = 0;
    SurfacePoint p;
    SurfacePoint q;
    for (double i = first; i <= last; ++i) {
        if (i < 0 || i >= static_cast<double>(d.size())) break;
        const float travelled = d[static_cast<std::size_t>(i)] - opening->BeaconDistance;
        if (travelled > static_cast<float>(m_track.TrackLength)) break;
        const double j = platform::roundHalfEven(i * static_cast<double>(ratio));
        if (j < 0 || j >= static_cast<double>(v.size())) break;
        float stroke = v[static_cast<std::size_t>(j)] * lengthFactor;
        if (stroke > kMaxStroke) stroke = kMaxStroke;
        if (!std::isfinite(stroke)) continue;
        if (travelled == lastDistance) continue;
        for (std::int32_t k = search; k <= n - 3; ++k) {
            if (m_track.TrackPoints[static_cast<std::size_t>(k)].PointDistance >= travelled) {
                p = surfacePoint(fit, m_track.TrackPoints[static_cast<std::size_t>(k)]);
                q = surfacePoint(fit, m_track.TrackPoints[static_cast<std::size_t>(k + 2)]);
                if (q.X - p.X != 0) {
                    angle = static_cast<float>(std::atan(static_cast<double>(q.Y - p.Y) / (q.X - p.X)));
                    lastDistance = platform::roundHalfEven(travelled);
                }
                search = k;
                break;
            }
        }
        const double dx = std::sin(angle) * static_cast<double>(stroke);
        const double dy = platform::roundHalfEven(std::cos(angle) * static_cast<double>(stroke));
        const std::int32_t px = devicePixel(p.X);
        const std::int32_t py = devicePixel(p.Y);
        const std::int32_t dxp = devicePixel(dx);
        const std::int32_t dyp = devicePixel(dy);
        const platform::ui::PixelPoint from{px, py};
        const platform::ui::PixelPoint to = q.X < p.X ? platform::ui::PixelPoint{px + dxp, py - dyp}
                                                      : platform::ui::PixelPoint{px - dxp, py + dyp};
        const platform::ui::PixelPoint stretch[] = {from, to};
        m_picture.Polyline(stretch);
    }
    m_picture.setDrawWidth(1);
    m_picture.setForeColor(platform::ui::kBlack);
}

void ContourPlot::DoTrackCursor() {
    const auto distance = trackCursorDistance(m_context, m_track, CursorSample::Contour);
    if (!distance) return;
    const auto point = trackCursorPoint(m_track, *distance);
    if (!point) return;
    const SurfacePoint p = surfacePoint(view(), m_track.TrackPoints[static_cast<std::size_t>(*point)]);
    if (CursorLastX != 0) drawCursorCross(m_picture, CursorLastX, CursorLastY, kCrossHalf);
    const auto x = static_cast<std::int32_t>(platform::roundHalfEven(p.X));
    drawCursorCross(m_picture, x, p.Y, kCrossHalf);
    CursorLastX = x;
    CursorLastY = p.Y;
}

}  // namespace analysis::track
