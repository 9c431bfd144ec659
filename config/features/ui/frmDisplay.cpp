#include "config/features/ui/frmDisplay.h"
#include "config/features/ui/form_parts.h"

#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>

#include "platform/core/number_rules.h"
#include "shared/channel_lists.h"
#include "shared/format_helpers.h"
#include "shared/ui/form_util.h"

namespace config::features::ui {

using shared::ui::captionFor;
using shared::ui::namedControl;
using shared::ui::place;
using shared::ui::qs;
using shared::ui::ss;

namespace {

constexpr std::array<std::array<const char*, 3>, 4> kLegendTexts = {{
    {"Oil P", "Oil T", "Fuel"},
    {"Oil P", "Oil T", "Fuel P"},
    {"H2O T", "LAPS", nullptr},
    {"Oil P", "Oil T", "BATT"},
}};
constexpr const char* kLit = "QLabel { color: blue; }";
constexpr const char* kUnlit = "QLabel { color: palette(mid); }";

}  // namespace

frmDisplay::frmDisplay(shared::ui::ChannelContext& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx) {
    setObjectName("frmDisplay");
    setWindowTitle(QString("Dash Setup (%1)").arg(ctx.currentCar));
    setFixedSize(shared::ui::px(7800), shared::ui::px(5500));
    pickChannel = anyChannelPick(*ctx.car, this);

    tbsOptions = namedControl<QTabBar>(this, "tbsOptions", 120, 60, 7560, 360);
    const char* tabs[] = {"Display", "Scales", "Lamps", "Satellites"};
    const char* tips[] = {"Dash Setup", "Scales & Shift Lamps", "", "Config Satellites"};
    for (int i = 0; i < 4; ++i) {
        tbsOptions->addTab(tabs[i]);
        tbsOptions->setTabToolTip(i, tips[i]);
        picOptions[static_cast<std::size_t>(i)] =
            namedControl<QWidget>(this, qPrintable(indexed("picOptions", i)), 240, 480, 7320, 4300);
    }
    buildDisplayPage(picOptions[0]);
    buildScalesPage(picOptions[1]);
    buildLampsPage(picOptions[2]);
    buildSatellitesPage(picOptions[3]);
    auto* ok = namedControl<QPushButton>(this, "cmdOK", 5040, 4980, 1200, 375);
    ok->setText("OK");
    auto* cancel = namedControl<QPushButton>(this, "cmdCancel", 6360, 4980, 1200, 375);
    cancel->setText("Cancel");

    // Load: the working copy, then the controls from it.
    m_fields = readDashFields(*ctx.record);
    for (auto* list : {cboPage, cboSat}) {
        for (auto name : kDashPageNames) list->addItem(qs(name));
    }
    cboPage->setCurrentIndex(0);
    cboSat->setCurrentIndex(0);
    LoadButtonNames();
    LoadSatNames();
    optInt[static_cast<std::size_t>(standardBrightnessOption(m_fields.DisplayIntensity))]->setChecked(true);
    for (int rpm = 7000; rpm <= 16000; rpm += 1000) cboRPM->addItem(QString::number(rpm));
    const char* gears[] = {"1st", "2nd", "3rd", "4th", "5th", "6th", "7th"};
    for (const char* g : gears) cboGear->addItem(g);
    cboGear->setCurrentIndex(0);
    showGear(0);
    m_fields.MaxRpmCode = clampMaxRpmCode(m_fields.MaxRpmCode);
    cboRPM->setCurrentIndex(maxRpmItem(m_fields.MaxRpmCode));
    txtShift->setText(QString::number(m_fields.ShiftPointer * 100));
    shared::ui::selectWhole(txtShift);
    const auto channels = shared::availableChannelItems(*ctx.car);
    for (const auto& item : channels) cboGChannel->addItem(qs(item.Text), item.Data);
    cboGChannel->setCurrentIndex(shared::itemOfData(channels, m_fields.GearChannel, 0));
    optLamp[m_fields.NeutralLamp != 0 ? 5 : 0]->setChecked(true);
    optTime[(m_fields.TimeFormat & 1) ? 1 : 0]->setChecked(true);
    selectTab(0);

    connect(cboPage, &QComboBox::activated, this, [this] { LoadButtonNames(); });
    connect(cboSat, &QComboBox::activated, this, [this] { LoadSatNames(); });
    connect(cboGear, &QComboBox::activated, this, [this](int gear) { showGear(gear); });
    connect(tbsOptions, &QTabBar::currentChanged, this, &frmDisplay::selectTab);
    connect(ok, &QPushButton::clicked, this, &frmDisplay::cmdOK_Click);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

QWidget* frmDisplay::buildDisplayPage(QWidget* page) {
    auto* frame = new QGroupBox("Display", page);
    place(frame, 0, 0, 7320, 4300);
    cboPage = namedControl<QComboBox>(frame, "cboPage", 1000, 300, 1800, 315);
    captionFor(cboPage, "&Page :", 120, 330, 850, 285);
    // The dash face: the two large windows in the centre, two on each side.
    struct Place {
        int left, top, width, height;
    };
    const Place places[] = {{2700, 2600, 2000, 700}, {2700, 1300, 2000, 700}, {300, 1300, 2000, 500},
                            {5100, 1300, 2000, 500}, {5100, 2900, 2000, 500}, {300, 2900, 2000, 500}};
    for (int k = 0; k < 6; ++k) {
        auto* b = namedControl<QPushButton>(frame, qPrintable(indexed("cmdChannel", k)), places[k].left,
                                            places[k].top, places[k].width, places[k].height);
        b->installEventFilter(this);
        cmdChannel[static_cast<std::size_t>(k)] = b;
        connect(b, &QPushButton::clicked, this, [this, k] { GetNewChannel(k); });
    }
    // Legends of group g stand above display position g + 1.
    for (int g = 0; g < 4; ++g) {
        const Place& above = places[g + 1];
        for (int i = 0; i < 3 && kLegendTexts[static_cast<std::size_t>(g)][static_cast<std::size_t>(i)];
             ++i) {
            auto* l = namedControl<QLabel>(frame, qPrintable(QString("lbl%1(%2)").arg(g + 1).arg(i)),
                                           above.left + 680 * i, above.top - 330, 660, 285);
            l->setText(kLegendTexts[static_cast<std::size_t>(g)][static_cast<std::size_t>(i)]);
            l->setAlignment(Qt::AlignCenter);
            l->installEventFilter(this);
            m_legends[static_cast<std::size_t>(g)].push_back(l);
        }
    }
    auto* alarm = new QLabel("ALARM TEXT", frame);
    alarm->setAlignment(Qt::AlignCenter);
    place(alarm, 300, 2150, 2000, 400);
    return frame;
}

void frmDisplay::buildScalesPage(QWidget* page) {
    auto* scales = new QGroupBox("Scales", page);
    place(scales, 0, 0, 3500, 1500);
    cboRPM = namedControl<QComboBox>(scales, "cboRPM", 1700, 300, 1500, 315);
    captionFor(cboRPM, "&Max RPM :", 120, 330, 1500, 285);
    txtShift = namedControl<QLineEdit>(scales, "txtShift", 1700, 800, 1500, 300);
    captionFor(txtShift, "&Shift Point :", 120, 800, 1500, 285);
    auto* time = new QGroupBox("Time Format", page);
    place(time, 3700, 0, 3600, 1500);
    optTime = optionButtons<2>(time, "optTime", {"Standard - (000.00)", "Truncated - (00.00)"}, 120, 300, 0,
                               450, 3300);
}

void frmDisplay::buildLampsPage(QWidget* page) {
    auto* lamps = new QGroupBox("Shift Lamps", page);
    place(lamps, 0, 0, 3500, 2700);
    cboGear = namedControl<QComboBox>(lamps, "cboGear", 1400, 300, 1500, 315);
    captionFor(cboGear, "Gear :", 120, 330, 1200, 285);
    for (int i = 0; i < 4; ++i) {
        txtShiftRPM[static_cast<std::size_t>(i)] =
            captionedBox(lamps, this, indexed("txtShiftRPM", i), QString("RPM %1 :").arg(i + 1), 120, 1400,
                         800 + 420 * i, 1500);
    }
    auto* neutral = new QGroupBox("Neutral Lamp", page);
    place(neutral, 3700, 0, 3600, 2700);
    optLamp =
        optionButtons<6>(neutral, "optLamp", {"&None", "&Green", "&Yellow", "&Amber", "&Orange", "&Red"}, 120,
                         300, 0, 380, 2000);
    for (std::size_t i = 1; i < 5; ++i) optLamp[i]->setEnabled(false);
    cboGChannel = namedControl<QComboBox>(page, "cboGChannel", 1700, 2900, 4000, 315);
    captionFor(cboGChannel, "Gear Channel :", 120, 2930, 1500, 285);
}

void frmDisplay::buildSatellitesPage(QWidget* page) {
    auto* satellites = new QGroupBox("Satellites", page);
    place(satellites, 0, 0, 4500, 2800);
    cboSat = namedControl<QComboBox>(satellites, "cboSat", 1000, 300, 1800, 315);
    captionFor(cboSat, "Page :", 120, 330, 850, 285);
    for (int s = 0; s < 4; ++s) {
        auto* b = namedControl<QPushButton>(satellites, qPrintable(indexed("cmdSat", s)), 1000, 800 + 450 * s,
                                            3300, 375);
        captionFor(b, QString("%1 :").arg(s + 1), 120, 840 + 450 * s, 800, 285);
        cmdSat[static_cast<std::size_t>(s)] = b;
        connect(b, &QPushButton::clicked, this, [this, s] { GetSatChannel(s); });
    }
    auto* brightness = new QGroupBox("Brightness", page);
    place(brightness, 4700, 0, 2600, 1800);
    optInt = optionButtons<3>(brightness, "optInt", {"Low", "Medium", "High"}, 120, 300, 0, 420, 2000);
}

QString frmDisplay::channelName(std::int16_t id) const {
    return qs(shared::trimmedName(m_ctx.car->Entries[static_cast<std::size_t>(shared::ClampChannelId(id))]));
}

void frmDisplay::LoadButtonNames() {
    const auto page = static_cast<std::size_t>(std::max(cboPage->currentIndex(), 0));
    for (std::size_t k = 0; k < 6; ++k) cmdChannel[k]->setText(channelName(m_fields.DashScreens[page][k]));
    for (std::size_t g = 0; g < 4; ++g) {
        for (std::size_t i = 0; i < m_legends[g].size(); ++i) {
            const bool lit = legendLit(m_fields.Annunciators[page], static_cast<int>(g), static_cast<int>(i));
            m_legends[g][i]->setStyleSheet(lit ? kLit : kUnlit);
            m_legends[g][i]->setProperty("lit", lit);
        }
    }
}

void frmDisplay::GetNewChannel(int position) {
    const auto page = static_cast<std::size_t>(std::max(cboPage->currentIndex(), 0));
    auto& id = m_fields.DashScreens[page][static_cast<std::size_t>(position)];
    const std::int16_t chosen = pickChannel(id);
    if (chosen == -1) return;
    id = chosen;
    LoadButtonNames();
}

void frmDisplay::LoadSatNames() {
    const auto page = static_cast<std::size_t>(std::max(cboSat->currentIndex(), 0));
    for (std::size_t s = 0; s < 4; ++s) cmdSat[s]->setText(channelName(m_fields.SatelliteChannels[page][s]));
}

void frmDisplay::GetSatChannel(int position) {
    const auto page = static_cast<std::size_t>(std::max(cboSat->currentIndex(), 0));
    auto& id = m_fields.SatelliteChannels[page][static_cast<std::size_t>(position)];
    const std::int16_t chosen = pickChannel(id);
    if (chosen == -1) return;
    id = chosen;
    LoadSatNames();
}

void frmDisplay::clickLegend(int group, int index) {
    const auto page = static_cast<std::size_t>(std::max(cboPage->currentIndex(), 0));
    m_fields.Annunciators[page] = features::clickLegend(m_fields.Annunciators[page], group, index);
    LoadButtonNames();
}

bool frmDisplay::legendShownLit(int group, int index) const {
    return m_legends[static_cast<std::size_t>(group)][static_cast<std::size_t>(index)]
        ->property("lit")
        .toBool();
}

void frmDisplay::showGear(int gear) {
    for (std::size_t lamp = 0; lamp < 4; ++lamp) {
        txtShiftRPM[lamp]->setText(
            QString::number(m_fields.ShiftLamps[lamp][static_cast<std::size_t>(gear)]));
        shared::ui::selectWhole(txtShiftRPM[lamp]);
    }
}

void frmDisplay::storeShiftRpm(int lamp) {
    const auto gear = static_cast<std::size_t>(std::max(cboGear->currentIndex(), 0));
    m_fields.ShiftLamps[static_cast<std::size_t>(lamp)][gear] =
        shared::UnsignedToWord(platform::Val(ss(txtShiftRPM[static_cast<std::size_t>(lamp)]->text())));
}

void frmDisplay::selectTab(int tab) {
    for (int i = 0; i < 4; ++i) {
        QWidget* page = picOptions[static_cast<std::size_t>(i)];
        page->setVisible(i == tab);
        page->setEnabled(i == tab);
    }
    if (tbsOptions->currentIndex() != tab) tbsOptions->setCurrentIndex(tab);
}

bool frmDisplay::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress) {
        for (std::size_t g = 0; g < 4; ++g) {
            for (std::size_t i = 0; i < m_legends[g].size(); ++i) {
                if (watched == m_legends[g][i]) {
                    clickLegend(static_cast<int>(g), static_cast<int>(i));
                    return true;
                }
            }
        }
    }
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        for (std::size_t k = 0; k < 6; ++k) {
            if (watched == cmdChannel[k] && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
                GetNewChannel(static_cast<int>(k));
                return true;
            }
        }
    }
    if (event->type() == QEvent::FocusOut) {
        for (std::size_t i = 0; i < 4; ++i) {
            if (watched == txtShiftRPM[i]) storeShiftRpm(static_cast<int>(i));
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmDisplay::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Tab && event->modifiers() == Qt::ControlModifier) {
        tbsOptions->setCurrentIndex((tbsOptions->currentIndex() + 1) % tbsOptions->count());
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmDisplay::cmdOK_Click() {
    for (std::size_t i = 0; i < 4; ++i) {
        if (txtShiftRPM[i]->hasFocus()) storeShiftRpm(static_cast<int>(i));
    }
    StandardDashChoices c;
    c.MaxRpmItem = std::max(cboRPM->currentIndex(), 0);
    c.ShiftRpm = platform::Val(ss(txtShift->text()));
    c.GearChannel = static_cast<std::int16_t>(cboGChannel->currentData().toInt());
    c.NeutralLamp = !optLamp[0]->isChecked();
    c.BrightnessOption = optInt[0]->isChecked() ? 0 : optInt[1]->isChecked() ? 1 : 2;
    c.Truncated = optTime[1]->isChecked();
    applyStandardDashChoices(m_fields, c);
    writeDashFields(*m_ctx.record, m_fields);
    if (!m_ctx.saveCarFile()) return;  // not saved: the window stays open as edited
    accept();
}

}  // namespace config::features::ui

#include "moc_frmDisplay.cpp"
