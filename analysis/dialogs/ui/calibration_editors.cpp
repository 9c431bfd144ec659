/*
 * Lets the user change the scale and offset of an outing's channels and stores them together. Two
 * small dialogs share a base class that edits its own copy of the entries, one channel at a time,
 * and hands the whole table to a save callback at OK. The analog channels go through a shared
 * editor over tables built from the outing. The opening commands check the outing, supply the
 * callback, run the window modally and redraw the folder windows only after a successful store.
 * When a follow is given, values the user has not edited are refreshed from the outing while the
 * window is open.
 */
#include "analysis/dialogs/ui/calibration_editors.h"

#include <charconv>
#include <cmath>
#include <cstddef>
#include <optional>
#include <string>

#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QPushButton>

#include "analysis/core/header_fields.h"
#include "analysis/core/record_access.h"
#include "analysis/dialogs/analog_calibrations.h"
#include "analysis/dialogs/data_file_header.h"
#include "analysis/dialogs/ui/form_parts.h"
#include "analysis/mainwindow/ui/version_text.h"
#include "shared/dialog_values.h"
#include "shared/ui/frmCalibration.h"
#include "platform/core/install_paths.h"
#include "platform/core/number_rules.h"
#include "platform/ui/message_box.h"
#include "platform/ui/unusable_file.h"
#include "shared/ui/frmAbout.h"
#include "shared/ui/watched_mark.h"
#include "analysis/core/outing_open.h"

namespace analysis::dialogs::ui {

using shared::ui::place;

namespace {

// A value as a box about the file names it: every digit it needs, so that a change beyond the
// digits the boxes show is told apart.
std::string exactText(float value) {
    // Without a precision, to_chars writes the shortest text that reads back as the same float, so
    // two different finite values never share a text. No float needs 32 characters in that form,
    // which is why the error code is not looked at.
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return std::string(text, end);
}

}  // namespace

using shared::ui::qs;
using shared::ui::ss;

CalibrationEditor::CalibrationEditor(const core::OutingRecord& outing, CalibrationRange range,
                                     const char* objectName, const char* caption, QWidget* parent)
    : QDialog(parent), m_outing(outing), m_range(range), m_entries(calibrationEntries(outing, range)) {
    setObjectName(objectName);
    setWindowTitle(caption);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setFixedSize(shared::ui::px(5000), shared::ui::px(2700));
    auto* lblChannel = new QLabel("&Channel :", this);
    place(lblChannel, 120, 120, 1500, 240);
    cboChannel = new QComboBox(this);
    cboChannel->setObjectName("cboChannel");
    place(cboChannel, 120, 380, 3400, 315);
    lblChannel->setBuddy(cboChannel);
    auto* fraCal = frame(this, "Calibration", 120, 840, 3400, 1560);
    txtScale = labelledBox(fraCal, "txtScale", "&Scale :", 300, 1700);
    txtScale->setToolTip("Channel Scale");
    txtOffset = labelledBox(fraCal, "txtOffset", "&Offset :", 780, 1700);
    txtOffset->setToolTip("Channel Offset");
    auto [ok, cmdCancel] = okCancel(this, 3700, 380, false);
    cmdOK = ok;
    cmdOK->setAutoDefault(false);
    // Connected before the list is filled: the first item added to an empty combo box becomes
    // current, so cboChannel_Click already runs during loading and needs m_entries to be set by
    // then.
    connect(cboChannel, &QComboBox::currentIndexChanged, this, [this] { cboChannel_Click(); });
    connect(cmdOK, &QPushButton::clicked, this, &CalibrationEditor::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &CalibrationEditor::reject);
    txtScale->installEventFilter(this);
    txtOffset->installEventFilter(this);
    // A value the user types in is the user's, for the channel the list shows.
    for (QLineEdit* box : {txtScale, txtOffset}) {
        shared::ui::markWatched(box);
        // textEdited fires for the user's typing but not for setText, so filling the boxes from
        // code never marks a value as edited. The index is read at the time of typing, which ties
        // the mark to the channel then shown.
        connect(box, &QLineEdit::textEdited, this, [this, box] {
            m_edited.touch(keyOf(static_cast<std::size_t>(cboChannel->currentIndex()), box == txtScale));
        });
    }

    // Loading.
    for (const auto& e : m_entries) cboChannel->addItem(qs(e.Name));
    // With no channel in the range, OK and both boxes are disabled, so nothing can be typed or
    // stored for an index that does not exist.
    const bool any = !m_entries.empty();
    cmdOK->setEnabled(any);
    txtScale->setEnabled(any);
    txtOffset->setEnabled(any);
    if (any) {
        // Index 0 is normally current already and setting it again emits no signal, hence the
        // direct call after it.
        cboChannel->setCurrentIndex(0);
        cboChannel_Click();
    } else {
        txtScale->setText("0.00");
        txtOffset->setText("0.00");
    }
    // What the file holds of each value as the window opens.
    fill();
}

// Entry 3 gives "scale 3" and "offset 3". cmdOK_Click takes the key apart again at the space, so
// the two must change together.
std::string CalibrationEditor::keyOf(std::size_t k, bool scale) {
    return (scale ? "scale " : "offset ") + std::to_string(k);
}

std::string CalibrationEditor::nameOf(std::size_t k, bool scale) const {
    const core::ChannelRecord& r = m_outing.Channels.at(static_cast<std::size_t>(m_entries[k].Channel));
    // Finds the value's byte position in the header: expansion entries take 8 bytes from id 224,
    // ECU entries 16 bytes from id 128, with the scale first and the offset 4 bytes later. The
    // offset of id 226 is at 0x3A00 + 16 + 4 = 0x3A14. An id below the start of its range would
    // wrap to a huge position.
    const std::size_t at = m_range == CalibrationRange::Expansion
                               ? 0x3A00 + 8 * static_cast<std::size_t>(r.ChannelId - 224)
                               : 0x3C00 + 16 * static_cast<std::size_t>(r.ChannelId - 128);
    return core::HeaderFieldName(at + (scale ? 0 : 4));
}

void CalibrationEditor::fill() {
    const std::vector<CalibrationEntry> now = calibrationEntries(m_outing, m_range);
    // Entries are paired by position, so a list of another length is ignored rather than putting
    // values on the wrong channels.
    if (now.size() != m_entries.size()) return;
    const int shown = cboChannel->currentIndex();
    for (std::size_t k = 0; k < m_entries.size(); ++k) {
        for (const bool scale : {true, false}) {
            const float file = scale ? now[k].Scale : now[k].Offset;
            // When filled answers false, both the entry and its box are left as they are.
            if (!m_edited.filled(keyOf(k, scale), nameOf(k, scale), exactText(file))) continue;
            (scale ? m_entries[k].Scale : m_entries[k].Offset) = file;
            // The boxes hold one channel at a time; the other entries reach them through
            // cboChannel_Click when they are chosen.
            if (static_cast<int>(k) == shown)
                (scale ? txtScale : txtOffset)->setText(qs(platform::cstr(file)));
        }
    }
}

void CalibrationEditor::followWith(shared::ui::FileFollow* follow) {
    // Kept as well as passed on, because cmdOK_Click asks about changes in the file only when a
    // follow was given.
    m_follow = follow;
    m_edited.followWith(follow, this, [this] { fill(); });
}

// Overwrites both boxes from m_entries, so a value typed for the previous channel survives only if
// storeBox ran first; the focus leaving the box for the list sees to that. The index is -1 while
// the list is empty.
void CalibrationEditor::cboChannel_Click() {
    const int k = cboChannel->currentIndex();
    if (k < 0 || static_cast<std::size_t>(k) >= m_entries.size()) return;
    txtScale->setText(qs(platform::cstr(m_entries[static_cast<std::size_t>(k)].Scale)));
    txtOffset->setText(qs(platform::cstr(m_entries[static_cast<std::size_t>(k)].Offset)));
    shared::ui::selectWhole(txtScale);
    shared::ui::selectWhole(txtOffset);
}

void CalibrationEditor::storeBox(QLineEdit* box) {
    const int k = cboChannel->currentIndex();
    if (k < 0 || static_cast<std::size_t>(k) >= m_entries.size()) return;
    CalibrationEntry& e = m_entries[static_cast<std::size_t>(k)];
    // A reference into m_entries, so the assignment at the end changes the table that OK hands to
    // save. Any box other than txtScale counts as the offset.
    float& stored = box == txtScale ? e.Scale : e.Offset;
    // The box shows the value to seven digits: left as filled, it keeps the value stored.
    const float v = shared::shownValueOf(ss(box->text()), stored);
    // A number beyond what a Single holds does not reach the table.
    if (!std::isfinite(v)) return;
    stored = v;
}

// Stores a value as the focus leaves its box, then passes the event on so that the line edit still
// does its own work on losing focus.
bool CalibrationEditor::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut && (watched == txtScale || watched == txtOffset))
        storeBox(static_cast<QLineEdit*>(watched));
    return QDialog::eventFilter(watched, event);
}

void CalibrationEditor::cmdOK_Click() {
    // A value typed just before OK counts, as leaving the box would store it.
    QWidget* focused = focusWidget();
    if (focused == txtScale || focused == txtOffset) storeBox(static_cast<QLineEdit*>(focused));
    for (std::size_t k = 0; k < m_entries.size(); ++k) {
        // Set anew at each OK, since a refused save leaves the window open for further edits.
        m_entries[k].ScaleEdited = m_edited.touched(keyOf(k, true));
        m_entries[k].OffsetEdited = m_edited.touched(keyOf(k, false));
    }
    // A value the user edited that another program's save changed since is asked about first.
    const auto value = [this](const std::string& key) {
        const bool scale = key.starts_with("scale ");
        const CalibrationEntry& e = m_entries.at(std::stoul(key.substr(key.find(' ') + 1)));
        return exactText(scale ? e.Scale : e.Offset);
    };
    // The question comes before save. Either refusal returns early, leaving the window open with
    // its values and m_accepted still false.
    if (m_follow &&
        !m_edited.askAtOk(m_follow, m_outing.DataFilePath, "the header", kCalibrationsTitle, value))
        return;
    if (save && !save(m_entries)) return;
    m_accepted = true;
    accept();
}

frmEditExpCal::frmEditExpCal(const core::OutingRecord& outing, QWidget* parent)
    : CalibrationEditor(outing, CalibrationRange::Expansion, "frmEditExpCal", "Exp Calibration", parent) {}

frmEditECUCal::frmEditECUCal(const core::OutingRecord& outing, QWidget* parent)
    : CalibrationEditor(outing, CalibrationRange::Ecu, "frmEditECUCal", "ECU Calibration", parent) {}

namespace {

using platform::ui::Buttons;
using platform::ui::Icon;

constexpr const char* kConvertedText = "Cannot edit calibration for a converted file";
constexpr const char* kConvertedTitle = "Edit ECU Calibration";

/// The current outing when it may be recalibrated; else the refusal is shown and null returned.
core::OutingRecord* outingToCalibrate(mainwindow::FolderHost& host, const char* noOutingTitle) {
    core::AnalysisSession& s = host.session();
    core::OutingRecord* outing = core::outingAt(s.currentFolder(), s.CurrentOuting);
    // Tested before the general check so that a converted file gets its own message and title;
    // noOutingTitle serves only the refusal below. A null outing skips this test and is caught
    // there.
    if (outing && outing->Loaded && outing->LoggerSerial == core::kConvertedSerial) {
        platform::ui::msgBox(kConvertedText, Buttons::OkOnly, Icon::Exclamation, kConvertedTitle);
        return nullptr;
    }
    if (!outing || !core::IsOutingLoaded(s.currentFolder()) || !outing->Loaded) {
        platform::ui::msgBox(core::kNoOutingLoadedText, Buttons::OkOnly, Icon::Exclamation, noOutingTitle);
        return nullptr;
    }
    return outing;
}

template <class Editor>
bool openCalibrationEditor(mainwindow::FolderHost& host, QWidget* parent, CalibrationRange range) {
    core::AnalysisSession& s = host.session();
    core::OutingRecord* outing = outingToCalibrate(host, kConvertedTitle);
    if (!outing) return false;
    Editor dialog(*outing, parent);
    dialog.followWith(host.fileFollow());
    // Success is tracked here and not taken from the dialog's result, because the window also
    // closes after a failed write. The callback may capture locals by reference since exec returns
    // before they go out of scope.
    bool stored = false;
    dialog.save = [&](const std::vector<CalibrationEntry>& entries) {
        // A Yes covers what its box showed: a field changed again while it was open is asked about.
        const auto applied = platform::ui::writeAskingToReplace(
            [&](const platform::WriteIntent& intent) {
                return applyCalibrations(s.currentFolder(), s.CurrentOuting, range, entries, intent);
            },
            "the calibrations of this window", kCalibrationsTitle);
        // There are three outcomes: no value means the user declined to replace, which keeps the
        // window open; a failed status is shown and closes it; a good status marks the
        // calibrations as stored.
        if (!applied) return false;
        if (!*applied) {
            platform::ui::msgBox(kUpdateCalibrationsFailedText, Buttons::OkOnly, Icon::Exclamation,
                                 kCalibrationsTitle);
            return true;
        }
        stored = true;
        return true;
    };
    dialog.exec();
    if (!stored) return false;
    host.RedrawFolderWindows();
    return true;
}

}  // namespace

bool OpenExpEditWindow(mainwindow::FolderHost& host, QWidget* parent) {
    return openCalibrationEditor<frmEditExpCal>(host, parent, CalibrationRange::Expansion);
}

bool OpenECUEditWindow(mainwindow::FolderHost& host, QWidget* parent) {
    return openCalibrationEditor<frmEditECUCal>(host, parent, CalibrationRange::Ecu);
}

bool OpenCalEditWindow(mainwindow::FolderHost& host, QWidget* parent, shared::ui::FileFollow* tick) {
    constexpr const char* kTitle = "Calibrations";
    core::OutingRecord* outing = outingToCalibrate(host, kTitle);
    if (!outing) return false;
    core::AnalysisSession& s = host.session();
    AnalogCalibrationTables tables = analogCalibrationTables(*outing, s.Descriptors);
    if (tables.Count == 0) {
        platform::ui::msgBox("No Analog Calibrations", Buttons::OkOnly, Icon::Exclamation, kTitle);
        return false;
    }
    const plot::PlotContext context = host.plotContext();
    // The context holds pointers to locals such as tables.Car and the palette, so these are
    // declared before the editor and outlive it.
    shared::ui::ChannelContext ctx;
    ctx.settings = &host.settings();
    ctx.descriptors = &s.Descriptors;
    ctx.car = &tables.Car;
    ctx.palette = &context.palette;
    ctx.setupDirectory = s.SetupDirectory;
    ctx.installRoot = platform::installRoot();
    // Not live: no logger check and no channel parameters. The data file's header stands for the
    // car record, as the outing holds it: the program's follow keeps that copy as the file stands,
    // and the calibrations the user has not set follow it.
    std::optional<shared::CarConfig> header;
    // The editor listens to this local relay instead of tick, so it is told only when this
    // outing's header has really changed. If the header cannot be read at the start, the window
    // opens without following.
    shared::ui::FileFollow follow;
    if (tick) {
        if (auto now = outingHeaderAsRead(*outing)) {
            header = std::move(*now);
            ctx.record = &*header;
            ctx.follow = &follow;
            // With follow as the context object, the connection ends when this function returns.
            // That is essential, because the lambda refers to locals while tick may go on
            // emitting.
            QObject::connect(tick, &shared::ui::FileFollow::followed, &follow, [&] {
                auto again = outingHeaderAsRead(*outing);
                if (!again || again->toBytes() == header->toBytes()) return;
                // Assigning to an optional that already holds a value keeps its address, so
                // ctx.record stays valid. The signal comes afterwards so that listeners read the
                // new header.
                header = std::move(*again);
                emit follow.followed();
            });
        }
    }
    shared::ui::frmCalibration editor(ctx, tables.Calibrations, false, tables.FirstChannel, parent);
    editor.showAbout = [&editor, &s] {
        shared::ui::frmAbout about(mainwindow::ui::kProgramTitle, s.ProgramVersion, &editor);
        about.exec();
    };
    // Save Changes writes before the window closes: No to another program's change of the same
    // values, or a write that failed, keeps the window open with the user's edits.
    bool stored = false;
    editor.save = [&] {
        const auto applied = platform::ui::writeAskingToReplace(
            [&](const platform::WriteIntent& intent) {
                // The set of edited channels goes along only when the header was followed;
                // otherwise null is passed. The calibrations written are the same object the
                // editor was built with.
                return applyAnalogCalibrations(s.currentFolder(), s.CurrentOuting, tables.Calibrations,
                                               intent, header ? &editor.editedChannels() : nullptr);
            },
            "the calibrations of this window", kAnalogCalibrationsTitle);
        if (!applied) return false;
        if (!*applied) {
            platform::ui::msgBox(kUpdateCalibrationsFailedText, Buttons::OkOnly, Icon::Exclamation,
                                 kAnalogCalibrationsTitle);
            return false;
        }
        stored = true;
        return true;
    };
    editor.exec();
    if (!stored) return false;
    host.RedrawFolderWindows();
    return true;
}

}  // namespace analysis::dialogs::ui

#include "moc_calibration_editors.cpp"
