#pragma once
// The two panes of a graph window without band bars (the frequency window, the 3D plot): the
// graph picture at the left, the numerics panel at the right and the splitter between them,
// laid out from the divider, the graph's share of the window's width. A left-button drag
// moves the splitter; its release stores the new share when the splitter lies well inside the
// window and lays the window out again.

#include <QWidget>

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

    float hDivider() const { return m_hDivider; }
    /// A new divider, and the window laid out by it; true when the graph kept its size (a
    /// graph that took a new one redraws as it does).
    bool setHDivider(float divider);
    /// Sizes the graph and the numerics panel from the divider and places the splitter.
    void layOut();
    /// A mouse event of the splitter (any other event: None). Released: the drag ended, the
    /// divider may have changed and the window has been laid out again; its full redraw is due.
    BarStep splitterEvent(QEvent* event);

private:
    void placeSplit();

    QWidget& m_window;
    QWidget& m_graph;
    QWidget& m_numeric;
    QWidget& m_split;
    float m_hDivider = 0.85f;
    GraphBars m_bars;
};

}  // namespace analysis::plot::ui
