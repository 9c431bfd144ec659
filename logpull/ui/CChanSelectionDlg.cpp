/*
 * Offers the available channels as a check list and works the user's changes into an ordered
 * channel list. The constructor fills the list and then starts recording which entries change;
 * accept merges those entries into the list it was given. The caller reads the result from
 * channelList(), which after Cancel is still the list passed in.
 */
#include "logpull/ui/CChanSelectionDlg.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <map>
#include <string>

#include "logpull/channel_definitions.h"
#include "logpull/ui/CLogpullApp.h"
#include "platform/core/cp1252.h"
#include "platform/ui/list_columns.h"

namespace logpull::ui {

CChanSelectionDlg::CChanSelectionDlg(const CLogpullApp& app, const std::vector<std::uint16_t>& channels,
                                     QWidget* parent)
    : QDialog(parent), m_channels(channels) {
    setWindowTitle(QStringLiteral("Active Channels"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Available Channels:"), this));
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("lst1044"));
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    for (std::uint32_t id : app.availableChannels()) {
        auto* item =
            new QListWidgetItem(QString::fromStdString(platform::toUtf8(app.definitions().name(id))), m_list);
        // The id travels with the entry, so accept does not depend on the displayed name.
        item->setData(Qt::UserRole, id);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        const bool checked = std::find(channels.begin(), channels.end(), id) != channels.end();
        item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    }
    // Up to four columns of sixteen rows in sight, each wide enough for the longest name, so no
    // column is cut at the dialog's edge; further columns scroll into sight whole.
    constexpr int kRows = 16;
    constexpr int kShownColumns = 4;
    // Rounds up to whole columns: 40 entries give (40 + 15) / 16 = 3, 100 give 7 and are held to
    // 4, and an empty list still gets 1.
    const int columns = std::clamp((m_list->count() + kRows - 1) / kRows, 1, kShownColumns);
    platform::ui::showInColumns(*m_list, columns);
    m_list->setMinimumSize(
        platform::ui::widthForColumns(*m_list, columns),
        platform::ui::heightForRows(*m_list, std::min(kRows, std::max(m_list->count(), 1))));
    layout->addWidget(m_list);
    // Only a change of an entry's check mark after the fill is the user's.
    connect(m_list, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        m_edited.touch(std::to_string(item->data(Qt::UserRole).toUInt()));
    });
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(box);
}

// Example: with {5, 900, 7} and 900 not on offer, unticking 5 and ticking 3 gives {900, 7, 3}.
// Channel 900 has no entry, so it is never marked as edited and stays.
void CChanSelectionDlg::accept() {
    std::map<std::uint16_t, bool> edited;  // an entry the user changed: ticked
    std::vector<std::uint16_t> ticked;
    for (int i = 0; i < m_list->count(); ++i) {
        const auto id = static_cast<std::uint16_t>(m_list->item(i)->data(Qt::UserRole).toUInt());
        if (!m_edited.touched(std::to_string(id))) continue;
        const bool on = m_list->item(i)->checkState() == Qt::Checked;
        edited[id] = on;
        if (on) ticked.push_back(id);
    }
    std::vector<std::uint16_t> channels;
    for (std::uint16_t id : m_channels) {
        const auto it = edited.find(id);
        if (it == edited.end() || it->second) channels.push_back(id);
    }
    for (std::uint16_t id : ticked) {
        // At the limit the remaining ticked channels are left out; those already in the list are
        // not cut.
        if (channels.size() >= kChannelIds) break;
        // An entry unticked and ticked again counts as edited but is still in the list, so it must
        // not be added twice.
        if (std::find(channels.begin(), channels.end(), id) == channels.end()) channels.push_back(id);
    }
    m_channels = std::move(channels);
    QDialog::accept();
}

}  // namespace logpull::ui

#include "moc_CChanSelectionDlg.cpp"
