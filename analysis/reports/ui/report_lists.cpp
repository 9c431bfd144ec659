/*
 * Lays out the lists of the report dialogs and ties a number to each row, so that a command can
 * still find what a row stands for once the rows are shown in another order.
 */
#include "analysis/reports/ui/report_lists.h"

#include <QHeaderView>

#include "shared/ui/form_util.h"

namespace analysis::reports::ui {

namespace {
using shared::ui::kTagRole;
}

void setUpReportList(QTreeWidget* list, std::initializer_list<ListColumn> columns, bool headerClicks) {
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setColumnCount(static_cast<int>(columns.size()));
    QStringList captions;
    for (const ListColumn& c : columns) captions << c.first;
    list->setHeaderLabels(captions);
    int i = 0;
    for (const ListColumn& c : columns) list->setColumnWidth(i++, shared::ui::px(c.second));
    list->header()->setStretchLastSection(false);
    list->header()->setSectionsClickable(headerClicks);
    list->header()->setSortIndicatorShown(false);
    list->setIconSize(QSize(16, 16));
}

void setItemTag(QTreeWidgetItem* item, int tag) { item->setData(0, kTagRole, tag); }

// A row whose tag was never set reads as 0, the same as a row tagged 0, because an invalid variant
// converts to 0.
std::int16_t itemTag(const QTreeWidgetItem* item) {
    return static_cast<std::int16_t>(item->data(0, kTagRole).toInt());
}

}  // namespace analysis::reports::ui
