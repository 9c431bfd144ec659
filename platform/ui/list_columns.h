#pragma once
// A list box of several columns: the items run down the first column, then the next, then on
// sideways, each column an equal share of the list's width, so a text up to that width shows
// whole (a list of uniform items otherwise takes the first item's width for every item).

class QListWidget;

namespace platform::ui {

/// Shows the list's items in `columns` columns of equal width, kept as the list is resized.
void showInColumns(QListWidget& list, int columns);

/// The width a list shown in `columns` columns needs for its widest item to show whole.
int widthForColumns(const QListWidget& list, int columns);
/// The height a list needs to show `rows` items in each column.
int heightForRows(const QListWidget& list, int rows);

}  // namespace platform::ui
