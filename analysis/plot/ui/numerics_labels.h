#pragma once
// The labels of a graph window's numerics panel: the cursor row under its caption, then a
// heading per tile and a value row per trace, placed in twips down the panel.

#include <QLabel>
#include <QString>
#include <QWidget>

#include <utility>
#include <vector>

#include "analysis/plot/trace_graph.h"
#include "platform/ui/draw_surface.h"

namespace analysis::plot::ui {

class NumericsLabels {
public:
    /// Makes the caption and cursor row labels in `panel`, the cursor row at `cursorRowTop` twips.
    NumericsLabels(QWidget* panel, const QString& cursorCaption, int cursorRowTop);

    /// Shows the engine's panel. Rows are made when their count changes (on a redraw) and only
    /// filled otherwise (on cursor moves).
    void show(const NumericsPanel& numerics);
    /// The width in pixels the panel needs for every label to show its text whole.
    int neededWidth() const;

private:
    QWidget* m_panel;
    int m_cursorRowTop;
    std::vector<QLabel*> lblChannel;
    std::vector<QLabel*> lblData;
    /// The text and back colours each value row was last given.
    std::vector<std::pair<platform::ui::ColorValue, platform::ui::ColorValue>> m_rowColours;
};

}  // namespace analysis::plot::ui
