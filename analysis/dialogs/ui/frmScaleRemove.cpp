/*
 * Asks whether to reset the graph scaling of one channel or of all, and passes the choice to
 * RemoveScalings. The channel is fixed when the dialog opens, and the check box decides at OK
 * whether it or all channels are meant. The session is held by reference and changed only at OK,
 * so it must outlive the dialog.
 */
#include "analysis/dialogs/ui/frmScaleRemove.h"

#include "analysis/core/record_access.h"
#include "analysis/dialogs/scaling_restore.h"
#include "analysis/dialogs/ui/form_parts.h"
#include "platform/core/cp1252.h"

namespace analysis::dialogs::ui {

using shared::ui::place;
using shared::ui::qs;

namespace {
constexpr const char* kAllChannelsText = "All Channels";
}  // namespace

frmScaleRemove::frmScaleRemove(core::AnalysisSession& session, QWidget* parent)
    : QDialog(parent), m_session(session) {
    setObjectName("frmScaleRemove");
    setWindowTitle("Remove Scalings");
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setFixedSize(shared::ui::px(4335), shared::ui::px(1230));
    auto* lblName = new QLabel("&Name :", this);
    place(lblName, 120, 120, 1500, 240);
    txtChannel = new QLineEdit(this);
    txtChannel->setObjectName("txtChannel");
    txtChannel->setEnabled(false);
    place(txtChannel, 120, 360, 2800, 315);
    lblName->setBuddy(txtChannel);
    chkAll = checkBox(this, "chkAll", "&All Channels", 120, 780);
    auto [cmdOK, cmdCancel] = okCancel(this, 3120, 120, false);
    connect(chkAll, &QCheckBox::toggled, this, [this] { chkAll_Click(); });
    connect(cmdOK, &QPushButton::clicked, this, &frmScaleRemove::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmScaleRemove::reject);
    // The channel has to be set before chkAll_Click, which looks up its name. The direct call is
    // needed because no toggled signal has fired yet to fill the name box.
    m_channel = m_session.currentFolder().CurrentChannel;
    chkAll_Click();
    cmdOK->setFocus();
}

// Shows what OK would act on. With no outing in the current slot, or no such channel in it, the
// box is left empty.
void frmScaleRemove::chkAll_Click() {
    if (chkAll->isChecked()) {
        txtChannel->setText(kAllChannelsText);
        return;
    }
    core::OutingRecord* o = core::outingAt(m_session.currentFolder(), m_session.CurrentOuting);
    const core::ChannelRecord* c = o ? core::channelAt(*o, m_channel) : nullptr;
    txtChannel->setText(c ? qs(platform::fetchText(c->ChannelName)) : QString());
}

void frmScaleRemove::cmdOK_Click() {
    // A channel of -1 stands for all channels; otherwise the one taken at opening is passed.
    RemoveScalings(m_session.currentFolder(), m_session.CurrentOuting, chkAll->isChecked() ? -1 : m_channel,
                   m_session.Descriptors);
    m_accepted = true;
    accept();
}

// True only when OK was pressed.
bool showScaleRemove(core::AnalysisSession& session, QWidget* parent) {
    frmScaleRemove dialog(session, parent);
    dialog.exec();
    return dialog.accepted();
}

}  // namespace analysis::dialogs::ui

#include "moc_frmScaleRemove.cpp"
