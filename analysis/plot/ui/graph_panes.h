#pragma once
// The two panes of a graph window: the graph picture at the left, the numerics panel at the
// right and the splitter between them, laid out from the divider, the graph's share of the
// window's width. A left-button drag moves the splitter; its release stores the new share when
// the splitter lies well inside the window and lays the window out again. The trace graphs and
// the XY plot also have the two band bars over the graph's right edge, dragged up and down to
// set the band of the current tile.

#include <QWidget>

#include <array>

#include "analysis/plot/graph_bars.h"
#include "analysis/plot/trace_graph.h"

class QLabel;

class QEvent;

namespace analysis::plot::ui {

/// A mouse press, move or release: what a bar takes for itself.
bool isMouseButtonEvent(const QEvent* event);

/// The four arrow keys as the graphs' key handlers take them; every other key is Other.
GraphKey arrowKeyOf(int qtKey);

/// A label of a numerics panel, 120 twips from its left edge, at a place and size in twips, in
/// the panels' font, shown.
QLabel* makePanelLabel(QWidget* panel, const QString& name, int topTwips, int widthTwips, int heightTwips);

class GraphPanes {
public:
    /// The window and its three controls; the splitter is kept in front of the others.
    GraphPanes(QWidget& window, QWidget& graph, QWidget& numeric, QWidget& split);
    /// The same with the band bars `picAxis(0)` (band top) and `picAxis(1)` (band bottom), kept
    /// in front of the graph as well.
    GraphPanes(QWidget& window, QWidget& graph, QWidget& numeric, QWidget& split,
               std::array<QWidget*, 2> bandBars);

    float hDivider() const { return m_hDivider; }
    /// A new divider, and the window laid out by it; true when the graph kept its size (a
    /// graph that took a new one redraws as it does).
    bool setHDivider(float divider);
    /// Sizes the graph and the numerics panel from the divider and places the splitter.
    void layOut();
    /// The width the numerics panel's labels need (twips); the window is laid out again when
    /// it changed.
    void setNumericMinimum(double twips);
    double numericMinimum() const { return m_numericMinimum; }
    /// A mouse event of the splitter (any other event: None). Released: the drag ended, the
    /// divider may have changed and the window has been laid out again; its full redraw is due.
    BarStep splitterEvent(QEvent* event);
    /// A mouse event of the splitter or of a band bar, as `splitterEvent` for the splitter; a
    /// band bar's drag moves the bar, and its release sets the band in `context` and lays the
    /// window out again. None for any other event or control.
    BarStep barEvent(QObject* watched, QEvent* event, const PlotContext& context);

    /// The band bars at the handles a redraw gave, unless one is being dragged.
    void placeHandles(const std::array<BandHandle, 2>& handles);
    /// The window's caption and its band bars as the titles of a redraw give them.
    void showTitles(const GraphTitles& titles);

private:
    void placeBars();

    QWidget& m_window;
    QWidget& m_graph;
    QWidget& m_numeric;
    QWidget& m_split;
    std::array<QWidget*, 2> m_bandBars{};
    float m_hDivider = 0.85f;
    double m_numericMinimum = 0;
    GraphBars m_bars;
};

}  // namespace analysis::plot::ui
