#include "analysis/dialogs/ui/frmChannels.h"

#include <QKeyEvent>
#include <QListWidget>

#include "shared/ui/list_keys.h"
#include "analysis/dialogs/ui/form_parts.h"

namespace analysis::dialogs::ui {

using shared::ui::place;
using shared::ui::qs;

ChannelPickList::ChannelPickList(const char* objectName, const std::string& caption, Loader loader,
                                 QWidget* parent)
    : QDialog(parent), m_loader(std::move(loader)) {
    setObjectName(objectName);
    setWindowTitle(qs(caption));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setFixedSize(shared::ui::px(4800), shared::ui::px(4200));
    auto* lblChannels = new QLabel("&Available Channels :", this);
    place(lblChannels, 120, 120, 3000, 240);
    lstChannels = new QListWidget(this);
    lstChannels->setObjectName("lstChannels");
    place(lstChannels, 120, 380, 3300, 3600);
    lblChannels->setBuddy(lstChannels);
    auto [cmdOK, cmdCancel] = okCancel(this, 3560, 380, false);
    connect(cmdOK, &QPushButton::clicked, this, &ChannelPickList::pick);
    connect(cmdCancel, &QPushButton::clicked, this, &ChannelPickList::reject);
    connect(lstChannels, &QListWidget::itemDoubleClicked, this, &ChannelPickList::pick);
    lstChannels->installEventFilter(this);
    FilterText.clear();
    LoadChannels();
    lstChannels->setFocus();
}

void ChannelPickList::LoadChannels() {
    lstChannels->clear();
    m_entries = m_loader(FilterText);
    for (const auto& e : m_entries) lstChannels->addItem(qs(e.Text));
    if (lstChannels->count() > 0) lstChannels->setCurrentRow(0);
}

void ChannelPickList::pick() {
    const int row = lstChannels->currentRow();
    // With nothing listed there is nothing to hand back.
    m_pick = (row >= 0 && static_cast<std::size_t>(row) < m_entries.size())
                 ? m_entries[static_cast<std::size_t>(row)].Channel
                 : std::int16_t{-1};
    accept();
}

bool ChannelPickList::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lstChannels && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            pick();
            return true;
        }
        if (shared::applyFilterKey(FilterText, shared::ui::listKeyOf(*key))) {
            LoadChannels();
            return true;
        }
        const int k = key->key();
        if ((k >= Qt::Key_0 && k <= Qt::Key_Z) || k == Qt::Key_Space || k == Qt::Key_Backspace ||
            k == Qt::Key_Minus || k == Qt::Key_Underscore)
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

frmChannels::frmChannels(const core::AnalysisSession& session, const std::string& caption, QWidget* parent)
    : ChannelPickList(
          "frmChannels", caption,
          [&session](std::string_view filter) {
              return listChannels(
                  session.currentFolder().Outings[static_cast<std::size_t>(session.CurrentOuting)], filter);
          },
          parent) {}

}  // namespace analysis::dialogs::ui

#include "moc_frmChannels.cpp"
