/*
 * Lays a list widget out in a fixed number of equal columns filled top to bottom, with an event
 * filter that refits the grid whenever the viewport is resized, and works out the size a list
 * needs for given columns and rows.
 */
#include "platform/ui/list_columns.h"

#include <algorithm>

#include <QEvent>
#include <QListWidget>
#include <QStyle>

namespace platform::ui {
namespace {

// Room beside an item's text: the item's margins, and a check box where the items have one.
int itemExtras(const QListWidget& list) {
    QStyle* style = list.style();
    int extras = 2 * (style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &list) + 1) + 4;
    // Only the first item is asked, so its check box, or lack of one, decides for the whole list.
    if (list.count() > 0 && list.item(0)->data(Qt::CheckStateRole).isValid())
        extras += style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, &list) + 6;
    return extras;
}

int rowHeight(const QListWidget& list) {
    const int indicator = list.style()->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, &list);
    return std::max(list.fontMetrics().height(), indicator) + 4;
}

// Owned by the list as its child, so the reference to the list needs no clearing.
class ColumnKeeper : public QObject {
public:
    ColumnKeeper(QListWidget& list, int columns) : QObject(&list), m_list(list), m_columns(columns) {
        list.viewport()->installEventFilter(this);
        apply();
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_list.viewport() && event->type() == QEvent::Resize) apply();
        return QObject::eventFilter(watched, event);
    }

private:
    void apply() {
        // Rounds down so the columns together never exceed the viewport: 500 pixels in 3 columns
        // gives 166 each, 2 left over.
        m_list.setGridSize(QSize(std::max(1, m_list.viewport()->width() / m_columns), rowHeight(m_list)));
    }

    QListWidget& m_list;
    int m_columns;
};

}  // namespace

void showInColumns(QListWidget& list, int columns) {
    list.setViewMode(QListView::ListMode);
    list.setFlow(QListView::TopToBottom);
    list.setWrapping(true);
    list.setResizeMode(QListView::Adjust);
    list.setTextElideMode(Qt::ElideRight);
    // At least one column, as the keeper divides by the count.
    new ColumnKeeper(list, std::max(1, columns));
}

int widthForColumns(const QListWidget& list, int columns) {
    int widest = 0;
    for (int i = 0; i < list.count(); ++i)
        widest = std::max(widest, list.fontMetrics().horizontalAdvance(list.item(i)->text()));
    return columns * (widest + itemExtras(list)) + 2 * list.frameWidth();
}

// Leaves room for a horizontal scroll bar, since wrapped columns overflow sideways.
int heightForRows(const QListWidget& list, int rows) {
    return rows * rowHeight(list) + 2 * list.frameWidth() +
           list.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &list);
}

}  // namespace platform::ui
