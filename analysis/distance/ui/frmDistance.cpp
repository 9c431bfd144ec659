#include "analysis/distance/ui/frmDistance.h"

#include <QTimer>

#include "platform/ui/message_box.h"
#include "platform/ui/twips.h"

namespace analysis::distance {

frmDistance::frmDistance(plot::PlotContext context, DistanceGraphCalls calls, QWidget* parent)
    : TraceGraphForm(QStringLiteral("frmDistance"), QStringLiteral("Distance :"), parent) {
    if (!calls.trace.folderWindows.redrawOpenWindows)
        calls.trace.folderWindows.redrawOpenWindows = [this] { DrawLineGraphs(); };
    if (!calls.noDistanceData) {
        // The redraw runs inside resizes and paints: the box comes after it, from the event loop.
        calls.noDistanceData = [this] { QTimer::singleShot(0, this, &frmDistance::sayNoDistanceData); };
    }
    m_graph = std::make_unique<DistanceGraph>(context, picture(), std::move(calls));
    attach(*m_graph);
    // The design size; the main window places it from the window layout.
    resize(platform::ui::twipsToPixels(9570), platform::ui::twipsToPixels(6525));
}

void frmDistance::sayNoDistanceData() {
    platform::ui::msgBox(QStringLiteral("No distance data"), platform::ui::Buttons::OkOnly,
                         platform::ui::Icon::Exclamation, QStringLiteral("Distance Plot"));
}

}  // namespace analysis::distance

#include "moc_frmDistance.cpp"
