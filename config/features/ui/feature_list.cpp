/*
 * Builds the rows of an entry list and keeps track of which entry is current. An entry is known by
 * its index in rows(), carried as the row's tag, so loading, selecting and editing agree on it
 * whatever the sort order. A derived window must call makeList before LoadChannelData or
 * selectEntry, since m_list is null until then.
 */
#include "config/features/ui/feature_list.h"

#include <QTreeWidget>

#include "shared/channel_ids.h"
#include "shared/ui/form_util.h"
#include "shared/ui/heading_sort.h"

namespace config::features::ui {

std::vector<ListRow> entryListRows(const std::vector<EntryRow>& rows) {
    std::vector<ListRow> listed;
    for (std::size_t tag = 0; tag < rows.size(); ++tag) {
        const EntryRow& row = rows[tag];
        ListRow shown{static_cast<int>(tag), shared::ChannelClass(row.Id), {row.Name, row.Units}};
        shown.Texts.insert(shown.Texts.end(), row.Columns.begin(), row.Columns.end());
        listed.push_back(std::move(shown));
    }
    return listed;
}

int selectedTag(const QTreeWidget* list) {
    const auto* item = list->currentItem();
    return item ? item->data(0, Qt::UserRole).toInt() : -1;
}

QStringList rowTexts(const QTreeWidget* list, int row) {
    QStringList texts;
    const auto* item = list->topLevelItem(row);
    // topLevelItem gives null for a row outside the list, and the result is then empty.
    if (!item) return texts;
    for (int c = 0; c < item->columnCount(); ++c) texts << item->text(c);
    return texts;
}

EntryListWindow::EntryListWindow(shared::ui::ChannelContext& ctx, QWidget* parent)
    : QDialog(parent), m_ctx(ctx) {}

FeatureList* EntryListWindow::makeList(const char* name, const std::vector<ListColumn>& columns, int left,
                                       int top, int width, int height) {
    m_list = new FeatureList(name, columns, false, this);
    shared::ui::place(m_list, left, top, width, height);
    m_list->tagChosen = [this](int tag) { m_current = tag; };
    m_list->editCurrent = [this] {
        // The selected row wins over the remembered entry; with none selected, m_current stays and
        // that entry is edited.
        if (selectedTag(m_list) >= 0) m_current = selectedTag(m_list);
        EditOneChannel();
    };
    return m_list;
}

void EntryListWindow::LoadChannelData() { m_list->setRows(entryListRows(rows()), m_current); }

void EntryListWindow::selectEntry(int index) {
    m_current = index;
    LoadChannelData();
}

void EntryListWindow::EditOneChannel() {
    // Without an editor, or after its Cancel, the rows stay as they are.
    if (editEntry && editEntry(m_current)) LoadChannelData();
}

}  // namespace config::features::ui

#include "moc_feature_list.cpp"
