#pragma once
// The XY plot window: the plot picGraph, the read-out panel picNumeric with its six captions
// and values, the splitter picSplit and the two tile bars picAxis(0) and picAxis(1), over the
// XY plot's engine. Keys reach the window whichever of its controls has the focus.

#include <QLabel>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "analysis/plot/ui/graph_panes.h"
#include "analysis/xy3d/xy_plot.h"
#include "platform/ui/surface_view.h"

namespace analysis::xy3d::ui {

class frmXYPlot : public QWidget {
    Q_OBJECT
public:
    frmXYPlot(plot::PlotContext context, XYPlotCalls calls, QWidget* parent = nullptr);

    XYPlot& plot() { return *m_plot; }
    /// The full redraw, with the hourglass pointer, then the caption, bars and read-outs. A
    /// window out of sight draws when it is next painted, at the size it is shown at.
    void DrawXYPlots();
    /// After the folder's axis channel changed: titles and bottom axis, then the caption and bars.
    void RedrawAxisLabels();
    float hDivider() const { return m_panes->hDivider(); }
    void setHDivider(float divider);
    /// Told the new share after the splitter was dropped (the layout record keeps it).
    std::function<void(float)> dividerChanged;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void LoadDataLabels();
    void showReadOuts();
    /// A press, move or release over the splitter or a tile bar; false for any other event.
    bool barMouse(QObject* watched, QEvent* event);

    bool m_drawPending = false;
    platform::ui::SurfaceView* picGraph = nullptr;
    QWidget* picSplit = nullptr;
    QWidget* picNumeric = nullptr;
    std::array<QWidget*, 2> picAxis{};
    std::array<QLabel*, 6> lblChannel{};
    std::array<QLabel*, 6> lblData{};
    std::unique_ptr<plot::ui::GraphPanes> m_panes;
    std::unique_ptr<XYPlot> m_plot;
};

}  // namespace analysis::xy3d::ui
