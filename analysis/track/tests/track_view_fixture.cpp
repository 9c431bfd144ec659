/*
 * Builds tracks and outings in memory from simple geometry and even speed, so a test can work out
 * expected places, distances and speeds by hand. Both track makers lay points one distance unit
 * apart through addPoint, fill the segment and split lists, then call finish, which sets the point
 * count and the extent. addOuting fills a folder slot with distance and speed samples, and
 * swapDistanceAndSpeed reorders an outing built that way.
 */
#include "analysis/track/tests/track_view_fixture.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "platform/core/cp1252.h"

namespace analysis::track::test {

namespace {

void addPoint(core::TrackState& t, double x, double y, std::int32_t distance, bool turn) {
    core::TrackPoint p;
    p.PointX = static_cast<float>(x);
    p.PointY = static_cast<float>(y);
    p.PointDistance = distance;
    p.InTurn = turn ? 65535 : 0;
    t.TrackPoints.push_back(p);
}

void finish(core::TrackState& t) {
    // The count is taken before the spare element goes on, so it covers real points only, and
    // setExtent, which loops up to it, needs it set first.
    t.TrackPointCount = static_cast<std::int32_t>(t.TrackPoints.size());
    t.TrackPoints.emplace_back();  // the spare element
    t.Loaded = core::kTrue;
    setExtent(t);
}

}  // namespace

void setExtent(core::TrackState& t) {
    // Starting from 0 and 1 rather than from the first point keeps the extent at least one unit
    // wide and high, even with no points.
    t.TrackMinX = t.TrackMinY = 0;
    t.TrackMaxX = t.TrackMaxY = 1;
    for (std::int32_t i = 0; i < t.TrackPointCount; ++i) {
        const auto& p = t.TrackPoints[static_cast<std::size_t>(i)];
        t.TrackMinX = std::min(t.TrackMinX, p.PointX);
        t.TrackMinY = std::min(t.TrackMinY, p.PointY);
        t.TrackMaxX = std::max(t.TrackMaxX, p.PointX);
        t.TrackMaxY = std::max(t.TrackMaxY, p.PointY);
    }
}

core::TrackState circleTrack(double radius) {
    core::TrackState t;
    const auto length = static_cast<std::int32_t>(std::lround(2 * std::numbers::pi * radius));
    t.TrackLength = length;
    // Both ends are included: radius 80 gives length 503 and 504 points, the last lying close to
    // the first.
    for (std::int32_t d = 0; d <= length; ++d) {
        const double a = d / radius;
        addPoint(t, radius * std::sin(a), radius - radius * std::cos(a), d, true);
    }
    t.TrackSegmentCount = 1;
    t.TrackSegmentBounds = {0, length};
    t.TrackSplitCount = 1;
    t.TrackSplits = {0, length};
    finish(t);
    return t;
}

core::TrackState roundedRectangleTrack(double straight, double radius) {
    core::TrackState t;
    const double turn = std::numbers::pi * radius / 2;
    const auto segment = [&](int k) { return k % 2 == 0 ? straight : turn; };
    double x = 0;
    double y = 0;
    double heading = 0;
    std::int32_t d = 0;
    double along = 0;
    t.TrackSegmentBounds = {0};
    double segmentEnd = segment(0);
    int k = 0;
    const double length = 4 * straight + 4 * turn;
    addPoint(t, 0, 0, 0, false);
    while (d + 1 <= length) {
        ++d;
        // One unit further: along a straight, or round a quarter turn to the right (y down).
        const bool inTurn = k % 2 == 1;
        // The heading turns before the step, so a quarter turn of radius 20 takes about 31 steps
        // of 1/20 radian.
        if (inTurn) heading += 1 / radius;
        x += std::cos(heading);
        y += std::sin(heading);
        along += 1;
        addPoint(t, x, y, d, inTurn);
        // A segment ends at the whole unit nearest its exact end: with straights of 80 and radius
        // 20 the bounds run 80, 111, 191. The exact ends are summed, so rounding does not build
        // up. Stopping at k = 7 leaves the final bound to the track length added after the loop.
        if (along >= segmentEnd - 0.5 && k < 7) {
            ++k;
            t.TrackSegmentBounds.push_back(d);
            segmentEnd += segment(k);
        }
    }
    t.TrackLength = static_cast<std::int32_t>(std::lround(length));
    t.TrackSegmentBounds.push_back(t.TrackLength);
    t.TrackSegmentCount = static_cast<std::int16_t>(t.TrackSegmentBounds.size() - 1);
    t.TrackSplits = t.TrackSegmentBounds;
    t.TrackSplitCount = t.TrackSegmentCount;
    finish(t);
    return t;
}

void addOuting(core::FolderRecord& folder, std::int16_t slot, std::int32_t lapLength, int laps, int lapMs,
               double rateHz) {
    // The slot must already exist in Outings, and laps are appended to those it holds.
    core::OutingRecord& o = folder.Outings[static_cast<std::size_t>(slot)];
    o.Loaded = core::kTrue;
    o.LapCount = static_cast<std::int16_t>(laps);
    o.LoggedChannelCount = 2;
    o.ChannelCount = 2;
    o.SpecialChannels.fill(-1);
    o.setSpecialChannel(core::ChannelType::Distance, 0);
    o.Channels.resize(2);
    platform::storeText(o.Channels[0].ChannelName, "DISTANCE");
    platform::storeText(o.Channels[0].ShortName, "DISTANCE");
    platform::storeText(o.Channels[0].Units, "m");
    platform::storeText(o.Channels[1].ChannelName, "Speed");
    platform::storeText(o.Channels[1].ShortName, "Speed");
    platform::storeText(o.Channels[1].Units, "km/h");
    o.Channels[1].ScaleMaximum = 200;
    o.Channels[1].ColourIndex = 3;
    for (auto& c : o.Channels) c.SampleRate = static_cast<float>(rateHz / 1000);
    // Samples per lap, later a divisor, so lapMs and rateHz must give at least 1; 1,000 ms at 100
    // Hz gives 100.
    const int perLap = static_cast<int>(std::lround(lapMs * rateHz / 1000));
    for (int lap = 0; lap <= laps; ++lap) {
        core::LapRecord r;
        r.Shown = lap == 0 ? core::kTrue : core::kFalse;
        r.BeaconTime = lap * lapMs;
        r.BeaconDistance = static_cast<float>(lap) * static_cast<float>(lapLength);
        r.DistanceCorrection = 1;
        r.Channels.resize(2);
        // Each lap's samples run on into the next laps, as a lap window does.
        const int count = perLap * (laps - lap) + 1;
        std::vector<float> distance(static_cast<std::size_t>(std::max(count, 1)));
        std::vector<float> speed(distance.size());
        for (std::size_t i = 0; i < distance.size(); ++i) {
            // Counted from the start of the outing, so distance carries on across laps while fmod
            // drops speed to 0 at each lap start.
            const double at = lap * perLap + static_cast<double>(i);
            distance[i] = static_cast<float>(at * lapLength / perLap);
            speed[i] = static_cast<float>(std::fmod(at, perLap) * 200.0 / perLap);
        }
        r.Channels[0].Samples = core::SampleArray(std::move(distance));
        r.Channels[1].Samples = core::SampleArray(std::move(speed));
        for (auto& c : r.Channels) {
            c.SamplesValid = core::kTrue;
            c.Shown = lap == 0 ? core::kTrue : core::kFalse;
        }
        r.Channels[1].ColourIndex = 3;
        o.Laps.push_back(std::move(r));
    }
}

// Call once per outing: a second call swaps the data back but still leaves the distance index at
// 1.
void swapDistanceAndSpeed(core::OutingRecord& outing) {
    std::swap(outing.Channels[0], outing.Channels[1]);
    for (auto& lap : outing.Laps) std::swap(lap.Channels[0], lap.Channels[1]);
    outing.setSpecialChannel(core::ChannelType::Distance, 1);
}

TrackViewContext::TrackViewContext() {
    for (std::size_t i = 0; i < palette.size(); ++i)
        palette[i] = static_cast<shared::ColorValue>(0x010101 * i);
    // Set after the grey ramp, which would overwrite it; addOuting gives the speed channel this
    // colour index.
    palette[3] = 0x0000FF;
}

}  // namespace analysis::track::test
