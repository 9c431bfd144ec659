/*
 * Shows the logging rates and start/stop conditions of a car and lets the user change them before
 * saving. m_rates is the window's working table, indexed by channel id, and m_followed remembers
 * which rates and controls the user has set. A rate change runs from the list through
 * EditSampleRates to applyRate, which updates the table, the visible rows and the memory figures.
 * When another program saves the car, followCar reloads only what the user has not set. OK first
 * checks for such changes once more, then stores the table and conditions in the record and writes
 * the car file.
 */
#include "config/features/ui/frmLogTable.h"

#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "config/features/ui/frmChlRates.h"
#include "platform/core/number_rules.h"
#include "platform/core/settings_store.h"
#include "shared/car_registration.h"
#include "shared/channel_ids.h"
#include "shared/channel_lists.h"
#include "shared/type_ahead.h"
#include "shared/ui/form_util.h"
#include "shared/ui/list_keys.h"

namespace config::features::ui {

using shared::ui::place;
using shared::ui::qs;
using shared::ui::ss;

// A negative value or one above 65535 also gives 0, so the result always fits 16 unsigned bits. A
// fraction is dropped: 2.7 becomes 2.
std::int32_t loggerMemoryUnits(const platform::SettingsStore& settings, int car) {
    const auto text = settings.find(shared::lcuSection(car), "Memory");
    if (!text) return 0;
    const auto value = platform::cdbl(*text);
    if (!value || *value < 0 || *value > 65535) return 0;
    return static_cast<std::int32_t>(*value);
}

frmLogTable::frmLogTable(shared::ui::ChannelContext& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx) {
    setObjectName("frmLogTable");
    setWindowTitle(featureCaption("Logging Table", ctx.currentCar));
    setFixedSize(shared::ui::px(6900), shared::ui::px(5900));
    tbsOptions = new QTabWidget(this);
    tbsOptions->setObjectName("tbsOptions");
    place(tbsOptions, 120, 120, 6660, 4950);

    auto* page0 = new QWidget;
    page0->setObjectName("picOptions(0)");
    tbsOptions->addTab(page0, "Channels");
    tbsOptions->setTabToolTip(0, "Set Sample Rates");
    lvwRates = new FeatureList("lvwRates", {{"Channel", 2200}, {"Rate", 800}, {"ID", 600}}, true, page0);
    place(lvwRates, 60, 60, 4000, 4080);
    lvwRates->editOnRightButton = true;
    lvwRates->editCurrent = [this] { EditSampleRates(); };
    // The tag is a channel id, not a row number, so m_current indexes m_rates and the car's
    // entries directly even when a filter hides rows.
    lvwRates->tagChosen = [this](int tag) { m_current = static_cast<std::int16_t>(tag); };
    lvwRates->typed = [this](int key, Qt::KeyboardModifiers m) { return typeKey(key, m); };
    auto* setup = new QGroupBox("Setup", page0);
    place(setup, 4180, 0, 2280, 2700);
    const char* captions[3] = {"Channels On:", "Capacity : (KB)", "Logging : (min)"};
    // The rows are 780 apart: for k = 2 the caption sits at 1840 and its value at 2120. That last
    // caption is kept in m_loggingLabel because DoChannelsEnabled rewrites its text with the
    // figures.
    for (int k = 0; k < 3; ++k) {
        auto* caption = new QLabel(captions[k], setup);
        place(caption, 120, 280 + 780 * k, 2040, 260);
        if (k == 2) m_loggingLabel = caption;
        auto* value = new QLabel(setup);
        value->setObjectName(QString("lblSetup(%1)").arg(k));
        value->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        value->setAlignment(Qt::AlignCenter);
        place(value, 120, 560 + 780 * k, 2040, 300);
        m_values[static_cast<std::size_t>(k)] = value;
    }
    m_filterBar = makeFilterBar(page0);
    place(m_filterBar.Bar, 0, 4200, 6600, 300);

    auto* page1 = new QWidget;
    page1->setObjectName("picOptions(1)");
    tbsOptions->addTab(page1, "Enable");
    tbsOptions->setTabToolTip(1, "Logging Conditions");
    auto box = [this](QWidget* frame, const char* caption, const char* name, int top) {
        auto* edit = shared::ui::namedControl<QLineEdit>(frame, name, 2000, top, 1100, 315);
        shared::ui::captionFor(edit, caption, 160, top + 30, 1800, 260);
        return edit;
    };
    auto* start = new QGroupBox("&Start Conditions", page1);
    place(start, 120, 120, 3300, 1200);
    txtEnableRPM = box(start, "Start if &RPM      >", "txtEnableRPM", 320);
    txtEnableSpeed = box(start, "OR if &Speed      >", "txtEnableSpeed", 740);
    auto* stop = new QGroupBox("Stop &Conditions", page1);
    place(stop, 120, 1440, 3300, 1200);
    txtStopRPM = box(stop, "Stop if &RPM      <", "txtStopRPM", 320);
    txtStopSpeed = box(stop, "AND if &Speed   <", "txtStopSpeed", 740);
    auto* sw = new QGroupBox("Switch &Activate", page1);
    place(sw, 3600, 120, 2800, 2520);
    const char* switches[5] = {"Off", "Switch 1", "Switch 2", "Switch 3", "Switch 4"};
    for (int n = 0; n < 5; ++n) {
        auto* b = new QRadioButton(switches[n], sw);
        b->setObjectName(QString("optSwitch(%1)").arg(n));
        place(b, 200, 320 + 420 * n, 2400, 300);
        // Switch 1 and Switch 2 cannot be picked by the user, but InitialiseEnable can still check
        // them when the record holds one, as setChecked works on a disabled button.
        b->setEnabled(n != 1 && n != 2);
        optSwitch[static_cast<std::size_t>(n)] = b;
    }
    optSwitch[0]->setChecked(true);
    chkAuto = shared::ui::namedControl<QCheckBox>(page1, "chkAuto", 240, 2900, 3000, 300);
    chkAuto->setText("&Pit Stop Beacon ");
    chkCyclic = shared::ui::namedControl<QCheckBox>(page1, "chkCyclic", 240, 3300, 3000, 300);
    chkCyclic->setText("&Cyclic Logging ");

    auto* ok = new QPushButton("OK", this);
    ok->setObjectName("cmdOK");
    place(ok, 4260, 5220, 1200, 375);
    auto* cancel = new QPushButton("Cancel", this);
    cancel->setObjectName("cmdCancel");
    place(cancel, 5580, 5220, 1200, 375);
    lblBand = new QLabel("Samples", this);
    lblBand->setObjectName("lblBand");
    place(lblBand, 120, 5280, 3800, 300);
    // Stays hidden until DoChannelsEnabled finds an access level above 1.
    lblBand->hide();
    connect(ok, &QPushButton::clicked, this, &frmLogTable::cmdOK_Click);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Steps through the tabs and wraps round: from index 1 of 2, (1 + 1) % 2 returns to 0.
    auto* next = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Tab), this);
    connect(next, &QShortcut::activated, this,
            [this] { tbsOptions->setCurrentIndex((tbsOptions->currentIndex() + 1) % tbsOptions->count()); });

    // The order matters here. m_rates needs a complete table first, because fillFromRecord
    // replaces only the rates that m_followed lets through. The memory size must be known before
    // LoadChannelData, which computes the capacity figures; without settings it stays 0.
    m_rates = loggingRatesFromRecord(*ctx.record);
    fillFromRecord();
    if (ctx.settings) m_memory = loggerMemoryUnits(*ctx.settings, ctx.currentCar);
    LoadChannelData();
    m_followed.watch(txtEnableRPM, "start if RPM above");
    m_followed.watch(txtEnableSpeed, "start if speed above");
    m_followed.watch(txtStopRPM, "stop if RPM below");
    m_followed.watch(txtStopSpeed, "stop if speed below");
    // The limits apply to a box the user typed in; one focus passed through stays as read.
    for (ConditionBox box :
         {ConditionBox::StartRpm, ConditionBox::StopRpm, ConditionBox::StartSpeed, ConditionBox::StopSpeed})
        m_followed.leaveRule(conditionBox(box), [this, box] { leaveCondition(box); });
    for (int n = 0; n < 5; ++n)
        m_followed.watch(optSwitch[static_cast<std::size_t>(n)],
                         "switch activate " + ss(optSwitch[n]->text()));
    m_followed.watch(chkAuto, "pit stop beacon");
    m_followed.watch(chkCyclic, "cyclic logging");
    shared::ui::FileFollow::follows(this);
    // ctx.follow may be null; the window then works without picking up other programs' saves.
    if (ctx.follow) connect(ctx.follow, &shared::ui::FileFollow::followed, this, &frmLogTable::followCar);
}

// Serves both the first load and later refreshes. For each channel, filled() is told the file's
// rate in words and answers whether the window should take it; a refused one leaves m_rates as it
// is. The bound on both sizes keeps the index inside either table.
void frmLogTable::fillFromRecord() {
    const RateTable file = loggingRatesFromRecord(*m_ctx.record);
    for (std::size_t id = 0; id < file.size() && id < m_rates.size(); ++id) {
        const auto& e = m_ctx.car->Entries[id];
        if (m_followed.filled(rateKey(id), "logging rate", rateWords(rateText(file[id])),
                              shared::trimmedName(e)))
            m_rates[id] = file[id];
    }
    // Bit 0 of LoggingFlags is cyclic logging and bit 7 (128) the pit stop beacon, so a value of
    // 129 ticks both boxes. Other bits are ignored here.
    chkCyclic->setChecked((m_ctx.record->LoggingFlags & 1) != 0);
    chkAuto->setChecked((m_ctx.record->LoggingFlags & 128) != 0);
    InitialiseEnable();
}

// Rewrites the rate column in place instead of calling LoadChannelData, which would rebuild the
// rows and move the current channel to the first one while the user is working.
void frmLogTable::followCar() {
    m_followed.refill([this] { fillFromRecord(); });
    showRates();
    DoChannelsEnabled();
}

// Rebuilds the list for the current filter and makes its first row the current channel. When the
// filter matches nothing, the list is emptied and m_current keeps its last channel, so it still
// names a valid entry.
void frmLogTable::LoadChannelData() {
    const auto rows = loggingRows(*m_ctx.record, *m_ctx.car, m_rates, m_ctx.accessLevel, m_filter);
    if (rows.empty() && !m_filter.empty()) {
        lvwRates->clear();
        return;
    }
    std::vector<ListRow> list;
    for (const auto& r : rows) list.push_back({r.Id, shared::ChannelClass(r.Id), {r.Name, r.Rate, r.IdText}});
    if (!rows.empty()) m_current = rows.front().Id;
    lvwRates->setRows(list, m_current);
    DoChannelsEnabled();
    m_filterBar.show(m_filter);
}

// The figures come from the whole of m_rates, not the filtered rows, so typing a filter does not
// change them. It must run after a change to the rates, as nothing else refreshes these labels.
void frmLogTable::DoChannelsEnabled() {
    const LoggingFigures f = loggingFigures(m_rates, *m_ctx.car, m_memory);
    m_loggingLabel->setText(qs(f.LoggingLabel));
    m_values[0]->setText(qs(f.ChannelsText));
    m_values[1]->setText(qs(f.CapacityText));
    m_values[2]->setText(qs(f.LoggingText));
    lblBand->setText(qs(f.SamplesText));
    if (m_ctx.accessLevel > 1) lblBand->show();
}

QString frmLogTable::setupValue(int k) const { return m_values[static_cast<std::size_t>(k)]->text(); }
QString frmLogTable::bandText() const { return lblBand->text(); }
// Tests isHidden rather than isVisible, because a label in a dialog that is not on screen counts
// as not visible even after show() was called on it.
bool frmLogTable::bandShown() const { return !lblBand->isHidden(); }

void frmLogTable::EditSampleRates() {
    // The entry the list acts on, by keyboard and by mouse alike: the highlighted one.
    m_current = static_cast<std::int16_t>(lvwRates->currentTag(m_current));
    const auto& e = m_ctx.car->Entries[static_cast<std::size_t>(m_current)];
    const QString caption = entryCaption("Sample Rate", shared::trimmedName(e), m_ctx.currentCar);
    // The highlighted channel supplies only the caption and the starting rate; the rate chosen
    // goes to all the channels the list acts on, in applyRate. If the dialog ends with nothing
    // chosen, no rate changes.
    frmChlRates dialog(caption, m_current, m_rates[static_cast<std::size_t>(m_current)], *m_ctx.record, this);
    dialog.exec();
    if (dialog.chosen()) applyRate(*dialog.chosen());
}

void frmLogTable::applyRate(std::uint8_t code) {
    std::vector<std::int16_t> selected;
    for (int tag : lvwRates->actedOn()) selected.push_back(static_cast<std::int16_t>(tag));
    // The copy is needed because applyLoggingRate changes m_rates in place, and the comparison
    // below has to find what it changed.
    const RateTable before = m_rates;
    const RateChange change = applyLoggingRate(m_rates, selected, code, *m_ctx.record, *m_ctx.car);
    // The channels the user set keep the user's rate while other programs save the car, even one
    // set to the rate it had.
    for (std::int16_t id : selected) m_followed.touch(rateKey(static_cast<std::size_t>(id)));
    // Catches channels outside the selection whose rate changed as well; unmarked, they would go
    // back to the file's rate at the next followed save.
    for (std::size_t id = 0; id < m_rates.size(); ++id)
        if (m_rates[id] != before[id]) m_followed.touch(rateKey(id));
    showRates();
    // The rows are redrawn before the message box opens, so the list behind it already shows the
    // rates that resulted.
    if (change.Message) showRefusal(change.Message->Title, change.Message->Text);
    DoChannelsEnabled();
}

// Takes the channel id stored in the row rather than the row number, so the right rate appears
// under a filter or after a change of order. Column 1 is the Rate column set up in the
// constructor.
void frmLogTable::showRates() {
    for (int i = 0; i < lvwRates->topLevelItemCount(); ++i) {
        auto* item = lvwRates->topLevelItem(i);
        const auto id = static_cast<std::size_t>(item->data(0, Qt::UserRole).toInt());
        item->setText(1, qs(rateText(m_rates[id])));
    }
}

// Needs every field of the loaded conditions to be filled, as they are read without a check; those
// built by conditions() may be empty. Switch is used as an index and must lie in 0 to 4.
void frmLogTable::InitialiseEnable() {
    const LoggingConditions c = loadLoggingConditions(*m_ctx.record);
    txtEnableRPM->setText(qs(*c.StartRpm));
    txtEnableSpeed->setText(qs(*c.StartSpeed));
    txtStopRPM->setText(qs(*c.StopRpm));
    txtStopSpeed->setText(qs(*c.StopSpeed));
    for (QLineEdit* b : {txtEnableRPM, txtEnableSpeed, txtStopRPM, txtStopSpeed}) shared::ui::selectWhole(b);
    optSwitch[static_cast<std::size_t>(*c.Switch)]->setChecked(true);
}

QLineEdit* frmLogTable::conditionBox(ConditionBox box) const {
    switch (box) {
    case ConditionBox::StartRpm: return txtEnableRPM;
    case ConditionBox::StopRpm: return txtStopRPM;
    case ConditionBox::StartSpeed: return txtEnableSpeed;
    case ConditionBox::StopSpeed: return txtStopSpeed;
    }
    // Reached only by a value outside the enumeration; it keeps the function from ending without a
    // return.
    return txtEnableRPM;
}

// Pairs the box with the opposite limit of the same quantity, such as start RPM with stop RPM, so
// the rule can weigh one against the other. Only the box being left is rewritten; its partner is
// just read.
void frmLogTable::leaveCondition(ConditionBox box) {
    QLineEdit* partner = box == ConditionBox::StartRpm     ? txtStopRPM
                         : box == ConditionBox::StopRpm    ? txtEnableRPM
                         : box == ConditionBox::StartSpeed ? txtStopSpeed
                                                           : txtEnableSpeed;
    QLineEdit* edit = conditionBox(box);
    edit->setText(qs(conditionOnLeave(box, ss(edit->text()), ss(partner->text()))));
}

LoggingConditions frmLogTable::conditions() const {
    // Only what the user set: a box Tabbed through, a word's other bits, stay as the file holds them.
    LoggingConditions c;
    c.StartRpm = m_followed.text(txtEnableRPM);
    c.StopRpm = m_followed.text(txtStopRPM);
    c.StartSpeed = m_followed.text(txtEnableSpeed);
    c.StopSpeed = m_followed.text(txtStopSpeed);
    c.Switch = m_followed.option(optSwitch);
    c.Cyclic = m_followed.checked(chkCyclic);
    c.PitStopBeacon = m_followed.checked(chkAuto);
    return c;
}

void frmLogTable::cmdOK_Click() {
    // The values checked against the car file as it stands, not as the last tick read it.
    if (m_ctx.follow) m_ctx.follow->followNow();
    // The window's rates are worded by the same rateWords(rateText()) that fillFromRecord gave to
    // filled(), so both sides of the comparison use the same form. Without a car file source the
    // path is simply empty.
    const auto changed = m_followed.changedMeanwhile(
        m_ctx.cars ? m_ctx.cars->currentCarFilePath().string() : std::string(),
        "car " + std::to_string(m_ctx.currentCar),
        [this](const std::string& key) { return rateWords(rateText(m_rates[rateKeyId(key)])); });
    // No: nothing is written, and the window stays open as edited.
    if (!m_followed.keepUsersValues(changed, "Logging Table")) return;
    // A refusal is shown and ends the step before saveCarFile, so the car file stays untouched and
    // the user can correct the entries.
    if (auto refused = storeLoggingTable(m_rates, conditions(), *m_ctx.car, *m_ctx.record)) {
        showRefusal(refused->Title, refused->Text);
        return;
    }
    if (!m_ctx.saveCarFile()) return;  // not saved: the window stays open as edited
    accept();
}

// Returns false for a key the filter does not use, which tells the list it was not handled here. A
// used key has already altered m_filter, so the rows are rebuilt from it.
bool frmLogTable::typeKey(int key, Qt::KeyboardModifiers modifiers) {
    if (!shared::applyFilterKey(m_filter, shared::ui::listKeyOf(key, modifiers))) return false;
    LoadChannelData();
    return true;
}

}  // namespace config::features::ui

#include "moc_frmLogTable.cpp"
