/*
 * Runs two modal editors that work on an entry held by reference. Each builds its controls, loads
 * them from the entry and only then hands them to m_edited, which tracks what the user set and
 * reloads the window after another program's save. OK collects the user's values into a choice
 * whose unset members stay empty, asks about conflicts, stores the choice into the entry, reports
 * the names of the values set and closes. A "No" or a refusal ends OK early and leaves the window
 * open.
 */
#include "config/features/ui/frmChlTelltale.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include "config/features/engine_logbook.h"
#include "config/features/ui/followed_choices.h"
#include "config/features/ui/logging_table_lists.h"
#include "shared/channel_lists.h"
#include "shared/ui/form_util.h"

namespace config::features::ui {

using shared::ui::place;
using shared::ui::qs;
using shared::ui::ss;

namespace {

// Hands the OK button back through `ok` so that each editor can connect its own slot, while Cancel
// is wired to reject here and so stores nothing. Both buttons are children of the dialog, which
// deletes them.
void okAndCancel(QDialog* dialog, int left, int top, QPushButton*& ok) {
    ok = new QPushButton("OK", dialog);
    ok->setObjectName("cmdOK");
    place(ok, left, top, 1200, 375);
    auto* cancel = new QPushButton("Cancel", dialog);
    cancel->setObjectName("cmdCancel");
    place(cancel, left, top + 480, 1200, 375);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
}

}  // namespace

// Keeps references to the context and the entry, so both must outlive the dialog. LoadChannels
// writes to all the controls and therefore runs after they are built, and before m_edited starts
// to watch them.
frmChlTelltale::frmChlTelltale(shared::ui::ChannelContext& ctx, shared::TelltaleEntry& entry, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_entry(entry) {
    setObjectName("frmChlTelltale");
    setFixedSize(shared::ui::px(5600), shared::ui::px(3000));
    cboChannel = shared::ui::namedControl<QComboBox>(this, "cboChannel", 1200, 160, 2800, 315);
    shared::ui::captionFor(cboChannel, "&Channel :", 120, 190, 1000, 260);
    auto* type = new QGroupBox("Type", this);
    place(type, 120, 640, 1700, 1100);
    optMin = shared::ui::namedControl<QRadioButton>(type, "optMin", 160, 300, 1400, 280);
    optMin->setText("Minimum");
    optMax = shared::ui::namedControl<QRadioButton>(type, "optMax", 160, 660, 1400, 280);
    optMax->setText("Maximum");
    auto* limits = new QGroupBox("Limits", this);
    place(limits, 1940, 640, 2060, 1100);
    txtRPM = shared::ui::namedControl<QLineEdit>(limits, "txtRPM", 1100, 280, 800, 315);
    shared::ui::captionFor(txtRPM, "&RPM Limit :", 120, 310, 950, 260);
    chkRPM = shared::ui::namedControl<QCheckBox>(limits, "chkRPM", 120, 680, 1800, 280);
    chkRPM->setText("RPM &Qualified");
    chkEnable = shared::ui::namedControl<QCheckBox>(this, "chkEnable", 120, 1900, 2200, 280);
    chkEnable->setText("&Enable Telltale");
    QPushButton* ok = nullptr;
    okAndCancel(this, 4200, 160, ok);
    connect(ok, &QPushButton::clicked, this, &frmChlTelltale::cmdOK_Click);
    optMin->setChecked(true);
    LoadChannels();
    m_edited.watch(txtRPM, cboChannel, optMin, optMax, chkRPM, chkEnable);
    // While it stands, what the user has not set follows another program's save, as the list does.
    m_edited.followWith(ctx.follow, this, [this] { LoadChannels(); });
}

// Serves both the first load and each follow. It writes the controls from the entry without asking
// which the user set, except for the channel list, where the touched state is passed on.
void frmChlTelltale::LoadChannels() {
    // The caption names the entry as it stands, another program's save followed.
    setWindowTitle(
        entryCaption("Edit Tell-tale", channelRow(*m_ctx.car, m_entry.ChannelId).Name, m_ctx.currentCar));
    // This comes before loadTelltale because that call, like storeTelltale at OK, works against
    // m_items. The list index chosen by the user is only meaningful together with these items.
    showChannelIn(cboChannel, m_items,
                  entryChannelItems(*m_ctx.record, *m_ctx.car, m_ctx.accessLevel, m_entry.ChannelId),
                  m_entry.ChannelId, m_edited.touched(cboChannel));
    // The members of the choice are optional, yet they are read below without a test, so
    // loadTelltale has to fill Rpm, Maximum, RpmQualified and Enabled.
    const TelltaleChoice c = loadTelltale(m_entry, m_items);
    txtRPM->setText(qs(*c.Rpm));
    shared::ui::selectWhole(txtRPM);
    (*c.Maximum ? optMax : optMin)->setChecked(true);
    chkRPM->setChecked(*c.RpmQualified);
    chkEnable->setChecked(*c.Enabled);
}

// Gathers, asks, stores and reports, in that order. The question comes before storeTelltale, so
// answering No leaves the entry as it was.
void frmChlTelltale::cmdOK_Click() {
    TelltaleChoice c;
    c.Item = m_edited.index(cboChannel);
    // The two buttons stand for one value, so an edit of either sets it. A user who clicks
    // "Minimum" gives Maximum = false, which is a value set and not the same as an empty Maximum.
    if (m_edited.edited(optMin) || m_edited.edited(optMax)) c.Maximum = optMax->isChecked();
    c.RpmQualified = m_edited.checked(chkRPM);
    c.Enabled = m_edited.checked(chkEnable);
    c.Rpm = m_edited.text(txtRPM);
    if (!editorAsksAtOk(m_edited, m_ctx, "Edit Tell-tale")) return;  // No: it stays open as edited
    if (auto refused = storeTelltale(c, m_items, *m_ctx.record, m_entry)) {
        showRefusal(refused->Title, refused->Text);
        return;
    }
    // These tests ask whether a value is present, not whether it is true: Enabled = false after
    // the user cleared the box still adds "Enable Telltale". The names must be those the list
    // window knows the values by.
    std::vector<std::string> names;
    if (c.Item) names.push_back("Channel");
    if (c.Maximum) names.push_back("Type");
    if (c.RpmQualified) names.push_back("RPM Qualified");
    if (c.Enabled) names.push_back("Enable Telltale");
    if (c.Rpm) names.push_back("RPM Limit");
    sayUserSet(this, names);
    accept();
}

// m_channel starts at the entry's channel and holds the id behind txtChannel, which shows only a
// name. The controls are filled before they are watched, and the follow is connected last, once
// everything it refills exists.
frmOutputEdit::frmOutputEdit(shared::ui::ChannelContext& ctx, shared::OutputEntry& entry, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_entry(entry), m_channel(entry.ChannelId) {
    setObjectName("frmOutputEdit");
    pickChannel = anyChannelPick(*ctx.car, this);
    setFixedSize(shared::ui::px(6400), shared::ui::px(4300));
    auto* tabs = new QTabWidget(this);
    tabs->setObjectName("tbsOptions");
    place(tabs, 120, 120, 4700, 3500);
    auto* page = new QWidget;
    page->setObjectName("picOptions(0)");
    tabs->addTab(page, "Settings");
    auto* channel = new QGroupBox("Channel", page);
    place(channel, 60, 60, 4480, 700);
    txtChannel = shared::ui::namedControl<QLineEdit>(channel, "txtChannel", 120, 280, 3600, 315);
    txtChannel->setReadOnly(true);
    auto* browse = shared::ui::namedControl<QPushButton>(channel, "cmdBrowse", 3800, 270, 500, 330);
    browse->setText("...");
    auto* limits = new QGroupBox("Limits", page);
    place(limits, 60, 840, 2400, 2200);
    auto box = [limits](const char* caption, const char* name, int top) {
        auto* edit = shared::ui::namedControl<QLineEdit>(limits, name, 1250, top, 1000, 315);
        shared::ui::captionFor(edit, caption, 120, top + 30, 1100, 260);
        return edit;
    };
    txtThreshold = box("&Threshold :", "txtThreshold", 280);
    txtRPM = box("&RPM Limit :", "txtRPM", 680);
    chkRPM = shared::ui::namedControl<QCheckBox>(limits, "chkRPM", 120, 1060, 2000, 280);
    chkRPM->setText("RPM &Qualified");
    txtMask = box("&MaskTime :", "txtMask", 1400);
    cboOut = shared::ui::namedControl<QComboBox>(limits, "cboOut", 1250, 1800, 1000, 315);
    shared::ui::captionFor(cboOut, "Output :", 120, 1830, 1100, 260);
    auto* condition = new QGroupBox("Condition", page);
    place(condition, 2540, 840, 2000, 1700);
    // The order gives each condition its index, which is both what loadOutput returns and what OK
    // reads back, so it must not change on its own.
    const char* conditions[4] = {"&Greater Than", "&Less Than", "&Equal To", "&Not Equal To"};
    for (int k = 0; k < 4; ++k) {
        auto* b = new QRadioButton(conditions[k], condition);
        b->setObjectName(QString("optCondition(%1)").arg(k));
        place(b, 120, 280 + 340 * k, 1800, 280);
        optCondition[static_cast<std::size_t>(k)] = b;
    }
    chkEnable = shared::ui::namedControl<QCheckBox>(this, "chkEnable", 120, 3800, 2400, 280);
    chkEnable->setText("&Enable Output");
    QPushButton* ok = nullptr;
    okAndCancel(this, 5000, 160, ok);
    connect(ok, &QPushButton::clicked, this, &frmOutputEdit::cmdOK_Click);
    connect(browse, &QPushButton::clicked, this, &frmOutputEdit::cmdBrowse_Click);
    // toggled also fires when code changes the check box, so a refill that flips it carries the
    // RPM box along.
    connect(chkRPM, &QCheckBox::toggled, txtRPM, &QLineEdit::setEnabled);

    fillFromEntry();
    m_edited.watch(txtThreshold, txtRPM, txtMask, chkEnable, chkRPM, cboOut);
    // A box left as it opened keeps its text: it stands for the stored value, which may be finer.
    m_edited.leaveRule(txtThreshold,
                       [this] { txtThreshold->setText(qs(thresholdOnLeave(ss(txtThreshold->text())))); });
    // The four buttons are watched one by one here, but OK reads them back as a single index
    // through option(optCondition).
    for (QRadioButton* option : optCondition) m_edited.watch(option);
    m_edited.watch(txtChannel, "Channel");
    // While it stands, what the user has not set follows another program's save, as the list does.
    m_edited.followWith(ctx.follow, this, [this] { fillFromEntry(); });
}

// Reloads the window from the entry. The channel and the output list are guarded here by their
// touched state; the other controls are simply overwritten.
void frmOutputEdit::fillFromEntry() {
    // The caption names the entry as it stands, another program's save followed.
    setWindowTitle(
        entryCaption("Edit Outputs", channelRow(*m_ctx.car, m_entry.ChannelId).Name, m_ctx.currentCar));
    if (!m_edited.touched(txtChannel)) m_channel = m_entry.ChannelId;
    // The outputs offered for the entry; where the user picked, they stay, the entry's output added.
    if (!m_edited.touched(cboOut)) cboOut->clear();
    // Outputs are compared by their text, so one already in the list is not added twice when the
    // list was kept.
    for (const auto& item : outputItems(m_entry))
        if (cboOut->findText(qs(item)) < 0) cboOut->addItem(qs(item));
    const OutputChoice c = loadOutput(m_entry);
    txtChannel->setText(qs(channelRow(*m_ctx.car, m_channel).Name));
    txtThreshold->setText(qs(*c.Threshold));
    txtRPM->setText(qs(*c.Rpm));
    txtMask->setText(qs(*c.Mask));
    for (QLineEdit* e : {txtThreshold, txtRPM, txtMask}) shared::ui::selectWhole(e);
    // The stored condition is used directly as an index into four buttons, so loadOutput must give
    // 0 to 3.
    optCondition[static_cast<std::size_t>(*c.Condition)]->setChecked(true);
    chkEnable->setChecked(*c.Enabled);
    chkRPM->setChecked(*c.RpmQualified);
    // Set outright because toggled fires only on a change. A new check box is unchecked, so an
    // entry without RPM qualification would emit nothing and leave the RPM box enabled.
    txtRPM->setEnabled(*c.RpmQualified);
    cboOut->setCurrentIndex(*c.Output);
}

// Without another channel picked, it returns before anything changes.
void frmOutputEdit::cmdBrowse_Click() {
    // Only another channel picked is the user's: an OK on the channel it opened at leaves the
    // entry's channel to follow another program's save.
    const auto chosen = pickedAnother(pickChannel, m_channel);
    if (!chosen) return;
    m_channel = *chosen;
    // The box is read-only and setText does not count as typing, so this mark is what makes the
    // pick the user's. Without it OK would leave out the channel and a follow would replace
    // m_channel.
    m_edited.mark(txtChannel);
    txtChannel->setText(qs(channelRow(*m_ctx.car, m_channel).Name));
}

// Fills in only what the user set, then asks, stores and reports as the tell-tale editor does.
void frmOutputEdit::cmdOK_Click() {
    OutputChoice c;
    // The id comes from m_channel, since the text of the box is a channel name and cannot be
    // stored.
    if (m_edited.edited(txtChannel)) c.ChannelId = m_channel;
    c.Threshold = m_edited.text(txtThreshold);
    c.Rpm = m_edited.text(txtRPM);
    c.Mask = m_edited.text(txtMask);
    c.Condition = m_edited.option(optCondition);
    c.Enabled = m_edited.checked(chkEnable);
    c.RpmQualified = m_edited.checked(chkRPM);
    c.Output = m_edited.index(cboOut);
    if (!editorAsksAtOk(m_edited, m_ctx, "Edit Outputs")) return;  // No: it stays open as edited
    if (auto refused = storeOutput(c, m_entry)) {
        showRefusal(refused->Title, refused->Text);
        return;
    }
    // Presence is what counts here too: condition 0, output 0 or a cleared check box is still a
    // value the user set.
    std::vector<std::string> names;
    if (c.ChannelId) names.push_back("Channel");
    if (c.Threshold) names.push_back("Threshold");
    if (c.Rpm) names.push_back("RPM Limit");
    if (c.Mask) names.push_back("MaskTime");
    if (c.Condition) names.push_back("Condition");
    if (c.Enabled) names.push_back("Enable Output");
    if (c.RpmQualified) names.push_back("RPM Qualified");
    if (c.Output) names.push_back("Output");
    sayUserSet(this, names);
    accept();
}

// exec blocks until the dialog closes, so the dialog can live on the stack and refer to `entry`
// throughout. Closing it with Cancel or Escape gives false.
bool editTelltaleEntry(shared::ui::ChannelContext& ctx, shared::TelltaleEntry& entry, QWidget* parent) {
    frmChlTelltale dialog(ctx, entry, parent);
    return dialog.exec() == QDialog::Accepted;
}

bool editOutputEntry(shared::ui::ChannelContext& ctx, shared::OutputEntry& entry, QWidget* parent) {
    frmOutputEdit dialog(ctx, entry, parent);
    return dialog.exec() == QDialog::Accepted;
}

}  // namespace config::features::ui

#include "moc_frmChlTelltale.cpp"
