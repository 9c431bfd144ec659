#include "analysis/dash/ui/frmDataDisplay.h"

#include <QListWidget>

#include "platform/ui/busy_cursor.h"
#include "shared/ui/form_util.h"

namespace analysis::dash {

using shared::ui::px;
using shared::ui::qs;

namespace {

constexpr int kListTop = 360;

}  // namespace

frmDataDisplay::frmDataDisplay(plot::PlotContext context, QWidget* parent)
    : QWidget(parent), m_context(context) {
    setObjectName("frmDataDisplay");
    setWindowTitle("Numeric Display");
    resize(px(8175), px(7560));
    lstData = shared::ui::namedControl<QListWidget>(this, "lstData", 0, kListTop, 7575, 6690);
    lstData->setSelectionMode(QAbstractItemView::SingleSelection);
}

void frmDataDisplay::DoDataDisplay() {
    platform::ui::BusyCursor busy;
    const auto listing = ListNumericData(m_context);
    if (!listing) return;
    m_reference = listing->Reference;
    lstData->clear();
    for (const std::string& line : listing->Lines) lstData->addItem(qs(line));
}

void frmDataDisplay::DoDataCursor() {
    if (m_context.options.NumericCursor == 0) return;
    const auto line = numericCursorLine(m_context.session, m_reference, lstData->count());
    if (line) lstData->setCurrentRow(*line);
}

void frmDataDisplay::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const int height = this->height() - lstData->y();
    lstData->setGeometry(0, lstData->y(), width(), height > 0 ? height : lstData->height());
}

}  // namespace analysis::dash
