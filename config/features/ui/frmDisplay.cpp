/*
 * Builds the four-tab dash set-up window and keeps a working copy of the record's dash values in
 * m_fields. Pickers, legend clicks and typed shift RPMs change that copy at once and mark a key in
 * m_followed, while the remaining controls are watched directly. fill loads the record into the
 * copy and the controls, at the start and after another program's save, and passes over what the
 * user has marked. OK reads the record afresh, lays just the user's values over it, writes it back
 * and saves the car file.
 */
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

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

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

constexpr auto& kLegendTexts = kLegendNames;
// These keys name two groups of option buttons that are followed by their stored value. The same
// key must be used in watchOptions, in fill and at OK, or the choice is lost between them.
constexpr const char* kDashBrightnessKey = "brightness";
constexpr const char* kDashNeutralKey = "neutral lamp";

// Gives one key for a legend group on a page: page 2, group 1 is "legends 2 1". The wording, the
// follow, the click and OK all look the group up by it.
std::string legendKey(std::size_t page, std::size_t group) {
    return "legends " + std::to_string(page) + " " + std::to_string(group);
}
std::string dashPageName(std::size_t page) { return std::string(kDashPageNames[page]); }
// Shows the stored value in a list of `entries`, which lead with it where the list lacks it. A list
// the user picked from keeps its entries (the stored one added), so the choice keeps its place.
void showStored(QComboBox* list, bool picked, const std::vector<shared::PickItem>& entries,
                std::int16_t stored) {
    // With a list that was kept, only missing entries go in, at their own place. If the list holds
    // 10 and 20 and the entries are 15, 10, 20, then 15 is inserted at index 0 and the others are
    // passed over.
    if (!picked) list->clear();
    for (std::size_t k = 0; k < entries.size(); ++k) {
        if (list->findData(entries[k].Data) >= 0) continue;
        list->insertItem(static_cast<int>(k), qs(entries[k].Text), entries[k].Data);
    }
    // findData gives -1 for a value the list lacks, which would leave the list with no selection,
    // so the entries must include the stored value.
    list->setCurrentIndex(list->findData(stored));
}

constexpr const char* kLit = "QLabel { color: blue; }";
constexpr const char* kUnlit = "QLabel { color: palette(mid); }";

}  // namespace

// The order matters: pages and controls first, then the lists, the wording and the first fill, and
// only then the watching and the signals. fill reads the page and gear lists and writes to nearly
// every control.
frmDisplay::frmDisplay(shared::ui::ChannelContext& ctx, QWidget* parent)
    : QDialog(parent), m_ctx(ctx),
      m_pageChannels(6, kDashPageNames, "position", [this](std::int16_t id) { return ss(channelName(id)); }) {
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
        // The four pages share one rectangle and lie on top of each other; selectTab decides which
        // one is seen.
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

    // Load: the lists, then the working copy and the controls from the record.
    for (auto* list : {cboPage, cboSat}) {
        for (auto name : kDashPageNames) list->addItem(qs(name));
    }
    cboPage->setCurrentIndex(0);
    cboSat->setCurrentIndex(0);
    for (const char* g : kGearNames) cboGear->addItem(g);
    cboGear->setCurrentIndex(0);
    // The values held outside a control, each named and worded as the window shows it.
    m_pageChannels.word(m_itemWords, m_fields);
    for (std::size_t p = 0; p < 4; ++p) {
        for (std::size_t g = 0; g < 4; ++g) {
            // The function is stored, not its result, so the wording reflects m_fields at the
            // moment the question is asked at OK.
            m_itemWords[legendKey(p, g)] = [this, p, g] {
                return legendGroupText(m_fields.Annunciators[p], static_cast<int>(g));
            };
        }
    }
    // The record has five lamps for seven gears, while the window has boxes for four lamps. The
    // fifth lamp gets its wording too, but no box here marks it, so it follows the file.
    for (std::size_t lamp = 0; lamp < 5; ++lamp) {
        for (std::size_t gear = 0; gear < 7; ++gear)
            m_itemWords[shiftLampKey(lamp, gear)] = [this, lamp, gear] {
                return std::to_string(m_fields.ShiftLamps[lamp][gear]);
            };
    }
    fill();
    shared::ui::selectWhole(txtShift);
    m_followed.watch(cboRPM, txtShift, cboGChannel);
    m_followed.watchOptions(kDashNeutralKey, optLamp);
    for (auto* b : optTime) m_followed.watch(b);
    m_followed.watchOptions(kDashBrightnessKey, optInt);
    m_followed.followWith(ctx.follow, this, [this] { fill(); });
    for (int lamp = 0; lamp < 4; ++lamp) {
        // textEdited fires for typing but not for setText, so fill and showGear can change the
        // boxes without marking the values as the user's.
        connect(txtShiftRPM[static_cast<std::size_t>(lamp)], &QLineEdit::textEdited, this,
                [this, lamp] { shiftRpmTyped(lamp); });
    }
    // Called directly because the first tab added is already the current one, so no currentChanged
    // would come to hide the other three pages.
    selectTab(0);

    // activated reports a choice made by the user, not an index set by code. The two page lists
    // are independent: one drives the dash windows, the other the satellites.
    connect(cboPage, &QComboBox::activated, this, [this] { LoadButtonNames(); });
    connect(cboSat, &QComboBox::activated, this, [this] { LoadSatNames(); });
    connect(cboGear, &QComboBox::activated, this, [this](int gear) { showGear(gear); });
    connect(tbsOptions, &QTabBar::currentChanged, this, &frmDisplay::selectTab);
    connect(ok, &QPushButton::clicked, this, &frmDisplay::cmdOK_Click);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Merges the record into the working copy. For each value held outside a control, filled answers
// whether the file's value applies; where it does not, the value in m_fields is the user's and
// stays.
void frmDisplay::fill() {
    const DashFields file = readDashFields(*m_ctx.record);
    // The values held outside a control: the file's, where the user has not set them.
    m_pageChannels.fill(m_followed, m_fields, file);
    for (std::size_t p = 0; p < 4; ++p) {
        // Each group of legends is the user's once clicked; the bits of no legend are the file's.
        std::int16_t word = file.Annunciators[p];
        for (std::size_t g = 0; g < 4; ++g) {
            const int group = static_cast<int>(g);
            // The word starts as the file's and takes back the groups the user owns. If only group
            // 1 was clicked, groups 0, 2 and 3 come from the file and group 1 from m_fields.
            // m_fields must therefore not be overwritten before the loop ends. Group 0 stands
            // above the second window, hence g + 2 in the wording.
            if (!m_followed.filled(legendKey(p, g),
                                   dashPageName(p) + " legends above position " + std::to_string(g + 2),
                                   legendGroupText(file.Annunciators[p], group)))
                word = legendGroupOver(word, m_fields.Annunciators[p], group);
        }
        m_fields.Annunciators[p] = word;
    }
    for (std::size_t lamp = 0; lamp < 5; ++lamp) {
        for (std::size_t gear = 0; gear < 7; ++gear) {
            // Lamps and gears are worded from different bases: lamp 0 is "RPM 1", while the gear
            // is given by its name.
            if (m_followed.filled(shiftLampKey(lamp, gear),
                                  "RPM " + std::to_string(lamp + 1) + " of " + kGearNames[gear],
                                  std::to_string(file.ShiftLamps[lamp][gear])))
                m_fields.ShiftLamps[lamp][gear] = file.ShiftLamps[lamp][gear];
        }
    }
    // The values of the controls: the file's (the user's edits are put back after a follow).
    m_fields.MaxRpmCode = file.MaxRpmCode;
    // OK does not take these six values from m_fields; it reads the controls instead.
    m_fields.ShiftPointer = file.ShiftPointer;
    m_fields.GearChannel = file.GearChannel;
    m_fields.NeutralLamp = file.NeutralLamp;
    m_fields.DisplayIntensity = file.DisplayIntensity;
    m_fields.TimeFormat = file.TimeFormat;
    // The brightness and the neutral lamp as stored, which another program may have stored as no
    // option here stands for: the file's option only where the user has not chosen.
    if (m_followed.filled(kDashBrightnessKey, "Brightness", dashBrightnessWords(file.DisplayIntensity)))
        optInt[static_cast<std::size_t>(standardBrightnessOption(file.DisplayIntensity))]->setChecked(true);
    // Only the first and last of the six options are enabled, so the lamp shows as off or on: 0
    // checks "None", and any other stored value, say 3, checks "Red".
    if (m_followed.filled(kDashNeutralKey, "Neutral Lamp", standardNeutralLampWords(file.NeutralLamp)))
        optLamp[file.NeutralLamp != 0 ? 5 : 0]->setChecked(true);
    // A Max RPM or a gear channel the list lacks shows as stored; the record keeps it until the user
    // picks another.
    showStored(cboRPM, m_followed.touched(cboRPM), maxRpmEntries(file.MaxRpmCode), file.MaxRpmCode);
    // The stored shift point counts hundreds of RPM, so 65 is shown as 6500.
    txtShift->setText(QString::number(file.ShiftPointer * 100));
    showStored(cboGChannel, m_followed.touched(cboGChannel), gearChannelItems(*m_ctx.car, file.GearChannel),
               file.GearChannel);
    // Bit 0 alone picks the option: a stored 3 shows as "Truncated", a stored 2 as "Standard".
    optTime[(file.TimeFormat & 1) ? 1 : 0]->setChecked(true);
    // Both calls read m_fields, so they come after the merge above is complete.
    LoadButtonNames();
    LoadSatNames();
    // The shift-lamp boxes of the gear shown: a box the user typed in keeps the user's text.
    const auto gear = static_cast<std::size_t>(shownGear());
    // Only the gear on view has boxes. Values of the other gears wait in m_fields until showGear
    // brings them up.
    for (std::size_t lamp = 0; lamp < 4; ++lamp) {
        if (m_followed.touched(shiftLampKey(lamp, gear))) continue;
        txtShiftRPM[lamp]->setText(QString::number(m_fields.ShiftLamps[lamp][gear]));
    }
}

// A list without a selection has index -1, which becomes 0 here so that the result can be used as
// an array index.
int frmDisplay::shownGear() const { return std::max(cboGear->currentIndex(), 0); }

int frmDisplay::shownPage() const { return std::max(cboPage->currentIndex(), 0); }

QWidget* frmDisplay::buildDisplayPage(QWidget* page) {
    auto* frame = new QGroupBox("Display", page);
    place(frame, 0, 0, 7320, 4300);
    cboPage = namedControl<QComboBox>(frame, "cboPage", 1000, 300, 1800, 315);
    captionFor(cboPage, "&Page :", 120, 330, 850, 285);
    // The dash face: the two large windows in the centre, two on each side.
    struct Place {
        int left, top, width, height;
    };
    // The index here is the display position, shared with cmdChannel and the channels in
    // DashScreens. Reordering the places would move channels to other windows, and legends too,
    // since group g is placed from entry g + 1.
    const Place places[] = {{2700, 2600, 2000, 700}, {2700, 1300, 2000, 700}, {300, 1300, 2000, 500},
                            {5100, 1300, 2000, 500}, {5100, 2900, 2000, 500}, {300, 2900, 2000, 500}};
    for (int k = 0; k < 6; ++k) {
        auto* b = namedControl<QPushButton>(frame, qPrintable(indexed("cmdChannel", k)), places[k].left,
                                            places[k].top, places[k].width, places[k].height);
        // The filter lets Return and Enter open the channel picker for the window that has the
        // focus.
        b->installEventFilter(this);
        cmdChannel[static_cast<std::size_t>(k)] = b;
        connect(b, &QPushButton::clicked, this, [this, k] { GetNewChannel(k); });
    }
    // Legends of group g stand above display position g + 1.
    for (int g = 0; g < 4; ++g) {
        const Place& above = places[g + 1];
        // A group may hold fewer than three legends and then ends at a null text. Code that walks
        // m_legends therefore goes by the size of each group.
        for (int i = 0; i < 3 && kLegendTexts[static_cast<std::size_t>(g)][static_cast<std::size_t>(i)];
             ++i) {
            auto* l = namedControl<QLabel>(frame, qPrintable(QString("lbl%1(%2)").arg(g + 1).arg(i)),
                                           above.left + 680 * i, above.top - 330, 660, 285);
            l->setText(kLegendTexts[static_cast<std::size_t>(g)][static_cast<std::size_t>(i)]);
            l->setAlignment(Qt::AlignCenter);
            // A QLabel has no clicked signal, so the mouse press is caught in eventFilter.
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
    // Index 0 is standard and index 1 truncated, which both fill and OK count on.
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
    // Options 1 to 4 are shown but cannot be picked, which leaves "None" and "Red" as the off and
    // on of the neutral lamp.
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
    // The order Low, Medium, High is the option number that standardBrightnessOption returns and
    // that OK passes on as BrightnessOption.
    optInt = optionButtons<3>(brightness, "optInt", {"Low", "Medium", "High"}, 120, 300, 0, 420, 2000);
}

// The id goes through ClampChannelId before it indexes the channel table, so callers pass ids as
// stored.
QString frmDisplay::channelName(std::int16_t id) const {
    return qs(shared::trimmedName(m_ctx.car->Entries[static_cast<std::size_t>(shared::ClampChannelId(id))]));
}

// Redraws the dash windows and legends of the page shown, purely from m_fields. Whoever changes a
// channel or a legend there must call this afterwards for the change to be seen.
void frmDisplay::LoadButtonNames() {
    const auto page = static_cast<std::size_t>(std::max(cboPage->currentIndex(), 0));
    for (std::size_t k = 0; k < 6; ++k) cmdChannel[k]->setText(channelName(m_fields.DashScreens[page][k]));
    for (std::size_t g = 0; g < 4; ++g) {
        for (std::size_t i = 0; i < m_legends[g].size(); ++i) {
            const bool lit = legendLit(m_fields.Annunciators[page], static_cast<int>(g), static_cast<int>(i));
            m_legends[g][i]->setStyleSheet(lit ? kLit : kUnlit);
            // Keeps the state in a property as well, so legendShownLit can read what is displayed
            // without examining the style sheet.
            m_legends[g][i]->setProperty("lit", lit);
        }
    }
}

// `id` refers into m_fields, so the assignment changes the working copy itself. The touch then
// marks this page and position as the user's: fill keeps the value and OK carries it to the
// record. Picking nothing, or the same channel, marks nothing.
void frmDisplay::GetNewChannel(int position) {
    const auto page = static_cast<std::size_t>(shownPage());
    auto& id = m_fields.DashScreens[page][static_cast<std::size_t>(position)];
    const auto chosen = pickedAnother(pickChannel, id);
    if (!chosen) return;
    id = *chosen;
    m_followed.touch(dashScreenKey(page, static_cast<std::size_t>(position)));
    LoadButtonNames();
}

void frmDisplay::LoadSatNames() {
    const auto page = static_cast<std::size_t>(std::max(cboSat->currentIndex(), 0));
    for (std::size_t s = 0; s < 4; ++s) cmdSat[s]->setText(channelName(m_fields.SatelliteChannels[page][s]));
}

// Works like GetNewChannel, but for the page chosen in cboSat and with the satellite keys.
void frmDisplay::GetSatChannel(int position) {
    const auto page = static_cast<std::size_t>(std::max(cboSat->currentIndex(), 0));
    auto& id = m_fields.SatelliteChannels[page][static_cast<std::size_t>(position)];
    const auto chosen = pickedAnother(pickChannel, id);
    if (!chosen) return;
    id = *chosen;
    m_followed.touch(dashSatelliteKey(page, static_cast<std::size_t>(position)));
    LoadSatNames();
}

void frmDisplay::clickLegend(int group, int index) {
    const auto page = static_cast<std::size_t>(shownPage());
    // The click owns the legends of its group; the word's other bits stay as they are.
    const std::int16_t clicked = features::clickLegend(m_fields.Annunciators[page], group, index);
    m_fields.Annunciators[page] = legendGroupOver(m_fields.Annunciators[page], clicked, group);
    m_followed.touch(legendKey(page, static_cast<std::size_t>(group)));
    LoadButtonNames();
}

// Neither index is checked: `group` must be 0 to 3 and `index` below the number of legends that
// group has.
bool frmDisplay::legendShownLit(int group, int index) const {
    return m_legends[static_cast<std::size_t>(group)][static_cast<std::size_t>(index)]
        ->property("lit")
        .toBool();
}

// Nothing needs saving from the gear shown before, because shiftRpmTyped has already put each
// keystroke into m_fields.
void frmDisplay::showGear(int gear) {
    for (std::size_t lamp = 0; lamp < 4; ++lamp) {
        txtShiftRPM[lamp]->setText(
            QString::number(m_fields.ShiftLamps[lamp][static_cast<std::size_t>(gear)]));
        shared::ui::selectWhole(txtShiftRPM[lamp]);
    }
}

// The mark has to come first, since storeShiftRpm returns at once for a box that is not marked.
// Typing 6500 thus stores four times, the last with the full text.
void frmDisplay::shiftRpmTyped(int lamp) {
    m_followed.touch(shiftLampKey(static_cast<std::size_t>(lamp), static_cast<std::size_t>(shownGear())));
    storeShiftRpm(lamp);
}

// Stores under the gear on view. It is also called when a box loses the focus, so the check below
// keeps a box that was merely visited from becoming a value.
void frmDisplay::storeShiftRpm(int lamp) {
    const auto gear = static_cast<std::size_t>(shownGear());
    // A box the user has not typed in stands for the value as stored.
    if (!m_followed.touched(shiftLampKey(static_cast<std::size_t>(lamp), gear))) return;
    m_fields.ShiftLamps[static_cast<std::size_t>(lamp)][gear] =
        shared::UnsignedToWord(platform::Val(ss(txtShiftRPM[static_cast<std::size_t>(lamp)]->text())));
}

void frmDisplay::selectTab(int tab) {
    for (int i = 0; i < 4; ++i) {
        QWidget* page = picOptions[static_cast<std::size_t>(i)];
        // A page out of view is disabled as well as hidden, so its controls take no input.
        page->setVisible(i == tab);
        page->setEnabled(i == tab);
    }
    // When the tab bar itself made the call, its index already matches. Otherwise setting it emits
    // currentChanged, which calls this once more and then stops here.
    if (tbsOptions->currentIndex() != tab) tbsOptions->setCurrentIndex(tab);
}

// Returning true ends the event here; other events go on to QDialog. A press on a legend is
// matched by comparing pointers, and the second press of a double click has another event type, so
// it does not count as a click.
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
            // The key is consumed because a push button in a dialog is auto-default and would
            // itself click on Enter, opening the picker a second time.
            if (watched == cmdChannel[k] && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
                GetNewChannel(static_cast<int>(k));
                return true;
            }
        }
    }
    // The event is not consumed, so the box still handles its own loss of focus.
    if (event->type() == QEvent::FocusOut) {
        for (std::size_t i = 0; i < 4; ++i) {
            if (watched == txtShiftRPM[i]) storeShiftRpm(static_cast<int>(i));
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmDisplay::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Tab && event->modifiers() == Qt::ControlModifier) {
        // Wraps round: from the last of the four tabs, (3 + 1) % 4 gives 0. The change of index
        // reaches selectTab through currentChanged.
        tbsOptions->setCurrentIndex((tbsOptions->currentIndex() + 1) % tbsOptions->count());
        return;
    }
    QDialog::keyPressEvent(event);
}

// Nothing is written until the question has been answered. m_fields serves as a source for marked
// values only and is not written as a whole, so values the user left alone keep what the record
// holds now.
void frmDisplay::cmdOK_Click() {
    const auto words = [this](const std::string& key) {
        const auto at = m_itemWords.find(key);
        // A key without a wording gives an empty text instead of failing.
        return at == m_itemWords.end() ? std::string() : at->second();
    };
    if (!m_followed.askAtOk(m_ctx.follow,
                            m_ctx.cars ? m_ctx.cars->currentCarFilePath().string() : std::string(),
                            m_ctx.cars ? m_ctx.cars->setupName() : "car " + std::to_string(m_ctx.currentCar),
                            "Dash Setup", words))
        return;  // No: nothing is written, and the window stays open as edited
    // The record as it stands, with what the user set, each value at the bits it owns.
    DashFields f = readDashFields(*m_ctx.record);
    m_pageChannels.take(m_followed, f, m_fields);
    for (std::size_t p = 0; p < 4; ++p) {
        for (std::size_t g = 0; g < 4; ++g) {
            // Each marked group is laid over the result of the one before, so several groups
            // clicked on one page all reach the same word.
            if (m_followed.touched(legendKey(p, g)))
                f.Annunciators[p] =
                    legendGroupOver(f.Annunciators[p], m_fields.Annunciators[p], static_cast<int>(g));
        }
    }
    for (std::size_t lamp = 0; lamp < 5; ++lamp) {
        for (std::size_t gear = 0; gear < 7; ++gear) {
            if (m_followed.touched(shiftLampKey(lamp, gear)))
                f.ShiftLamps[lamp][gear] = m_fields.ShiftLamps[lamp][gear];
        }
    }
    // Holds the values read from controls. Members stay empty unless the user set them, which is
    // how applyStandardDashChoices can tell a choice from a value left alone.
    StandardDashChoices c;
    // The code is kept as the item's data; the text is only its display.
    if (m_followed.edited(cboRPM)) c.MaxRpmCode = static_cast<std::int16_t>(cboRPM->currentData().toInt());
    if (const auto shift = m_followed.text(txtShift)) c.ShiftRpm = platform::Val(*shift);
    if (m_followed.edited(cboGChannel))
        c.GearChannel = static_cast<std::int16_t>(cboGChannel->currentData().toInt());
    // The option number is reduced to off or on: "None" is 0 and gives false, "Red" is 5 and gives
    // true.
    if (const auto lamp = m_followed.chosenOption(kDashNeutralKey)) c.NeutralLamp = *lamp != 0;
    c.BrightnessOption = m_followed.chosenOption(kDashBrightnessKey);
    if (const auto time = m_followed.option(optTime)) c.Truncated = *time == 1;
    // The choices go into f after the marked values, and f must be complete before writeDashFields
    // puts it into the record that is then saved.
    applyStandardDashChoices(f, c);
    writeDashFields(*m_ctx.record, f);
    if (!m_ctx.saveCarFile()) return;  // not saved: the window stays open as edited
    accept();
}

}  // namespace config::features::ui

#include "moc_frmDisplay.cpp"
