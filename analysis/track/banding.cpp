/*
 * Draws a lap along the track map, coloured by the band into which a channel's value falls.
 * walkBandedLap pairs each distance sample with a track point and a channel value, and
 * drawBandedLine turns those visits into polylines with colours from GetBandColor. DrawTrackBanded
 * frames this with the picture setup, which supplies the fit, and the start line. The walk's
 * result travels back up, so an early stop is told apart from a lap with nothing to draw.
 */
#include "analysis/track/banding.h"

#include <cmath>
#include <vector>

#include "analysis/core/channel_data.h"
#include "analysis/core/record_access.h"
#include "analysis/track/track_drawing.h"
#include "analysis/track/track_scale.h"
#include "platform/core/number_rules.h"

namespace analysis::track {

platform::ui::ColorValue GetBandColor(const core::UserOptions& options, float value) {
    const auto& l = options.BandData;
    const auto& c = options.BandColor;
    // The negated test also sends a value that is not a number out of band.
    if (!(value >= l[0])) return kOutOfBand;
    if (value <= l[1]) return c[0];
    for (std::size_t k = 1; k < 5; ++k) {
        // With limits 0, 10 and 20 first, 10 has already returned the first colour above, and 20
        // matches here at k = 1 before k = 2 is tried.
        if (l[k] <= value && value <= l[k + 1]) return c[k];
    }
    return kOutOfBand;
}

BandedWalk walkBandedLap(const core::TrackState& track, core::FolderRecord& folder, std::int16_t slot,
                         std::int16_t channel,
                         const std::function<void(std::optional<std::int32_t> point, float value)>& visit) {
    core::OutingRecord* outing = core::outingAt(folder, slot);
    if (!outing) return BandedWalk::Stopped;
    const std::int16_t distance = outing->specialChannel(core::ChannelType::Distance);
    if (distance < 0 || channel < 0) return BandedWalk::NoData;
    const std::int16_t lap = outing->CurrentLap;
    // The distance samples are made ready here too, so the first drawing of a lap shows it.
    core::GetChannelData(folder, slot, lap, distance);
    core::GetChannelData(folder, slot, lap, channel);
    // The records are looked up only after both channels have been read. The entry after the lap
    // is needed as well, since its beacon time marks where this lap ends.
    const core::LapRecord* opening = core::lapAt(*outing, lap);
    const core::LapRecord* closing = core::lapAt(*outing, static_cast<std::int16_t>(lap + 1));
    const auto* banded = core::lapChannelAt(*outing, lap, channel);
    const auto* distances = core::lapChannelAt(*outing, lap, distance);
    const auto* bandedRecord = core::channelAt(*outing, channel);
    const auto* distanceRecord = core::channelAt(*outing, distance);
    if (!opening || !closing || !banded || !distances || !bandedRecord || !distanceRecord)
        return BandedWalk::Stopped;
    const float distanceRate = distanceRecord->SampleRate;
    const float ratio = bandedRecord->SampleRate / distanceRate;
    // The rate is tested after the division, which is floating point: a zero rate gives an
    // infinite or undefined ratio, caught here before it can become an index.
    if (!(distanceRate > 0) || !std::isfinite(ratio)) return BandedWalk::Stopped;
    // Index of the lap's last distance sample, with the rate in samples per unit of beacon time: a
    // lap of 90000 at 0.01 gives 900 - 1 = 899.
    const double last = platform::roundHalfEven(
        static_cast<double>(closing->BeaconTime - opening->BeaconTime) * distanceRate - 1);
    const auto distanceSamples = distances->Samples.view();
    const auto values = banded->Samples.view();
    const std::int32_t pointCount =
        std::min<std::int32_t>(track.TrackPointCount, static_cast<std::int32_t>(track.TrackPoints.size()));
    std::int32_t searchStart = 0;
    for (double k = 0; k <= last; ++k) {
        // The channel may be sampled at another rate than the distance: at ten times the rate,
        // distance sample 3 takes value 30.
        const auto j = platform::roundHalfEven(k * ratio);
        if (k >= static_cast<double>(distanceSamples.size()) || j < 0 ||
            j >= static_cast<double>(values.size()))
            return BandedWalk::Stopped;
        const double d = platform::roundHalfEven(
            static_cast<double>(distanceSamples[static_cast<std::size_t>(k)]) - opening->BeaconDistance);
        std::optional<std::int32_t> point;
        // The search resumes at the last point found, so the place never moves back along the
        // track, and several samples may share one point. When no point reaches d, the start stays
        // where it was for the next sample.
        for (std::int32_t p = searchStart; p < pointCount; ++p) {
            if (track.TrackPoints[static_cast<std::size_t>(p)].PointDistance >= d) {
                point = p;
                searchStart = p;
                break;
            }
        }
        visit(point, values[static_cast<std::size_t>(j)]);
    }
    return BandedWalk::Complete;
}

BandedWalk drawBandedLine(platform::ui::DrawSurface& picture, const core::TrackState& track,
                          const TrackFit& fit, core::FolderRecord& folder, std::int16_t slot,
                          std::int16_t channel, const core::UserOptions& options, int widthPixels,
                          std::optional<SurfacePoint>* last) {
    SurfacePoint position;
    bool reached = false;
    bool penDown = false;
    std::vector<platform::ui::PixelPoint> run;
    platform::ui::ColorValue runColour = 0;
    picture.setDrawWidth(widthPixels);
    const auto flush = [&] {
        if (run.size() > 1) {
            picture.setForeColor(runColour);
            picture.Polyline(run);
        }
    };
    // A sample that reaches no point goes on from the place of the one before.
    const BandedWalk walk =
        walkBandedLap(track, folder, slot, channel, [&](std::optional<std::int32_t> point, float value) {
            if (point) {
                position = surfacePoint(fit, track.TrackPoints[static_cast<std::size_t>(*point)]);
                reached = true;
            }
            const platform::ui::PixelPoint pixel{devicePixel(position.X), devicePixel(position.Y)};
            const platform::ui::ColorValue colour = GetBandColor(options, value);
            if (!penDown) {
                run.push_back(pixel);
                runColour = colour;
                penDown = true;
                return;
            }
            // A run holding only its first point is not flushed but takes the new colour, since a
            // stretch has the colour of its end. Colours A, B, B, C give one line of three points
            // in B, then one in C.
            if (colour != runColour && run.size() > 1) {
                flush();
                // The next run begins at the last point of the old one, otherwise a gap would show
                // at each change of colour.
                const auto from = run.back();
                run.clear();
                run.push_back(from);
            }
            runColour = colour;
            run.push_back(pixel);
        });
    // The last run has no colour change after it to flush it. This also draws what was collected
    // before a walk that stopped early.
    flush();
    picture.setDrawWidth(1);
    if (last && reached) *last = position;
    return walk;
}

bool DrawTrackBanded(platform::ui::DrawSurface& picture, core::TrackState& track, core::FolderRecord& folder,
                     std::int16_t slot, std::int16_t channel, const core::UserOptions& options) {
    const auto started = startTrackPicture(picture, track);
    if (!started) return false;
    const TrackFit fit = *started;
    const BandedWalk walk = drawBandedLine(picture, track, fit, folder, slot, channel, options, 4);
    // Having no channel to draw counts as success, but the start line is left out.
    if (walk == BandedWalk::NoData) return true;
    if (walk == BandedWalk::Stopped) return false;
    drawStartLine(picture, track, fit.OffsetX, fit.OffsetY);
    return true;
}

}  // namespace analysis::track
