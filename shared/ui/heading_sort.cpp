#include "shared/ui/heading_sort.h"

#include <memory>

#include <QHeaderView>
#include <QTreeWidget>

namespace shared::ui {

void sortOnHeadingClicks(QTreeWidget* list, bool keepSorted) {
    list->setSortingEnabled(false);
    list->header()->setSectionsClickable(true);
    // The direction lives here rather than in the header, which turns its own indicator over
    // only when the same heading is clicked again.
    auto order = std::make_shared<Qt::SortOrder>(Qt::AscendingOrder);
    QObject::connect(list->header(), &QHeaderView::sectionClicked, list,
                     [list, order, keepSorted](int column) {
                         *order = *order == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
                         list->header()->setSortIndicatorShown(true);
                         list->header()->setSortIndicator(column, *order);
                         if (keepSorted) list->setSortingEnabled(true);
                         list->sortItems(column, *order);
                     });
}

}  // namespace shared::ui
