#pragma once
// The XY plot window's engine: every shown channel of every shown lap of the folder's visible
// outings against the folder's X channel, drawn on a twips surface, with the X axis, the
// straight-line or curve fit of the axis channel, the line whose ends the user drags, the datum
// mark, the cursor and the six read-outs, and the window's mouse, key and drop handling.
// Coordinates are twips of the picture; the plot area runs from x = 750 to width - the right
// margin and from y = 400 to height - 650.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "analysis/plot/axis_channel.h"
#include "analysis/plot/graph_cursor.h"
#include "analysis/plot/graph_titles.h"
#include "analysis/plot/plot_context.h"
#include "analysis/plot/trace_graph.h"
#include "analysis/xy3d/xy_fits.h"
#include "platform/ui/draw_surface.h"

namespace analysis::xy3d {

/// What the XY plot calls outside itself.
struct XYPlotCalls {
    /// The cursor hand-over to the folder's cursor-following windows.
    plot::FolderWindowCalls folderWindows;
    /// The axis channel steps of the Up and Down keys.
    plot::AxisStepCalls axisSteps;
    /// Pops up the XY menu at the mouse (Insert Beacon disabled).
    std::function<void()> popupXYMenu;
    /// Pops up the main window's current-axis menu at the mouse.
    std::function<void()> popupAxisMenu;
    /// Rebuilds the outing tree (which redraws the folder's windows).
    std::function<void()> loadTreeData;
};

/// The six read-outs: datum X and Y, cursor X and Y, cursor X again and the fit's value there.
struct XYReadOuts {
    static constexpr std::array<const char*, 6> kCaptions{"X - Datum",  "Y - Datum",      "X - Cursor",
                                                          "Y - Cursor", "X - Polynomial", "Y - Polynomial"};
    std::array<std::string, 6> Values;
    platform::ui::ColorValue Colour = platform::ui::kBlack;
};

class XYPlot {
public:
    XYPlot(plot::PlotContext context, platform::ui::DrawSurface& picture, XYPlotCalls calls);
    XYPlot(const XYPlot&) = delete;
    XYPlot& operator=(const XYPlot&) = delete;

    /// The full redraw: traces, bottom axis, titles, fits, value axis and datum mark; no cursor.
    void DrawXYPlots();
    /// One Y channel of one lap against the X channel `XChannelIndex`, as a line or crosses.
    void DrawOneXY(std::int16_t outing, std::int16_t lap, std::int16_t channel);
    void DrawBottomAxis();
    /// After the folder's axis channel changed: the titles (with the fits) and the bottom axis
    /// of the current outing's X channel; the points stay.
    void redrawAxisLabels();
    void LinearRegression();
    void PolynomialRegression();
    /// The grabbed end of the line released at (x, y): the moved line's equation.
    void ManualRegression(std::int32_t x, std::int32_t y);
    void DrawDatumPoint(bool redrawOnly);

    void MouseDown(int button, int shift, double x, double y);
    void MouseMove(int button, int shift, double x, double y);
    void MouseUp(int button, int shift, double x, double y);
    void KeyDown(plot::GraphKey key, int shift);
    /// A channel dropped from the outing tree's channel list; `tag` is its node's tag.
    void DragDrop(const std::string& tag);

    const plot::PlotContext& context() const { return m_context; }
    const XYReadOuts& readOuts() const { return m_readOuts; }
    /// The caption and tile bars of the last titles.
    const plot::GraphTitles& titles() const { return m_titles; }
    /// The equation last printed in the title band; empty when none.
    const std::string& equation() const { return m_equation; }
    double plotRight() const { return m_picture.Width() - m_context.globals.GraphRightMargin; }

    // Window state.
    double CursorX = -1000;
    std::int32_t CursorTickY = 0;
    double PointerX = 0;
    double PointerY = 0;
    std::int16_t DatumX = 2000;
    std::int16_t DatumY = 1500;
    /// The X channel's index in each outing slot, as the last redraw found it.
    std::array<std::int16_t, core::kOutingSlots> XYXChannel{};
    std::int16_t XChannelIndex = 0;
    double LineX1 = 0;
    double LineY1 = 0;
    float LineX2 = 0;
    float LineY2 = 0;
    float LineSlope = 0;
    float LineIntercept = 0;
    float CurveA = 0;
    double CurveB = 0;
    double CurveC = 0;
    float CorrelationCoeff = 0;
    bool DragEnd1 = false;
    bool DragEnd2 = false;
    double XFactor = 0;
    double YFactor = 0;
    float DrawnLineX1 = 0;
    float DrawnLineY1 = 0;
    std::int32_t DrawnLineX2 = 0;
    std::int32_t DrawnLineY2 = 0;
    struct CurvePoint {
        std::int32_t x = 0;
        std::int32_t y = 0;
    };
    std::array<CurvePoint, 101> CurvePoints{};

private:
    /// The axis trace's samples of the current lap paired over the folder's time window; none
    /// when the current outing, its lap or either channel is missing.
    std::optional<PairedSamples> axisTraceSamples() const;
    /// The fits' scales and tile offset (as the point plotting takes them); false when a channel
    /// or the tile is missing.
    struct FitScales {
        float X = 0;
        float Y = 0;
        std::int32_t TileOffset = 0;
    };
    std::optional<FitScales> fitScales() const;
    /// Clears the title band and prints a fit's equation in the axis trace's colour.
    void printEquation(std::string text);
    void updateReadOuts(double x, double y);

    plot::PlotContext m_context;
    platform::ui::DrawSurface& m_picture;
    XYPlotCalls m_calls;
    plot::GraphTitles m_titles;
    XYReadOuts m_readOuts;
    std::string m_equation;
    std::vector<platform::ui::PixelPoint> m_points;
};

/// A fit's number as the equations print it: the short text of a single-precision value.
std::string fitNumberText(float value);
/// "Y = (a)X  + b     Correlation Coeff = r"
std::string lineEquationText(float slope, float intercept, float correlation);
/// "Y = (a)X² + (b)X  + c     Correlation Coeff = r"
std::string curveEquationText(float a, float b, float c, float correlation);
/// "Y = (a)X  + b" of a line moved by hand.
std::string movedLineText(float slope, float intercept);

}  // namespace analysis::xy3d
