/*
 * Runs the track map commands against the session's one loaded track and the track file name that
 * each folder keeps. registerTrackBuilder makes the command object and hands its methods to the
 * menu actions and the main window's hooks, so both ways in share one implementation. The
 * constructor fills the two dialog hooks, which the commands call only later, so a caller can
 * replace them in between. NewMap and UnloadTrack follow a change of track with the report
 * segments, the folder's corrections and the tree, which all have to agree with it.
 */
#include "analysis/track/ui/track_builder_commands.h"

#include <QColorDialog>
#include <QLineEdit>
#include <QMdiSubWindow>

#include "analysis/dialogs/ui/frmLapSelect.h"
#include "analysis/mainwindow/ui/folder_settings_set.h"
#include "analysis/mainwindow/ui/main_window_services.h"
#include "analysis/track/corrections.h"
#include "analysis/track/track_data_entry.h"
#include "analysis/track/track_file.h"
#include "analysis/track/track_follow.h"
#include "analysis/track/ui/frmTrackData.h"
#include "analysis/track/ui/frmTrackNew.h"
#include "analysis/track/ui/track_print_entries.h"
#include "platform/core/cp1252.h"
#include "platform/ui/colour.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/message_box.h"
#include "platform/ui/unusable_file.h"
#include "shared/ui/form_util.h"
#include "analysis/core/outing_open.h"

namespace analysis::track::ui {

using mainwindow::WindowKind;
using shared::ui::qs;
using shared::ui::ss;

namespace {

void show(const core::UserMessage& m) {
    platform::ui::msgBox(qs(m.Text), platform::ui::Buttons::OkOnly, platform::ui::Icon::Exclamation,
                         qs(m.Title));
}

// The track data values of the loaded track, as the track data dialog shows them.
TrackDataValues loadedTrackData(const core::TrackState& t) {
    // The texts are trimmed on the right, so padding in the track's fields does not reach the
    // dialog. EditTrackData writes accepted values back through storeText.
    TrackDataValues values;
    values.Name = std::string(platform::trimRight(platform::fetchText(t.TrackName)));
    values.Comment = std::string(platform::trimRight(platform::fetchText(t.TrackComment)));
    values.TrackLength = t.TrackLengthDisplay;
    values.LapSpeedFlag = t.TrackLapTimeOption;
    return values;
}

// Only bit 0 of the flags counts: 3 is metric, 2 is not. The current outing number is used as an
// index without a check, so it must be a valid slot.
bool metricOuting(const core::AnalysisSession& s) {
    const auto& o = s.currentFolder().Outings[static_cast<std::size_t>(s.CurrentOuting)];
    return (o.UnitsFlag & 1) != 0;
}

}  // namespace

// The main widget becomes the QObject parent and so owns this object; the hooks below capture this
// and depend on that lifetime.
TrackCommands::TrackCommands(mainwindow::ui::MainWindowServices& main)
    : QObject(main.mainWidget()), m_main(main) {
    setObjectName("TrackCommands");
    ChooseTrackFile = [this](const std::string& folder) -> std::optional<std::string> {
        const QString path = platform::ui::chooseFileToOpen(m_main.mainWidget(), "Load Track", qs(folder),
                                                            "Track Maps (*.MAP *.map)");
        // An empty path is taken as a cancel and becomes no value, so callers have one case to
        // test.
        if (path.isEmpty()) return std::nullopt;
        return ss(path);
    };
    // The correction and minimum lap time show as the settings hold them as the dialog opens,
    // and are saved at OK; the folder takes them once saved.
    ShowTrackData = [this](TrackDataValues& values, bool metric, const TrackDataAccept& accept) {
        core::AnalysisSession& s = m_main.session();
        // The folder number is kept from here to the end, so the values go back to the folder they
        // were read from, whichever is current by then.
        const int n = s.CurrentFolder;
        mainwindow::ui::FolderSettingsSet saved(m_main.settings(), n, s.currentFolder());
        core::FolderRecord shown = saved.shown();
        // Starts from the record as shown at the moment of the call and replaces only the values
        // given. A value left out therefore keeps what is shown, and the whole record is saved.
        const auto acceptFolder = [&](std::optional<std::int16_t> correction,
                                      std::optional<std::int32_t> minimumLap) {
            core::FolderRecord set = saved.shown();
            if (correction) set.TrackCorrectionPercent = *correction;
            if (minimumLap) set.MinimumLapTime = *minimumLap;
            return saved.save(set, "the track data of this window", kTrackDataTitle);
        };
        // The dialog holds a step that refers to saved, which is declared earlier and so outlives
        // it.
        frmTrackData dialog(values, shown, metric, m_main.mainWidget(), accept, acceptFolder);
        // Another program's save of the track file shows while the dialog stands, where the user
        // has not edited a value.
        if (m_trackDataFollows)
            dialog.followWith(m_main.fileFollow(),
                              [this] { return loadedTrackData(m_main.session().Track); });
        // The fields are found by object name and used without a null check, so these names must
        // match the ones the dialog gives them.
        auto* correction = dialog.findChild<QLineEdit*>("txtCorrection");
        auto* minimumLap = dialog.findChild<QLineEdit*>("txtMinLap");
        saved.watch(correction, "TrackCorrection");
        saved.watch(minimumLap, "MinimumLaptime");
        // Another program's save of them shows while the dialog stands, where the user has not
        // edited them.
        saved.followWith(
            m_main.fileFollow(), &dialog, [correction, minimumLap](const core::FolderRecord& followed) {
                correction->setText(qs(shownNumber(followed.TrackCorrectionPercent)));
                minimumLap->setText(qs(shownNumber(static_cast<float>(followed.MinimumLapTime))));
            });
        // A cancel leaves before the folder record is written, and false tells the caller not to
        // use the values.
        if (dialog.exec() != QDialog::Accepted) return false;
        // The folder takes them as saved: the user's, and another program's the user left.
        core::FolderRecord& folder = s.Folders[static_cast<std::size_t>(n)];
        // Only these two fields are copied, so the rest of the live folder record keeps what it
        // holds now.
        folder.TrackCorrectionPercent = saved.shown().TrackCorrectionPercent;
        folder.MinimumLapTime = saved.shown().MinimumLapTime;
        saved.held(folder);
        return true;
    };
}

void TrackCommands::LoadFolderTrack(int folder) {
    core::AnalysisSession& s = m_main.session();
    if (folder < 0 || folder >= core::kFolderCount) return;
    // Taken as a copy, so the key used for the said failures stays the path that was asked for,
    // even if the load alters the folder record.
    const std::string path = s.Folders[static_cast<std::size_t>(folder)].TrackFile;
    if (auto message = LoadTrackFile(s, folder, path)) {
        // insert reports whether the path was new to the set. Two failed loads of one file in a
        // row give one message; a good load erases the path, so a later failure is said again.
        if (m_saidFailures.insert(path).second) show(*message);
    } else {
        m_saidFailures.erase(path);
    }
    // Set from the state after the attempt, whether or not there was a message.
    m_main.actions().setEnabled("mnuShowTrack", s.Track.Loaded != core::kFalse);
}

void TrackCommands::SetCurrentTrack() {
    // Held until the method returns, so the guard also covers the dialogs and messages that the
    // steps open.
    mainwindow::ReentryGuard::Scope busy(m_main.guard());
    core::AnalysisSession& s = m_main.session();
    CurrentTrackSteps steps;
    steps.ChooseTrackFile = ChooseTrackFile;
    steps.ShowMessage = show;
    // This only marks the window active in its layout; no window is made here.
    steps.ShowTrackView = [this] { m_main.windows().layout(WindowKind::TrackMap).Active = core::kTrue; };
    steps.ClearReportSegments = [this] { clearReportSegments(); };
    steps.RedrawFolderWindows = [this] {
        // The loaded state is read when the step runs, not when it is built, so the entry shows
        // the result of the load.
        m_main.actions().setEnabled("mnuShowTrack", m_main.session().Track.Loaded != core::kFalse);
        m_main.LoadTreeData();
    };
    // The qualifier is needed: inside this method the bare name would find the method itself.
    track::SetCurrentTrack(s, m_main.folderPaths().TrackDirectory, steps);
}

void TrackCommands::clearReportSegments() {
    if (m_main.clearReportSegments) m_main.clearReportSegments();
}

void TrackCommands::closeTrackWindows() {
    for (WindowKind kind : {WindowKind::TrackMap, WindowKind::Contour, WindowKind::TrackReport}) {
        QWidget* w = m_main.folderWindow(kind);
        if (!w) continue;
        // A folder window inside an MDI area has the sub-window as its parent, and that frame is
        // what gets closed. One without such a parent is closed directly.
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget())) {
            sub->close();
        } else {
            w->close();
        }
    }
}

void TrackCommands::NewMap() {
    core::AnalysisSession& s = m_main.session();
    // Refused before the guard is taken and before a window closes, so a refusal leaves the screen
    // as it was.
    if (!core::IsOutingLoaded(s.currentFolder())) {
        platform::ui::msgBox(core::kNoOutingLoadedText, platform::ui::Buttons::OkOnly,
                             platform::ui::Icon::None, "New Track");
        return;
    }
    mainwindow::ReentryGuard::Scope busy(m_main.guard());
    // The builder owns the loaded track while it is open.
    if (m_main.folderWindow(WindowKind::TrackMap)) closeTrackWindows();
    // Keeps the track window from being opened from the menu while the builder works on the loaded
    // track. LoadFolderTrack sets the entry again from the loaded state.
    m_main.actions().setEnabled("mnuShowTrack", false);
    {
        // The enclosing block destroys the builder before the reload further down, so the two do
        // not work on the loaded track at the same time.
        frmTrackNew builder(s, m_main.settings(), m_main.folderPaths().TrackDirectory, m_main.mainWidget());
        bindTrackPrintEntries(builder.mnuPrintSetup, builder.mnuPrint, printerSetupOf(m_main, &builder),
                              printTrackOf(m_main, &builder));
        // The accept step is empty here, unlike in EditTrackData, where it can refuse OK and keep
        // the dialog open.
        builder.SaveSteps.ShowTrackData = [this](TrackDataValues& v) {
            return ShowTrackData && ShowTrackData(v, metricOuting(m_main.session()), {});
        };
        // Only a Yes replaces the file; any other way of closing the box counts as no.
        builder.SaveSteps.ConfirmReplace = [](const std::string& path) {
            return platform::ui::msgBox(qs("Track map " + path + " exists. Replace it?"),
                                        platform::ui::Buttons::YesNo, platform::ui::Icon::Question,
                                        "Track Map") == platform::ui::Answer::Yes;
        };
        builder.SaveSteps.ShowMessage = show;
        // The result is judged by the laps and not by what exec returns. The builder takes one
        // lap: with 3 and 5 in the list, in that order, it gets 3.
        builder.SelectLap = [this]() -> std::optional<std::int16_t> {
            dialogs::ui::frmLapSelect pick(m_main.plotContext(), "Select Lap", m_main.mainWidget());
            pick.exec();
            const auto& chosen = pick.chosenLaps();
            if (!chosen || chosen->empty()) return std::nullopt;
            return chosen->front();
        };
        // QColorDialog returns an invalid colour on cancel, and the builder then gets its old
        // colour back.
        builder.GetPaletteColor = [this](std::int32_t colour) {
            const QColor chosen = QColorDialog::getColor(platform::ui::toQColor(colour), m_main.mainWidget());
            return chosen.isValid() ? platform::ui::fromQColor(chosen) : colour;
        };
        // Called once all the steps are set, so the hook can replace them before exec blocks.
        if (BuilderOpened) BuilderOpened(builder);
        builder.exec();
        // A saved map is shown in the track window once loaded.
        if (builder.saved()) m_main.windows().layout(WindowKind::TrackMap).Active = core::kTrue;
    }
    core::FolderRecord& folder = s.currentFolder();
    if (!folder.TrackFile.empty() && m_main.windows().isOpen(WindowKind::TrackMap)) {
        // The loaded track was in the builder's hands, so the folder's file is read again first;
        // the corrections below are worked out from s.Track.
        LoadFolderTrack(s.CurrentFolder);
        clearReportSegments();
        RefreshTrackCorrections(folder, s.Track);
        m_main.LoadTreeData();
    }
}

void TrackCommands::UnloadTrack() {
    core::AnalysisSession& s = m_main.session();
    if (s.Track.Loaded == core::kFalse) return;
    // With the name gone, a later load for this folder no longer has this file to read.
    s.currentFolder().TrackFile.clear();
    s.Track.Loaded = core::kFalse;
    // Reset before RefreshTrackCorrections, which is handed the track and must see it without a
    // length or lap time option.
    s.Track.TrackLengthDisplay = 0.0f;
    s.Track.TrackLapTimeOption = core::kFalse;
    m_main.actions().setEnabled("mnuShowTrack", false);
    closeTrackWindows();
    clearReportSegments();
    RefreshTrackCorrections(s.currentFolder(), s.Track);
    m_main.LoadTreeData();
}

void TrackCommands::EditTrackData() {
    mainwindow::ReentryGuard::Scope busy(m_main.guard());
    core::AnalysisSession& s = m_main.session();
    // One set of values serves the whole command: the dialog edits it, and the refresh step, which
    // captures it by reference, copies it into the loaded track. It must outlive the steps.
    TrackDataValues values = loadedTrackData(s.Track);
    TrackDataSteps steps;
    steps.ShowTrackData = [this](TrackDataValues& v, const TrackDataAccept& accept) {
        return ShowTrackData && ShowTrackData(v, metricOuting(m_main.session()), accept);
    };
    // The file holds the new values: the loaded track takes them, then the corrections.
    steps.RefreshTrackCorrections = [this, &values] {
        core::TrackState& t = m_main.session().Track;
        platform::storeText(t.TrackName, values.Name);
        platform::storeText(t.TrackComment, values.Comment);
        t.TrackLengthDisplay = values.TrackLength;
        t.TrackLapTimeOption = values.LapSpeedFlag;
        RefreshTrackCorrections(m_main.session().currentFolder(), t);
    };
    steps.LoadTreeData = [this] { m_main.LoadTreeData(); };
    steps.AskToReplace = [](const platform::Error& refused, const platform::WriteIntent& current) {
        return platform::ui::askToReplace(refused, "the track data of this window", kTrackDataTitle, current);
    };
    // The fields go over the header as the loaded track was read; with no map loaded from it,
    // over the header the file holds as the window opens.
    const std::string& path = s.currentFolder().TrackFile;
    TrackHeaderBytes readNow{};
    // Being loaded is not enough: the header in memory must also carry the track mark, otherwise
    // the file's own header is used.
    const bool heldHere = s.Track.Loaded != core::kFalse && hasTrackMagic(s.Track.TrackHeader);
    // When the file yields no header, an empty one takes its place, so the call below still has
    // one to work on.
    if (!heldHere) readNow = trackHeaderNow(path).value_or(TrackHeaderBytes{});
    // A reference, so changes made to the header during the edit land in the loaded track and not
    // in a copy.
    TrackHeaderBytes& held = heldHere ? s.Track.TrackHeader : readNow;
    // A map loaded from the file follows it, and the dialog shows the loaded track's values.
    m_trackDataFollows = heldHere;
    auto message = track::EditTrackData(path, held, values, steps);
    // ShowTrackData reads this flag while it builds the dialog. Cleared straight after, it leaves
    // the same dialog, when the builder opens it, not following the loaded track.
    m_trackDataFollows = false;
    if (message) show(*message);
}

bool TrackCommands::FollowTrack(platform::StampLooks& looks) {
    core::AnalysisSession& s = m_main.session();
    // Without a loaded track the folder's file is not looked at, even if the folder names one.
    if (s.Track.Loaded == core::kFalse) return false;
    // The state read from the file is moved into FollowTrackFile, so it is spent once the step has
    // run.
    return m_trackFile.follow(
        looks, s.currentFolder().TrackFile, trackFileNow(s),
        [&s](std::optional<core::TrackState>& now) { return FollowTrackFile(s, std::move(now)); });
}

TrackCommands* registerTrackBuilder(mainwindow::ui::MainWindowServices& main) {
    // The bindings below keep this bare pointer, so the object must live as long as they can be
    // called; its parent, the main widget, deletes it.
    auto* commands = new TrackCommands(main);
    main.actions().bind("mnuCurrentTrack", [commands] { commands->SetCurrentTrack(); });
    main.actions().bind("mnuNewMap", [commands] { commands->NewMap(); });
    main.actions().bind("mnuUnloadTrack", [commands] { commands->UnloadTrack(); });
    main.actions().bind("mnuTrackData", [commands] { commands->EditTrackData(); });
    main.editTrackData = [commands] { commands->EditTrackData(); };
    main.loadTrackFile = [commands](int folder) { commands->LoadFolderTrack(folder); };
    main.followTrackFile = [commands](platform::StampLooks& looks) { return commands->FollowTrack(looks); };
    return commands;
}

}  // namespace analysis::track::ui

#include "moc_track_builder_commands.cpp"
