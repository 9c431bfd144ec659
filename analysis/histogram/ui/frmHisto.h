#pragma once
// The histogram window: the plot picGraph, the splitter picSplit and the read-out panel
// picNumeric with its "X - Data" and "Y - Data" labels, over the histogram engine. Keys reach
// the window whichever of its controls has the focus.

#include <QLabel>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

#include "analysis/histogram/histogram_graph.h"
#include "analysis/plot/ui/graph_panes.h"
#include "platform/ui/surface_view.h"

namespace analysis::histogram {

class frmHisto : public QWidget {
    Q_OBJECT
public:
    frmHisto(plot::PlotContext context, HistogramCalls calls, QWidget* parent = nullptr);

    HistogramGraph& graph() { return *m_graph; }
    /// The full redraw, with the hourglass pointer, then the caption.
    void DrawHistograms();
    /// After the folder's axis channel changed: the bottom axis and the caption; the bars and
    /// the left scale stay.
    void RedrawAxisLabels();
    /// The second read-out pair below the first.
    void LoadDataLabels();
    float hDivider() const { return m_panes->hDivider(); }
    void setHDivider(float divider);
    /// Told the new share after the splitter was dropped (the layout record keeps it).
    std::function<void(float)> dividerChanged;
    /// Shows the window's pop-up menu at a screen point (the right button's release).
    std::function<void(const QPoint&)> showPopupMenu;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showReadouts();

    platform::ui::SurfaceView* picGraph = nullptr;
    QWidget* picSplit = nullptr;
    QWidget* picNumeric = nullptr;
    std::vector<QLabel*> lblChannel;
    std::vector<QLabel*> lblData;
    std::unique_ptr<plot::ui::GraphPanes> m_panes;
    std::unique_ptr<HistogramGraph> m_graph;
};

}  // namespace analysis::histogram
