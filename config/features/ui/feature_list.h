#pragma once
// The report-view lists of the tell-tale and output windows: one row per entry with the entry
// index (its place in the rows) as its tag and the channel id class as its small icon; a click on a column
// heading sorts by that column and reverses the direction in force, whichever heading it is.

#include <vector>

#include <QStringList>

#include "config/features/engine_logbook.h"

class QTreeWidget;
class QWidget;

namespace config::features::ui {

struct ListColumn {
    const char* Caption;
    int WidthTwips;
};

/// A report-view list named `name` on `parent` with its columns, sorting on heading clicks.
QTreeWidget* featureList(QWidget* parent, const char* name, const std::vector<ListColumn>& columns);
/// Replaces the rows and selects the row whose tag is `currentTag`, scrolled into view.
void fillFeatureList(QTreeWidget* list, const std::vector<EntryRow>& rows, int currentTag);
/// The tag of the selected row, -1 when none is.
int selectedTag(const QTreeWidget* list);
/// The texts of a row, for tests and sorting checks.
QStringList rowTexts(const QTreeWidget* list, int row);

}  // namespace config::features::ui
