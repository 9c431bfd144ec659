/*
 * Drives the 3D plot window: mouse drags and keys change the angles, slice or channels, and the
 * window is repainted from that state. Both redraws go through drawPlot, which clears the picture,
 * then paints the box, the slice and the points in that order. A full redraw first renews the
 * channel indices, the box geometry and the samples; a refresh relies on what the last full redraw
 * left in them. The box must therefore have been set once before a refresh shows anything, and the
 * scale factors must be set before the slice is drawn.
 */
#include "analysis/xy3d/plot3d/plot3d.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "analysis/core/channel_data.h"
#include "analysis/core/record_access.h"
#include "analysis/plot/channel_lookup.h"
#include "analysis/plot/trace_colours.h"
#include "analysis/xy3d/plot3d/axes_box.h"
#include "analysis/xy3d/plot3d/colour_scale.h"
#include "analysis/xy3d/plot3d/whole_numbers.h"
#include "platform/core/cp1252.h"
#include "platform/core/input_codes.h"
#include "platform/core/number_rules.h"

namespace analysis::plot3d {

namespace {

using platform::kLeftButton;
using platform::kRightButton;
// Mouse travel of one degree of turn or tilt, twips.
constexpr double kTwipsPerDegree = 50;
// ComputeProjection lays the two floor axes at 45 plus and 45 minus this angle, so a limit of 40
// keeps both between 5 and 85 degrees and neither is seen end on.
constexpr std::int16_t kMinXAngle = -40;
constexpr std::int16_t kMaxXAngle = 40;
// The tilt stays above zero so that the floor keeps some depth on the screen.
constexpr std::int16_t kMinYAngle = 5;
constexpr std::int16_t kMaxYAngle = 45;
// How far one press of Left or Right moves the slice, in Y units.
constexpr float kSliceStep = 5;

std::string nameOf(const core::ChannelRecord& channel) { return platform::fetchText(channel.ChannelName); }

// An angle moved by a mouse travel, whole and within its limits.
std::int16_t turned(std::int16_t angle, double degrees, std::int16_t low, std::int16_t high) {
    // Rounding gives whole degrees: 20 moved by 2.6 becomes 23. The clamp comes before the cast,
    // so a long drag ends at the limit and can't overflow the 16-bit angle.
    const double moved = platform::roundHalfEven(angle + degrees);
    return static_cast<std::int16_t>(std::clamp(moved, static_cast<double>(low), static_cast<double>(high)));
}

}  // namespace

// The picture is kept by reference and must outlive this object.
Plot3D::Plot3D(plot::PlotContext context, platform::ui::DrawSurface& picture, plot::AxisStepCalls axisSteps)
    : m_context(context), m_picture(picture), m_axisSteps(std::move(axisSteps)) {}

core::OutingRecord* Plot3D::plottedOuting(std::int16_t outing) const { return m_context.outing(outing); }

// Only the Y channel is looked up here, because the slice needs its range; X and Z wait for the
// first full redraw. Nothing is drawn.
void Plot3D::Load() {
    XAngle = 0;
    YAngle = 20;
    const core::AnalysisSession& session = m_context.session;
    YChannel = plot::FindChannel(session, session.CurrentFolder, session.CurrentOuting,
                                 m_context.folder().Options.AxisY3DChannel);
    const core::ChannelRecord* y = plot::channelOf(m_context, session.CurrentOuting, YChannel);
    // Half the range is added to the minimum: a scale of 20 to 120 puts the slice at 70.
    SliceValue = y ? y->ScaleMinimum + (y->ScaleMaximum - y->ScaleMinimum) / 2 : 0.0f;
}

// When no geometry fits, m_box keeps its old values, but the cleared flag stops drawPlot from
// using them.
void Plot3D::ComputeProjection() {
    if (auto box = plot3d::ComputeProjection(XAngle, YAngle, m_picture.Width(), m_picture.Height())) {
        m_box = *box;
        m_boxSet = true;
    } else {
        m_boxSet = false;
    }
}

void Plot3D::Draw3DPlot() { drawPlot(true); }

void Plot3D::Refresh3DPlot() { drawPlot(false); }

// The picture is cleared before any check, so each early return leaves it blank or partly drawn.
void Plot3D::drawPlot(bool lookUp) {
    m_picture.Cls();
    core::FolderRecord& folder = m_context.folder();
    const std::int16_t outing = folder.CurrentOuting;
    const core::OutingRecord* record = plottedOuting(outing);
    if (!record) return;
    const std::int16_t lap = record->CurrentLap;
    // A refresh does no lookup and leaves this true; Show3DPlot checks for itself that channels
    // and samples exist.
    bool found = true;
    if (lookUp) {
        const core::FolderOptions& o = folder.Options;
        const core::AnalysisSession& session = m_context.session;
        XChannel = plot::FindChannel(session, session.CurrentFolder, outing, o.AxisX3DChannel);
        YChannel = plot::FindChannel(session, session.CurrentFolder, outing, o.AxisY3DChannel);
        ZChannel = plot::FindChannel(session, session.CurrentFolder, outing, o.AxisZ3DChannel);
        found = XChannel != -1 && YChannel != -1 && ZChannel != -1;
        ComputeProjection();
    }
    if (!m_boxSet) return;
    DrawAxesBox();
    // The box is already painted at this point, so a missing channel still shows the empty box
    // under the caption that reports it.
    if (!found) {
        m_caption = kChannelsNotFound;
        return;
    }
    if (lookUp) {
        // This has to come before Show3DPlot, which reads the lap's samples but doesn't fetch
        // them.
        for (std::int16_t channel : {XChannel, YChannel, ZChannel})
            core::GetChannelData(folder, outing, lap, channel);
    }
    if (folder.Options.ActiveSlice != 0) {
        // The slice stands where this drawing's points will lie, not where the last one's did.
        setScaleFactors(outing);
        // Drawn before the points, so that the points lie over the slice and not under it.
        DisplaySlice(outing, lap);
    }
    Show3DPlot(outing, lap);
}

void Plot3D::DrawAxesBox() {
    const core::FolderRecord& folder = m_context.folder();
    // The axis ranges, colours and names come from the session's current outing slot, whereas
    // drawPlot takes the outing of the points from the folder.
    const std::int16_t slot = m_context.session.CurrentOuting;
    const core::OutingRecord* outing = plottedOuting(slot);
    AxesBoxOptions options;
    options.PaintGrid = folder.Options.PaintGrid != 0;
    options.GridLines = folder.Options.GridLines != 0;
    const std::array<std::int16_t, 3> channels{XChannel, YChannel, ZChannel};
    for (std::size_t axis = 0; axis < channels.size(); ++axis) {
        const core::ChannelRecord* channel = plot::channelOf(m_context, slot, channels[axis]);
        // An axis without a channel keeps its default entry, and the box is drawn all the same.
        if (!channel || !outing) continue;
        options.Axes[axis] = AxisChannel{
            channel->TimeScaleMinimum, channel->TimeScaleMaximum,
            plot::GetTraceColor(m_context, slot, outing->CurrentLap, channels[axis]), nameOf(*channel)};
    }
    plot3d::DrawAxesBox(m_picture, m_box, options);
}

// Reads m_scale.Y, so setScaleFactors must have run for this outing first. The lap has no
// influence on where the slice stands.
void Plot3D::DisplaySlice(std::int16_t outing, std::int16_t /*lap*/) {
    const core::ChannelRecord* y = plot::channelOf(m_context, outing, YChannel);
    if (!y) return;
    plot3d::DisplaySlice(m_picture, m_box,
                         {SliceValue, y->ScaleMinimum, m_scale.Y, platform::fetchText(y->Units)});
}

// Walks the axes in X, Y, Z order through pointers to the three members. An axis 4000 twips long
// with a range of 0 to 200 gets 20 twips per unit.
void Plot3D::setScaleFactors(std::int16_t outing) {
    const std::array<std::int16_t, 3> channels{XChannel, YChannel, ZChannel};
    const std::array<std::int32_t, 3> lengths{m_box.XAxisLength, m_box.YAxisLength, m_box.ZAxisLength};
    std::array<float*, 3> factors{&m_scale.X, &m_scale.Y, &m_scale.Z};
    for (std::size_t axis = 0; axis < channels.size(); ++axis) {
        const core::ChannelRecord* channel = plot::channelOf(m_context, outing, channels[axis]);
        const auto factor =
            channel ? scaleFactor(lengths[axis], channel->TimeScaleMinimum, channel->TimeScaleMaximum)
                    : std::nullopt;
        *factors[axis] = factor.value_or(0.0f);
    }
}

// Leaves without touching the caption as soon as the outing, a channel or its lap samples are
// missing.
void Plot3D::Show3DPlot(std::int16_t outing, std::int16_t lap) {
    const core::OutingRecord* record = plottedOuting(outing);
    if (!record) return;
    std::array<CloudChannel, 3> channels;
    const std::array<std::int16_t, 3> indices{XChannel, YChannel, ZChannel};
    for (std::size_t axis = 0; axis < indices.size(); ++axis) {
        const core::ChannelRecord* channel = plot::channelOf(m_context, outing, indices[axis]);
        const core::LapChannelRecord* samples = plot::lapChannelOf(m_context, outing, lap, indices[axis]);
        if (!channel || !samples) return;
        channels[axis] = {samples->Samples.view(), channel->SampleRate, channel->TimeScaleMinimum,
                          channel->TimeScaleMaximum};
    }
    const core::FolderRecord& folder = m_context.folder();
    // The last argument is the index of the lap's last X sample; an empty lap gives -1, so no
    // points are drawn.
    const auto span = cloudSpan(channels[0].SampleRate, folder.TimeZoomRange.Start, folder.TimeZoomRange.End,
                                static_cast<std::int32_t>(channels[0].Samples.size()) - 1);
    if (!span) return;
    setScaleFactors(outing);
    const CloudOptions options{folder.Options.Connected3D != 0, folder.Options.ActiveSlice != 0, SliceValue};
    m_lastCloud = drawPointCloud(m_picture, m_box, channels, *span, options, Plot);
    // A failed cloud keeps its partial points but gets no legend, angles or new caption. NoExtent
    // goes on, so those still appear without points.
    if (*m_lastCloud == CloudEnd::Failed) return;

    PaintRainbow(m_picture, m_box);
    // The cloud leaves the drawing colour at that of its last point, so it is reset before the
    // text.
    m_picture.setForeColor(platform::ui::kBlack);
    m_picture.setCurrentX(150);
    m_picture.setCurrentY(150);
    m_picture.Print("X deg : " + platform::Format(XAngle, "0.0"));
    m_picture.setCurrentX(150);
    m_picture.setCurrentY(450);
    m_picture.Print("Y deg : " + platform::Format(YAngle, "0.0"));

    // The names as the current outing slot holds them.
    const std::int16_t current = m_context.session.CurrentOuting;
    // Built apart from m_caption, so that a missing channel leaves the old caption whole instead
    // of half a new one.
    std::string caption;
    for (std::size_t axis = 0; axis < indices.size(); ++axis) {
        const core::ChannelRecord* channel = plot::channelOf(m_context, current, indices[axis]);
        if (!channel) return;
        caption += (axis == 0 ? "" : " vs ") + nameOf(*channel);
    }
    m_caption = caption;
}

void Plot3D::MouseMove(int button, double x, double y) {
    m_context.globals.ActiveWindowType = plot::kPlot3D;
    if (button != kLeftButton) {
        // Each move without the left button resets the reference position, so a drag is measured
        // from where it began.
        m_pointer = Pointer::Default;
        LastMouseX = x;
        LastMouseY = y;
        return;
    }
    m_pointer = Pointer::SizeAll;
    // Small movements add up until they pass 50 twips one way or the other.
    if (std::abs(x - LastMouseX) <= kTwipsPerDegree && std::abs(y - LastMouseY) <= kTwipsPerDegree) return;
    // Dragging right lowers the turn and dragging down raises the tilt. From 0, a move 130 twips
    // to the right is -2.6 degrees and gives -3. Once either direction passes 50 twips both angles
    // are updated, and the rounded-off remainder is dropped when the reference position moves.
    XAngle = turned(XAngle, (LastMouseX - x) / kTwipsPerDegree, kMinXAngle, kMaxXAngle);
    YAngle = turned(YAngle, -(LastMouseY - y) / kTwipsPerDegree, kMinYAngle, kMaxYAngle);
    // A full redraw is needed because a refresh would reuse the box of the old angles.
    Draw3DPlot();
    LastMouseX = x;
    LastMouseY = y;
}

// The left limit matches the 750 twip margin before the box. The right one still takes in the
// legend, which ends about 425 twips from the picture's edge.
bool Plot3D::MouseUp(int button, double x) const {
    return button == kRightButton && x > 750 && x < m_picture.Width() - 250;
}

void Plot3D::KeyDown(plot::GraphKey key) {
    const bool slice = m_context.folder().Options.ActiveSlice != 0;
    switch (key) {
    case plot::GraphKey::Left:
    case plot::GraphKey::Right:
        if (!slice) return;
        SliceValue += key == plot::GraphKey::Left ? -kSliceStep : kSliceStep;
        // A refresh is enough, since moving the slice changes neither the channels, the samples
        // nor the box.
        Refresh3DPlot();
        break;
    // Up and Down work whether or not the slice is active; they hand over to the shared axis
    // stepping with the calls given at construction.
    case plot::GraphKey::Up: plot::PreviousAxisChannel(m_context, m_axisSteps); break;
    case plot::GraphKey::Down: plot::NextAxisChannel(m_context, m_axisSteps); break;
    default: break;
    }
}

}  // namespace analysis::plot3d
