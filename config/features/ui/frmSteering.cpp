/*
 * Lets the user edit a car's steering-wheel dash on a drawn wheel, with child dialogs for the bar
 * graph and satellite channels. The main window edits a working copy, m_fields, and leaves the car
 * record alone until OK. fill() brings the record's values in, and each edit changes m_fields or a
 * control and marks its key through touch(). At OK the record is read afresh, the marked values
 * are laid over it, the result is checked on a copy, and then it is written and saved. The child
 * dialogs hand back just their edits, which the main window stores and marks after they are
 * accepted.
 */
#include "config/features/ui/frmSteering.h"
#include "config/features/ui/form_parts.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <cstddef>
#include <string>

#include "config/features/ui/logging_table_lists.h"
#include "config/features/wheel_dash.h"
#include "platform/core/cp1252.h"
#include "shared/car_record_rules.h"
#include "platform/core/number_rules.h"
#include "shared/channel_lists.h"
#include "shared/format_helpers.h"
#include "shared/ui/form_util.h"
#include "shared/ui/gauges.h"

namespace config::features::ui {

using shared::ui::captionFor;
using shared::ui::namedControl;
using shared::ui::place;
using shared::ui::qs;
using shared::ui::ss;

namespace {

// Double clicks on a label run its action.
class ClickLabel : public QLabel {
public:
    // Takes a plain callback instead of declaring a signal, so the class needs no Q_OBJECT and no
    // moc run of its own.
    ClickLabel(QWidget* parent, std::function<void()> onDoubleClick)
        : QLabel(parent), m_action(std::move(onDoubleClick)) {}

protected:
    // m_action is called untested, and an empty std::function would throw std::bad_function_call,
    // so a label must be given a real action. The event is not passed on to QLabel, so it stays
    // accepted and does not travel up to the parent widget.
    void mouseDoubleClickEvent(QMouseEvent*) override { m_action(); }

private:
    std::function<void()> m_action;
};

constexpr std::int32_t kLedDefault = 0x00FF00;
constexpr std::int32_t kLightGrey = 0xC0C0C0;
// 0x00BBGGRR: from the centre outwards red, orange, yellow, the default colour, blue.
constexpr std::array<std::int32_t, 5> kShiftColours = {0x0000FF, 0x0080FF, 0x00FFFF, kLedDefault, 0xFF0000};
// The byte order is 0x00BBGGRR here too, so from lamp 0 to lamp 3 these are green, yellow, orange
// and red: 0x0080FF is full red with half green.
constexpr std::array<std::int32_t, 4> kAlarmColours = {kLedDefault, 0x00FFFF, 0x0080FF, 0x0000FF};
// Indexed by the neutral lamp item plus one, because the items start at -1 for "None": item 1 is
// "Yellow", at index 2. The order must match the mnuNeutral actions, which are filled from the
// same index.
constexpr std::array<const char*, 5> kNeutralNames = {"None", "Green", "Yellow", "Orange", "Red"};
// The index is the lowest bit of the stored time format, and the mnuTime actions stand in the same
// order.
constexpr std::array<const char*, 2> kTimeNames = {"Standard - (000.00)", "Truncated - (00.00)"};
constexpr std::array<const char*, 2> kBarNames = {"Left Channel", "Right Channel"};
// A bar graph's values in a box, named and worded as every window of the car file names them.
constexpr std::array<const char*, 2> kBarFields = {"left bar graph, ", "right bar graph, "};
// These keys tie one value together across fill(), touch(), m_itemWords and cmdOK_Click(). If one
// place used another spelling, the user's edit would be marked under one key and looked for under
// another, and would not be written.
const std::string kGearKey = "gear channel";
const std::string kBrightnessKey = "brightness";
const std::string kRpmKey = "rpm channel";
const std::string kNeutralKey = "neutral lamp";
const std::string kTimeKey = "time format";

// Bar 1 with "lower" gives "bar 1 lower". The value word has to be "channel", "lower" or "upper",
// the three that the constructor, fill() and cmdOK_Click() use.
std::string barKey(std::size_t bar, const char* value) { return "bar " + std::to_string(bar) + " " + value; }
// A scale as a box words it, as the car file's fields are worded.
std::string scaleText(float scale) { return std::string(platform::trim(shared::FormatValue(scale))); }

}  // namespace

// The controls are built before anything is loaded, because fill() checks menu actions and radio
// buttons and sets the version list, all through stored pointers. The hooks for picking channels
// and opening the child dialogs are assigned first, and the menu and wheel handlers call them
// later, when the user acts.
frmSteering::frmSteering(shared::ui::ChannelContext& ctx, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_pageChannels(kGearPosition, kWheelPageNames, "display",
                                                  [this](std::int16_t id) { return ss(channelName(id)); }) {
    setObjectName("frmSteering");
    setWindowTitle(QString("Dash Setup (%1)").arg(ctx.currentCar));
    setFixedSize(shared::ui::px(10200), shared::ui::px(7620));
    pickChannel = anyChannelPick(*ctx.car, this);
    showBarGraphs = [this] {
        frmBarGraph dialog(*m_ctx.car, m_fields.BarGraphs, m_ctx.follow, this);
        if (dialog.exec() != QDialog::Accepted) return;
        const auto edits = dialog.edits();
        // An edit that is set in the dialog's result is both stored in m_fields and marked. A
        // scale or channel left alone stays unmarked, so at OK the record's current value is kept
        // for it.
        for (std::size_t b = 0; b < 2; ++b) {
            storeBarGraph(m_fields.BarGraphs[b], edits[b]);
            if (edits[b].ChannelId) touch(barKey(b, "channel"));
            if (edits[b].Lower) touch(barKey(b, "lower"));
            if (edits[b].Upper) touch(barKey(b, "upper"));
        }
    };
    showSatellites = [this] {
        frmSatellites dialog(m_ctx, m_fields, this);
        if (dialog.exec() != QDialog::Accepted) return;
        // Each entry maps a (page, satellite) pair to a channel id. The loop runs over the
        // satellites chosen in the dialog, so the others of the sixteen remain unmarked.
        for (const auto& [at, id] : dialog.chosen()) {
            const auto page = static_cast<std::size_t>(at.first);
            const auto satellite = static_cast<std::size_t>(at.second);
            m_fields.SatelliteChannels[page][satellite] = id;
            touch(dashSatelliteKey(page, satellite));
        }
    };
    buildMenus();
    buildWheel();
    buildControls();

    // Load.
    m_page = 0;
    // setChecked() does not emit clicked, so setPage() does not run here. The names of page 0 come
    // from fill(), which ends in LoadButtonNames() and reads m_page, so m_page has to be set
    // before it.
    optPage[0]->setChecked(true);
    // The items must be in the list before fill() selects one by index, since an index that has no
    // item would leave the combo box without a selection.
    for (auto name : kWheelVersionNames) cboVersion->addItem(qs(name));
    // The values held outside a control, each worded as the window shows it.
    const auto channelWords = [this](const std::int16_t& id) {
        // Callers pass members of m_fields, so the pointer is good for as long as the window lives
        // and the words are worked out from the value at the time of the call. Assigning a whole
        // DashFields to m_fields keeps this valid, because its members stay at the same addresses.
        const std::int16_t* at = &id;
        return [this, at] { return ss(channelName(*at)); };
    };
    m_pageChannels.word(m_itemWords, m_fields);
    m_itemWords[kGearKey] = channelWords(m_fields.GearChannel);
    m_itemWords[kRpmKey] = channelWords(m_fields.RpmChannel);
    m_itemWords[kNeutralKey] = [this] {
        // neutralShown() runs from -1 to 3, so adding one gives an index from 0 to 4: nothing or
        // "None" checked gives 0, and "Red" checked gives 4.
        return std::string(kNeutralNames[static_cast<std::size_t>(neutralShown() + 1)]);
    };
    m_itemWords[kTimeKey] = [this] { return std::string(kTimeNames[mnuTime[1]->isChecked() ? 1 : 0]); };
    for (std::size_t b = 0; b < 2; ++b) {
        m_itemWords[barKey(b, "channel")] = channelWords(m_fields.BarGraphs[b].ChannelId);
        m_itemWords[barKey(b, "lower")] = [this, b] { return scaleText(m_fields.BarGraphs[b].LowerScale); };
        m_itemWords[barKey(b, "upper")] = [this, b] { return scaleText(m_fields.BarGraphs[b].UpperScale); };
    }
    for (std::size_t lamp = 0; lamp < m_fields.ShiftLamps.size(); ++lamp) {
        for (std::size_t gear = 0; gear < m_fields.ShiftLamps[lamp].size(); ++gear)
            m_itemWords[shiftLampKey(lamp, gear)] = [this, lamp, gear] {
                return std::to_string(m_fields.ShiftLamps[lamp][gear]);
            };
    }
    // fill() has to come before shown(), because shown() reads the checked brightness option and
    // the version item that fill() sets. The two callbacks given to followWith() are the same
    // pair.
    fill();
    shown();
    m_followed.watchOptions(kBrightnessKey, optInt);
    m_followed.watch(cboVersion);
    m_followed.followWith(
        ctx.follow, this, [this] { fill(); }, [this] { shown(); });
}

// Copies the record's values into m_fields and the controls. For a value with a key, the copy is
// made where m_followed.filled() answers true, so after another program's save m_fields can hold a
// mix of new file values and ones the window keeps. A new value needs its own key here, in
// m_itemWords and in cmdOK_Click().
void frmSteering::fill() {
    const DashFields file = readDashFields(*m_ctx.record);
    const auto channelFilled = [this](const std::string& key, const std::string& name, std::int16_t id) {
        return m_followed.filled(key, name, ss(channelName(id)));
    };
    m_pageChannels.fill(m_followed, m_fields, file);
    // The gear channel stands at the gear display of every page too.
    if (channelFilled(kGearKey, "Gear Channel", file.GearChannel)) {
        m_fields.GearChannel = file.GearChannel;
        for (std::size_t p = 0; p < 4; ++p)
            m_fields.DashScreens[p][kGearPosition] = file.DashScreens[p][kGearPosition];
    }
    if (channelFilled(kRpmKey, "RPM Channel", file.RpmChannel)) m_fields.RpmChannel = file.RpmChannel;
    for (std::size_t b = 0; b < 2; ++b) {
        const auto& bar = file.BarGraphs[b];
        const std::string field = kBarFields[b];
        if (channelFilled(barKey(b, "channel"), field + "channel", bar.ChannelId))
            m_fields.BarGraphs[b].ChannelId = bar.ChannelId;
        if (m_followed.filled(barKey(b, "lower"), field + "lower scale", scaleText(bar.LowerScale)))
            m_fields.BarGraphs[b].LowerScale = bar.LowerScale;
        if (m_followed.filled(barKey(b, "upper"), field + "upper scale", scaleText(bar.UpperScale)))
            m_fields.BarGraphs[b].UpperScale = bar.UpperScale;
    }
    for (std::size_t lamp = 0; lamp < file.ShiftLamps.size(); ++lamp) {
        for (std::size_t gear = 0; gear < file.ShiftLamps[lamp].size(); ++gear) {
            if (m_followed.filled(shiftLampKey(lamp, gear),
                                  "Shift Lamp " + std::to_string(lamp + 1) + " of " + kGearNames[gear],
                                  std::to_string(file.ShiftLamps[lamp][gear])))
                m_fields.ShiftLamps[lamp][gear] = file.ShiftLamps[lamp][gear];
        }
    }
    const int neutral = neutralLampItem(file.NeutralLamp);
    // setChecked() does not emit triggered, the signal that calls touch(). Filling the menu
    // therefore does not mark the neutral lamp as the user's edit, and the same holds for the time
    // format below.
    if (m_followed.filled(kNeutralKey, "Neutral Lamp", kNeutralNames[static_cast<std::size_t>(neutral + 1)]))
        mnuNeutral[static_cast<std::size_t>(neutral + 1)]->setChecked(true);
    // Just the lowest bit decides: a stored 3 shows "Truncated" and a stored 2 shows "Standard".
    // The whole number is still copied to m_fields.TimeFormat.
    const int time = (file.TimeFormat & 1) ? 1 : 0;
    if (m_followed.filled(kTimeKey, "Time Format", kTimeNames[static_cast<std::size_t>(time)]))
        mnuTime[static_cast<std::size_t>(time)]->setChecked(true);
    // The words shown only: what the user set is written at OK from the controls and menus.
    m_fields.NeutralLamp = file.NeutralLamp;
    m_fields.DisplayIntensity = file.DisplayIntensity;
    m_fields.TimeFormat = file.TimeFormat;
    m_fields.SteeringWheelType = file.SteeringWheelType;
    m_fields.DashPrecision = file.DashPrecision;
    // A brightness no option stands for is named as stored, and shows as "High".
    if (m_followed.filled(kBrightnessKey, "Brightness", dashBrightnessWords(file.DisplayIntensity)))
        optInt[static_cast<std::size_t>(wheelBrightnessOption(file.DisplayIntensity))]->setChecked(true);
    // This does not emit activated, so setVersion() is not run from here. shown() calls it
    // afterwards to bring the menu items into line with the version.
    cboVersion->setCurrentIndex(wheelVersionItem(file.SteeringWheelType));
    // Comes last because it reads the page's channels from m_fields, which the steps above may
    // have changed.
    LoadButtonNames();
}

// Brings the display colour and the menu items into line with the controls. With no brightness
// option checked it uses 2, "High".
void frmSteering::shown() {
    int brightness = 2;
    for (std::size_t i = 0; i < optInt.size(); ++i) {
        if (optInt[i]->isChecked()) brightness = static_cast<int>(i);
    }
    // "Switch 3" and "Switch 4" have no level of their own here and are drawn as "High": option 4
    // checked gives UpdateSegmentColors(2).
    UpdateSegmentColors(brightness <= 2 ? brightness : 2);
    // A combo box with no selection has index -1, which becomes item 0, and setVersion() then
    // selects that item.
    setVersion(std::max(cboVersion->currentIndex(), 0));
}

// The search starts at 1, so "None" at index 0 and no checked action at all both give -1. With
// "Orange" checked, at index 3, the result is 2.
int frmSteering::neutralShown() const {
    for (int i = 1; i < 5; ++i) {
        if (mnuNeutral[static_cast<std::size_t>(i)]->isChecked()) return i - 1;
    }
    return -1;
}

void frmSteering::buildMenus() {
    auto* bar = new QMenuBar(this);
    bar->setObjectName("menuBar");
    // The slot is a generic parameter so that each call can pass its own lambda. A null keys
    // argument leaves the action without a shortcut.
    auto add = [this](QMenu* menu, const char* name, const char* text, const char* keys, auto slot) {
        QAction* a = menu->addAction(text);
        a->setObjectName(name);
        if (keys) a->setShortcut(QKeySequence(keys));
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    QMenu* channels = bar->addMenu("&Channels");
    add(channels, "mnuGear", "&Gear Channel", "Ctrl+G", [this] { GetGearChannel(); });
    mnuRPM = add(channels, "mnuRPM", "&RPM Channel", "Ctrl+R", [this] { GetRPMChannel(); });
    add(channels, "mnuBargraphs", "&Bargraphs", nullptr, [this] { showBarGraphs(); });
    QMenu* pages = channels->addMenu("Change &Page");
    // The menu's order differs from the page numbers: the second entry is page 2 and the third is
    // page 1. Each action is therefore stored in mnuPage under its page number and not its place
    // in the menu.
    const std::pair<const char*, int> pageItems[] = {
        {"&Race", 0}, {"&System", 2}, {"&Warm up", 1}, {"&Qualify", 3}};
    for (const auto& [text, page] : pageItems) {
        // A plain copy is needed because a lambda could not capture a structured binding before
        // C++20.
        const int p = page;
        QAction* a = add(pages, qPrintable(indexed("mnuPage", p)), text, nullptr, [this, p] { setPage(p); });
        // These actions are in no exclusive group, and clicking a checkable action flips its mark.
        // Choosing the current page again would clear the mark if setPage() did not set all four
        // marks anew.
        a->setCheckable(true);
        mnuPage[static_cast<std::size_t>(p)] = a;
    }
    channels->addSeparator();
    add(channels, "mnuExit", "E&xit", "Ctrl+Q", [this] { reject(); });

    QMenu* setup = bar->addMenu("&Setup");
    mnuShiftLamps = add(setup, "mnuShiftLamps", "&Shift Lamps", nullptr, [this] { activateShiftLight(); });
    QMenu* neutral = setup->addMenu("&Neutral Lamp");
    auto* neutralGroup = new QActionGroup(this);
    const char* colours[] = {"&None", "&Green", "&Yellow", "&Orange", "&Red"};
    for (int i = 0; i < 5; ++i) {
        QAction* a = neutral->addAction(colours[i]);
        // The object name carries the item number, from -1 to 3, while the array slot is one
        // higher. neutralShown() makes the same shift.
        a->setObjectName(indexed("mnuNeutral", i - 1));
        a->setCheckable(true);
        connect(a, &QAction::triggered, this, [this] { touch(kNeutralKey); });
        neutralGroup->addAction(a);
        mnuNeutral[static_cast<std::size_t>(i)] = a;
    }
    add(setup, "mnuAlarms", "&Alarms", "Ctrl+A", [this] { activateAlarmLamp(); });
    QMenu* time = setup->addMenu("&Time Format");
    auto* timeGroup = new QActionGroup(this);
    const char* formats[] = {"Standard - (000.00)", "Truncated - (00.00)"};
    for (int i = 0; i < 2; ++i) {
        QAction* a = time->addAction(formats[i]);
        a->setObjectName(indexed("mnuTime", i));
        a->setCheckable(true);
        connect(a, &QAction::triggered, this, [this] { touch(kTimeKey); });
        timeGroup->addAction(a);
        mnuTime[static_cast<std::size_t>(i)] = a;
    }
    add(setup, "mnuSatellites", "&Satellites", "Ctrl+S", [this] { showSatellites(); });
    QMenu* help = bar->addMenu("&Help");
    add(help, "mnuAbout", "A&bout", nullptr, [this] {
        // The hook may be unset, and calling an empty std::function would throw, so it is tested
        // when the menu item is used and not when the menu is built.
        if (showAbout) showAbout();
    });
    place(bar, 0, 0, 10200, 300);
}

void frmSteering::buildWheel() {
    auto* wheel = namedControl<QWidget>(this, "picWheel", 120, 420, 9960, 4900);
    wheel->setStyleSheet("#picWheel { background: #303030; border-radius: 40px; }");
    struct Place {
        int left, top, width, height, digits;
    };
    // 0 left middle, 1 right middle, 2 bottom, 3 lower, 4 centre, 5 the gear at the top.
    const Place displays[] = {{600, 1500, 1800, 650, 5},  {7560, 1500, 1800, 650, 5},
                              {3930, 4060, 2100, 600, 5}, {3930, 3260, 2100, 600, 5},
                              {3180, 1950, 3600, 800, 8}, {4630, 500, 700, 1000, 1}};
    for (int k = 0; k < 6; ++k) {
        const Place& p = displays[k];
        auto* d = namedControl<shared::ui::SevenSegmentDisplay>(wheel, qPrintable(indexed("iSSeg", k)),
                                                                p.left, p.top, p.width, p.height);
        d->setDigits(p.digits);
        connect(d, &shared::ui::DashControl::activated, this, [this, k] { activateDisplay(k); });
        iSSeg[static_cast<std::size_t>(k)] = d;
        auto* l = new ClickLabel(wheel, [this, k] { activateDisplay(k); });
        l->setObjectName(indexed("lblChannel", k));
        l->setAlignment(Qt::AlignCenter);
        l->setStyleSheet("color: white;");
        // The gear's label stands to the right of its digit, those of displays 2 and 3 to the
        // left, and the others above. For display 2 the label starts at 3930 - 2100 = 1830 and is
        // 2000 wide, so it ends 100 short of the display, and (600 - 270) / 2 = 165 centres it
        // vertically.
        if (k == 5) {
            place(l, p.left + p.width + 90, p.top + 360, 1800, 270);
            l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        } else if (k == 2 || k == 3) {
            place(l, p.left - 2100, p.top + (p.height - 270) / 2, 2000, 270);
            l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        } else {
            place(l, p.left - 200, p.top - 290, p.width + 400, 270);
        }
        lblChannel[static_cast<std::size_t>(k)] = l;
    }
    for (int i = 0; i < 10; ++i) {
        // Lamps 0 to 4 run right from the middle and lamps 5 to 9 run left, and lamps with the
        // same step share a colour. Lamp 2 is at 5300 + 840 = 6140 and its partner, lamp 7, is at
        // 4300 - 840 = 3460, both yellow.
        const int step = i < 5 ? i : i - 5;
        const int left = i < 5 ? 5300 + 420 * step : 4300 - 420 * step;
        auto* led = namedControl<shared::ui::LedRound>(wheel, qPrintable(indexed("ioLedRPM", i)), left, 120,
                                                       330, 330);
        led->setActiveColor(kShiftColours[static_cast<std::size_t>(step)]);
        led->setActive(true);
        connect(led, &shared::ui::DashControl::activated, this, &frmSteering::activateShiftLight);
        ioLedRPM[static_cast<std::size_t>(i)] = led;
    }
    for (int i = 0; i < 4; ++i) {
        auto* led = namedControl<shared::ui::LedRound>(wheel, qPrintable(indexed("ioLedUser", i)),
                                                       3900 + 600 * i, 2950, 330, 330);
        led->setActiveColor(kAlarmColours[static_cast<std::size_t>(i)]);
        led->setActive(true);
        connect(led, &shared::ui::DashControl::activated, this, &frmSteering::activateAlarmLamp);
        ioLedUser[static_cast<std::size_t>(i)] = led;
        // Two grey lamps stand at each edge of the wheel: 0 and 1 on the left at heights 2600 and
        // 3100, 2 and 3 on the right at the same heights. They are decoration, with no click
        // handler and no stored pointer.
        auto* grey = namedControl<shared::ui::LedRound>(wheel, qPrintable(indexed("ioLedYlw", i)),
                                                        i < 2 ? 200 : 9430, 2600 + 500 * (i % 2), 330, 330);
        grey->setActiveColor(kLightGrey);
        grey->setActive(true);
    }
    for (int b = 0; b < 2; ++b) {
        auto* bar = namedControl<shared::ui::LedBar>(wheel, qPrintable(indexed("iLedBarX1", b)),
                                                     b == 0 ? 1200 : 8460, 2600, 300, 1800);
        // A fixed sample level, as the drawing shows no live data. Clicking either bar opens the
        // one dialog that holds both bar graphs.
        bar->setValue(60);
        bar->setActive(true);
        connect(bar, &shared::ui::DashControl::activated, this, [this] { showBarGraphs(); });
        iLedBarX1[static_cast<std::size_t>(b)] = bar;
    }
}

void frmSteering::buildControls() {
    cboVersion = namedControl<QComboBox>(this, "cboVersion", 240, 5560, 1800, 315);
    // activated is emitted for a choice by the user and not for setCurrentIndex(), so setVersion()
    // can set the index itself without being called again.
    connect(cboVersion, &QComboBox::activated, this, &frmSteering::setVersion);
    auto* page = new QGroupBox("Page", this);
    place(page, 2200, 5420, 5000, 800);
    optPage = optionButtons<4>(page, "optPage", kWheelPageNames, 120, 330, 1200, 0, 1150);
    for (int i = 0; i < 4; ++i)
        connect(optPage[static_cast<std::size_t>(i)], &QRadioButton::clicked, this,
                [this, i] { setPage(i); });
    auto* brightness = new QGroupBox("Brightness", this);
    place(brightness, 120, 6300, 6600, 800);
    optInt = optionButtons<5>(brightness, "optInt", {"Low", "Medium", "High", "Switch 3", "Switch 4"}, 120,
                              330, 1280, 0, 1250);
    for (int i = 0; i < 5; ++i) {
        connect(optInt[static_cast<std::size_t>(i)], &QRadioButton::clicked, this,
                [this, i] { UpdateSegmentColors(i); });
    }
    auto* ok = namedControl<QPushButton>(this, "cmdOK", 7500, 6600, 1200, 375);
    ok->setText("OK");
    auto* cancel = namedControl<QPushButton>(this, "cmdCancel", 8880, 6600, 1200, 375);
    cancel->setText("Cancel");
    connect(ok, &QPushButton::clicked, this, &frmSteering::cmdOK_Click);
    // Cancel needs no undo: this window's edits are in m_fields and the controls, and the car
    // record is written in cmdOK_Click().
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    m_status = namedControl<QLabel>(this, "StatusBar1", 120, 7260, 9960, 280);
    m_status->setFrameShape(QFrame::StyledPanel);
}

// The id is clamped before it is used as an index, so a stored id outside the channel table still
// gives the name of an entry within it.
QString frmSteering::channelName(std::int16_t id) const {
    return qs(shared::trimmedName(m_ctx.car->Entries[static_cast<std::size_t>(shared::ClampChannelId(id))]));
}

void frmSteering::LoadButtonNames() {
    const auto& screen = m_fields.DashScreens[static_cast<std::size_t>(m_page)];
    for (std::size_t k = 0; k < 6; ++k) {
        lblChannel[k]->setText(channelName(screen[k]));
        const auto& entry = m_ctx.car->Entries[static_cast<std::size_t>(shared::ClampChannelId(screen[k]))];
        // The value is a sample zero that shows the channel's number of decimals. The count is
        // held to 0 to 4 for the drawing, so a stored 7 shows four decimals while the entry itself
        // is unchanged.
        iSSeg[k]->setValue(0.0, std::clamp<int>(entry.DashPrecisionDigits, 0, 4));
    }
}

// Serves the positions other than the gear's, which activateDisplay() sends to GetGearChannel().
// id is a reference into m_fields, so assigning it changes the working copy at once, and touch()
// is what carries the change into the record at OK.
void frmSteering::GetNewChannel(int position) {
    auto& id = m_fields.DashScreens[static_cast<std::size_t>(m_page)][static_cast<std::size_t>(position)];
    const auto chosen = pickedAnother(pickChannel, id);
    if (!chosen) return;
    id = *chosen;
    touch(dashScreenKey(static_cast<std::size_t>(m_page), static_cast<std::size_t>(position)));
    LoadButtonNames();
}

void frmSteering::GetGearChannel() {
    const std::int16_t chosen = pickChannel(m_fields.GearChannel);
    // -1 is the picker's answer for no choice, and it must not be stored as a channel.
    if (chosen == -1) return;
    // The pick sets the gear position of every page too: it is an edit where it changes any of them.
    DashFields picked = m_fields;
    setGearChannel(picked, chosen);
    // Comparing the gear channel alone would miss an edit. If it is 10 while page 2 has 12 at its
    // gear position, picking 10 again still changes page 2 and counts; if all of them are already
    // 10, nothing is marked.
    if (picked.GearChannel == m_fields.GearChannel && picked.DashScreens == m_fields.DashScreens) return;
    m_fields = picked;
    touch(kGearKey);
    lblChannel[kGearPosition]->setText(channelName(chosen));
}

void frmSteering::GetRPMChannel() {
    // A stored channel beyond the ids is offered as 128 and kept unless another is chosen.
    const auto chosen = pickedAnother(pickChannel, openedRpmChannel(m_fields.RpmChannel));
    if (!chosen) return;
    m_fields.RpmChannel = *chosen;
    touch(kRpmKey);
}

void frmSteering::UpdateSegmentColors(int option) {
    for (auto* d : iSSeg) d->setSegmentColor(segmentIntensity(option));
}

// Every way of changing the page comes here so that the menu and the radio buttons agree. The
// radio buttons exclude one another, so checking one is enough, while each menu action has to be
// set or cleared. setChecked() does not emit clicked, so this does not call itself.
void frmSteering::setPage(int page) {
    m_page = page;
    for (std::size_t i = 0; i < 4; ++i) {
        mnuPage[i]->setChecked(static_cast<int>(i) == page);
        if (static_cast<int>(i) == page) optPage[i]->setChecked(true);
    }
    LoadButtonNames();
}

// Called with the item the user chose and, from shown(), with the item that was filled. The
// version decides whether the shift lamp and RPM menu items can be used.
void frmSteering::setVersion(int item) {
    if (cboVersion->currentIndex() != item) cboVersion->setCurrentIndex(item);
    mnuShiftLamps->setEnabled(shiftLampsOffered(item));
    mnuRPM->setEnabled(rpmChannelOffered(item));
}

void frmSteering::activateDisplay(int index) {
    if (index == static_cast<int>(kGearPosition)) {
        GetGearChannel();
    } else {
        GetNewChannel(index);
    }
}

void frmSteering::activateShiftLight() {
    // Disabling the menu item does not cover the RPM lamps on the wheel, which call this method
    // directly, so the version is tested again here.
    if (!shiftLampsOffered(cboVersion->currentIndex()) || !showShiftLamps) return;
    // The hook changes the table in place and reports nothing back, so a copy taken beforehand
    // shows what was edited. The comparison follows straight after the call, so the hook must not
    // return until its window is closed. If one threshold goes from 6000 to 6500, one key is
    // marked; if the table is left as it was, none is.
    const auto before = m_fields.ShiftLamps;
    showShiftLamps(m_fields.ShiftLamps);
    // The thresholds the table changed are the user's.
    for (std::size_t lamp = 0; lamp < before.size(); ++lamp) {
        for (std::size_t gear = 0; gear < before[lamp].size(); ++gear) {
            if (m_fields.ShiftLamps[lamp][gear] != before[lamp][gear]) touch(shiftLampKey(lamp, gear));
        }
    }
}

void frmSteering::activateAlarmLamp() {
    if (showAlarms) showAlarms();
}

// The neutral lamp and time format are set here just when the user touched them. Otherwise they
// stay at their initial state in WheelDashChoices, so the value on show is not passed on as a
// choice.
WheelDashChoices frmSteering::choices() const {
    WheelDashChoices c;
    if (m_followed.touched(kNeutralKey)) c.NeutralItem = neutralShown();
    c.BrightnessOption = m_followed.chosenOption(kBrightnessKey);
    if (m_followed.touched(kTimeKey)) c.Truncated = mnuTime[1]->isChecked();
    c.VersionItem = m_followed.index(cboVersion);
    return c;
}

// The order matters: ask about changes by another program, merge the marked values into a fresh
// reading of the record, check the merged copy, write, save, close. Each step that can refuse
// returns before accept(), which leaves the window open with its edits and marks, and the steps
// before the write leave the record untouched.
void frmSteering::cmdOK_Click() {
    const auto words = [this](const std::string& key) {
        const auto at = m_itemWords.find(key);
        return at == m_itemWords.end() ? std::string() : at->second();
    };
    // The bar graphs as the user saw them when pressing OK, for the rule between their scales.
    shared::CarConfig shown = *m_ctx.record;
    shown.BarGraphs = m_fields.BarGraphs;
    if (!m_followed.askAtOk(m_ctx.follow,
                            m_ctx.cars ? m_ctx.cars->currentCarFilePath().string() : std::string(),
                            m_ctx.cars ? m_ctx.cars->setupName() : "car " + std::to_string(m_ctx.currentCar),
                            "Dash Setup", words))
        return;  // No: nothing is written, and the window stays open as edited
    // The record as it stands, with what the user set, each value at the bits it owns.
    DashFields f = readDashFields(*m_ctx.record);
    bool channelChosen = m_pageChannels.take(m_followed, f, m_fields);
    // The gear channel is set through setGearChannel() and not by a plain copy, because the gear
    // position of every page has to follow it.
    if (m_followed.touched(kGearKey)) {
        setGearChannel(f, m_fields.GearChannel);
        channelChosen = true;
    }
    // Leaves the freshly read value alone unless its key was touched, so a change another program
    // made to an untouched value survives this OK.
    const auto take = [this](const std::string& key, auto& into, const auto& value) {
        if (m_followed.touched(key)) into = value;
    };
    take(kRpmKey, f.RpmChannel, m_fields.RpmChannel);
    for (std::size_t b = 0; b < 2; ++b) {
        take(barKey(b, "channel"), f.BarGraphs[b].ChannelId, m_fields.BarGraphs[b].ChannelId);
        take(barKey(b, "lower"), f.BarGraphs[b].LowerScale, m_fields.BarGraphs[b].LowerScale);
        take(barKey(b, "upper"), f.BarGraphs[b].UpperScale, m_fields.BarGraphs[b].UpperScale);
    }
    for (std::size_t lamp = 0; lamp < f.ShiftLamps.size(); ++lamp) {
        for (std::size_t gear = 0; gear < f.ShiftLamps[lamp].size(); ++gear)
            take(shiftLampKey(lamp, gear), f.ShiftLamps[lamp][gear], m_fields.ShiftLamps[lamp][gear]);
    }
    // The precisions derive from the channels shown: packed anew where the user chose one.
    const auto& car = *m_ctx.car;
    const std::function<int(int)> precision = [&car](int id) {
        return static_cast<int>(car.Entries[static_cast<std::size_t>(id)].DashPrecisionDigits);
    };
    // A precision that does not fit its half byte stops here, the window open, nothing written.
    if (!applyWheelDashChoices(f, choices(), channelChosen ? precision : std::function<int(int)>{})) return;
    // A scale the user set over one another program changed since must not cross it: said, the
    // window open as edited, nothing written.
    shared::CarConfig merged = *m_ctx.record;
    writeDashFields(merged, f);
    // Say the file held 0 to 100 and the user set the lower scale to 50 while another program set
    // the upper to 40. The merge then gives 50 to 40, a crossing that the user's view of 50 to 100
    // did not have, so it is refused with a message.
    if (const auto broken = shared::brokenRecordRule(shown, *m_ctx.record, merged)) {
        showRefusal("Dash Setup", "The car file cannot take this window's values: " + *broken + ".");
        return;
    }
    writeDashFields(*m_ctx.record, f);
    // The marks and edits are still there after a failed save, so pressing OK again runs the whole
    // merge once more.
    if (!m_ctx.saveCarFile()) return;  // not saved: the window stays open as edited
    accept();
}

// Finds the action by its object name and gives null if there is none, so the names set in
// buildMenus() are relied on here.
QAction* frmSteering::menuAction(const char* name) const { return findChild<QAction*>(name); }

QString frmSteering::channelLabel(int position) const {
    return lblChannel[static_cast<std::size_t>(position)]->text();
}

int frmSteering::segmentColor(int display) const {
    return iSSeg[static_cast<std::size_t>(display)]->segmentColor();
}

frmBarGraph::frmBarGraph(const shared::CarChannelTable& car, const std::array<shared::BarGraph, 2>& bars,
                         shared::ui::FileFollow* follow, QWidget* parent)
    : QDialog(parent), m_car(car), m_bars(bars) {
    setObjectName("frmBarGraph");
    setWindowTitle("Bargraph Channels");
    setFixedSize(shared::ui::px(7800), shared::ui::px(2900));
    // fill() selects an item by its index in a list built by the same function, so the items must
    // be added in exactly this order, with nothing inserted between them.
    const auto items = shared::availableChannelItems(car);
    for (int b = 0; b < 2; ++b) {
        auto* frame = new QGroupBox(kBarNames[static_cast<std::size_t>(b)], this);
        place(frame, 120 + 3840 * b, 60, 3720, 2100);
        auto* list =
            namedControl<QComboBox>(frame, qPrintable(indexed("cboChannel", b)), 120, 330, 3480, 315);
        for (const auto& item : items) list->addItem(qs(item.Text), item.Data);
        cboChannel[static_cast<std::size_t>(b)] = list;
        auto box = [this, frame](int k, const char* caption, int top) {
            txtScale[static_cast<std::size_t>(k)] =
                captionedBox(frame, this, indexed("txtScale", k), caption, 120, 2100, top, 1500);
        };
        // Each bar owns two neighbouring boxes, the lower scale at the even index and the upper at
        // the odd one: bar 1 has its lower in txtScale[2] and its upper in txtScale[3]. fill(),
        // edits() and the watch calls all count on this, although the upper box is drawn above the
        // lower.
        box(2 * b + 1, "&Upper Scale :", 900);
        box(2 * b, "&Lower Scale :", 1350);
    }
    auto* ok = namedControl<QPushButton>(this, "cmdOK", 5160, 2340, 1200, 375);
    ok->setText("OK");
    auto* cancel = namedControl<QPushButton>(this, "cmdCancel", 6480, 2340, 1200, 375);
    cancel->setText("Cancel");
    connect(ok, &QPushButton::clicked, this, &frmBarGraph::cmdOK_Click);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    fill();
    for (std::size_t b = 0; b < 2; ++b) {
        const std::string bar = kBarNames[b];
        m_followed.watch(cboChannel[b], bar);
        m_followed.watch(txtScale[2 * b], bar + " Lower Scale");
        m_followed.watch(txtScale[2 * b + 1], bar + " Upper Scale");
    }
    // A box the user typed in shows its value as stored; one left as shown keeps the stored value.
    for (auto* box : txtScale) {
        // The text is read as a number, narrowed to a float and worded again, so digits a float
        // cannot hold are lost when the box is left: 16777217 becomes 16777216 in the cast.
        m_followed.leaveRule(box, [box] {
            box->setText(qs(shared::FormatValue(static_cast<float>(platform::Val(ss(box->text()))))));
        });
    }
    m_followed.followWith(follow, this, [this] { fill(); });
}

void frmBarGraph::fill() {
    const auto items = shared::availableChannelItems(m_car);
    for (std::size_t b = 0; b < 2; ++b) {
        cboChannel[b]->setCurrentIndex(shared::itemOfData(items, m_bars[b].ChannelId, 0));
        txtScale[2 * b]->setText(qs(shared::FormatValue(m_bars[b].LowerScale)));
        txtScale[2 * b + 1]->setText(qs(shared::FormatValue(m_bars[b].UpperScale)));
    }
}

// Reports the user's edits and not everything on show, which is how the main window knows what to
// mark. The channel is the id kept as the item's data and not the item's place in the list.
std::array<BarGraphEdits, 2> frmBarGraph::edits() const {
    std::array<BarGraphEdits, 2> out;
    for (std::size_t b = 0; b < 2; ++b) {
        if (m_followed.edited(cboChannel[b]))
            out[b].ChannelId = static_cast<std::int16_t>(cboChannel[b]->currentData().toInt());
        out[b].Lower = m_followed.text(txtScale[2 * b]);
        out[b].Upper = m_followed.text(txtScale[2 * b + 1]);
    }
    return out;
}

// Stores nothing itself. The caller reads edits() after exec() returns, while the dialog and its
// controls still exist.
void frmBarGraph::cmdOK_Click() { accept(); }

frmSatellites::frmSatellites(shared::ui::ChannelContext& ctx, const DashFields& fields, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_fields(fields) {
    setObjectName("frmSatellites");
    setWindowTitle(QString("Satellites (%1)").arg(ctx.currentCar));
    setFixedSize(shared::ui::px(7800), shared::ui::px(3200));
    pickChannel = anyChannelPick(*ctx.car, this);
    auto* page = new QGroupBox("Page", this);
    place(page, 120, 60, 7560, 700);
    const auto pages = optionButtons<4>(page, "optPage", kWheelPageNames, 120, 300, 1800, 0, 1700);
    pages[0]->setChecked(true);
    for (int i = 0; i < 4; ++i)
        connect(pages[static_cast<std::size_t>(i)], &QRadioButton::clicked, this, [this, i] { setPage(i); });
    for (int s = 0; s < 4; ++s) {
        auto* caption = new QLabel(QString("%1.").arg(s + 1), this);
        place(caption, 120 + 1890 * s, 1250, 300, 285);
        // The label and the display below it lead to the same picker, the label by a double click
        // and the display by its activated signal.
        auto* l = new ClickLabel(this, [this, s] { GetNewChannel(s); });
        l->setObjectName(indexed("lblChannel", s));
        l->setAlignment(Qt::AlignCenter);
        place(l, 420 + 1890 * s, 900, 1500, 285);
        lblChannel[static_cast<std::size_t>(s)] = l;
        auto* d = namedControl<shared::ui::SevenSegmentDisplay>(this, qPrintable(indexed("iSSeg", s)),
                                                                420 + 1890 * s, 1200, 1500, 600);
        d->setDigits(5);
        d->setSegmentColor(0x0000FF);
        iSSeg[static_cast<std::size_t>(s)] = d;
        connect(d, &shared::ui::DashControl::activated, this, [this, s] { GetNewChannel(s); });
    }
    auto* ok = namedControl<QPushButton>(this, "cmdOK", 5160, 2600, 1200, 375);
    ok->setText("OK");
    auto* cancel = namedControl<QPushButton>(this, "cmdCancel", 6480, 2600, 1200, 375);
    cancel->setText("Cancel");
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    LoadSatNames();
    // The channels not chosen here show the working copy, which follows another program's save.
    m_followed.followWith(ctx.follow, this, [this] { LoadSatNames(); });
}

// A choice made in this dialog wins over the working copy. With channel 40 chosen for satellite 2
// of page 1, that place shows 40 and the other three show what m_fields holds, which is why this
// can be run again after any change to either.
void frmSatellites::LoadSatNames() {
    const auto& sats = m_fields.SatelliteChannels[static_cast<std::size_t>(m_page)];
    for (std::size_t s = 0; s < 4; ++s) {
        const auto chosen = m_chosen.find({m_page, static_cast<int>(s)});
        const std::int16_t id = chosen == m_chosen.end() ? sats[s] : chosen->second;
        const auto& entry = m_ctx.car->Entries[static_cast<std::size_t>(shared::ClampChannelId(id))];
        lblChannel[s]->setText(qs(shared::trimmedName(entry)));
        iSSeg[s]->setValue(0.0, std::clamp<int>(entry.DashPrecisionDigits, 0, 4));
    }
}

// Choices are kept by page and satellite, so changing the page loses none, and coming back shows
// them again.
void frmSatellites::setPage(int page) {
    m_page = page;
    LoadSatNames();
}

void frmSatellites::GetNewChannel(int satellite) {
    const auto at = std::make_pair(m_page, satellite);
    const auto chosenBefore = m_chosen.find(at);
    // The picker starts from the channel on show, which may be an earlier choice from this dialog.
    // With 12 stored, choosing 40 and then 12 again leaves an entry of 12 in m_chosen, and the
    // main window still treats it as the user's edit.
    const std::int16_t shownId =
        chosenBefore != m_chosen.end()
            ? chosenBefore->second
            : m_fields
                  .SatelliteChannels[static_cast<std::size_t>(m_page)][static_cast<std::size_t>(satellite)];
    const auto chosen = pickedAnother(pickChannel, shownId);
    if (!chosen) return;
    // Kept here and not in m_fields, so Cancel drops the choices simply by the dialog going away.
    m_chosen[at] = *chosen;
    LoadSatNames();
}

QString frmSatellites::channelLabel(int satellite) const {
    return lblChannel[static_cast<std::size_t>(satellite)]->text();
}

}  // namespace config::features::ui

#include "moc_frmSteering.cpp"
