/*
 * Turns the sampled rows of one lap into track points, a bounding box and a rotation, and splits
 * the points into straights and turns. CalculateTrack dead-reckons the path from lateral
 * acceleration or yaw rate, repeating the integration so that a closed lap's heading and position
 * errors can be spread over its turning steps. CalculateGPSTrack instead places each row by its
 * offset from the first. Both set turn flags through the same two limits, and SaveSegmentData
 * later reads those flags and the point distances to make the segment table.
 */
#include "analysis/track/track_construction.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/number_rules.h"

namespace analysis::track {
namespace {

constexpr std::int16_t kInTurn = -1;
constexpr std::int16_t kStraight = 0;
// The largest distance step one row may take.
constexpr std::int32_t kLargestStep = 32767;

core::UserMessage insufficientDistance(int lapNumber) {
    return {kTrackMapTitle, "Insufficient distance data : Lap (" + std::to_string(lapNumber) + ")"};
}

// Two limits keep the state from flickering: with a start limit of 0.5 and an end limit of 0.3, a
// signal of 0.4 leaves the state as it was. The sign is ignored, so left and right turns count
// alike.
void updateTurnState(float signal, const ConstructionSettings& s, std::int16_t& turnState) {
    const float a = std::fabs(signal);
    if (a > s.LatGStartLimit) {
        turnState = kInTurn;
    } else if (a < s.LatGEndLimit) {
        turnState = kStraight;
    }
}

struct Bounds {
    // Starts as the box from 0,0 to 1,1, so the result always includes the origin and is never
    // without width or height.
    float MinX = 0.0f, MinY = 0.0f, MaxX = 1.0f, MaxY = 1.0f;
    void take(float x, float y) {
        if (x < MinX) MinX = x;
        if (y < MinY) MinY = y;
        if (x > MaxX) MaxX = x;
        if (y > MaxY) MaxY = y;
    }
};

// One integration run over the rows, with the corrections of the runs before it.
class Integration {
public:
    Integration(const BuildSamples& rows, const ConstructionSettings& s, bool metric, std::int16_t& turnState)
        : m_rows(rows), m_s(s), m_metric(metric), m_turnState(turnState) {}

    /// One run; false when a row's step is out of range. Points are stored only when `store`.
    bool run(bool store, std::vector<core::TrackPoint>& points) {
        // Position, heading, box and counters start anew for each run; the corrections are
        // deliberately left, since they carry what the earlier runs found.
        m_count = 0;
        m_steps = 0;
        m_x = 0.0f;
        m_y = 0.0f;
        m_heading = static_cast<float>(m_s.GlobalAngle * kRadiansPerDegree);
        m_bounds = {};
        const int last = m_rows.LastBuildSample;
        for (int i = 0; i < last; ++i) {
            const BuildSample& row = m_rows.Samples[static_cast<std::size_t>(i)];
            const BuildSample& next = m_rows.Samples[static_cast<std::size_t>(i) + 1];
            const float g = row.SensorValue;
            updateTurnState(g, m_s, m_turnState);
            const double dt = static_cast<double>(next.Time) - row.Time;
            const double ddWide = static_cast<double>(next.Distance) - row.Distance;
            // A row that does not advance adds no points, though its signal has already updated
            // the turn state.
            if (ddWide <= 0) continue;
            if (ddWide > kLargestStep) return false;
            const auto dd = static_cast<std::int32_t>(ddWide);
            // A signal below the increment is driven as a straight.
            const double r = std::fabs(g) < m_s.LatGIncrement ? 0.0 : radius(g, dt, dd);
            // A radius that is infinite, not a number or zero describes no arc, as when the time
            // step is 0, so the row is driven straight as well.
            if (!(std::isfinite(r) && r != 0.0)) {
                // One point for each unit of distance. These steps take no correction and are not
                // counted in m_steps, so the closing errors are shared among turning steps only.
                for (std::int32_t k = 0; k < dd; ++k) {
                    m_x = static_cast<float>(m_x + std::cos(m_heading));
                    m_y = static_cast<float>(m_y - std::sin(m_heading));
                    storePoint(store, g, points);
                }
                // The extremes of a straight lie at its ends, and its start is already in the box,
                // so taking the end once is enough.
                m_bounds.take(m_x, m_y);
                continue;
            }
            // The angle turned over one unit of arc. A radius of 100 gives about 0.573 degrees, a
            // chord angle of 89.71 degrees and a chord just under 1.
            const double stepDegrees = 360.0 / (r * kFullTurn);
            m_stepAngle = static_cast<float>(stepDegrees * kRadiansPerDegree);
            const double chordAngle = (90.0 - stepDegrees / 2.0) * kRadiansPerDegree;
            m_chord = static_cast<float>(2.0 * r * std::cos(chordAngle));
            for (std::int32_t k = 0; k < dd; ++k) {
                ProcessTurn(g, static_cast<float>(chordAngle));
                ++m_steps;
                // An arc can bulge past both of its ends, so here every step is taken into the
                // box.
                m_bounds.take(m_x, m_y);
                storePoint(store, g, points);
            }
        }
        return true;
    }

    std::int32_t count() const { return m_count; }
    std::int32_t steps() const { return m_steps; }
    float x() const { return m_x; }
    float y() const { return m_y; }
    float heading() const { return m_heading; }
    const Bounds& bounds() const { return m_bounds; }
    void setHeadingCorrection(float c) { m_headingCorrection = c; }
    void setPositionCorrection(float x, float y) {
        m_xCorrection = x;
        m_yCorrection = y;
    }

private:
    // The radius of a turning row; the imperial factor turns a radius reckoned from feet a
    // second and G into feet, so it belongs to lateral acceleration only.
    double radius(float g, double dt, std::int32_t dd) const {
        double r = 0.0;
        // The signal is a turning rate, and multiplied by the time it gives degrees turned: 20 a
        // second over 500 ms is 10 degrees, and 25 units of distance then give a radius of about
        // 143 units, whatever the unit.
        if (m_s.CreateMode == 1) {
            const double w = (std::fabs(g) + m_s.LatGOffset) * dt / 1000.0;
            r = dd / (w * kRadiansPerDegree);
        } else {
            // The radius is speed squared over acceleration. 10 metres in 200 ms is 50 m/s, which
            // at 1 G and no offset gives about 255 metres.
            const double v = dd / (dt / 1000.0);
            r = v * v / (std::fabs(m_s.LatGOffset + g) * 9.8065);
            if (!m_metric) r *= 0.3048;
        }
        return r;
    }

    // One unit step along the chord of the arc, in the heading half-way through the step.
    void ProcessTurn(float g, float chordAngle) {
        // Chooses the side of the turn. Invert swaps the two sides, and CalculateTrack flips the
        // sign of the full turn it expects to match.
        const bool grows = m_s.Invert ? g <= m_s.LatGOffset : g > m_s.LatGOffset;
        if (grows) {
            m_x = static_cast<float>(m_x + m_chord * std::sin(chordAngle - m_heading));
            m_y = static_cast<float>(m_y - m_chord * std::cos(chordAngle - m_heading));
            m_heading = m_heading + m_stepAngle;
        } else {
            m_x = static_cast<float>(m_x + m_chord * std::sin(m_heading + chordAngle));
            m_y = static_cast<float>(m_y + m_chord * std::cos(m_heading + chordAngle));
            m_heading = m_heading - m_stepAngle;
        }
        // Both corrections are zero until the earlier runs have set them. They are added after the
        // step, so that over m_steps turning steps they sum to the whole closing error.
        m_heading = m_heading + m_headingCorrection;
        m_x = m_x - m_xCorrection;
        m_y = m_y - m_yCorrection;
    }

    void storePoint(bool store, float g, std::vector<core::TrackPoint>& points) {
        // The count goes up even when nothing is stored; that is how a run without storing finds
        // the size the point table needs.
        if (store && static_cast<std::size_t>(m_count) < points.size()) {
            core::TrackPoint& p = points[static_cast<std::size_t>(m_count)];
            p = {};
            p.PointX = m_x;
            p.PointY = m_y;
            p.SensorValue = turnValueOf(g);
            p.InTurn = static_cast<std::uint16_t>(m_turnState);
            p.PointDistance = m_count;
        }
        ++m_count;
    }

    // The rows, settings and turn state are held by reference and must outlive this object; the
    // caller sees the turn state change.
    const BuildSamples& m_rows;
    const ConstructionSettings& m_s;
    bool m_metric;
    std::int16_t& m_turnState;
    std::int32_t m_count = 0;
    std::int32_t m_steps = 0;
    float m_x = 0.0f;
    float m_y = 0.0f;
    float m_heading = 0.0f;
    float m_stepAngle = 0.0f;
    float m_chord = 0.0f;
    float m_headingCorrection = 0.0f;
    float m_xCorrection = 0.0f;
    float m_yCorrection = 0.0f;
    Bounds m_bounds;
};

// The lap length of rows 0 .. last, or none for a lap of 100 units or less.
std::optional<std::int32_t> lapLength(const BuildSamples& rows) {
    const int last = rows.LastBuildSample;
    if (last < 0) return std::nullopt;
    const double length =
        static_cast<double>(rows.Samples[static_cast<std::size_t>(last)].Distance) - rows.Samples[0].Distance;
    // The upper limit keeps the cast below in range. A lap of exactly 100 is refused, one of 101
    // is taken.
    if (length <= 100.0 || length > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
    return static_cast<std::int32_t>(length);
}

void putBounds(const Bounds& b, core::TrackState& track) {
    track.TrackMinX = b.MinX;
    track.TrackMinY = b.MinY;
    track.TrackMaxX = b.MaxX;
    track.TrackMaxY = b.MaxY;
}

}  // namespace

std::int16_t turnValueOf(float signal) {
    if (std::isnan(signal)) return 0;
    // Halves go to the even neighbour, 2.5 to 2 and 3.5 to 4. Clamping before the cast matters,
    // because converting a value outside the 16-bit range is undefined.
    const double r = platform::roundHalfEven(static_cast<double>(signal));
    return static_cast<std::int16_t>(std::clamp(r, -32768.0, 32767.0));
}

ConstructionOutcome CalculateTrack(const BuildSamples& rows, const ConstructionSettings& settings,
                                   bool metric, int lapNumber, std::int16_t& turnState,
                                   core::TrackState& track) {
    // A closed track takes four runs: one to find the heading error, one for the position error,
    // one to count the points and one to store them. An open track starts at 2 and needs only the
    // last two.
    int pass = settings.Closed ? 0 : 2;
    turnState = kStraight;
    const auto length = lapLength(rows);
    if (!length) return {false, insufficientDistance(lapNumber)};
    track.TrackLength = *length;
    const float globalAngle = static_cast<float>(settings.GlobalAngle * kRadiansPerDegree);
    Integration integration(rows, settings, metric, turnState);
    std::vector<core::TrackPoint> points;
    for (;;) {
        // A step out of range ends the build with neither a track nor a message. The points are
        // gathered in a local table, so the track's earlier ones are still in place.
        if (!integration.run(pass == 3, points)) return {};
        ++pass;
        const std::int32_t steps = integration.steps();
        if (pass == 1) {
            float correction = 0.0f;
            if (steps > 0) {
                const double h = integration.heading();
                // A closed lap should end one full turn from its starting angle. Ending at 6.0
                // radians from a start of 0 leaves about 0.283, which over 1000 turning steps adds
                // 0.000283 to each.
                double turn = kFullTurn - h + globalAngle;
                if (settings.FigureOfEight) {
                    // The two loops of a figure of eight turn opposite ways and cancel, so the
                    // heading should come back to the starting angle itself.
                    turn = globalAngle - h;
                } else if (settings.Invert) {
                    turn = globalAngle - kFullTurn - h;
                }
                correction = static_cast<float>(turn / steps);
            }
            integration.setHeadingCorrection(correction);
        } else if (pass == 2) {
            if (steps > 0)
                integration.setPositionCorrection(integration.x() / steps, integration.y() / steps);
        } else if (pass == 3) {
            points.assign(static_cast<std::size_t>(integration.count()) + 1, core::TrackPoint{});
        } else {
            break;
        }
    }
    track.TrackPoints = std::move(points);
    track.TrackPointCount = integration.count();
    track.TrackRotation = integration.heading();
    putBounds(integration.bounds(), track);
    return {true, std::nullopt};
}

ConstructionOutcome CalculateGPSTrack(const BuildSamples& rows, const ConstructionSettings& settings,
                                      int lapNumber, std::int16_t& turnState, core::TrackState& track) {
    const auto length = lapLength(rows);
    if (!length) return {false, insufficientDistance(lapNumber)};
    track.TrackLength = *length;
    const int n = rows.LastBuildSample;
    const double h = static_cast<float>(settings.GlobalAngle * kRadiansPerDegree);
    Bounds bounds;
    // One entry more than the points counted: the last row only closes the lap and gets no point
    // of its own. A length was found, so there is at least one row before it.
    std::vector<core::TrackPoint> points(static_cast<std::size_t>(n) + 1);
    const BuildSample& first = rows.Samples[0];
    for (int i = 0; i < n; ++i) {
        const BuildSample& row = rows.Samples[static_cast<std::size_t>(i)];
        updateTurnState(row.SensorValue, settings, turnState);
        float x = row.Latitude - first.Latitude;
        float y = row.Longitude - first.Longitude;
        const double r = std::sqrt(static_cast<double>(x) * x + static_cast<double>(y) * y);
        // A row at the first row's position stays at the origin.
        if (i > 0 && r > 0.0) {
            // The arcsine covers only the half plane where x is not negative. For negative x the
            // true direction is its mirror image, hence the changed signs; both branches turn the
            // point by -h. With h at 0, an offset of -3, 4 has r = 5 and comes back as -3, 4.
            const double p = std::asin(y / r);
            if (x >= 0) {
                x = static_cast<float>(r * std::cos(p - h));
                y = static_cast<float>(r * std::sin(p - h));
            } else {
                x = static_cast<float>(-r * std::cos(p + h));
                y = static_cast<float>(r * std::sin(p + h));
            }
        }
        core::TrackPoint& pt = points[static_cast<std::size_t>(i)];
        pt.PointX = x;
        pt.PointY = y;
        pt.SensorValue = turnValueOf(row.SensorValue);
        pt.InTurn = static_cast<std::uint16_t>(turnState);
        pt.PointDistance = row.Distance;
        pt.PointLatitude = row.Latitude;
        pt.PointLongitude = row.Longitude;
        pt.PointAltitude = row.Altitude;
        bounds.take(x, y);
    }
    track.TrackPoints = std::move(points);
    track.TrackPointCount = n;
    track.TrackRotation = static_cast<float>(h);
    putBounds(bounds, track);
    return {true, std::nullopt};
}

void SaveSegmentData(core::TrackState& track, std::int32_t lastRowDistance) {
    // Full size while filling, then cut to the bounds in use. Entry 0 stays 0 as the start of the
    // first segment.
    track.TrackSegmentBounds.assign(128, 0);
    const std::int32_t count =
        std::min<std::int32_t>(track.TrackPointCount, static_cast<std::int32_t>(track.TrackPoints.size()));
    if (count <= 0) {
        track.TrackStartsInTurn = 0;
        track.TrackSegmentCount = 1;
        track.TrackSegmentBounds[1] = lastRowDistance;
        track.TrackSegmentBounds.resize(2);
        return;
    }
    const bool startsInTurn = track.TrackPoints[0].InTurn != 0;
    // Segments alternate beginning with a straight, so a lap that starts in a turn gets an empty
    // first one. Starting in a turn that ends at 80, with the last row at 200, the bounds are 0,
    // 0, 80, 200; starting on a straight with changes at 100 and 250 and the end at 400, they are
    // 0, 100, 250, 400.
    const std::int16_t f = startsInTurn ? 1 : 0;
    track.TrackStartsInTurn = f;
    track.TrackSegmentCount = f;
    bool turn = startsInTurn;
    for (std::int32_t k = 0; k < count; ++k) {
        const core::TrackPoint& p = track.TrackPoints[static_cast<std::size_t>(k)];
        if ((p.InTurn != 0) != turn) {
            turn = !turn;
            ++track.TrackSegmentCount;
            track.TrackSegmentBounds[static_cast<std::size_t>(track.TrackSegmentCount)] = p.PointDistance;
        }
        // Stopping at 126 leaves index 127, the last of the table, for the closing bound. Any
        // later changes fall into that final segment.
        if (track.TrackSegmentCount >= 126) break;
    }
    ++track.TrackSegmentCount;
    track.TrackSegmentBounds[static_cast<std::size_t>(track.TrackSegmentCount)] = lastRowDistance;
    track.TrackSegmentBounds.resize(static_cast<std::size_t>(track.TrackSegmentCount) + 1);
}

}  // namespace analysis::track
