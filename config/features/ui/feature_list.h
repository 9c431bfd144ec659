#pragma once
// The report-view list windows of the tell-tales and the outputs: a feature list with one row
// per entry, the entry index (its place in the rows) as its tag and the channel id class as
// its small icon; a click on a row makes its entry the current one, a double click or Enter
// edits it, and heading clicks sort as in every feature list.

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

/// The rows of entries as a feature list shows them: name, units and the entry's columns, the
/// entry index as the tag.
std::vector<ListRow> entryListRows(const std::vector<EntryRow>& rows);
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
    FeatureList* makeList(const char* name, const std::vector<ListColumn>& columns, int left, int top,
                          int width, int height);
    virtual std::vector<EntryRow> rows() const = 0;

    shared::ui::ChannelContext& m_ctx;

private:
    int m_current = 0;
    FeatureList* m_list = nullptr;
};

}  // namespace config::features::ui
