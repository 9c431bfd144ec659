#pragma once
// The one rule of the report-view lists for a click on a column heading: the rows are sorted by
// the text of the clicked column, and the direction in force turns over, whichever heading was
// clicked before. The direction in force before the first click is ascending, so the first
// click sorts descending.

class QTreeWidget;

namespace shared::ui {

/// Sorts the list on heading clicks by the rule above. With `keepSorted` the list stays sorted
/// from the first click on, also when its rows are filled again; without it a refill shows the
/// rows in the order they were added. (A list's setSortingEnabled(false) would make its
/// headings unclickable: leave sorting to this.)
void sortOnHeadingClicks(QTreeWidget* list, bool keepSorted = false);

}  // namespace shared::ui
