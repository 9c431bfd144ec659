#pragma once
// The place of a child window in the main window's workspace (the MDI area), and the one way a
// window takes the place its window layout record keeps.

#include <optional>

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QWidget>

#include "analysis/mainwindow/window_layout.h"

namespace analysis::mainwindow::ui {

/// Puts a window into the workspace at `size`, at `place` when given, else where the workspace
/// places a window it takes in. On screen the window is no larger than the workspace, and one
/// that would stand out past it is moved back inside, so its title bar and frame buttons are
/// always within reach. Until the user moves or resizes it, the window keeps the place asked:
/// it is fitted anew from it when the workspace first shows (the windows of the start-up) and
/// whenever the workspace changes size, and its moves and resizes meanwhile are the program's
/// (isBeingPlaced), which change no remembered place. A window already in the workspace stays in
/// it.
void placeInWorkspace(QMdiArea& workspace, QMdiSubWindow& window, QSize size,
                      std::optional<QPoint> place = std::nullopt);

/// Whether the window is moved or resized by the program's placing, not by the user: a window
/// that remembers its place keeps the place asked through these moves.
bool isBeingPlaced(const QWidget& window);

/// Whether the window stands where the program's placing left it (restorePlace or
/// placeInWorkspace): the user has not moved or resized it since.
bool keepsAskedPlace(const QWidget& window);

/// The place a window keeps: the place asked for it while it stands where the program's placing
/// left it, else where the user put it.
QRect keptPlace(const QWidget& window);

/// Gives a window the place and state its layout record keeps. A child window of the workspace
/// is placed within it (placeInWorkspace) and shown in its state; a window of its own is kept
/// within the screen's available area and takes the state for when it is shown.
void restorePlace(QWidget& window, const WindowLayout& layout);

}  // namespace analysis::mainwindow::ui
