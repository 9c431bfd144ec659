/*
 * Shows a list of channels to pick from, narrowed by typing, and hands back a channel number or
 * -1. LoadChannels fills the list through the loader for the current FilterText, and
 * selectShownEntry then moves to the channel the caller says is in use. m_userMoved records that
 * the user has chosen something: until then the selection may follow the caller's value, and
 * afterwards it stays with the user. frmChannels supplies the current outing's channels and finds
 * the one that matches a stored setting.
 */
#include "analysis/dialogs/ui/frmChannels.h"

#include <QKeyEvent>
#include <QListWidget>

#include "analysis/mainwindow/plot_popups.h"
#include "platform/core/cp1252.h"
#include "shared/ui/file_follow.h"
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
    // m_selecting is set while code moves the selection, so only the user's own moves count as a
    // choice.
    connect(lstChannels, &QListWidget::currentRowChanged, this,
            [this] { m_userMoved = m_userMoved || !m_selecting; });
    // A click on the entry already selected chooses it too.
    connect(lstChannels, &QListWidget::itemPressed, this, [this] { m_userMoved = true; });
    // The filter sees key presses before the list does, so typing can narrow the list instead of
    // moving through it.
    lstChannels->installEventFilter(this);
    FilterText.clear();
    LoadChannels();
    lstChannels->setFocus();
}

void ChannelPickList::LoadChannels() {
    // Set before clear, because emptying and refilling the list change the current row too.
    m_selecting = true;
    lstChannels->clear();
    m_entries = m_loader(FilterText);
    // Rows and m_entries stay in the same order; pick and selectShownEntry rely on row i showing
    // m_entries[i].
    for (const auto& e : m_entries) lstChannels->addItem(qs(e.Text));
    if (lstChannels->count() > 0) lstChannels->setCurrentRow(0);
    m_selecting = false;
    selectShownEntry();
}

void ChannelPickList::selectShown(std::function<std::optional<std::int16_t>()> shown,
                                  shared::ui::FileFollow* follow) {
    m_shown = std::move(shown);
    selectShownEntry();
    if (!follow) return;
    shared::ui::FileFollow::follows(this);
    // With the dialog as context object the connection ends with it, so a later follow cannot
    // reach a destroyed list.
    connect(follow, &shared::ui::FileFollow::followed, this, [this] { selectShownEntry(); });
}

void ChannelPickList::selectShownEntry() {
    if (!m_shown || m_userMoved) return;
    const auto channel = m_shown();
    if (!channel) return;
    for (std::size_t row = 0; row < m_entries.size(); ++row) {
        // Rows are matched by channel number because a filtered list skips channels: with entries
        // for channels 2, 5 and 9, channel 5 is row 1. If the channel is not listed, the selection
        // stays where it is.
        if (m_entries[row].Channel != *channel) continue;
        m_selecting = true;
        lstChannels->setCurrentRow(static_cast<int>(row));
        m_selecting = false;
        return;
    }
}

void ChannelPickList::pick() {
    const int row = lstChannels->currentRow();
    // Only an entry the user chose is picked: an OK (or Return) over the list as it opened, or as
    // it followed another program's save, picks nothing, however the focus passed through it.
    // With nothing listed there is nothing to hand back.
    m_pick = (m_userMoved && row >= 0 && static_cast<std::size_t>(row) < m_entries.size())
                 ? m_entries[static_cast<std::size_t>(row)].Channel
                 : std::int16_t{-1};
    // The dialog is accepted even when the pick is -1, so a caller must look at the pick and not
    // only at the dialog's result.
    accept();
}

bool ChannelPickList::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lstChannels && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            pick();
            // Consumed here, so that the key does not go on to the dialog and press its default
            // button as well.
            return true;
        }
        if (shared::applyFilterKey(FilterText, shared::ui::listKeyOf(*key))) {
            // A filter key counts as a choice, so Return can take the first row of the narrowed
            // list. LoadChannels hides its own row changes, so the flag has to be set here, and
            // before the call, or selectShownEntry could move off that row.
            m_userMoved = true;
            LoadChannels();
            return true;
        }
        const int k = key->key();
        // Characters the filter did not take are swallowed too, or the list's own keyboard search
        // would move the selection. Arrow keys and the like still pass through.
        if ((k >= Qt::Key_0 && k <= Qt::Key_Z) || k == Qt::Key_Space || k == Qt::Key_Backspace ||
            k == Qt::Key_Minus || k == Qt::Key_Underscore)
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

// The base constructor already calls the loader, before m_session is initialised, so the lambda
// captures the parameter and not the member. The session must outlive the dialog, and
// CurrentOuting must be a valid index into Outings.
frmChannels::frmChannels(const core::AnalysisSession& session, const std::string& caption, QWidget* parent)
    : ChannelPickList(
          "frmChannels", caption,
          [&session](std::string_view filter) {
              return listChannels(
                  session.currentFolder().Outings[static_cast<std::size_t>(session.CurrentOuting)], filter);
          },
          parent),
      m_session(session) {}

void frmChannels::showSetting(std::function<std::optional<std::string>()> stored,
                              shared::ui::FileFollow* follow) {
    selectShown(
        [this, stored = std::move(stored)]() -> std::optional<std::int16_t> {
            const auto text = stored();
            if (!text) return std::nullopt;
            const auto& outing =
                m_session.currentFolder().Outings[static_cast<std::size_t>(m_session.CurrentOuting)];
            // Turns the stored text into a channel number by comparing it with each channel's
            // setting text, ignoring trailing blanks on both sides. The first match wins; with no
            // match or no stored text the selection is left alone.
            for (std::size_t c = 0; c < outing.Channels.size(); ++c)
                if (platform::trimRight(mainwindow::channelSetting(outing.Channels[c])) ==
                    platform::trimRight(*text))
                    return static_cast<std::int16_t>(c);
            return std::nullopt;
        },
        follow);
}

}  // namespace analysis::dialogs::ui

#include "moc_frmChannels.cpp"
