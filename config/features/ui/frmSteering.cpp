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

#include "config/features/wheel_dash.h"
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
    ClickLabel(QWidget* parent, std::function<void()> onDoubleClick)
        : QLabel(parent), m_action(std::move(onDoubleClick)) {}

protected:
    void mouseDoubleClickEvent(QMouseEvent*) override { m_action(); }

private:
    std::function<void()> m_action;
};

constexpr std::int32_t kLedDefault = 0x00FF00;
constexpr std::int32_t kLightGrey = 0xC0C0C0;
// 0x00BBGGRR: from the centre outwards red, orange, yellow, the default colour, blue.
constexpr std::array<std::int32_t, 5> kShiftColours = {0x0000FF, 0x0080FF, 0x00FFFF, kLedDefault, 0xFF0000};
constexpr std::array<std::int32_t, 4> kAlarmColours = {kLedDefault, 0x00FFFF, 0x0080FF, 0x0000FF};

}  // namespace

frmSteering::frmSteering(shared::ui::ChannelContext& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx) {
    setObjectName("frmSteering");
    setWindowTitle(QString("Dash Setup (%1)").arg(ctx.currentCar));
    setFixedSize(shared::ui::px(10200), shared::ui::px(7620));
    pickChannel = anyChannelPick(*ctx.car, this);
    m_fields = readDashFields(*ctx.record);
    showBarGraphs = [this] {
        frmBarGraph dialog(*m_ctx.car, m_fields.BarGraphs, this);
        dialog.exec();
    };
    showSatellites = [this] {
        frmSatellites dialog(m_ctx, m_fields, this);
        dialog.exec();
    };
    buildMenus();
    buildWheel();
    buildControls();

    // Load.
    m_page = 0;
    optPage[0]->setChecked(true);
    LoadButtonNames();
    const int brightness = wheelBrightnessOption(m_fields.DisplayIntensity);
    optInt[static_cast<std::size_t>(brightness)]->setChecked(true);
    UpdateSegmentColors(brightness <= 2 ? brightness : 2);
    mnuNeutral[static_cast<std::size_t>(neutralLampItem(m_fields.NeutralLamp) + 1)]->setChecked(true);
    mnuTime[(m_fields.TimeFormat & 1) ? 1 : 0]->setChecked(true);
    for (auto name : kWheelVersionNames) cboVersion->addItem(qs(name));
    setVersion(wheelVersionItem(m_fields.SteeringWheelType));
    m_opened = choices();
}

void frmSteering::buildMenus() {
    auto* bar = new QMenuBar(this);
    bar->setObjectName("menuBar");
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
    const std::pair<const char*, int> pageItems[] = {
        {"&Race", 0}, {"&System", 2}, {"&Warm up", 1}, {"&Qualify", 3}};
    for (const auto& [text, page] : pageItems) {
        const int p = page;
        QAction* a = add(pages, qPrintable(indexed("mnuPage", p)), text, nullptr, [this, p] { setPage(p); });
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
        a->setObjectName(indexed("mnuNeutral", i - 1));
        a->setCheckable(true);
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
        timeGroup->addAction(a);
        mnuTime[static_cast<std::size_t>(i)] = a;
    }
    add(setup, "mnuSatellites", "&Satellites", "Ctrl+S", [this] { showSatellites(); });
    QMenu* help = bar->addMenu("&Help");
    add(help, "mnuAbout", "A&bout", nullptr, [this] {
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
        auto* grey = namedControl<shared::ui::LedRound>(wheel, qPrintable(indexed("ioLedYlw", i)),
                                                        i < 2 ? 200 : 9430, 2600 + 500 * (i % 2), 330, 330);
        grey->setActiveColor(kLightGrey);
        grey->setActive(true);
    }
    for (int b = 0; b < 2; ++b) {
        auto* bar = namedControl<shared::ui::LedBar>(wheel, qPrintable(indexed("iLedBarX1", b)),
                                                     b == 0 ? 1200 : 8460, 2600, 300, 1800);
        bar->setValue(60);
        bar->setActive(true);
        connect(bar, &shared::ui::DashControl::activated, this, [this] { showBarGraphs(); });
        iLedBarX1[static_cast<std::size_t>(b)] = bar;
    }
}

void frmSteering::buildControls() {
    cboVersion = namedControl<QComboBox>(this, "cboVersion", 240, 5560, 1800, 315);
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
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    m_status = namedControl<QLabel>(this, "StatusBar1", 120, 7260, 9960, 280);
    m_status->setFrameShape(QFrame::StyledPanel);
}

QString frmSteering::channelName(std::int16_t id) const {
    return qs(shared::trimmedName(m_ctx.car->Entries[static_cast<std::size_t>(shared::ClampChannelId(id))]));
}

void frmSteering::LoadButtonNames() {
    const auto& screen = m_fields.DashScreens[static_cast<std::size_t>(m_page)];
    for (std::size_t k = 0; k < 6; ++k) {
        lblChannel[k]->setText(channelName(screen[k]));
        const auto& entry = m_ctx.car->Entries[static_cast<std::size_t>(shared::ClampChannelId(screen[k]))];
        iSSeg[k]->setValue(0.0, std::clamp<int>(entry.DashPrecisionDigits, 0, 4));
    }
}

void frmSteering::GetNewChannel(int position) {
    auto& id = m_fields.DashScreens[static_cast<std::size_t>(m_page)][static_cast<std::size_t>(position)];
    const std::int16_t chosen = pickChannel(id);
    if (chosen == -1) return;
    id = chosen;
    LoadButtonNames();
}

void frmSteering::GetGearChannel() {
    const std::int16_t chosen = pickChannel(m_fields.GearChannel);
    if (chosen == -1) return;
    setGearChannel(m_fields, chosen);
    lblChannel[kGearPosition]->setText(channelName(chosen));
}

void frmSteering::GetRPMChannel() {
    // A stored channel beyond the ids is offered as 128 and kept unless another is chosen.
    const std::int16_t chosen = pickChannel(openedRpmChannel(m_fields.RpmChannel));
    if (chosen != -1) m_fields.RpmChannel = chosen;
}

void frmSteering::UpdateSegmentColors(int option) {
    for (auto* d : iSSeg) d->setSegmentColor(segmentIntensity(option));
}

void frmSteering::setPage(int page) {
    m_page = page;
    for (std::size_t i = 0; i < 4; ++i) {
        mnuPage[i]->setChecked(static_cast<int>(i) == page);
        if (static_cast<int>(i) == page) optPage[i]->setChecked(true);
    }
    LoadButtonNames();
}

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
    if (!shiftLampsOffered(cboVersion->currentIndex()) || !showShiftLamps) return;
    showShiftLamps(m_fields.ShiftLamps);
}

void frmSteering::activateAlarmLamp() {
    if (showAlarms) showAlarms();
}

WheelDashChoices frmSteering::choices() const {
    WheelDashChoices c;
    c.NeutralItem = -1;
    for (int i = 1; i < 5; ++i) {
        if (mnuNeutral[static_cast<std::size_t>(i)]->isChecked()) {
            c.NeutralItem = i - 1;
            break;
        }
    }
    c.BrightnessOption = -1;
    for (int i = 0; i < 5; ++i) {
        if (optInt[static_cast<std::size_t>(i)]->isChecked()) c.BrightnessOption = i;
    }
    c.Truncated = mnuTime[1]->isChecked();
    c.VersionItem = std::max(cboVersion->currentIndex(), 0);
    return c;
}

void frmSteering::cmdOK_Click() {
    const auto& car = *m_ctx.car;
    auto precision = [&car](int id) {
        return static_cast<int>(car.Entries[static_cast<std::size_t>(id)].DashPrecisionDigits);
    };
    // A precision that does not fit its half byte stops here, the window open, nothing written.
    if (!applyWheelDashChoices(m_fields, m_opened, choices(), precision)) return;
    writeDashFields(*m_ctx.record, m_fields);
    if (!m_ctx.saveCarFile()) return;  // not saved: the window stays open as edited
    accept();
}

QAction* frmSteering::menuAction(const char* name) const { return findChild<QAction*>(name); }

QString frmSteering::channelLabel(int position) const {
    return lblChannel[static_cast<std::size_t>(position)]->text();
}

int frmSteering::segmentColor(int display) const {
    return iSSeg[static_cast<std::size_t>(display)]->segmentColor();
}

frmBarGraph::frmBarGraph(const shared::CarChannelTable& car, std::array<shared::BarGraph, 2>& bars,
                         QWidget* parent)
    : QDialog(parent), m_bars(bars) {
    setObjectName("frmBarGraph");
    setWindowTitle("Bargraph Channels");
    setFixedSize(shared::ui::px(7800), shared::ui::px(2900));
    const auto items = shared::availableChannelItems(car);
    for (int b = 0; b < 2; ++b) {
        auto* frame = new QGroupBox(b == 0 ? "Left Channel" : "Right Channel", this);
        place(frame, 120 + 3840 * b, 60, 3720, 2100);
        auto* list =
            namedControl<QComboBox>(frame, qPrintable(indexed("cboChannel", b)), 120, 330, 3480, 315);
        for (const auto& item : items) list->addItem(qs(item.Text), item.Data);
        list->setCurrentIndex(shared::itemOfData(items, bars[static_cast<std::size_t>(b)].ChannelId, 0));
        cboChannel[static_cast<std::size_t>(b)] = list;
        auto box = [this, frame](int k, const char* caption, int top) {
            txtScale[static_cast<std::size_t>(k)] =
                captionedBox(frame, this, indexed("txtScale", k), caption, 120, 2100, top, 1500);
        };
        box(2 * b + 1, "&Upper Scale :", 900);
        box(2 * b, "&Lower Scale :", 1350);
        txtScale[static_cast<std::size_t>(2 * b)]->setText(
            qs(shared::FormatValue(bars[static_cast<std::size_t>(b)].LowerScale)));
        txtScale[static_cast<std::size_t>(2 * b + 1)]->setText(
            qs(shared::FormatValue(bars[static_cast<std::size_t>(b)].UpperScale)));
        m_opened[static_cast<std::size_t>(b)] = shown(static_cast<std::size_t>(b));
    }
    auto* ok = namedControl<QPushButton>(this, "cmdOK", 5160, 2340, 1200, 375);
    ok->setText("OK");
    auto* cancel = namedControl<QPushButton>(this, "cmdCancel", 6480, 2340, 1200, 375);
    cancel->setText("Cancel");
    connect(ok, &QPushButton::clicked, this, &frmBarGraph::cmdOK_Click);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

bool frmBarGraph::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut) {
        for (auto* box : txtScale) {
            if (watched == box)
                box->setText(qs(shared::FormatValue(static_cast<float>(platform::Val(ss(box->text()))))));
        }
    }
    return QDialog::eventFilter(watched, event);
}

BarGraphShown frmBarGraph::shown(std::size_t bar) const {
    return {cboChannel[bar]->currentIndex(),
            static_cast<std::int16_t>(cboChannel[bar]->currentData().toInt()), ss(txtScale[2 * bar]->text()),
            ss(txtScale[2 * bar + 1]->text())};
}

void frmBarGraph::cmdOK_Click() {
    for (std::size_t b = 0; b < 2; ++b) storeBarGraph(m_bars[b], m_opened[b], shown(b));
    accept();
}

frmSatellites::frmSatellites(shared::ui::ChannelContext& ctx, DashFields& fields, QWidget* parent)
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
}

void frmSatellites::LoadSatNames() {
    const auto& sats = m_fields.SatelliteChannels[static_cast<std::size_t>(m_page)];
    for (std::size_t s = 0; s < 4; ++s) {
        const auto& entry = m_ctx.car->Entries[static_cast<std::size_t>(shared::ClampChannelId(sats[s]))];
        lblChannel[s]->setText(qs(shared::trimmedName(entry)));
        iSSeg[s]->setValue(0.0, std::clamp<int>(entry.DashPrecisionDigits, 0, 4));
    }
}

void frmSatellites::setPage(int page) {
    m_page = page;
    LoadSatNames();
}

void frmSatellites::GetNewChannel(int satellite) {
    auto& id =
        m_fields.SatelliteChannels[static_cast<std::size_t>(m_page)][static_cast<std::size_t>(satellite)];
    const std::int16_t chosen = pickChannel(id);
    if (chosen == -1) return;
    id = chosen;
    LoadSatNames();
}

QString frmSatellites::channelLabel(int satellite) const {
    return lblChannel[static_cast<std::size_t>(satellite)]->text();
}

}  // namespace config::features::ui

#include "moc_frmSteering.cpp"
