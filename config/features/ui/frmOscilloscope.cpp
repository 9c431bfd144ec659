/*
 * Runs a scope window over the car's live channel values: Timer1 feeds each reading to a
 * ScopeTrace, which draws on the picture's surface and hands back the texts for the cursor labels.
 * The choices in force live in the trace's settings, and both the controls and the settings store
 * write into them. A choice the user steps or picks is marked in m_followed under its setting's
 * name, so a later refill can tell it from one that follows the store. A second timer looks for
 * changes made by another program and refills. Closing by any route goes through done, which asks
 * about conflicts and saves before the window goes.
 */
#include "config/features/ui/frmOscilloscope.h"
#include "config/features/ui/form_parts.h"

#include <array>
#include <string>

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>

#include "platform/core/cp1252.h"
#include "platform/ui/surface_view.h"
#include "platform/ui/unusable_file.h"
#include "shared/channel_lists.h"
#include "shared/format_helpers.h"
#include "shared/live_value.h"
#include "shared/ui/form_util.h"

namespace config::features::ui {

using shared::ui::namedControl;
using shared::ui::place;
using shared::ui::qs;
using shared::ui::ss;

namespace {

// In the form's layout units, like the other positions here; the surface is sized from the same
// pair through px, so picture and surface stay equal.
constexpr int kPictureWidth = 4695;
constexpr int kPictureHeight = 3680;
// The choices the user sets outside a control, by their settings' names.
constexpr const char* kChannelOne = "ChannelOne";
constexpr const char* kTimeBase = "TimeBase";
// Indexed by channel, 0 being CH1. The same strings serve touch, filled and shownText, so a name
// must match in all three or the user's choice is not recognised as his.
constexpr std::array<const char*, 2> kVolts = {"Volt/Div1", "Volt/Div2"};

}  // namespace

// The order matters: the frames come first because fill writes to their labels and titles, then
// the trace, then the first fill, and the timers last, since their handlers use all of these.
frmOscilloscope::frmOscilloscope(shared::ui::ChannelContext& ctx, QWidget* parent)
    : QDialog(parent), m_ctx(ctx) {
    setObjectName("frmOscilloscope");
    setWindowTitle("Oscilloscope");
    setFixedSize(shared::ui::px(8300), shared::ui::px(5400));
    pickChannel = analogChannelPick(*ctx.car, this);

    picScope =
        namedControl<platform::ui::SurfaceView>(this, "picScope", 120, 480, kPictureWidth, kPictureHeight);
    // Must come before the trace is built, which takes its width and height from this surface.
    picScope->surface().resize(shared::ui::px(kPictureWidth), shared::ui::px(kPictureHeight));
    // The two labels start at 150 and 2400 and are 2100 wide, so the second ends at 4500, inside
    // the picture's 4695.
    for (int i = 0; i < 2; ++i) {
        auto* l = namedControl<QLabel>(picScope, qPrintable(indexed("lblCursor", i)), 150 + 2250 * i, 90,
                                       2100, 240);
        lblCursor[static_cast<std::size_t>(i)] = l;
    }
    lblConnection =
        namedControl<QLabel>(picScope, "lblConnection", 1500, kPictureHeight / 2 - 150, 1700, 280);
    lblConnection->setText("Not Connected");
    lblConnection->setAlignment(Qt::AlignCenter);
    lblConnection->setStyleSheet("QLabel { color: red; background: white; }");
    lblConnection->hide();

    auto* power = namedControl<QPushButton>(this, "iSwitchLedX1", 120, 60, 600, 360);
    power->setStyleSheet("QPushButton { background: #00c000; border-radius: 4px; }");
    power->setToolTip("Close");
    // reject reaches done, so this button saves the choices like every other way of closing; there
    // is no way out that discards them.
    connect(power, &QPushButton::clicked, this, &QDialog::reject);

    channelFrame(0, 4935);
    channelFrame(1, 6615);
    auto* time = namedControl<QGroupBox>(this, "fraTime", 4935, 1500, 1560, 1000);
    time->setTitle("TIME");
    auto* secDiv = new QLabel("Sec/Div", time);
    place(secDiv, 90, 240, 800, 240);
    lblTimeBase = namedControl<QLabel>(time, "lblTimeBase", 90, 540, 900, 300);
    upDown(time, "updTime", 1080, 300, [this](bool up) { updTime(up); });

    auto* trig = namedControl<QGroupBox>(this, "fraTrigger", 6615, 1500, 1560, 1600);
    trig->setTitle("TRIG");
    const char* triggers[] = {" CH 1", " CH 2", " AUTO"};
    // Only the third button, AUTO, is enabled, and it starts checked.
    for (int i = 0; i < 3; ++i) {
        auto* o = namedControl<QRadioButton>(trig, qPrintable(indexed("optTrigger", i)), 90, 240 + 300 * i,
                                             950, 280);
        o->setText(triggers[i]);
        o->setEnabled(i == 2);
        o->setChecked(i == 2);
    }
    auto* slope = namedControl<QCheckBox>(trig, "chkSlope", 90, 1170, 900, 280);
    slope->setText("-VE");
    upDown(trig, "updLevel", 1080, 300, [](bool) {});

    inputFrame(0, 4935);
    inputFrame(1, 6615);

    auto* curs = namedControl<QGroupBox>(this, "fraCursor", 4935, 2600, 1560, 700);
    curs->setTitle("CURS");
    chkCursor = namedControl<QCheckBox>(curs, "chkCursor", 90, 300, 800, 280);
    chkCursor->setText("ON");
    upDown(curs, "updCursor", 1080, 180, [](bool) {});

    // Load: each step stands on its own; a stored value that is bad ends the settings early.
    m_read = readScopeValues(*ctx.settings);
    m_trace = std::make_unique<ScopeTrace>(loadScopeSettings(*ctx.settings), picScope->surface().Width(),
                                           picScope->surface().Height());
    m_trace->restart(picScope->surface());
    // Connected only now because setCursorShown writes into the trace's settings, which must exist
    // by then.
    connect(chkCursor, &QCheckBox::toggled, this, &frmOscilloscope::setCursorShown);
    m_followed.watch(chkCursor, "Cursor");
    m_followed.refill([this] { fill(); });
    // Another copy of the program stores its choices in the settings: the window reads them again
    // at its own tick while it stands.
    m_followTimer = new QTimer(this);
    m_followTimer->setInterval(1000);
    connect(m_followTimer, &QTimer::timeout, this, &frmOscilloscope::followSettings);
    m_followTimer->start();

    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    Timer1->setInterval(kScopeTickMs);
    connect(Timer1, &QTimer::timeout, this, &frmOscilloscope::Timer1_Timer);
    Timer1->start();
}

frmOscilloscope::~frmOscilloscope() {
    // No window asks once this one is gone: the download program stops answering.
    if (m_liveAsked) shared::withdrawLiveValue(*m_ctx.settings, m_trace->settings().ChannelOne);
}

// The wording of a choice as the window would show it, for s rather than for the window's own
// settings. A throwaway 1 by 1 trace supplies the texts, so they cannot differ from the labels
// except for the trimmed spaces. An unknown key gives an empty string.
std::string frmOscilloscope::shownText(const ScopeSettings& s, const std::string& key) const {
    const ScopeTrace words(s, 1, 1);
    if (key == kChannelOne) return shared::ui::ss(channelCaption(s.ChannelOne));
    if (key == kTimeBase) return std::string(platform::trim(words.timeBaseText()));
    for (int ch = 0; ch < 2; ++ch)
        if (key == kVolts[static_cast<std::size_t>(ch)])
            return std::string(platform::trim(words.voltsText(ch)));
    return {};
}

// Runs inside m_followed.refill. Each choice kept outside a control is offered to filled with its
// stored wording; on true the stored value is taken, on false the value in the trace stays.
void frmOscilloscope::fill() {
    const ScopeSettings stored = loadScopeSettings(*m_ctx.settings);
    ScopeSettings& s = m_trace->settings();
    const auto follows = [&](const char* key) {
        return m_followed.filled(key, key, shownText(stored, key), std::string(kScopeSection));
    };
    if (follows(kChannelOne)) s.ChannelOne = stored.ChannelOne;
    s.ChannelTwo = stored.ChannelTwo;  // no user's choice
    if (follows(kTimeBase)) s.TimeBase = stored.TimeBase;
    for (std::size_t ch = 0; ch < 2; ++ch)
        if (follows(kVolts[ch])) s.Volts[ch] = stored.Volts[ch];
    chkCursor->setChecked(stored.Cursor);  // the user's put back after the fill
    showChoices();
}

void frmOscilloscope::showChoices() {
    const ScopeSettings& s = m_trace->settings();
    lblTimeBase->setText(qs(m_trace->timeBaseText()));
    for (int ch = 0; ch < 2; ++ch)
        lblVolts[static_cast<std::size_t>(ch)]->setText(qs(m_trace->voltsText(ch)));
    fraInput[0]->setTitle(channelCaption(s.ChannelOne));
    fraInput[1]->setTitle(channelCaption(s.ChannelTwo));
    // Called even when the box already stood right: setChecked emits toggled only on a change, and
    // fill does not copy Cursor into the trace's settings itself.
    setCursorShown(chkCursor->isChecked());
}

// Does nothing while the stored section and values equal the last read, so the tick leaves the
// controls alone. m_read is replaced before the refill and is also what done hands to the save.
void frmOscilloscope::followSettings() {
    auto read = readScopeValues(*m_ctx.settings);
    if (read.section == m_read.section && read.values == m_read.values) return;
    m_read = std::move(read);
    m_followed.refill([this] { fill(); });
    // Shown once more because the user's cursor choice is put back only after fill, and so after
    // the showChoices within it.
    showChoices();
}

// Two stacked buttons of 280 fill the box's height of 560. Each holds its own copy of step and
// calls it with true for up, false for down.
QWidget* frmOscilloscope::upDown(QWidget* parent, const char* name, int left, int top,
                                 std::function<void(bool)> step) {
    auto* box = namedControl<QWidget>(parent, name, left, top, 300, 560);
    auto* up = new QToolButton(box);
    up->setObjectName("up");
    up->setArrowType(Qt::UpArrow);
    place(up, 0, 0, 300, 280);
    auto* down = new QToolButton(box);
    down->setObjectName("down");
    down->setArrowType(Qt::DownArrow);
    place(down, 0, 280, 300, 280);
    connect(up, &QToolButton::clicked, this, [step] { step(true); });
    connect(down, &QToolButton::clicked, this, [step] { step(false); });
    return box;
}

void frmOscilloscope::channelFrame(int channel, int left) {
    auto* frame =
        namedControl<QGroupBox>(this, qPrintable(indexed("fraChannel", channel)), left, 480, 1560, 1000);
    frame->setTitle(channel == 0 ? "CH1" : "CH2");
    auto* caption = new QLabel("Volts/Div", frame);
    place(caption, 90, 240, 900, 240);
    lblVolts[static_cast<std::size_t>(channel)] =
        namedControl<QLabel>(frame, qPrintable(indexed("lblVolts", channel)), 90, 540, 900, 300);
    upDown(frame, qPrintable(indexed("updVolts", channel)), 1080, 300,
           [this, channel](bool up) { updVolts(channel, up); });
}

void frmOscilloscope::inputFrame(int channel, int left) {
    auto* frame =
        namedControl<QGroupBox>(this, qPrintable(indexed("fraInput", channel)), left, 3400, 1560, 1500);
    fraInput[static_cast<std::size_t>(channel)] = frame;
    auto* input =
        namedControl<QPushButton>(frame, qPrintable(indexed("cmdInput", channel)), 90, 270, 900, 330);
    input->setText(channel == 0 ? "CH1" : "CH2");
    // Only CH1's channel can be picked here; CH2's comes from the settings alone.
    input->setEnabled(channel == 0);
    if (channel == 0) connect(input, &QPushButton::clicked, this, &frmOscilloscope::cmdInput_Click);
    auto* ac = namedControl<QRadioButton>(frame, qPrintable(indexed("optAC", channel)), 90, 660, 900, 260);
    ac->setText("AC");
    ac->setEnabled(false);
    auto* dc = namedControl<QRadioButton>(frame, qPrintable(indexed("optDC", channel)), 90, 920, 900, 260);
    dc->setText("DC");
    // The three radio buttons share a parent and so exclude each other. Starting on DC leaves GND
    // unchecked, so setGround is not called while the trace does not exist yet.
    dc->setChecked(true);
    optDC[static_cast<std::size_t>(channel)] = dc;
    auto* gnd = namedControl<QRadioButton>(frame, qPrintable(indexed("optGND", channel)), 90, 1180, 900, 260);
    gnd->setText("GND");
    optGND[static_cast<std::size_t>(channel)] = gnd;
    connect(gnd, &QRadioButton::toggled, this, [this, channel](bool on) { setGround(channel, on); });
    upDown(frame, qPrintable(indexed("updPos", channel)), 1080, 660,
           [this, channel](bool up) { updPos(channel, up); });
    auto* pos = new QLabel("POS", frame);
    place(pos, 1080, 300, 420, 240);
}

// The id is clamped before it indexes Entries, since it can come straight from the stored
// settings.
QString frmOscilloscope::channelCaption(std::int16_t id) const {
    return qs(shared::trimmedName(m_ctx.car->Entries[static_cast<std::size_t>(shared::ClampChannelId(id))]));
}

// The live value is fetched only when the trace says it reads one; otherwise -1 goes in its place.
// The trace still ticks, so drawing and readout carry on either way.
void frmOscilloscope::Timer1_Timer() {
    const std::int32_t answer = m_trace->readsValue() ? shared::GetChannelValue(*m_ctx.settings) : -1;
    const ScopeReadout r = m_trace->tick(picScope->surface(), answer);
    lblConnection->setVisible(!r.Connected);
    lblCursor[0]->setText(qs(r.ChannelOne));
    lblCursor[1]->setText(qs(r.ChannelTwo));
}

void frmOscilloscope::cmdInput_Click() {
    if (const auto chosen = pickedAnother(pickChannel, m_trace->settings().ChannelOne)) {
        m_trace->settings().ChannelOne = *chosen;
        m_followed.touch(kChannelOne);
        fraInput[0]->setTitle(channelCaption(*chosen));
    }
    // Asked for again even when cancelled: the answer then surely belongs to CH1's channel.
    shared::requestLiveValue(*m_ctx.settings, m_trace->settings().ChannelOne);
    // Tells the destructor there is a request to withdraw; a window that never asked leaves the
    // live value alone.
    m_liveAsked = true;
}

void frmOscilloscope::updTime(bool up) {
    m_trace->stepTimeBase(up);
    m_followed.touch(kTimeBase);
    lblTimeBase->setText(qs(m_trace->timeBaseText()));
}

// The touch keeps the step from being overwritten by the next refill: a step on channel 1 marks
// "Volt/Div2", while "Volt/Div1" goes on following the store.
void frmOscilloscope::updVolts(int channel, bool up) {
    m_trace->stepVolts(channel, up);
    m_followed.touch(kVolts[static_cast<std::size_t>(channel)]);
    lblVolts[static_cast<std::size_t>(channel)]->setText(qs(m_trace->voltsText(channel)));
}

// No touch here: the offset is not among the choices fill takes from the store.
void frmOscilloscope::updPos(int channel, bool up) { m_trace->stepOffset(channel, up); }

// Works from code as well as from a click. If the buttons disagree, checking one emits GND's
// toggled and re-enters here once, now in agreement. Ungrounding checks DC, because a checked
// exclusive button cannot simply be unchecked.
void frmOscilloscope::setGround(int channel, bool ground) {
    const auto c = static_cast<std::size_t>(channel);
    if (optGND[c]->isChecked() != ground) (ground ? optGND[c] : optDC[c])->setChecked(true);
    m_trace->setGround(channel, ground);
}

// Also the handler of the box's toggled: a call that changes the box re-enters once, finds it
// equal and stops there.
void frmOscilloscope::setCursorShown(bool shown) {
    m_trace->settings().Cursor = shown;
    if (chkCursor->isChecked() != shown) chkCursor->setChecked(shown);
    for (auto* l : lblCursor) l->setVisible(shown);
}

QString frmOscilloscope::readout(int channel) const {
    return lblCursor[static_cast<std::size_t>(channel)]->text();
}

// isHidden rather than isVisible, which would also be false while the window itself is not shown.
// True before the first tick, as the label starts hidden.
bool frmOscilloscope::connectedShown() const { return lblConnection->isHidden(); }

// Accepting and rejecting save alike. An early return skips QDialog::done, so the window stays
// open, and must restart Timer1 or the trace would stand still.
void frmOscilloscope::done(int result) {
    if (!m_closed) {
        // Stopped so that no tick draws while a question is on screen.
        Timer1->stop();
        // The choices the user set, checked against the choices as stored now: one another program
        // changed since is asked about, naming both values; No leaves the window open as it is.
        // Every other choice follows the settings as stored.
        followSettings();
        // The function gives the window's own wording of each choice that has no control, to be
        // named beside the stored one.
        const auto changed = m_followed.changedMeanwhile(
            m_ctx.settings->path(), std::string(kScopeSection),
            [this](const std::string& key) { return shownText(m_trace->settings(), key); });
        if (!shared::ui::FollowedControls::keepUsersValues(changed, ss(windowTitle()))) {
            Timer1->start();
            return;
        }
        // Weighed against the choices as stored now: only a choice the user set to another value
        // than the stored one is written.
        const ScopeSettings stored = loadScopeSettings(*m_ctx.settings);
        const auto saved = platform::ui::writeAskingToReplace(
            [&](const platform::WriteIntent& intent) {
                return saveChangedScopeSettings(*m_ctx.settings, m_read, m_trace->settings(), stored, intent);
            },
            QStringLiteral("the choices set here"), windowTitle());
        if (!saved) {
            Timer1->start();
            return;
        }
        // Set only after a successful save, so a refused close is checked again next time, while a
        // repeated done after closing neither asks nor writes twice.
        m_closed = true;
    }
    QDialog::done(result);
}

}  // namespace config::features::ui

#include "moc_frmOscilloscope.cpp"
