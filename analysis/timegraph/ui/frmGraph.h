#pragma once
// The time graph window: the graph picture, the splitter and the numerics panel over the time
// graph engine. Keys reach the window whichever of its controls has the focus.

#include <QLabel>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

#include "analysis/timegraph/time_graph.h"
#include "platform/ui/surface_view.h"

namespace analysis::timegraph {

class frmGraph : public QWidget {
    Q_OBJECT
public:
    /// `calls.folderWindows.redrawOpenWindows` empty: the window redraws itself.
    frmGraph(plot::PlotContext context, TimeGraphCalls calls, QWidget* parent = nullptr);

    TimeGraph& graph() { return *m_graph; }
    /// The full redraw, with the hourglass pointer, then the caption and the panel.
    void DrawLineGraphs();
    /// The graph's share of the window's width (the layout's divider).
    float hDivider() const { return m_hDivider; }
    void setHDivider(float divider);
    /// Sends the cursor to the minimum (false) or maximum (true) of the current channel in the
    /// time window, or to a time, by way of the mouse pointer.
    void ManualMinMaxMove(bool toMaximum);
    void ManualMove(std::int32_t timeMs);
    /// Told the new share after the splitter was dropped (the layout record keeps it).
    std::function<void(float)> dividerChanged;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void layOut();
    void placeBars();
    void showNumerics();
    void keyDown(int key, int shift);
    /// A drag over the picture or a drop on it; false for any other event.
    bool channelDrop(QEvent* event);
    PointerPlacement pointerPlacement() const;
    void putPointer(std::optional<ScreenPixel> pixel);

    float m_hDivider = 0.85f;
    platform::ui::SurfaceView* picGraph = nullptr;
    QWidget* picSplit = nullptr;
    QWidget* picNumeric = nullptr;
    std::vector<QLabel*> lblChannel;
    std::vector<QLabel*> lblData;
    /// The text and back colours each value row was last given.
    std::vector<std::pair<platform::ui::ColorValue, platform::ui::ColorValue>> m_rowColours;
    std::unique_ptr<TimeGraph> m_graph;
    std::vector<QWidget*> picAxis;
    plot::GraphBars m_bars;
};

}  // namespace analysis::timegraph
