#pragma once
// The 3D plot window's engine: three channels of the current lap of the folder's current
// outing as a cloud of points in a box that the user turns and tilts with the mouse, with a
// slice plane moved by the Left and Right keys. It keeps the window's state (channels, angles,
// slice value, box geometry, scale factors) and draws on the window's picture in twips.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "analysis/plot/axis_channel.h"
#include "analysis/plot/plot_context.h"
#include "analysis/plot/trace_graph.h"
#include "analysis/xy3d/plot3d/point_cloud.h"
#include "analysis/xy3d/plot3d/projection.h"
#include "platform/ui/draw_surface.h"

namespace analysis::plot3d {

/// The window's caption when one of its three channels is not in the outing.
inline constexpr const char* kChannelsNotFound = "3D Plot - Channel(s) not found";

/// The mouse pointer the window asks for over its picture.
enum class Pointer { Default, SizeAll };

class Plot3D {
public:
    Plot3D(plot::PlotContext context, platform::ui::DrawSurface& picture, plot::AxisStepCalls axisSteps);
    Plot3D(const Plot3D&) = delete;
    Plot3D& operator=(const Plot3D&) = delete;

    /// The window's state as it loads: no turn, a tilt of 20 degrees, the slice in the middle
    /// of the Y channel's fixed range (0 when the Y channel is not in the current outing).
    void Load();

    /// The full redraw: the channels looked up, their samples made ready, the box set for the
    /// angles and the picture's size, then the box, the slice and the points.
    void Draw3DPlot();
    /// The redraw with the channels, samples and box of the last full redraw.
    void Refresh3DPlot();
    /// Sets the box for the angles and the picture's size.
    void ComputeProjection();
    void DrawAxesBox();
    void DisplaySlice(std::int16_t outing, std::int16_t lap);
    /// The points of the lap, then the legend, the two angles and the caption.
    void Show3DPlot(std::int16_t outing, std::int16_t lap);

    /// Mouse moves over the picture (button 1 left, x and y in twips): a left-button drag turns
    /// and tilts the box a degree for every 50 twips.
    void MouseMove(int button, double x, double y);
    /// True when the release asks for the 3D pop-up menu (a right click inside the plot).
    bool MouseUp(int button, double x) const;
    /// Left and Right move the slice (while it is active), Up and Down step the axis channel.
    void KeyDown(plot::GraphKey key);

    const plot::PlotContext& context() const { return m_context; }
    /// The caption the last redraw set; empty until then.
    const std::string& caption() const { return m_caption; }
    Pointer pointer() const { return m_pointer; }
    const BoxGeometry& box() const { return m_box; }
    const ScaleFactors& scaleFactors() const { return m_scale; }
    /// How the last point cloud ended (none before the first).
    std::optional<CloudEnd> lastCloud() const { return m_lastCloud; }

    // Window state.
    std::int16_t XChannel = 0;
    std::int16_t YChannel = 0;
    std::int16_t ZChannel = 0;
    std::int16_t XAngle = 0;
    std::int16_t YAngle = 20;
    float SliceValue = 0;
    double LastMouseX = 0;
    double LastMouseY = 0;
    /// The X part of the last point drawn, twips.
    TwipPoint Plot;

private:
    core::OutingRecord* plottedOuting(std::int16_t outing) const;
    /// The scale factors of the three channels of an outing slot; an axis whose channel has
    /// no range keeps 0.
    void setScaleFactors(std::int16_t outing);
    /// The box, the slice and the points of the current outing and lap.
    void drawPlot(bool lookUp);

    plot::PlotContext m_context;
    platform::ui::DrawSurface& m_picture;
    plot::AxisStepCalls m_axisSteps;
    BoxGeometry m_box;
    bool m_boxSet = false;
    ScaleFactors m_scale;
    std::string m_caption;
    Pointer m_pointer = Pointer::Default;
    std::optional<CloudEnd> m_lastCloud;
};

}  // namespace analysis::plot3d
