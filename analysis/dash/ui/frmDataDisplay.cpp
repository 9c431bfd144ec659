/*
 * Turns the numeric listing of a plot context into rows of a list widget whose columns line up at
 * tab stops measured from the rows' own text. DoDataDisplay fetches the listing, keeps its
 * reference, works out the stops and fills the list. DoDataCursor passes that reference and the
 * row count on to find the row to select, so it needs a filled list to work on. The delegate
 * paints with the stop list the window owns, so new stops reach it without a call.
 */
#include "analysis/dash/ui/frmDataDisplay.h"

#include <QFontMetricsF>
#include <QListWidget>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTextOption>

#include <algorithm>

#include "platform/ui/busy_cursor.h"
#include "shared/ui/form_util.h"

namespace analysis::dash {

using shared::ui::px;
using shared::ui::qs;

namespace {

constexpr int kListTop = 360;

// Shows a line's tab-separated columns at the list's tab stops.
class TabStopDelegate : public QStyledItemDelegate {
public:
    TabStopDelegate(const QList<qreal>& stops, QObject* parent)
        : QStyledItemDelegate(parent), m_stops(stops) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem item = option;
        initStyleOption(&item, index);
        const QString text = item.text;
        // The style draws the item with its text emptied, so it still paints background and
        // selection, while the text is drawn once, with tab stops, below.
        item.text.clear();
        item.widget->style()->drawControl(QStyle::CE_ItemViewItem, &item, painter, item.widget);
        QTextOption layout(Qt::AlignLeft | Qt::AlignVCenter);
        layout.setWrapMode(QTextOption::NoWrap);
        QList<QTextOption::Tab> tabs;
        for (const qreal stop : m_stops) tabs.append(QTextOption::Tab(stop, QTextOption::LeftTab));
        layout.setTabs(tabs);
        painter->save();
        painter->setPen(item.palette.color(item.state & QStyle::State_Selected ? QPalette::HighlightedText
                                                                               : QPalette::Text));
        painter->drawText(item.rect.adjusted(2, 0, 0, 0), text, layout);
        painter->restore();
    }

private:
    // A reference to the caller's list, which must live as long as the delegate paints; a later
    // assignment to that list shows at the next paint.
    const QList<qreal>& m_stops;
};

}  // namespace

QList<qreal> numericTabStops(const std::vector<std::string>& lines, const QFontMetricsF& metrics) {
    // The time column takes two stops a little narrower than the time, so that the heading's two
    // tabs after "Time" meet the data lines' one tab after the time; that step is the narrowest
    // a column gets.
    const qreal step = 0.8 * metrics.horizontalAdvance(QStringLiteral("    0:00.000"));
    const qreal gap = metrics.horizontalAdvance(QStringLiteral("  "));
    std::vector<qreal> widths;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const QStringList cells = qs(lines[i]).split('\t');
        // The heading's columns start after its two time stops, a data line's after one.
        const qsizetype first = i == 0 ? 2 : 1;
        // Every column ends in a tab: nothing stands after the last.
        const qsizetype end = cells.size() - 1;
        // The heading "Time, tab, tab, A, tab, B, tab" splits into five cells and cells 2 and 3
        // are measured; a data line "time, tab, 1, tab, 2, tab" splits into four and cells 1 and 2
        // are measured. Both give k = 0 and 1, so a heading and its values widen the same column.
        for (qsizetype c = first; c < end; ++c) {
            const auto k = static_cast<std::size_t>(c - first);
            if (widths.size() <= k) widths.resize(k + 1, step);
            widths[k] = std::max(widths[k], metrics.horizontalAdvance(cells[c]) + gap);
        }
    }
    // With a step of 40 and widths of 40 and 65 the stops are 40, 80, 120 and 185: the first
    // column starts at 80, the second at 120.
    QList<qreal> stops{step, 2 * step};
    for (const qreal w : widths) stops.append(stops.back() + w);
    return stops;
}

frmDataDisplay::frmDataDisplay(plot::PlotContext context, QWidget* parent)
    : QWidget(parent), m_context(context) {
    setObjectName("frmDataDisplay");
    setWindowTitle("Numeric Display");
    resize(px(8175), px(7560));
    lstData = shared::ui::namedControl<QListWidget>(this, "lstData", 0, kListTop, 7575, 6690);
    lstData->setSelectionMode(QAbstractItemView::SingleSelection);
    // The view does not own its delegate, so the list is made its parent. The stops are still
    // empty here; DoDataDisplay fills them.
    lstData->setItemDelegate(new TabStopDelegate(m_tabStops, lstData));
}

void frmDataDisplay::DoDataDisplay() {
    platform::ui::BusyCursor busy;
    const auto listing = ListNumericData(m_context);
    // Without a listing the old rows, stops and reference all stay, so they still belong together.
    if (!listing) return;
    m_reference = listing->Reference;
    lstData->clear();
    m_tabStops = numericTabStops(listing->Lines, QFontMetricsF(lstData->font()));
    for (const std::string& line : listing->Lines) lstData->addItem(qs(line));
}

void frmDataDisplay::DoDataCursor() {
    if (m_context.options.NumericCursor == 0) return;
    const auto line = numericCursorLine(m_context.session, m_reference, lstData->count());
    if (line) lstData->setCurrentRow(*line);
}

void frmDataDisplay::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The list takes all the room below its top. In a window no taller than that top the result is
    // zero or less, and the list keeps its former height.
    const int height = this->height() - lstData->y();
    lstData->setGeometry(0, lstData->y(), width(), height > 0 ? height : lstData->height());
}

}  // namespace analysis::dash

#include "moc_frmDataDisplay.cpp"
