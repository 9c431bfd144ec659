#include "analysis/dialogs/ui/frmEventEdit.h"

#include "analysis/dialogs/ui/event_controls.h"
#include "analysis/dialogs/ui/form_parts.h"
#include "analysis/dialogs/ui/frmScaleEdit.h"
#include "platform/core/cp1252.h"

namespace analysis::dialogs::ui {

using shared::ui::place;
using shared::ui::qs;
using shared::ui::ss;

namespace {
constexpr const char* kLocalEventsTitle = "Local Events";
}  // namespace

frmEventEdit::frmEventEdit(const plot::PlotContext& context, std::int16_t channel, QWidget* parent)
    : QDialog(parent), m_context(context), m_channel(channel) {
    setObjectName("frmEventEdit");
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
}

void frmEventEdit::EditChannel() {
    const core::ChannelRecord* c = plot::channelOf(m_context, m_context.session.CurrentOuting, m_channel);
    if (!c) return;
    m_filled = fillChannelEdit(*c);
    txtChannel->setText(qs(m_filled.Name));
    m_events->fill(m_filled);
    m_accepted = false;
}

void frmEventEdit::cmdOK_Click() {
    ChannelEditForm f = m_filled;
    m_events->read(f);
    if (!applyOrReport(m_context, m_channel, m_filled, f, EditScope::Events, chkGlobal->isChecked(),
                       kLocalEventsTitle))
        return;
    m_accepted = true;
    accept();
}

bool showEventEdit(const plot::PlotContext& context, std::int16_t channel, QWidget* parent) {
    frmEventEdit dialog(context, channel, parent);
    dialog.exec();
    return dialog.accepted();
}

}  // namespace analysis::dialogs::ui

#include "moc_frmEventEdit.cpp"
