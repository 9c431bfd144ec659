#include "analysis/mainwindow/ui/workspace_place.h"

#include <algorithm>

namespace analysis::mainwindow::ui {

void placeInWorkspace(QMdiArea& workspace, QMdiSubWindow& window, QSize size, std::optional<QPoint> place) {
    // Before the main window is first shown its workspace has no size of its own yet: the
    // windows of the start-up take their places as asked.
    const QRect area = workspace.isVisible() ? workspace.viewport()->rect() : QRect();
    if (!area.isEmpty()) size = size.boundedTo(area.size());
    // The workspace places a new window by its size when it takes it in: the size comes first.
    window.resize(size);
    if (window.mdiArea() != &workspace) workspace.addSubWindow(&window);
    if (place) window.move(*place);
    if (area.isEmpty()) return;
    const QRect placed = window.geometry();
    window.move(
        std::clamp(placed.left(), area.left(), std::max(area.left(), area.right() - placed.width() + 1)),
        std::clamp(placed.top(), area.top(), std::max(area.top(), area.bottom() - placed.height() + 1)));
}

}  // namespace analysis::mainwindow::ui
