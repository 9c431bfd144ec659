#pragma once
// The 3D plot window: the plot picGraph, the splitter picSplit and the read-out panel picNumeric
// with its "X - Data", "Y - Data" and "Z - Data" labels, over the 3D plot's engine. A left drag
// over the plot turns and tilts the box, a right click inside it asks for the 3D pop-up menu,
// the Left and Right keys move the slice and Up and Down step the folder's axis channel.

#include <QLabel>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

#include "analysis/plot/ui/graph_panes.h"
#include "analysis/xy3d/plot3d/plot3d.h"
#include "platform/ui/surface_view.h"

namespace analysis::plot3d {

class frmPlot3D : public QWidget {
    Q_OBJECT
public:
    frmPlot3D(plot::PlotContext context, plot::AxisStepCalls axisSteps, QWidget* parent = nullptr);

    Plot3D& plot() { return *m_plot; }
    /// The full redraw, then the caption. A window out of sight draws once it is shown, after
    /// the windows shown before it (the time graph sets the scales it reads).
    void Draw3DPlot();
    /// The redraw with the channels and box of the last full redraw, then the caption.
    void Refresh3DPlot();
    /// Adds the read-out labels 1 and 2 below label 0 and captions the three.
    void LoadDataLabels();
    float hDivider() const { return m_panes->hDivider(); }
    void setHDivider(float divider);
    /// Told the new share after the splitter was dropped (the layout record keeps it).
    std::function<void(float)> dividerChanged;
    /// Shows the 3D pop-up menu at the mouse (a right click inside the plot).
    std::function<void()> showMenu;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    /// The engine's caption shown, and the picture painted again.
    void showDrawing();

    /// A redraw was asked for while the window was out of sight.
    bool m_drawPending = false;
    platform::ui::SurfaceView* picGraph = nullptr;
    QWidget* picSplit = nullptr;
    QWidget* picNumeric = nullptr;
    std::vector<QLabel*> lblChannel;
    std::vector<QLabel*> lblData;
    std::unique_ptr<plot::ui::GraphPanes> m_panes;
    std::unique_ptr<Plot3D> m_plot;
};

}  // namespace analysis::plot3d
