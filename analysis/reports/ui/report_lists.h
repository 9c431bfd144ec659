#pragma once
// The list views of the report dialogs: details view with fixed columns in twips, small
// pictures, and each row's tag (the index of what it shows).

#include <QTreeWidget>

#include <cstdint>
#include <initializer_list>
#include <utility>

namespace analysis::reports::ui {

/// A column's caption and width in twips.
using ListColumn = std::pair<const char*, int>;

/// Details view: the columns, no tree lines, whole rows selected; header clicks reach the
/// dialog only when `headerClicks`.
void setUpReportList(QTreeWidget* list, std::initializer_list<ListColumn> columns, bool headerClicks);

void setItemTag(QTreeWidgetItem* item, int tag);
std::int16_t itemTag(const QTreeWidgetItem* item);

}  // namespace analysis::reports::ui
