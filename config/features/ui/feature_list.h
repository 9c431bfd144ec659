#pragma once
// The report-view list windows of the tell-tales and the outputs: one row per entry with the
// entry index (its place in the rows) as its tag and the channel id class as its small icon;
// a click on a row makes its entry the current one, a double click or Enter edits it, and a
// click on a column heading sorts by that column and reverses the direction in force,
// whichever heading it is.

#include <functional>
#include <vector>

#include <QDialog>
#include <QStringList>

#include "config/features/engine_logbook.h"
#include "config/features/ui/logging_table_lists.h"
#include "shared/ui/channel_context.h"

class QTreeWidget;
class QWidget;

namespace config::features::ui {

/// Replaces the rows and selects the row whose tag is `currentTag`, scrolled into view.
void fillFeatureList(QTreeWidget* list, const std::vector<EntryRow>& rows, int currentTag);
/// The tag of the selected row, -1 when none is.
int selectedTag(const QTreeWidget* list);
/// The texts of a row.
QStringList rowTexts(const QTreeWidget* list, int row);

class EntryListWindow : public QDialog {
    Q_OBJECT
public:
    /// Shows the entry's editor; true when it closed with OK.
    std::function<bool(int entry)> editEntry;

    void LoadChannelData();
    void EditOneChannel();
    int currentEntry() const { return m_current; }
    void selectEntry(int index);
    QTreeWidget* list() const { return m_list; }

protected:
    EntryListWindow(shared::ui::ChannelContext& ctx, QWidget* parent);
    /// The list named `name`, placed in twips, with its columns.
    QTreeWidget* makeList(const char* name, const std::vector<ListColumn>& columns, int left, int top,
                          int width, int height);
    virtual std::vector<EntryRow> rows() const = 0;
    bool eventFilter(QObject* watched, QEvent* event) override;

    shared::ui::ChannelContext& m_ctx;

private:
    int m_current = 0;
    QTreeWidget* m_list = nullptr;
};

}  // namespace config::features::ui
