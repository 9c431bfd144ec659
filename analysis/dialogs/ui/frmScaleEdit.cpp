/*
 * Lets the user edit one channel's value axis in two modal dialogs, one for the graphs and one for
 * the spectrum. Both work the same way: m_follow holds the filled form, EditChannel puts it into
 * the controls, form() reads the controls back, and showForm() shows a form that m_follow supplies
 * later. The controls are filled first, then bound and watched. OK goes through m_follow.save,
 * which gets the scope and the Make Global choice, and the dialog closes only when that succeeds.
 * The show functions at the end run a dialog and return its outcome.
 */
#include "analysis/dialogs/ui/frmScaleEdit.h"

#include <QEvent>

#include "analysis/dialogs/ui/form_parts.h"
#include "analysis/dialogs/ui/frmFilters.h"
#include "analysis/plot/value_text.h"
#include "platform/core/cp1252.h"
#include "platform/ui/message_box.h"
#include "shared/format_helpers.h"

namespace analysis::dialogs::ui {

using shared::ui::place;
using shared::ui::qs;
using shared::ui::ss;

namespace {
// Each title serves twice: as the window title and as the title handed to save() at OK.
constexpr const char* kEditScalingsTitle = "Edit Scalings";
constexpr const char* kEditFftScalingsTitle = "Edit FFT Scalings";
}  // namespace

// The fill callback given to m_follow captures the context and the channel by value, so it does
// not depend on the constructor's arguments living on. Controls must exist before EditChannel
// fills them, and EditChannel runs before bind() and watch(), so the first fill takes place with
// no control watched.
frmScaleEdit::frmScaleEdit(const plot::PlotContext& context, std::int16_t channel, QWidget* parent)
    : QDialog(parent), m_context(context), m_channel(channel),
      m_follow(context, channel, [context, channel](const core::ChannelRecord& c) {
          // The scales show the channel's own decimals.
          ChannelEditForm f = fillChannelEdit(c);
          const std::int16_t slot = context.session.CurrentOuting;
          // These two texts replace the ones fillChannelEdit put in the form; its other fields
          // stay as filled.
          f.ScaleLower = plot::FormatChannelValue(context, slot, channel, c.ScaleMinimum);
          f.ScaleUpper = plot::FormatChannelValue(context, slot, channel, c.ScaleMaximum);
          return f;
      }) {
    setObjectName("frmScaleEdit");
    FollowedChannelForm::follows(this);
    setWindowTitle(kEditScalingsTitle);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setFixedSize(shared::ui::px(5070), shared::ui::px(3675));
    txtChannel = labelledBox(this, "txtChannel", "&Name :", 120, 3400);
    txtChannel->setEnabled(false);
    auto* fraEdit = frame(this, "Graph Scaling", 120, 540, 2500, 2460);
    // In both box pairs index 1 is the upper end and index 0 the lower. The upper box is made
    // first because it stands above the lower one.
    txtscale[1] = labelledBox(fraEdit, "txtscale(1)", "&Upper Scale :", 240, 900);
    txtscale[0] = labelledBox(fraEdit, "txtscale(0)", "&Lower Scale :", 620, 900);
    chkAuto = checkBox(fraEdit, "chkAuto", "&Auto Scale", 240, 1000);
    txtscreen[1] = labelledBox(fraEdit, "txtscreen(1)", "Screen &Max :", 1380, 900);
    txtscreen[0] = labelledBox(fraEdit, "txtscreen(0)", "Screen M&in :", 1760, 900);
    auto* frame1 = frame(this, "Display", 2700, 540, 2250, 1500);
    txtUnits = labelledBox(frame1, "txtUnits", "&Units :", 240, 700);
    txtUnits->setEnabled(false);
    // Wider than the units box: a group's name is as long as a user makes it.
    txtGroup = labelledBox(frame1, "txtGroup", "&Group :", 620, 1140, 1000);
    txtGroup->setEnabled(false);
    auto* lblFilters = new QLabel("&Filter :", frame1);
    place(lblFilters, 120, 1040, 1300, 240);
    lblFilter = new QLabel(frame1);
    lblFilter->setObjectName("lblFilter");
    lblFilter->setFrameStyle(QFrame::Box | QFrame::Plain);
    place(lblFilter, 1000, 1000, 800, 315);
    auto* cmdFilter = new QPushButton("...", frame1);
    cmdFilter->setObjectName("cmdFilter");
    // Without this, a push button in a QDialog is auto-default, and Enter could open the filter
    // dialog instead of confirming with OK.
    cmdFilter->setAutoDefault(false);
    place(cmdFilter, 1850, 1000, 330, 315);
    // A label takes no focus itself, so its Alt+F mnemonic needs the button as buddy.
    lblFilters->setBuddy(cmdFilter);
    auto* frame2 = frame(this, "Resolution", 2700, 2100, 2250, 900);
    cboDec = numberList(frame2, "cboDec", "G&raphics :", 360, kDecimalsItems, 700);
    chkGlobal = checkBox(this, "chkGlobal", "Ma&ke Global", 120, 3180);
    auto [cmdOK, cmdCancel] = okCancel(this, 2500, 3120, true);

    // toggled also fires when code changes the check state, so the scale boxes are enabled or
    // disabled correctly when showForm changes the check box, not just on a user's click.
    connect(chkAuto, &QCheckBox::toggled, this, [this] { chkAuto_Click(); });
    connect(cmdFilter, &QPushButton::clicked, this, &frmScaleEdit::cmdFilter_Click);
    connect(cmdOK, &QPushButton::clicked, this, &frmScaleEdit::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmScaleEdit::reject);
    // Only the two screen boxes are filtered; eventFilter passes them to the clamp.
    txtscreen[0]->installEventFilter(this);
    txtscreen[1]->installEventFilter(this);
    EditChannel();
    // form() and showForm() are the two directions between controls and form: the first reads what
    // the user has entered, the second puts a form into the controls.
    m_follow.bind([this] { return form(); }, [this](const ChannelEditForm& f) { showForm(f); });
    // Each text names the field behind the control. The watched controls are the ones form()
    // reads; the filter and Make Global are not among them.
    m_follow.watch(txtscale[0], "lower scale");
    m_follow.watch(txtscale[1], "upper scale");
    m_follow.watch(chkAuto, "auto scale");
    m_follow.watch(txtscreen[0], "tile bottom");
    m_follow.watch(txtscreen[1], "tile top");
    m_follow.watch(cboDec, "decimals");
    cmdOK->setFocus();
}

// Opens the form through m_follow and copies it into the controls. When there is no channel or no
// form, it returns early and leaves controls and result as they were.
void frmScaleEdit::EditChannel() {
    const core::ChannelRecord* c = m_follow.channel();
    const ChannelEditForm* filled = m_follow.open();
    if (!c || !filled) return;
    const ChannelEditForm& f = *filled;
    txtChannel->setText(qs(f.Name));
    txtUnits->setText(qs(f.Units));
    // The index is used to subscript GroupNames, so one outside 0 to kGroupItems - 1 is skipped
    // and the box keeps its text. An index of -1, for example, never reaches the array.
    if (c->GroupIndex >= 0 && c->GroupIndex < kGroupItems)
        txtGroup->setText(
            qs(m_context.session.Descriptors.GroupNames[static_cast<std::size_t>(c->GroupIndex)]));
    txtscale[0]->setText(qs(f.ScaleLower));
    txtscale[1]->setText(qs(f.ScaleUpper));
    txtscreen[0]->setText(qs(f.ScreenMin));
    txtscreen[1]->setText(qs(f.ScreenMax));
    for (QLineEdit* b : {txtscale[0], txtscale[1], txtscreen[0], txtscreen[1]}) shared::ui::selectWhole(b);
    chkAuto->setChecked(f.AutoScale);
    // setChecked emits toggled only on a change. If the box is already clear and AutoScale is
    // false, no signal comes, so the call is made directly to bring the scale boxes into line.
    chkAuto_Click();
    cboDec->setCurrentIndex(f.DecimalsItem);
    lblFilter->setText(qs(shared::GetFilterName(c->FilterType)));
    // A fresh fill starts a fresh outcome: neither accepted nor filter changed.
    m_result = {};
}

// Starts from the form m_follow filled, so fields this dialog has no control for keep their filled
// values, and then overwrites those the user can edit. The scale texts are read even while Auto
// Scale has their boxes disabled.
ChannelEditForm frmScaleEdit::form() const {
    ChannelEditForm f = m_follow.filled();
    f.ScaleLower = ss(txtscale[0]->text());
    f.ScaleUpper = ss(txtscale[1]->text());
    f.ScreenMin = ss(txtscreen[0]->text());
    f.ScreenMax = ss(txtscreen[1]->text());
    f.AutoScale = chkAuto->isChecked();
    f.DecimalsItem = static_cast<std::int16_t>(cboDec->currentIndex());
    return f;
}

// Unlike EditChannel, this neither selects the texts nor resets m_result, so it can run while the
// user is working in the dialog and a filter change already noted is kept.
void frmScaleEdit::showForm(const ChannelEditForm& f) {
    showText(txtChannel, f.Name);
    showText(txtUnits, f.Units);
    showText(txtscale[0], f.ScaleLower);
    showText(txtscale[1], f.ScaleUpper);
    showText(txtscreen[0], f.ScreenMin);
    showText(txtscreen[1], f.ScreenMax);
    // A change here emits toggled, which runs chkAuto_Click, so no direct call is needed as in
    // EditChannel.
    if (chkAuto->isChecked() != f.AutoScale) chkAuto->setChecked(f.AutoScale);
    if (cboDec->currentIndex() != f.DecimalsItem) cboDec->setCurrentIndex(f.DecimalsItem);
    // Group and filter are read from the channel record rather than from the form, with the same
    // index check as in EditChannel.
    if (const core::ChannelRecord* c = m_follow.channel()) {
        if (c->GroupIndex >= 0 && c->GroupIndex < kGroupItems)
            showText(txtGroup,
                     m_context.session.Descriptors.GroupNames[static_cast<std::size_t>(c->GroupIndex)]);
        lblFilter->setText(qs(shared::GetFilterName(c->FilterType)));
    }
}

// Only a change of the descriptors concerns this dialog; other followed files are ignored.
void frmScaleEdit::filesFollowed(const mainwindow::FollowedFiles& followed) {
    if (!followed.descriptors) return;
    m_follow.followed();
}

// Fixed limits can be typed only while Auto Scale is off. The texts stay in the disabled boxes, so
// switching it off again brings them back into use.
void frmScaleEdit::chkAuto_Click() {
    for (QLineEdit* b : txtscale) b->setEnabled(!chkAuto->isChecked());
}

// The clamp works on the side: the base class still decides the return value, so the event is not
// swallowed here.
bool frmScaleEdit::eventFilter(QObject* watched, QEvent* event) {
    clampScreenBoxOnLeave(watched, event, txtscreen);
    return QDialog::eventFilter(watched, event);
}

// FilterChanged is separate from Accepted and is not taken back by Cancel. Confirming the filter
// and then cancelling this dialog returns Accepted false with FilterChanged true, so a caller has
// to look at both. A later cancelled visit to the filter dialog leaves the flag set.
void frmScaleEdit::cmdFilter_Click() {
    if (showFilters(m_context.session, m_channel, this)) m_result.FilterChanged = true;
    // The channel is looked up again after the filter dialog closes, and the label is skipped if
    // there is none.
    if (const core::ChannelRecord* c = plot::channelOf(m_context, m_context.session.CurrentOuting, m_channel))
        lblFilter->setText(qs(shared::GetFilterName(c->FilterType)));
}

// When save() returns false the dialog stays open with the user's entries and Accepted stays
// false.
void frmScaleEdit::cmdOK_Click() {
    if (!m_follow.save(EditScope::GraphScale, chkGlobal->isChecked(), kEditScalingsTitle)) return;
    m_result.Accepted = true;
    accept();
}

// Built in the same order as frmScaleEdit. It keeps no context of its own, since the fill callback
// holds a copy and the remaining work goes through m_follow. With no screen boxes, it needs no
// event filter.
frmFFTEdit::frmFFTEdit(const plot::PlotContext& context, std::int16_t channel, QWidget* parent)
    : QDialog(parent), m_follow(context, channel, [context, channel](const core::ChannelRecord& c) {
          ChannelEditForm f = fillChannelEdit(c);
          const std::int16_t slot = context.session.CurrentOuting;
          // The limits are formatted by the spectrum's own formatter, in place of the texts from
          // fillChannelEdit.
          f.FftScaleLower = plot::FormatFftValue(context, slot, channel, c.FftScaleMinimum);
          f.FftScaleUpper = plot::FormatFftValue(context, slot, channel, c.FftScaleMaximum);
          return f;
      }) {
    setObjectName("frmFFTEdit");
    FollowedChannelForm::follows(this);
    setWindowTitle(kEditFftScalingsTitle);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setFixedSize(shared::ui::px(4380), shared::ui::px(3060));
    txtChannel = labelledBox(this, "txtChannel", "&Name :", 120, 2800);
    txtChannel->setEnabled(false);
    auto* fraEdit = frame(this, "Scaling", 120, 540, 4140, 1800);
    txtFFTscale[1] = labelledBox(fraEdit, "txtFFTscale(1)", "&Upper Scale :", 240, 900);
    txtFFTscale[0] = labelledBox(fraEdit, "txtFFTscale(0)", "&Lower Scale :", 620, 900);
    chkFFTAuto = checkBox(fraEdit, "chkFFTAuto", "&Auto Scale", 240, 1040);
    cboFFTDec = numberList(fraEdit, "cboFFTDec", "&DPS :", 1400, kDecimalsItems);
    chkGlobal = checkBox(this, "chkGlobal", "Ma&ke Global", 120, 2520);
    auto [cmdOK, cmdCancel] = okCancel(this, 1800, 2460, true);
    connect(chkFFTAuto, &QCheckBox::toggled, this, [this] { chkFFTAuto_Click(); });
    connect(cmdOK, &QPushButton::clicked, this, &frmFFTEdit::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmFFTEdit::reject);
    EditChannel();
    m_follow.bind([this] { return form(); }, [this](const ChannelEditForm& f) { showForm(f); });
    m_follow.watch(txtFFTscale[0], "spectrum lower scale");
    m_follow.watch(txtFFTscale[1], "spectrum upper scale");
    m_follow.watch(chkFFTAuto, "spectrum auto scale");
    m_follow.watch(cboFFTDec, "spectrum decimals");
    cmdOK->setFocus();
}

// Fills the controls from the opened form, or leaves them alone when there is none.
void frmFFTEdit::EditChannel() {
    const ChannelEditForm* filled = m_follow.open();
    if (!filled) return;
    const ChannelEditForm& f = *filled;
    txtChannel->setText(qs(f.Name));
    txtFFTscale[0]->setText(qs(f.FftScaleLower));
    txtFFTscale[1]->setText(qs(f.FftScaleUpper));
    for (QLineEdit* b : txtFFTscale) shared::ui::selectWhole(b);
    chkFFTAuto->setChecked(f.FftAutoScale);
    // Called directly because setChecked stays silent when the state does not change.
    chkFFTAuto_Click();
    cboFFTDec->setCurrentIndex(f.FftDecimalsItem);
    m_accepted = false;
}

// Only the spectrum fields are replaced; the graph scale fields keep what m_follow filled in, and
// the save scope is FftScale.
ChannelEditForm frmFFTEdit::form() const {
    ChannelEditForm f = m_follow.filled();
    f.FftScaleLower = ss(txtFFTscale[0]->text());
    f.FftScaleUpper = ss(txtFFTscale[1]->text());
    f.FftAutoScale = chkFFTAuto->isChecked();
    f.FftDecimalsItem = static_cast<std::int16_t>(cboFFTDec->currentIndex());
    return f;
}

void frmFFTEdit::showForm(const ChannelEditForm& f) {
    showText(txtChannel, f.Name);
    showText(txtFFTscale[0], f.FftScaleLower);
    showText(txtFFTscale[1], f.FftScaleUpper);
    // The state is set only where it differs; a change of the check box updates the scale boxes
    // through toggled.
    if (chkFFTAuto->isChecked() != f.FftAutoScale) chkFFTAuto->setChecked(f.FftAutoScale);
    if (cboFFTDec->currentIndex() != f.FftDecimalsItem) cboFFTDec->setCurrentIndex(f.FftDecimalsItem);
}

void frmFFTEdit::filesFollowed(const mainwindow::FollowedFiles& followed) {
    if (followed.descriptors) m_follow.followed();
}

void frmFFTEdit::chkFFTAuto_Click() {
    for (QLineEdit* b : txtFFTscale) b->setEnabled(!chkFFTAuto->isChecked());
}

// A failed save leaves the dialog open and m_accepted false.
void frmFFTEdit::cmdOK_Click() {
    if (!m_follow.save(EditScope::FftScale, chkGlobal->isChecked(), kEditFftScalingsTitle)) return;
    m_accepted = true;
    accept();
}

// The result is copied out before the local dialog is destroyed. The return value of exec() is not
// needed, because Accepted is set only in cmdOK_Click.
ScaleEditResult showScaleEdit(const plot::PlotContext& context, std::int16_t channel, QWidget* parent) {
    frmScaleEdit dialog(context, channel, parent);
    dialog.exec();
    return dialog.scaleResult();
}

// Returns true only after a successful save at OK; closing or cancelling gives false.
bool showFftEdit(const plot::PlotContext& context, std::int16_t channel, QWidget* parent) {
    frmFFTEdit dialog(context, channel, parent);
    dialog.exec();
    return dialog.accepted();
}

}  // namespace analysis::dialogs::ui

#include "moc_frmScaleEdit.cpp"
