#include "analysis/dash/ui/frmDataDisplay.h"

#include <QListWidget>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTextOption>

#include "platform/ui/busy_cursor.h"
#include "shared/ui/form_util.h"

namespace analysis::dash {

using shared::ui::px;
using shared::ui::qs;

namespace {

constexpr int kListTop = 360;

// Shows a line's tab-separated columns at tab stops a little narrower than the time column, so
// that the heading's two tabs after "Time" meet the data lines' one tab after the time.
class TabStopDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem item = option;
        initStyleOption(&item, index);
        const QString text = item.text;
        item.text.clear();
        item.widget->style()->drawControl(QStyle::CE_ItemViewItem, &item, painter, item.widget);
        QTextOption layout(Qt::AlignLeft | Qt::AlignVCenter);
        layout.setWrapMode(QTextOption::NoWrap);
        layout.setTabStopDistance(0.8 * item.fontMetrics.horizontalAdvance(QStringLiteral("    0:00.000")));
        painter->save();
        painter->setPen(item.palette.color(item.state & QStyle::State_Selected ? QPalette::HighlightedText
                                                                               : QPalette::Text));
        painter->drawText(item.rect.adjusted(2, 0, 0, 0), text, layout);
        painter->restore();
    }
};

}  // namespace

frmDataDisplay::frmDataDisplay(plot::PlotContext context, QWidget* parent)
    : QWidget(parent), m_context(context) {
    setObjectName("frmDataDisplay");
    setWindowTitle("Numeric Display");
    resize(px(8175), px(7560));
    lstData = shared::ui::namedControl<QListWidget>(this, "lstData", 0, kListTop, 7575, 6690);
    lstData->setSelectionMode(QAbstractItemView::SingleSelection);
    lstData->setItemDelegate(new TabStopDelegate(lstData));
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

#include "moc_frmDataDisplay.cpp"
