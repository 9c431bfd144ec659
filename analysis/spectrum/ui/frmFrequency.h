#pragma once
// The frequency window: the spectrum plot picGraph, the splitter picSplit and the numerics panel
// picNumeric with its labels, over the frequency window's engine. Keys reach the window
// whichever of its controls has the focus.

#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

#include "analysis/plot/ui/graph_panes.h"
#include "analysis/plot/ui/numerics_labels.h"
#include "analysis/spectrum/frequency_graph.h"
#include "platform/ui/surface_view.h"

namespace analysis::spectrum {

class frmFrequency : public QWidget {
    Q_OBJECT
public:
    frmFrequency(plot::PlotContext context, FrequencyGraphCalls calls, QWidget* parent = nullptr);

    FrequencyGraph& graph() { return *m_graph; }
    /// The full redraw, with the hourglass pointer, then the caption and the panel.
    void DrawFreqGraphs();
    /// After the folder's axis channel changed: the spectrum axis and the caption.
    void RedrawAxisLabels();
    /// The folder's cursor moved in another window.
    void CursorMoved();
    float hDivider() const { return m_panes->hDivider(); }
    void setHDivider(float divider);
    /// Told the new share after the splitter was dropped (the layout record keeps it).
    std::function<void(float)> dividerChanged;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    /// The engine's numerics panel into the labels, and the picture shown again.
    void showNumerics();
    bool channelDrop(QEvent* event);

    platform::ui::SurfaceView* picGraph = nullptr;
    QWidget* picSplit = nullptr;
    QWidget* picNumeric = nullptr;
    std::unique_ptr<plot::ui::NumericsLabels> m_numericsLabels;
    std::unique_ptr<plot::ui::GraphPanes> m_panes;
    std::unique_ptr<FrequencyGraph> m_graph;
};

}  // namespace analysis::spectrum
