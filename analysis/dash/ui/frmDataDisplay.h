#pragma once
// The numeric display ("Numeric Display"): one list of the current folder's shown traces over
// its time zoom, a line per sample step of the fastest listed channel, with the line at the
// time cursor selected while the Numeric Cursor option is on.

#include <QWidget>

#include "analysis/dash/numeric_listing.h"
#include "analysis/plot/plot_context.h"

class QListWidget;

namespace analysis::dash {

class frmDataDisplay : public QWidget {
    Q_OBJECT
public:
    explicit frmDataDisplay(plot::PlotContext context, QWidget* parent = nullptr);

    /// Lists the current folder afresh.
    void DoDataDisplay();
    /// Selects the line at the time cursor, when the Numeric Cursor option is on.
    void DoDataCursor();
    const NumericReference& reference() const { return m_reference; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    plot::PlotContext m_context;
    NumericReference m_reference;
    QListWidget* lstData = nullptr;
};

}  // namespace analysis::dash
