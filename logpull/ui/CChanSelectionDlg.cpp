#include "logpull/ui/CChanSelectionDlg.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

#include <algorithm>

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
        item->setData(Qt::UserRole, id);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        const bool checked = std::find(channels.begin(), channels.end(), id) != channels.end();
        item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    }
    // Up to four columns of sixteen rows in sight, each wide enough for the longest name, so no
    // column is cut at the dialog's edge; further columns scroll into sight whole.
    constexpr int kRows = 16;
    constexpr int kShownColumns = 4;
    const int columns = std::clamp((m_list->count() + kRows - 1) / kRows, 1, kShownColumns);
    platform::ui::showInColumns(*m_list, columns);
    m_list->setMinimumSize(
        platform::ui::widthForColumns(*m_list, columns),
        platform::ui::heightForRows(*m_list, std::min(kRows, std::max(m_list->count(), 1))));
    layout->addWidget(m_list);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(box);
}

void CChanSelectionDlg::accept() {
    m_channels.clear();
    for (int i = 0; i < m_list->count() && m_channels.size() < kChannelIds; ++i) {
        if (m_list->item(i)->checkState() == Qt::Checked) {
            m_channels.push_back(static_cast<std::uint16_t>(m_list->item(i)->data(Qt::UserRole).toUInt()));
        }
    }
    QDialog::accept();
}

}  // namespace logpull::ui

#include "moc_CChanSelectionDlg.cpp"
