/*
 * Edits the event settings of one channel, leaving the work with the stored channel to m_follow.
 * EditChannel opens the channel and fills the controls, after which the constructor binds form and
 * showForm, so that m_follow can read the controls and show newer values in them. A change of the
 * descriptor file is passed on by filesFollowed, and OK saves with the events scope, closing the
 * window only when that succeeds.
 */
#include "analysis/dialogs/ui/frmEventEdit.h"

#include <QRadioButton>

#include "analysis/dialogs/ui/event_controls.h"
#include "analysis/dialogs/ui/form_parts.h"
#include "platform/core/cp1252.h"

namespace analysis::dialogs::ui {

using shared::ui::place;
using shared::ui::qs;
using shared::ui::ss;

namespace {
constexpr const char* kLocalEventsTitle = "Local Events";
}  // namespace

frmEventEdit::frmEventEdit(const plot::PlotContext& context, std::int16_t channel, QWidget* parent)
    : QDialog(parent), m_follow(context, channel) {
    setObjectName("frmEventEdit");
    FollowedChannelForm::follows(this);
    setWindowTitle(kLocalEventsTitle);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setFixedSize(shared::ui::px(6600), shared::ui::px(3900));
    txtChannel = labelledBox(this, "txtChannel", "&Name :", 120, 3400);
    txtChannel->setEnabled(false);
    auto* page = new QWidget(this);
    place(page, 120, 540, 6400, 2800);
    m_events = new EventControls(page, 0, 3420, false);
    chkGlobal = checkBox(this, "chkGlobal", "Make Global", 120, 3420);
    auto [cmdOK, cmdCancel] = okCancel(this, 3000, 3420, true);
    connect(cmdOK, &QPushButton::clicked, this, &frmEventEdit::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmEventEdit::reject);
    EditChannel();
    m_follow.bind([this] { return form(); }, [this](const ChannelEditForm& f) { showForm(f); });
    m_follow.watch(m_events->chkEvent, "events");
    m_follow.watch(m_events->txtEventLimit, "event threshold");
    // The radio buttons and the two check boxes below share one name, so they count as a single
    // setting, the event condition.
    for (QRadioButton* option : m_events->optCondition) m_follow.watch(option, "event condition");
    m_follow.watch(m_events->chkMin, "event condition");
    m_follow.watch(m_events->chkMax, "event condition");
}

void frmEventEdit::EditChannel() {
    const ChannelEditForm* filled = m_follow.open();
    if (!filled) return;
    txtChannel->setText(qs(filled->Name));
    m_events->fill(*filled);
    m_accepted = false;
}

ChannelEditForm frmEventEdit::form() const {
    // Starting from the form as filled keeps the values that have no control in this window; read
    // then overlays the event settings.
    ChannelEditForm f = m_follow.filled();
    m_events->read(f);
    return f;
}

void frmEventEdit::showForm(const ChannelEditForm& f) {
    showText(txtChannel, f.Name);
    m_events->show(f);
}

void frmEventEdit::filesFollowed(const mainwindow::FollowedFiles& followed) {
    if (!followed.descriptors) return;
    m_follow.followed();
}

void frmEventEdit::cmdOK_Click() {
    if (!m_follow.save(EditScope::Events, chkGlobal->isChecked(), kLocalEventsTitle)) return;
    m_accepted = true;
    accept();
}

bool showEventEdit(const plot::PlotContext& context, std::int16_t channel, QWidget* parent) {
    frmEventEdit dialog(context, channel, parent);
    // The dialog is still alive after exec, so its accepted flag can be read here; it is true only
    // after a successful save.
    dialog.exec();
    return dialog.accepted();
}

}  // namespace analysis::dialogs::ui

#include "moc_frmEventEdit.cpp"
