#pragma once
// The numeric display ("Numeric Display"): one list of the current folder's shown traces over
// its time zoom, a line per sample step of the fastest listed channel, with the line at the
// time cursor selected while the Numeric Cursor option is on.

#include <QList>
#include <QWidget>

#include <string>
#include <vector>

#include "analysis/dash/numeric_listing.h"
#include "analysis/plot/plot_context.h"

class QFontMetricsF;
class QListWidget;

namespace analysis::dash {

/// The list's tab stops, in pixels from a line's start: two for the time column, then one per
/// listed column as wide as its widest text, heading or value, and a gap (the whole heading
/// shows wherever the window has room for it).
QList<qreal> numericTabStops(const std::vector<std::string>& lines, const QFontMetricsF& metrics);

class frmDataDisplay : public QWidget {
    Q_OBJECT
public:
    explicit frmDataDisplay(plot::PlotContext context, QWidget* parent = nullptr);

    /// Lists the current folder afresh.
    void DoDataDisplay();
    /// Selects the line at the time cursor, when the Numeric Cursor option is on.
    void DoDataCursor();
    const NumericReference& reference() const { return m_reference; }
    const QList<qreal>& tabStops() const { return m_tabStops; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    plot::PlotContext m_context;
    NumericReference m_reference;
    QList<qreal> m_tabStops;
    QListWidget* lstData = nullptr;
};

}  // namespace analysis::dash
