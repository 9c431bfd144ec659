#pragma once
// The Window menu of the multiple-document programs: the standard arrangements of the child
// windows and the list of open child windows.

class QMdiArea;
class QMenu;

namespace platform::ui {

enum class WindowArrangement {
    Cascade,         // overlapping, each a step down and right of the last
    TileHorizontal,  // full-width rows, one above the other
    TileVertical,    // full-height columns, side by side
    ArrangeIcons,    // minimised windows lined up along the bottom; the others stay
};

/// Arranges the child windows of the area. Tiling shares the area, above a row kept for the
/// minimised windows, among the others; minimised windows stay minimised.
void arrangeWindows(QMdiArea& area, WindowArrangement how);

/// Keeps the list of the area's child windows at the end of a menu: whenever the menu opens,
/// one entry per window ("&1 " and its title, in the order they were opened), the active one
/// checked; choosing one activates that window (restoring it when minimised).
void attachWindowList(QMenu& menu, QMdiArea& area);

}  // namespace platform::ui
