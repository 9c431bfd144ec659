#pragma once
// The form of a trace graph window: the graph picture, the splitter, the band bars and the
// numerics panel over a trace graph engine. Keys reach the window whichever of its controls has
// the focus. A graph family makes its engine and says how it redraws.

#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "analysis/plot/trace_graph.h"
#include "analysis/plot/ui/graph_panes.h"
#include "analysis/plot/ui/numerics_labels.h"
#include "platform/ui/surface_view.h"

namespace analysis::plot::ui {

class TraceGraphForm : public QWidget {
    Q_OBJECT
public:
    /// `name` is the form's design name; `cursorCaption` heads the numerics panel's cursor row.
    TraceGraphForm(const QString& name, const QString& cursorCaption, QWidget* parent = nullptr);

    /// The full redraw, with the hourglass pointer, then the caption and the panel. A window
    /// out of sight draws when it is next painted, at the size it is shown at.
    void DrawLineGraphs();
    /// After the folder's axis channel changed: the titles, caption and band handles alone.
    void RedrawAxisLabels();
    /// The graph's share of the window's width (the layout's divider).
    float hDivider() const { return m_panes->hDivider(); }
    void setHDivider(float divider);
    /// Sends the cursor to the minimum (false) or maximum (true) of the current channel in the
    /// window, or to a place on the axis, by way of the mouse pointer.
    void ManualMinMaxMove(bool toMaximum);
    void ManualMove(std::int32_t position);
    /// Told the new share after the splitter was dropped (the layout record keeps it).
    std::function<void(float)> dividerChanged;

protected:
    /// The surface the engine draws on.
    platform::ui::DrawSurface& picture() { return picGraph->surface(); }
    /// Hands the form the engine the family made over `picture()`; once, from its constructor.
    void attach(TraceGraph& engine);
    /// The engine's own full redraw.
    virtual void drawTraces() = 0;
    /// Shows the engine's numerics panel in the labels.
    void showNumerics();

    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void keyDown(int key, int shift);
    /// A drag over the picture or a drop on it; false for any other event.
    bool channelDrop(QEvent* event);
    PointerPlacement pointerPlacement() const;
    void putPointer(std::optional<ScreenPixel> pixel);

    /// A redraw was asked for while the window was out of sight.
    bool m_drawPending = false;
    platform::ui::SurfaceView* picGraph = nullptr;
    QWidget* picSplit = nullptr;
    QWidget* picNumeric = nullptr;
    std::array<QWidget*, 2> picAxis{};
    std::unique_ptr<NumericsLabels> m_numericsLabels;
    std::unique_ptr<GraphPanes> m_panes;
    TraceGraph* m_engine = nullptr;
};

}  // namespace analysis::plot::ui
