#pragma once
// The place of a child window in the main window's workspace (the MDI area).

#include <optional>

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPoint>
#include <QSize>

namespace analysis::mainwindow::ui {

/// Puts a window into the workspace at `size`, at `place` when given, else where the workspace
/// places a window it takes in. Once the workspace is on screen the window is no larger than
/// the workspace, and one that would stand out past it is moved back inside, so its title bar
/// and frame buttons are always within reach. A window already in the workspace stays in it.
void placeInWorkspace(QMdiArea& workspace, QMdiSubWindow& window, QSize size,
                      std::optional<QPoint> place = std::nullopt);

}  // namespace analysis::mainwindow::ui
