/*
 * Edits one channel's settings on three tab pages and saves them together as a ChannelEditForm.
 * EditChannel fills the controls at the start, form() reads them back, and showForm() writes a
 * followed form into them, so the three must agree on the fields they cover. The followed channel
 * form stands between the controls and the descriptor file: it is told which settings the user
 * touched and does the saving at OK. Colour and filter come from dialogs of their own; the colour
 * waits for OK with the rest, while the filter dialog works on the session and its choice is not
 * part of the form.
 */
#include "analysis/dialogs/ui/frmChlEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>

#include "analysis/dialogs/ui/frmChlColor.h"
#include "analysis/dialogs/ui/event_controls.h"
#include "analysis/dialogs/ui/form_parts.h"
#include "analysis/dialogs/ui/frmFilters.h"
#include "analysis/plot/descriptor_updates.h"
#include "platform/core/cp1252.h"
#include "platform/core/number_rules.h"
#include "platform/ui/colour.h"
#include "platform/ui/message_box.h"
#include "shared/format_helpers.h"
#include "shared/ui/form_util.h"

namespace analysis::dialogs::ui {

using shared::ui::place;
using shared::ui::qs;
using shared::ui::ss;

namespace {

constexpr const char* kEditChannelTitle = "Edit Channel";

}  // namespace

// The order of the steps matters: the controls exist before the signals are connected, the group
// names are in the list before EditChannel selects one, and watching starts after that first fill,
// so loading the values does not count as the user's editing.
frmChlEdit::frmChlEdit(const plot::PlotContext& context, std::int16_t channel, std::int16_t accessLevel,
                       QWidget* parent)
    : QDialog(parent), m_context(context), m_channel(channel), m_follow(context, channel) {
    setObjectName("frmChlEdit");
    FollowedChannelForm::follows(this);
    setWindowTitle(kEditChannelTitle);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setFixedSize(shared::ui::px(7260), shared::ui::px(6000));

    tbsOptions = new QTabBar(this);
    tbsOptions->setObjectName("tbsOptions");
    tbsOptions->addTab("Display");
    tbsOptions->addTab("Events");
    tbsOptions->addTab("FFT");
    place(tbsOptions, 120, 120, 7000, 360);
    // Page i belongs to tab i, which tbsOptions_Click relies on; a new tab needs its page at the
    // same index.
    for (int i = 0; i < 3; ++i) {
        picOptions[static_cast<std::size_t>(i)] = new QWidget(this);
        picOptions[static_cast<std::size_t>(i)]->setObjectName(QString("picOptions(%1)").arg(i));
        place(picOptions[static_cast<std::size_t>(i)], 120, 480, 7000, 4800);
    }

    // Display.
    QWidget* display = picOptions[0];
    auto* description = frame(display, "Description", 0, 0, 3450, 2400);
    txtChannel = labelledBox(description, "txtChannel", "&Name :", 300, 1900);
    txtChannel->setMaxLength(32);
    txtType = labelledBox(description, "txtType", "&Type :", 700, 1900);
    txtType->setEnabled(false);
    auto* idCaption = new QLabel("ID :", description);
    place(idCaption, 120, 1140, 1300, 240);
    lblID = new QLabel(description);
    lblID->setObjectName("lblID(1)");
    place(lblID, 1440, 1140, 1000, 240);
    txtChlUnits = labelledBox(description, "txtChlUnits", "&Units :", 1500, 1900);
    // The entries are the session's group names, added further down. They must be there before an
    // index is set, since a combo box cannot select an item it does not have.
    cboGroup = numberList(description, "cboGroup", "&Group :", 1900, 0);
    auto* scaling = frame(display, "Graph Scaling", 3550, 0, 3450, 2400);
    // In the paired boxes index 1 is the upper bound and index 0 the lower. The upper one is
    // created first, and Qt's default Tab order follows creation.
    txtscale[1] = labelledBox(scaling, "txtscale(1)", "&Upper Scale :", 300);
    txtscale[0] = labelledBox(scaling, "txtscale(0)", "&Lower Scale :", 700);
    chkAuto = checkBox(scaling, "chkAuto", "&Auto Scale", 1440, 1100);
    txtscreen[1] = labelledBox(scaling, "txtscreen(1)", "Screen &Max :", 1500, 1000);
    txtscreen[0] = labelledBox(scaling, "txtscreen(0)", "Screen M&in :", 1900, 1000);
    auto* displayFrame = frame(display, "Display", 0, 2500, 3450, 1500);
    auto* filterCaption = new QLabel("&Filter :", displayFrame);
    place(filterCaption, 120, 340, 1300, 240);
    lblFilter = new QLabel(displayFrame);
    lblFilter->setObjectName("lblFilter");
    place(lblFilter, 1440, 340, 1300, 240);
    auto* cmdFilter = new QPushButton("...", displayFrame);
    cmdFilter->setObjectName("cmdFilter");
    // Push buttons in a dialog are auto-default unless told otherwise, and Enter could then open
    // this dialog instead of pressing OK.
    cmdFilter->setAutoDefault(false);
    place(cmdFilter, 2900, 300, 400, 315);
    // The button's text has no mnemonic of its own, so the caption's Alt+F is passed on to it.
    filterCaption->setBuddy(cmdFilter);
    auto* colourCaption = new QLabel("&Color :", displayFrame);
    place(colourCaption, 120, 840, 1300, 240);
    lblColor = new QLabel(displayFrame);
    lblColor->setObjectName("lblColor");
    lblColor->setAutoFillBackground(true);
    place(lblColor, 1440, 800, 1300, 315);
    auto* cmdColor = new QPushButton("...", displayFrame);
    cmdColor->setObjectName("cmdColor");
    cmdColor->setAutoDefault(false);
    place(cmdColor, 2900, 800, 400, 315);
    colourCaption->setBuddy(cmdColor);
    auto* resolution = frame(display, "Resolution", 3550, 2500, 3450, 1500);
    cboDec = numberList(resolution, "cboDec", "G&raphics :", 300, kDecimalsItems);
    cboPrecision = numberList(resolution, "cboPrecision", "&Dashboard :", 800, kPrecisionItems);

    // Events.
    QWidget* events = picOptions[1];
    m_events = new EventControls(events, 0, 3550, true);

    // FFT.
    auto* fft = frame(picOptions[2], "Scaling", 0, 0, 3450, 2000);
    txtFFTscale[1] = labelledBox(fft, "txtFFTscale(1)", "&Upper Scale :", 300);
    txtFFTscale[0] = labelledBox(fft, "txtFFTscale(0)", "&Lower Scale :", 700);
    chkFFTAuto = checkBox(fft, "chkFFTAuto", "&Auto Scale", 1440, 1100);
    cboFFTDec = numberList(fft, "cboFFTDec", "&DPS :", 1500, kDecimalsItems);

    auto [cmdOK, cmdCancel] = okCancel(this, 4700, 5400, true);

    connect(tbsOptions, &QTabBar::currentChanged, this, [this] { tbsOptions_Click(); });
    connect(chkAuto, &QCheckBox::toggled, this, [this] { chkAuto_Click(); });
    connect(chkFFTAuto, &QCheckBox::toggled, this, [this] { chkFFTAuto_Click(); });
    connect(cmdColor, &QPushButton::clicked, this, &frmChlEdit::cmdColor_Click);
    connect(cmdFilter, &QPushButton::clicked, this, &frmChlEdit::cmdFilter_Click);
    connect(cmdOK, &QPushButton::clicked, this, &frmChlEdit::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmChlEdit::reject);
    // The two screen boxes are watched so that their values can be clamped when the user leaves
    // them.
    txtscreen[0]->installEventFilter(this);
    txtscreen[1]->installEventFilter(this);

    // Loading.
    for (const auto& name : m_context.session.Descriptors.GroupNames) cboGroup->addItem(qs(name));
    const core::ChannelRecord* c = plot::channelOf(m_context, m_context.session.CurrentOuting, m_channel);
    // Without a channel record the name box is disabled; otherwise the access level and the
    // channel id decide.
    txtChannel->setEnabled(c && channelNameEditable(accessLevel, c->ChannelId));
    EditChannel();
    // Called by hand because the first tab became current before the signal was connected, so no
    // change is reported for it and all three pages would stay visible.
    tbsOptions_Click();
    // What the user sets is kept; the window's own fills (a follow) are not the user's.
    m_follow.bind([this] { return form(); }, [this](const ChannelEditForm& f) { showForm(f); });
    // Each name ties a control to the setting it edits. The colour swatch is a label without a
    // change signal, so cmdColor_Click reports that setting itself.
    m_follow.watch(txtChannel, "name");
    m_follow.watch(txtChlUnits, "units");
    m_follow.watch(cboGroup, "group");
    m_follow.watch(txtscale[0], "lower scale");
    m_follow.watch(txtscale[1], "upper scale");
    m_follow.watch(chkAuto, "auto scale");
    m_follow.watch(txtscreen[0], "tile bottom");
    m_follow.watch(txtscreen[1], "tile top");
    m_follow.watch(cboDec, "decimals");
    m_follow.watch(cboPrecision, "dash decimals");
    m_follow.watch(m_events->chkEvent, "events");
    m_follow.watch(m_events->txtEventLimit, "event threshold");
    // The condition buttons and the minimum and maximum boxes share one name, so touching any of
    // them marks the event condition as a whole as the user's.
    for (QRadioButton* option : m_events->optCondition) m_follow.watch(option, "event condition");
    m_follow.watch(m_events->chkMin, "event condition");
    m_follow.watch(m_events->chkMax, "event condition");
    m_follow.watch(txtFFTscale[0], "spectrum lower scale");
    m_follow.watch(txtFFTscale[1], "spectrum upper scale");
    m_follow.watch(chkFFTAuto, "spectrum auto scale");
    m_follow.watch(cboFFTDec, "spectrum decimals");
}

// Fills the controls from the form that open() returns. Without a channel or a form it returns
// early and the controls stay as they were built.
void frmChlEdit::EditChannel() {
    const core::ChannelRecord* c = m_follow.channel();
    const ChannelEditForm* filled = m_follow.open();
    if (!c || !filled) return;
    const ChannelEditForm& f = *filled;
    lblID->setText(qs(platform::Format(c->ChannelId, "000")));
    txtChannel->setText(qs(f.Name));
    txtChlUnits->setText(qs(f.Units));
    txtType->setText(qs(shared::GetChannelTypeName(c->ChannelType)));
    txtscale[0]->setText(qs(f.ScaleLower));
    txtscale[1]->setText(qs(f.ScaleUpper));
    txtscreen[0]->setText(qs(f.ScreenMin));
    txtscreen[1]->setText(qs(f.ScreenMax));
    chkAuto->setChecked(f.AutoScale);
    // setChecked signals only a change, so a box that already had the right state would leave the
    // scale boxes unadjusted without this call.
    chkAuto_Click();
    cboGroup->setCurrentIndex(f.GroupItem);
    cboDec->setCurrentIndex(f.DecimalsItem);
    cboPrecision->setCurrentIndex(f.PrecisionItem);
    // The filter is read from the channel record, as the form does not carry it.
    lblFilter->setText(qs(shared::GetFilterName(c->FilterType)));
    showColour(f.ColourIndex);
    m_events->fill(f);
    txtFFTscale[0]->setText(qs(f.FftScaleLower));
    txtFFTscale[1]->setText(qs(f.FftScaleUpper));
    chkFFTAuto->setChecked(f.FftAutoScale);
    chkFFTAuto_Click();
    cboFFTDec->setCurrentIndex(f.FftDecimalsItem);
    // Done after the texts are set, because setText drops a selection. The search covers the line
    // edits on all pages, hidden ones included.
    for (QLineEdit* b : findChildren<QLineEdit*>()) shared::ui::selectWhole(b);
    m_accepted = false;
}

// Takes a form that came from a follow. List items, check boxes and the swatch are written only
// where they differ: a list standing at item 2 is left alone when the form also says 2, so a
// follow disturbs just what changed.
void frmChlEdit::showForm(const ChannelEditForm& f) {
    const auto text = showText;
    const auto item = [](QComboBox* list, int index) {
        if (list->currentIndex() != index) list->setCurrentIndex(index);
    };
    const auto check = [](QCheckBox* box, bool on) {
        if (box->isChecked() != on) box->setChecked(on);
    };
    text(txtChannel, f.Name);
    text(txtChlUnits, f.Units);
    item(cboGroup, f.GroupItem);
    text(txtscale[0], f.ScaleLower);
    text(txtscale[1], f.ScaleUpper);
    check(chkAuto, f.AutoScale);
    chkAuto_Click();
    text(txtscreen[0], f.ScreenMin);
    text(txtscreen[1], f.ScreenMax);
    // The swatch's tag holds the index it was last given, so this compares indexes and not painted
    // colours.
    if (lblColor->property("tag").toInt() != f.ColourIndex) showColour(f.ColourIndex);
    item(cboDec, f.DecimalsItem);
    item(cboPrecision, f.PrecisionItem);
    m_events->show(f);
    text(txtFFTscale[0], f.FftScaleLower);
    text(txtFFTscale[1], f.FftScaleUpper);
    check(chkFFTAuto, f.FftAutoScale);
    chkFFTAuto_Click();
    item(cboFFTDec, f.FftDecimalsItem);
}

// The filter label needs its own refresh because the form does not carry the filter. It comes
// after the follow, so it shows the record as the follow left it.
void frmChlEdit::filesFollowed(const mainwindow::FollowedFiles& followed) {
    if (!followed.descriptors) return;
    m_follow.followed();
    if (const core::ChannelRecord* c = m_follow.channel())
        lblFilter->setText(qs(shared::GetFilterName(c->FilterType)));
}

// The counterpart of showForm. Numbers stay as the text typed, so nothing is parsed or checked
// here, and a list without a selection gives item -1. A disabled scale box still delivers its
// text.
ChannelEditForm frmChlEdit::form() const {
    ChannelEditForm f;
    f.Name = ss(txtChannel->text());
    f.Units = ss(txtChlUnits->text());
    f.GroupItem = static_cast<std::int16_t>(cboGroup->currentIndex());
    f.ScaleLower = ss(txtscale[0]->text());
    f.ScaleUpper = ss(txtscale[1]->text());
    f.AutoScale = chkAuto->isChecked();
    f.ScreenMin = ss(txtscreen[0]->text());
    f.ScreenMax = ss(txtscreen[1]->text());
    // A label has no value of its own, so the index is kept in the property that showColour sets.
    f.ColourIndex = static_cast<std::int16_t>(lblColor->property("tag").toInt());
    f.DecimalsItem = static_cast<std::int16_t>(cboDec->currentIndex());
    f.PrecisionItem = static_cast<std::int16_t>(cboPrecision->currentIndex());
    m_events->read(f);
    f.FftScaleLower = ss(txtFFTscale[0]->text());
    f.FftScaleUpper = ss(txtFFTscale[1]->text());
    f.FftAutoScale = chkFFTAuto->isChecked();
    f.FftDecimalsItem = static_cast<std::int16_t>(cboFFTDec->currentIndex());
    return f;
}

// The tag keeps the index as given and only the painted colour is clamped. With twenty colours,
// index 25 is painted as 19, yet form() still returns 25, so showing a channel does not alter its
// stored value.
void frmChlEdit::showColour(std::int16_t index) {
    lblColor->setProperty("tag", static_cast<int>(index));
    QPalette pal = lblColor->palette();
    const std::size_t i = static_cast<std::size_t>(std::clamp<int>(index, 0, shared::kPaletteSize - 1));
    pal.setColor(QPalette::Window, platform::ui::toQColor(m_context.palette[i]));
    lblColor->setPalette(pal);
}

// The pages lie on the same spot, so exactly the current one may be visible. Display and FFT both
// use mnemonics such as Alt+U for the upper scale; showing and enabling one page at a time keeps
// each key with the page in view.
void frmChlEdit::tbsOptions_Click() {
    for (int i = 0; i < 3; ++i) {
        QWidget* page = picOptions[static_cast<std::size_t>(i)];
        const bool shown = i == tbsOptions->currentIndex();
        page->setVisible(shown);
        page->setEnabled(shown);
    }
}

// Automatic scaling locks both bounds but leaves their text, so it is there again when the box is
// cleared.
void frmChlEdit::chkAuto_Click() {
    for (QLineEdit* b : txtscale) b->setEnabled(!chkAuto->isChecked());
}

void frmChlEdit::chkFFTAuto_Click() {
    for (QLineEdit* b : txtFFTscale) b->setEnabled(!chkFFTAuto->isChecked());
}

// The clamp does not stop the event, which goes on to the box either way.
bool frmChlEdit::eventFilter(QObject* watched, QEvent* event) {
    clampScreenBoxOnLeave(watched, event, txtscreen);
    return QDialog::eventFilter(watched, event);
}

void frmChlEdit::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Tab && event->modifiers().testFlag(Qt::ControlModifier)) {
        // Wraps at the end: from tab 2 of three, (2 + 1) % 3 gives tab 0. Setting the index raises
        // the tab signal, which switches the page.
        tbsOptions->setCurrentIndex((tbsOptions->currentIndex() + 1) % tbsOptions->count());
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmChlEdit::cmdColor_Click() {
    // The default option is off because the picker would store to the folder's current channel,
    // which need not be the one edited here, and this window saves the colour itself at OK.
    frmChlColor picker(m_context, false, this);
    picker.exec();
    // An OK in the picker with no box picked also gives -1 and ends here.
    if (picker.dialogValue() < 0) return;  // cancelled: the swatch keeps its colour
    // A colour picked is the user's, even the one the swatch shows.
    m_follow.touch("colour");
    showColour(picker.dialogValue());
}

void frmChlEdit::cmdFilter_Click() {
    (void)showFilters(m_context.session, m_channel, this);
    // The record is looked up again after the dialog, and the label is refreshed whatever the
    // dialog returned.
    if (const core::ChannelRecord* c = plot::channelOf(m_context, m_context.session.CurrentOuting, m_channel))
        lblFilter->setText(qs(shared::GetFilterName(c->FilterType)));
}

void frmChlEdit::cmdOK_Click() {
    // A save that does not go through keeps the window open with the user's entries, and
    // m_accepted stays false.
    if (!m_follow.save(EditScope::Channel, true, kEditChannelTitle)) return;
    m_accepted = true;
    accept();
}

// The answer is the window's own accepted flag, so true means the settings were saved; the channel
// table rewrites its row only then.
bool showChannelEditor(const plot::PlotContext& context, std::int16_t channel, std::int16_t accessLevel,
                       QWidget* parent) {
    frmChlEdit dialog(context, channel, accessLevel, parent);
    dialog.exec();
    return dialog.accepted();
}

}  // namespace analysis::dialogs::ui

#include "moc_frmChlEdit.cpp"
