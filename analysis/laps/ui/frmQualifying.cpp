/*
 * Cuts the current lap into sections from one of three sources and exports the resulting table.
 * The constructor enables the sources the outing has data for and picks the first of them.
 * Choosing a source recalculates m_table and then calls ShowSplits(), which redraws the list and
 * decides whether OK is enabled; OK writes that same table to the chosen file. The user distances
 * live beside this: m_distances holds the working values, while m_read and m_readDistances hold
 * what was last read, and done() saves the difference before the window may close.
 */
#include "analysis/laps/ui/frmQualifying.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include <span>

#include "analysis/core/record_access.h"
#include "analysis/mainwindow/settings_words.h"
#include "analysis/laps/qualifying_file.h"
#include "analysis/laps/ui/frmUserSplits.h"
#include "analysis/mainwindow/settings_values.h"
#include "analysis/plot/value_text.h"
#include "platform/core/cp1252.h"
#include "platform/core/number_rules.h"
#include "platform/ui/busy_cursor.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/message_box.h"
#include "platform/ui/unusable_file.h"
#include "shared/ui/file_follow.h"
#include "shared/ui/form_util.h"

namespace analysis::laps::ui {
namespace {

using shared::ui::namedControl;
using shared::ui::qs;
using shared::ui::ss;

constexpr const char* kSegmentsSection = "UserOptions\\Segments";

// The settings name of one distance, counted from zero: index 3 is "S3".
std::string segmentName(int i) { return "S" + std::to_string(i); }

// A label pair: (0) the caption, (1) the value.
QLabel* labelPair(QWidget* parent, const char* name, const char* caption, int top) {
    auto* c = namedControl<QLabel>(parent, (std::string(name) + "(0)").c_str(), 240, top, 1000, 255);
    c->setText(caption);
    return namedControl<QLabel>(parent, (std::string(name) + "(1)").c_str(), 1320, top, 5400, 255);
}

// Pads the digits and puts the sign in front afterwards: 7 becomes "007", -7 becomes "-007", and
// 1234 stays as it is.
std::string threeDigits(int n) {
    std::string d = std::to_string(n < 0 ? -n : n);
    if (d.size() < 3) d.insert(0, 3 - d.size(), '0');
    return n < 0 ? "-" + d : d;
}

}  // namespace

frmQualifying::frmQualifying(const plot::PlotContext& context, platform::SettingsStore& settings,
                             std::string setupFolder, QWidget* parent)
    : QDialog(parent), m_context(context), m_settings(settings), m_setupFolder(std::move(setupFolder)) {
    setObjectName("frmQualifying");
    setWindowTitle("Qualifying Mode");
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setFixedSize(shared::ui::px(7200), shared::ui::px(5040));
    auto* sections = namedControl<QGroupBox>(this, "fraSections", 120, 120, 2895, 1815);
    sections->setTitle("Sections");
    optSplit = namedControl<QRadioButton>(sections, "optSplit", 240, 360, 2000, 315);
    optSplit->setText("Split &Beacons ");
    optSoft = namedControl<QRadioButton>(sections, "optSoft", 240, 780, 2000, 315);
    optSoft->setText("&Soft Splits");
    optDistance = namedControl<QRadioButton>(sections, "optDistance", 240, 1200, 2000, 315);
    optDistance->setText("&User Distances");
    cmdDistance = namedControl<QPushButton>(sections, "cmdDistance", 2280, 1170, 435, 375);
    cmdDistance->setText("...");
    lstSplits = namedControl<QListWidget>(this, "lstSplits", 3135, 180, 3945, 1755);
    auto* selected = namedControl<QGroupBox>(this, "fraLap", 120, 2055, 6960, 2295);
    selected->setTitle("Selected Lap");
    QLabel* date = labelPair(selected, "lblDate", "Date :", 360);
    QLabel* outingText = labelPair(selected, "lblOuting", "Outing :", 780);
    QLabel* lap = labelPair(selected, "lblLap", "Lap :", 1200);
    txtComment = namedControl<QLineEdit>(selected, "txtComment", 1320, 1620, 5400, 315);
    txtComment->setMaxLength(32);
    shared::ui::captionFor(txtComment, "Comment :", 240, 1650, 1000, 255)->setObjectName("lblComment");
    cmdOK = namedControl<QPushButton>(this, "cmdOK", 4800, 4500, 1095, 375);
    cmdOK->setText("OK");
    auto* cmdCancel = namedControl<QPushButton>(this, "cmdCancel", 5985, 4500, 1095, 375);
    cmdCancel->setText("Cancel");
    // No default button: Enter does not export.
    cmdOK->setAutoDefault(false);
    cmdCancel->setAutoDefault(false);
    cmdDistance->setAutoDefault(false);
    // Every source and OK start disabled. Without a current outing the constructor returns early
    // and they stay so, with the value labels blank.
    optSplit->setEnabled(false);
    optSoft->setEnabled(false);
    optDistance->setEnabled(false);
    cmdOK->setEnabled(false);

    // An empty path is how the file dialog reports Cancel. It becomes an empty optional, which
    // cmdOK_Click() takes as a reason to stop.
    ChooseFile = [this](const std::string& folder) -> std::optional<std::string> {
        const QString path =
            platform::ui::chooseFileToSave(this, kQualifyTitle, qs(folder), "Qualify Mode (*.QMT)");
        if (path.isEmpty()) return std::nullopt;
        return ss(path);
    };
    EditUserDistances = [this](UserDistances& distances, float lapDistance, bool metric) {
        frmUserSplits dialog(distances, lapDistance, metric, this);
        return dialog.exec() == QDialog::Accepted;
    };
    connect(optSplit, &QRadioButton::clicked, this, &frmQualifying::optSplit_Click);
    connect(optSoft, &QRadioButton::clicked, this, &frmQualifying::optSoft_Click);
    connect(optDistance, &QRadioButton::clicked, this, &frmQualifying::optDistance_Click);
    connect(cmdDistance, &QPushButton::clicked, this, &frmQualifying::cmdDistance_Click);
    connect(cmdOK, &QPushButton::clicked, this, &frmQualifying::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

    m_read.section = mainwindow::analysisSection(kSegmentsSection);
    // Each distance is kept twice: in m_read as the stored text, or its absence, which the later
    // merge compares against, and in m_distances as a number. A missing value reads as 0.
    for (int i = 0; i < kMaxSections; ++i) {
        const std::string name = segmentName(i);
        const auto stored = settings.find(m_read.section, name);
        m_read.set(name, stored);
        m_distances[static_cast<std::size_t>(i)] = static_cast<float>(platform::Val(stored.value_or("0")));
    }
    // The baseline for telling the user's changes apart. A distance counts as changed here while
    // it differs from its entry in this copy.
    m_readDistances = m_distances;

    const core::OutingRecord* o = outing();
    if (!o) return;
    const core::TrackState& track = context.session.Track;
    const std::int16_t distance = o->specialChannel(core::ChannelType::Distance);
    // The sources are tried in the order split beacons, soft splits, user distances. Each one with
    // data is enabled, but only the first is selected: an outing with split records and a distance
    // channel opens on the beacons with the distances still on offer. The click methods are called
    // directly because setChecked() does not emit clicked.
    bool chosen = false;
    if (o->specialChannel(core::ChannelType::SplitTime) > 0 && o->SplitRecordCount > 0) {
        optSplit->setEnabled(true);
        optSplit->setChecked(true);
        optSplit_Click();
        chosen = true;
    }
    // Soft splits need both sides: a loaded track with at least one split, and a distance channel
    // in the outing to find those splits in the lap.
    if (track.Loaded != 0 && distance != -1 && track.TrackSplitCount >= 1) {
        optSoft->setEnabled(true);
        if (!chosen) {
            optSoft->setChecked(true);
            optSoft_Click();
        }
        chosen = true;
    }
    if (distance != -1) {
        optDistance->setEnabled(true);
        if (!chosen) {
            optDistance->setChecked(true);
            optDistance_Click();
        }
    }
    const std::int16_t l = currentLap();
    date->setText(qs(o->DateText));
    outingText->setText(qs(o->OutingLabel + " - " +
                           std::string(platform::trimRight(platform::fetchText(o->Driver))) + " - " +
                           std::string(platform::trimRight(platform::fetchText(o->Track)))));
    // A lap's time is the next lap's beacon time less its own: 61500 and 122800 give 61300. With
    // no following lap record it stays 0. The const_cast serves lapAt, which takes a non-const
    // outing; the record is only read.
    std::int32_t lapTime = 0;
    if (const core::LapRecord* next =
            core::lapAt(*const_cast<core::OutingRecord*>(o), static_cast<std::int16_t>(l + 1)))
        lapTime = next->BeaconTime - o->Laps[static_cast<std::size_t>(l)].BeaconTime;
    // The number shown is the lap index shifted by CountedLaps: index 4 with CountedLaps 1 shows
    // "005".
    lap->setText(qs(threeDigits(l + o->CountedLaps) + " - (" +
                    plot::FormatLapTimeOrSpeed(plot::loadedLapDisplay(context), lapTime) + ")"));
}

core::OutingRecord* frmQualifying::outing() const { return m_context.currentOuting(); }

// Falls back to lap 0 without an outing, so callers that need a real lap must check outing()
// themselves, as cmdDistance_Click() does.
std::int16_t frmQualifying::currentLap() const {
    const core::OutingRecord* o = outing();
    return o ? o->CurrentLap : std::int16_t{0};
}

bool frmQualifying::saveUserDistances() {
    // After one completed save, later calls return at once, so closing again neither writes nor
    // asks a second time.
    if (m_saved) return true;
    // Only the distances changed here, as the user set them; the others stay as stored, whoever
    // stored them.
    platform::SettingsValues set = m_read;
    // set starts as a copy of m_read, so an untouched distance is equal in both. If S2 was read as
    // 500 and the user made it 650, S2 is the one entry that differs in the merge.
    for (int i = 0; i < kMaxSections; ++i) {
        const auto k = static_cast<std::size_t>(i);
        if (m_distances[k] != m_readDistances[k]) set.set(segmentName(i), platform::cstr(m_distances[k]));
    }
    const auto saved = platform::ui::writeAskingToReplace(
        [&](const platform::WriteIntent& intent) {
            return platform::saveSettingsMerged(m_settings, std::span(&m_read, 1), std::span(&set, 1), intent,
                                                mainwindow::analysisSettingsWords());
        },
        QStringLiteral("the distances set here"), QString::fromUtf8(kQualifyTitle));
    // An empty result means the user answered No, and false keeps the window open with the
    // distances unsaved.
    if (!saved) return false;
    // A failed write is reported but does not hold the window open: m_saved is set below all the
    // same and the caller goes on closing.
    if (!*saved) {
        platform::ui::msgBox(qs(saved->message()), platform::ui::Buttons::OkOnly,
                             platform::ui::Icon::Exclamation, kQualifyTitle);
    }
    m_saved = true;
    return true;
}

void frmQualifying::followWith(shared::ui::FileFollow* follow) {
    if (!follow) return;
    shared::ui::FileFollow::follows(this);
    // With this as the context object, Qt drops the connection when the dialog is destroyed, so
    // the lambda cannot run on a dead window.
    connect(follow, &shared::ui::FileFollow::followed, this, [this] {
        if (m_saved) return;
        bool changed = false;
        for (int i = 0; i < kMaxSections; ++i) {
            const auto k = static_cast<std::size_t>(i);
            // A distance the user changed keeps its number and also its old m_read entry.
            // Refreshing m_read here would hide the other program's change from the merge, and the
            // question at saving would not come up.
            if (m_distances[k] != m_readDistances[k]) continue;
            const std::string name = segmentName(i);
            const auto stored = m_settings.find(m_read.section, name);
            m_read.set(name, stored);
            const auto now = static_cast<float>(platform::Val(stored.value_or("0")));
            // Compares numbers, not texts, so a stored value that reads as the same number updates
            // m_read without a recalculation.
            changed = changed || now != m_distances[k];
            m_distances[k] = m_readDistances[k] = now;
        }
        // The sections cut at the distances show them anew.
        if (changed && optDistance->isChecked()) optDistance_Click();
    });
}

// QDialog sends accept(), reject(), Escape and the close box through done(), which makes this the
// one place that catches each way of closing. Returning without the base call leaves the window
// open.
void frmQualifying::done(int result) {
    if (!saveUserDistances()) return;
    QDialog::done(result);
}

void frmQualifying::CalcSoftSplits(std::int16_t lap) {
    // The laps:: qualifier is needed here and in the two methods below: a plain call would find
    // the member of the same name instead of the free function.
    laps::CalcSoftSplits(m_table, m_context.folder(), m_context.session.CurrentOuting, lap,
                         m_context.session.Track);
}

// Works from m_distances as they stand in the window, saved or not. Like the other two
// calculations it fills m_table and leaves the list alone, so ShowSplits() has to follow.
void frmQualifying::CalcUserSplits(std::int16_t lap) {
    laps::CalcUserSplits(m_table, m_context.folder(), m_context.session.CurrentOuting, lap, m_distances);
}

void frmQualifying::CalcSplitData(std::int16_t lap) {
    laps::CalcSplitData(m_table, m_context.folder(), m_context.session.CurrentOuting, lap);
}

void frmQualifying::ShowSplits() {
    lstSplits->clear();
    for (const std::string& line : sectionLines(m_table)) lstSplits->addItem(qs(line));
    if (lstSplits->count() > 0) lstSplits->setCurrentRow(0);
    // Ties OK to the table just shown: a source that yields no sections turns it off again, even
    // if the one before had some.
    cmdOK->setEnabled(m_table.SplitCount > 0);
}

void frmQualifying::optSplit_Click() {
    cmdDistance->setEnabled(false);
    CalcSplitData(currentLap());
    ShowSplits();
}

void frmQualifying::optSoft_Click() {
    cmdDistance->setEnabled(false);
    CalcSoftSplits(currentLap());
    ShowSplits();
}

void frmQualifying::optDistance_Click() {
    // The button that edits the distances is enabled for this source alone; the other two handlers
    // switch it off.
    cmdDistance->setEnabled(true);
    CalcUserSplits(currentLap());
    ShowSplits();
}

void frmQualifying::cmdDistance_Click() {
    core::OutingRecord* o = outing();
    const std::int16_t l = currentLap();
    float lapDistance = 0;
    bool metric = false;
    if (o) {
        const core::LapRecord* lap = core::lapAt(*o, l);
        const core::LapRecord* next = core::lapAt(*o, static_cast<std::int16_t>(l + 1));
        // The lap's length is the gap between its beacon and the next one: 5400 and 8600 give
        // 3200. It stays 0 when either record is missing, as for the last one.
        if (lap && next) lapDistance = next->BeaconDistance - lap->BeaconDistance;
        // The lowest bit of UnitsFlag marks metric units.
        metric = (o->UnitsFlag & 1) != 0;
    }
    // Without an OK from the distances dialog the table and list stay as they are. After an OK the
    // new distances take effect at once but reach the settings only when the window closes.
    if (!EditUserDistances || !EditUserDistances(m_distances, lapDistance, metric)) return;
    CalcUserSplits(l);
    ShowSplits();
}

void frmQualifying::cmdOK_Click() {
    if (m_table.SplitCount < 1) {
        platform::ui::msgBox(kNoSectionsText, platform::ui::Buttons::OkOnly, platform::ui::Icon::Exclamation,
                             kQualifyTitle);
        return;
    }
    // An unset ChooseFile is treated like a cancelled dialog.
    const auto path = ChooseFile ? ChooseFile(m_setupFolder) : std::nullopt;
    if (!path) return;
    platform::Status written;
    {
        // The inner block ends the busy cursor before a message box can appear.
        platform::ui::BusyCursor busy;
        written = WriteQualifyingModeFile(*path, ss(txtComment->text()), m_table);
    }
    if (!written) {
        platform::ui::msgBox(qs("Unable to write " + *path + ": " + written.message()),
                             platform::ui::Buttons::OkOnly, platform::ui::Icon::Exclamation, kQualifyTitle);
        return;
    }
    // A finished export closes through reject(), so exec() returns Rejected here too. The user
    // distances are still saved, because reject() passes through done().
    reject();
}

}  // namespace analysis::laps::ui

#include "moc_frmQualifying.cpp"
