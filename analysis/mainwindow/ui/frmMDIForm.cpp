#include "analysis/mainwindow/ui/frmMDIForm.h"

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QKeySequence>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPrinter>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QStatusBar>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "analysis/core/outing_follow.h"
#include "analysis/mainwindow/file_follower.h"
#include "analysis/mainwindow/folder_view.h"
#include "analysis/mainwindow/options_io.h"
#include "analysis/mainwindow/recent_files.h"
#include "analysis/mainwindow/settings_values.h"
#include "analysis/mainwindow/settings_words.h"
#include "analysis/mainwindow/ui/data_file_read.h"
#include "analysis/mainwindow/ui/toolbar_pictures.h"
#include "analysis/mainwindow/ui/version_text.h"
#include "analysis/mainwindow/ui/workspace_place.h"
#include "analysis/plot/descriptor_updates.h"
#include "analysis/plot/graph_cursor.h"
#include "platform/core/cp1252.h"
#include "platform/core/file_util.h"
#include "platform/ui/action_menus.h"
#include "platform/ui/message_box.h"
#include "platform/ui/suite_icon.h"
#include "platform/ui/twips.h"
#include "platform/ui/user_set_values.h"
#include "shared/channel_descriptors.h"
#include "shared/login.h"
#include "shared/share_answer.h"
#include "shared/ui/form_util.h"
#include "shared/ui/frmAlert.h"
#include "shared/ui/help_and_mail.h"

namespace analysis::mainwindow::ui {

using platform::ui::Buttons;
using platform::ui::Icon;
using shared::ui::qs;
using shared::ui::ss;

namespace {

constexpr int kTimerIntervalMs = 3000;
constexpr std::size_t kVersionLength = 8;

// The MDI child of a folder window: the window's kind learns when it closes.
class FolderSubWindow : public QMdiSubWindow {
public:
    FolderSubWindow(WindowLayout& layout, QWidget* parent) : QMdiSubWindow(parent), m_layout(layout) {
        setAttribute(Qt::WA_DeleteOnClose, false);
    }

protected:
    void closeEvent(QCloseEvent* event) override {
        m_layout.Active = 0;
        QMdiSubWindow::closeEvent(event);
    }
    void moveEvent(QMoveEvent* event) override {
        QMdiSubWindow::moveEvent(event);
        // Fitting the window into a smaller workspace does not change the place it keeps.
        if (isVisible() && !isMaximized() && !isMinimized() && !isBeingPlaced(*this)) {
            m_layout.Left = platform::ui::pixelsToTwips(x());
            m_layout.Top = platform::ui::pixelsToTwips(y());
        }
    }
    void resizeEvent(QResizeEvent* event) override {
        QMdiSubWindow::resizeEvent(event);
        if (isVisible() && !isMaximized() && !isMinimized() && !isBeingPlaced(*this)) {
            m_layout.Width = platform::ui::pixelsToTwips(width());
            m_layout.Height = platform::ui::pixelsToTwips(height());
        }
    }

private:
    WindowLayout& m_layout;
};

}  // namespace

frmMDIForm::frmMDIForm(std::unique_ptr<platform::SettingsStore> settings, QWidget* parent)
    : QMainWindow(parent), m_settings(std::move(settings)), m_actions(mainWindowRows()) {
    setObjectName("frmMDIForm");
    // The child windows and dialogs take the main window's icon.
    setWindowIcon(platform::ui::suiteIcon());
    resize(platform::ui::twipsToPixels(15000), platform::ui::twipsToPixels(11000));

    picToolBar = new QWidget(this);
    picToolBar->setObjectName("picToolBar");
    tabFolder = new QTabBar(picToolBar);
    tabFolder->setObjectName("tabFolder");
    // Tabs keep the width of their captions, from the left, as on a tab strip.
    tabFolder->setExpanding(false);
    tabFolder->installEventFilter(this);
    auto* stripLayout = new QVBoxLayout(picToolBar);
    stripLayout->setContentsMargins(0, 0, 0, 0);
    stripLayout->addWidget(tabFolder);
    m_mdi = new QMdiArea;
    m_mdi->setObjectName("mdiArea");
    // Every child window that joins the area loses its own close shortcut (below).
    m_mdi->viewport()->installEventFilter(this);
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(picToolBar);
    layout->addWidget(m_mdi, 1);
    setCentralWidget(central);
    stbGraph = new QStatusBar(this);
    stbGraph->setObjectName("stbGraph");
    setStatusBar(stbGraph);
    m_unusableWords = std::make_unique<shared::ui::UnusableWords>(*stbGraph);
    m_silentShareWords = std::make_unique<shared::ui::SilentShareWords>(*stbGraph);

    m_actionMenus = new platform::ui::ActionMenus(m_actions, *this);
    m_actions.storeCode = [this](std::int16_t code) { m_session.PopupChoice = code; };
    buildMenus();
    buildToolbar();
    bindCommands();
    connect(tabFolder, &QTabBar::tabBarClicked, this, [this](int index) {
        if (index >= 0) selectFolderTab(tabFolder->tabData(index).toInt());
    });

    m_openServices.AddRecentFile = [this](const std::string& path) { AddRecentFile(*m_settings, path); };
    m_openServices.ShowAlert = [this](const std::string& caption, const std::string& text) {
        return askToConvert(caption, text);
    };

    // The timer runs from the window's creation to the end of the run.
    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    Timer1->setInterval(kTimerIntervalMs);
    connect(Timer1, &QTimer::timeout, this, &frmMDIForm::Timer1_Timer);
    // The windows that implement FileFollower are told at the follow's one signal, as those that
    // connect to it.
    m_followed.settings = true;
    connect(&m_follow, &shared::ui::FileFollow::followed, this, [this] {
        for (QWidget* w : QApplication::allWidgets())
            if (auto* follower = dynamic_cast<FileFollower*>(w)) follower->filesFollowed(m_followed);
    });
    Timer1->start();
}

frmMDIForm::~frmMDIForm() = default;

void frmMDIForm::buildMenus() {
    // The pop-up menus stay off the menu bar; "&Groups" lies on it, hidden until there are
    // channel groups. "Window &List" lists the MDI children.
    m_actionMenus->buildMenus(menuBar(),
                              [](const ActionRow& row) { return !row.Hidden || row.Name == kGroupsMenu; });
    if (QMenu* list = popupMenu("mnuWindowList")) {
        connect(list, &QMenu::aboutToShow, this, [this, list] {
            list->clear();
            for (QMdiSubWindow* w : m_mdi->subWindowList()) {
                if (!w->isVisible()) continue;
                // The track map and the graphs show no caption: the list names them by kind.
                QString name = w->windowTitle();
                if (name.isEmpty() && w->widget()) {
                    if (const auto kind = windowKindOfClass(ss(w->widget()->objectName())))
                        name = qs(windowKindInfo(*kind).ListName);
                }
                list->addAction(name, this, [this, w] { m_mdi->setActiveSubWindow(w); });
            }
        });
    }
}

void frmMDIForm::buildToolbar() {
    Toolbar1 = addToolBar("Toolbar1");
    Toolbar1->setObjectName("Toolbar1");
    Toolbar1->setMovable(false);
    Toolbar1->setIconSize(QSize(24, 24));
    Toolbar1->setToolButtonStyle(Qt::ToolButtonIconOnly);
    m_actionMenus->buildToolbar(*Toolbar1, "Toolbar1", [](const ActionRow& row) {
        return toolbarPicture(std::stoi(std::string(row.Name.substr(row.Name.find('(') + 1))));
    });
    if (QMenu* dropDown = m_actionMenus->dropDown("Toolbar1(9)")) dropDown->setObjectName("mnuNewGraph");
}

QMenu* frmMDIForm::popupMenu(std::string_view name) const { return m_actionMenus->menu(name); }

void frmMDIForm::showPopupMenu(std::string_view menu, std::string_view defaultEntry, PopupWait wait) {
    QMenu* popup = popupMenu(menu);
    if (!popup) return;
    QAction* bold = nullptr;
    for (QAction* action : popup->actions()) {
        if (!defaultEntry.empty() && action->objectName() == qs(std::string(defaultEntry))) bold = action;
    }
    popup->setDefaultAction(bold);
    if (wait == PopupWait::UntilClosed) {
        popup->exec(QCursor::pos());
    } else {
        popup->popup(QCursor::pos());
    }
}

void frmMDIForm::registerWindowKind(WindowKind kind, FolderWindowFactory factory) {
    m_factories[static_cast<std::size_t>(kind)] = std::move(factory);
    bindWindowCommands();
}

std::string VersionText() {
    return fixedText(std::to_string(QUORVANE_VERSION_MAJOR) + "." + std::to_string(QUORVANE_VERSION_MINOR) +
                         "." + std::to_string(QUORVANE_VERSION_PATCH),
                     kVersionLength);
}

bool frmMDIForm::MDIForm_Load() {
    // The window may be closed (a termination request) while a message box of the start-up
    // waits: the start-up then stops where it stands, and the close wrote back nothing.
    // The version text (8 characters) and the caption that shows it.
    m_versionText = VersionText();
    m_session.ProgramVersion = std::string(platform::trimRight(m_versionText));
    setWindowTitle(qs("Quorvane - Analysis - (" + std::string(platform::trimRight(m_versionText)) + ")"));
    // The New Graph drop-down was built with the toolbar; the help file is looked up here.
    m_helpFile = shared::ui::SetHelpFile(kProgramTitle);
    if (m_closing) return false;
    // Without a help file the help entries have nothing to open.
    for (const char* name : {"mnuContents", "mnuIndex", "mnuSearch"})
        m_actions.setEnabled(name, m_helpFile.has_value());
    // The basic edition applies always: no setting leads past it.
    SetBasicVersion();
    // The 48 group entries exist in the action table already. Folder 0 and its first outing
    // slot are current while the default groups and the remembered settings are read.
    m_session.CurrentFolder = 0;
    m_session.CurrentOuting = 0;
    (void)CreateDefaultGroups(*m_settings, m_groups);
    ReadRegistryData();
    SetColorTheme();
    // Without the channel descriptor file the program ends; nothing after this runs.
    // The file's stamp is taken before the read: a save landing while it reads is followed.
    platform::Status st;
    m_descriptorFile.readNow(shared::ChannelDescriptorPath(m_paths.SetupDirectory), [&] {
        st = shared::ReadChannelDescriptors(m_paths.SetupDirectory, m_session.Descriptors);
    });
    if (!st) {
        // The text of the file's absence, with the file and why when it is there and unusable.
        platform::ui::msgBox(qs(st.message()), Buttons::OkOnly, Icon::Exclamation,
                             qs(shared::kReadChannelsTitle));
        close();
        return false;
    }
    // Bytes after the last whole descriptor are said once; they are kept, and no write of the
    // program's own goes over the file.
    if (const auto part = shared::partlyReadText(m_session.Descriptors); !part.empty())
        platform::ui::msgBox(qs(part), Buttons::OkOnly, Icon::Exclamation, qs(shared::kReadChannelsTitle));
    m_session.SetupDirectory = m_paths.SetupDirectory;
    // The math channels with their definitions and constants, the palette, the report
    // definitions (which come with the reports) and the access names.
    if (loadMathChannels) loadMathChannels();
    shared::LoadPalette(*m_settings, m_palette);
    if (m_reports.ReadReportDefinitions) m_reports.ReadReportDefinitions();
    shared::LoadAccessNames();
    if (m_closing) return false;
    // No folder has a datum, an outing slot chosen or a time zoom yet.
    for (auto& folder : m_session.Folders) {
        folder.DatumOuting = -1;
        folder.DatumLap = 0;
        folder.CurrentOuting = 0;
        folder.TimeZoomRange.Start = 0;
    }
    // The outings, laps, datum and track of the last run are reopened; then folder 0 is the
    // one in use and its tab is selected.
    ReadLastState();
    if (m_closing) return false;
    m_startedUp = true;
    m_session.CurrentFolder = 0;
    m_session.Folders[0].InUse = core::kTrue;
    if (tabFolder->count() == 0) addFolderTab(0);
    selectFolderTab(0);
    return true;
}

void frmMDIForm::SetBasicVersion() {
    setWindowTitle(
        qs(std::string(kBasicCaption) + "(" + std::string(platform::trimRight(m_versionText)) + ")"));
    m_actions.applyBasicEdition();
}

void frmMDIForm::SetColorTheme() {
    const core::UserOptions& o = m_session.Options;
    switch (o.ColorTheme) {
    case 0:
        m_plotGlobals.GraphBackColor = 0xFFFFFF;
        m_plotGlobals.GraphForeColor = 0x000000;
        break;
    case 1:
        m_plotGlobals.GraphBackColor = 0x000000;
        m_plotGlobals.GraphForeColor = 0xFFFFFF;
        break;
    case 2:
        m_plotGlobals.GraphBackColor = o.CustomBackground;
        m_plotGlobals.GraphForeColor = o.CustomForeground;
        break;
    default: break;
    }
    stbGraph->setVisible(o.StatusBar != 0);
}

void frmMDIForm::ReadRegistryData() {
    (void)shared::LoadDirectorySettings(*m_settings, m_paths);
    ReadChannelGroups(*m_settings, m_groups, m_actions);
    m_windows.loadFixedLayouts(*m_settings);
    for (int n = 0; n < core::kFolderCount; ++n) readFolderOptions(*m_settings, n, m_session.Folders[n]);
    m_actions.setChecked("mnuOnNewData", m_session.Folders[0].UpdateOnNewData != 0);
    m_actions.setChecked("mnuOnTelemetryData", m_session.Folders[0].UpdateOnTelemetry != 0);
    readUserOptions(*m_settings, m_session);
    m_actions.setChecked("mnuEventMarkers", m_session.Options.EventMarkers != 0);
    if (m_windows.layout(LayoutKind::Macros).Active) showMacroToolbar();
}

void frmMDIForm::SaveRegistryData() {
    // One change, so another program never reads half of the options.
    platform::SettingsStore::Transaction change(*m_settings);
    (void)m_windows.saveFixedLayouts(*m_settings);
    (void)m_windows.saveFolderLayouts(*m_settings, m_session.CurrentFolder);
    for (int n = 0; n < core::kFolderCount; ++n)
        (void)saveFolderOptions(*m_settings, n, m_session.Folders[n]);
    (void)saveUserOptions(*m_settings, m_session);
    if (m_reports.SaveReportSettings) m_reports.SaveReportSettings();
    (void)change.commit();
}

void frmMDIForm::MDIForm_QueryUnload() {
    // Closed before its start-up finished: it writes back nothing, since it did not load it all.
    if (!m_startedUp) return;
    // What this run did not change stays as stored: another program may have changed it since.
    platform::SettingsStore::ChangesOnly changesOnly(*m_settings);
    SaveRegistryData();
    SaveLastState();
    (void)shared::SaveDirectorySettings(*m_settings, m_paths);
}

void frmMDIForm::closeEvent(QCloseEvent* event) {
    m_closing = true;
    // A window shown modally over this one (the channel table, a dialog) closes first, as the
    // user would close it, so what it keeps is in place before the settings are written back.
    for (int open = 0; open < 16; ++open) {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || modal == this) break;
        if (modal->close()) continue;
        // It stays open (its save failed, so it keeps the user's edits): the program ends only
        // when the user says so.
        if (m_askBeforeEnding && !endAllTheSame(*modal)) {
            m_closing = false;
            event->ignore();
            return;
        }
        break;
    }
    MDIForm_QueryUnload();
    m_startedUp = false;  // saved once
    Timer1->stop();
    event->accept();
    emit closed();
}

bool frmMDIForm::endAllTheSame(const QWidget& refused) const {
    const QString text = QStringLiteral(
                             "The window \"%1\" did not close: what was changed there is not saved.\n\n"
                             "Exit all the same, and lose those changes?")
                             .arg(refused.windowTitle());
    return platform::ui::msgBox(text, platform::ui::Buttons::YesNo, platform::ui::Icon::Exclamation,
                                QStringLiteral("Exit"),
                                platform::ui::DefaultButton::Second) == platform::ui::Answer::Yes;
}

void frmMDIForm::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    MDIForm_Resize();
}

void frmMDIForm::MDIForm_Resize() {
    // The tab strip keeps the height of its tabs; the MDI area takes the rest of the window.
}

namespace {

// A child window's system menu closes it with the platform's close keys (Ctrl+W, Ctrl+F4),
// which the main window's own entries use ("Zoom &All" is Ctrl+W): the entries win, the child
// windows close by their close box and system menu.
void dropCloseShortcut(QMdiSubWindow* child) {
    QMenu* menu = child->systemMenu();
    if (!menu) return;
    const QList<QKeySequence> closeKeys = QKeySequence::keyBindings(QKeySequence::Close);
    for (QAction* action : menu->actions()) {
        const QList<QKeySequence> keys = action->shortcuts();
        const bool closes = std::any_of(keys.begin(), keys.end(),
                                        [&](const QKeySequence& k) { return closeKeys.contains(k); });
        if (closes) action->setShortcuts({});
    }
}

}  // namespace

bool frmMDIForm::eventFilter(QObject* watched, QEvent* event) {
    if (m_mdi && watched == m_mdi->viewport() && event->type() == QEvent::ChildAdded) {
        if (auto* child = qobject_cast<QMdiSubWindow*>(static_cast<QChildEvent*>(event)->child()))
            dropCloseShortcut(child);
    }
    if (watched == tabFolder && event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::RightButton) {
            if (QMenu* menu = popupMenu("mnuFolder")) menu->popup(mouse->globalPosition().toPoint());
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void frmMDIForm::addFolderTab(int folder) {
    for (int i = 0; i < tabFolder->count(); ++i) {
        if (tabFolder->tabData(i).toInt() == folder) return;
    }
    const std::string& name = m_session.Folders[static_cast<std::size_t>(folder)].FolderName;
    int at = 0;
    while (at < tabFolder->count() && tabFolder->tabData(at).toInt() < folder) ++at;
    const int index = tabFolder->insertTab(at, qs(fixedText(name, 16).substr(0, 10)));
    tabFolder->setTabData(index, folder);
    tabFolder->setTabToolTip(index, qs(platform::trimRight(name)));
}

int frmMDIForm::folderTabCount() const { return tabFolder->count(); }

void frmMDIForm::removeFolderTabsAfterFirst() {
    for (int i = tabFolder->count() - 1; i >= 1; --i) tabFolder->removeTab(i);
}

void frmMDIForm::selectFolderTab(int folder) {
    for (int i = 0; i < tabFolder->count(); ++i) {
        if (tabFolder->tabData(i).toInt() == folder) {
            const QSignalBlocker block(tabFolder);
            tabFolder->setCurrentIndex(i);
        }
    }
    FolderSwitchSteps steps;
    steps.LoadTrackFile = loadTrackFile;
    steps.LoadTreeData = [this] { LoadTreeData(); };
    m_windows.selectFolder(m_session, *m_settings, *this, folder, steps);
    m_actions.setEnabled("mnuShowTrack", m_session.Track.Loaded != 0);
    m_actions.refresh();
}

void frmMDIForm::Timer1_Timer() {
    // A modal dialog or message box runs a nested event loop: the tick waits for the next one,
    // but for the follow of other programs' saves under windows that all follow.
    if (QApplication::activePopupWidget()) return;
    // A window open on descriptor values follows them: it shows the copies anew when told.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (dynamic_cast<FileFollower*>(w)) shared::ui::FileFollow::follows(w);
    m_follow.followNow();
    if (QApplication::activeModalWidget()) return;
    PickUpSteps steps;
    steps.LoadNewOuting = [this](const std::string& path) {
        if (loadNewOuting) loadNewOuting(path);
        if (takeMathMessages) showMessages(takeMathMessages());
    };
    steps.LoadTreeData = [this] { LoadTreeData(); };
    // Said in the status bar as the looks before it are; the notice stands for a later tick.
    steps.ReadDataFile = [this](const std::string& path) {
        return readDataFileWithin(this, path, core::DataFileCopy::Others::DoNotWait).Opening;
    };
    // Said once in the status bar, not in a box at every tick; gone once the share answers.
    steps.ShareAnswer = [this](const std::optional<std::string>& notAnswering) {
        const QString words = notAnswering ? qs(*notAnswering) : QString();
        if (words == m_newDataSilent) return;
        if (words.isEmpty() && stbGraph->currentMessage() == m_newDataSilent) stbGraph->clearMessage();
        if (!words.isEmpty()) stbGraph->showMessage(words);
        m_newDataSilent = words;
    };
    PollNewData(m_session, *m_settings, m_guard, steps);
}

void frmMDIForm::followFiles() {
    // Following only reads: another program's save reaches the session's copies (config's units
    // and group names in the descriptor file, an outing's information, setup sheet or
    // calibrations in its data file, the track's data and splits in its map file, the palette's
    // colours in the settings), which the
    // folder's windows draw and the next window opens on. A file that cannot be read now leaves
    // its copy as it is, and is read at a later tick.
    FollowedFiles followed;
    bool channelsChanged = false;  // a channel record of an open outing took the descriptor file
    std::optional<platform::FileState> unusable;  // the descriptor file, said unusable at this tick
    bool whole = false;                           // the descriptor file, said unusable before, is whole
    // The stamps of every file followed are looked at first, off the window's thread: one call
    // for each file system holding them, bounded. A share that does not answer in time is said,
    // and its files keep their copies as they are.
    platform::StampLooks looks;
    // The descriptor file as named: the look finds it (its name matched without regard to case).
    const std::string descriptorPath =
        m_session.SetupDirectory.empty()
            ? std::string()
            : shared::FolderFileAsNamed(m_session.SetupDirectory, shared::kChannelDescriptorFileName);
    looks.wantAnyCase(descriptorPath);
    for (const core::FolderRecord& folder : m_session.Folders)
        for (const core::OutingRecord& o : folder.Outings)
            if (o.Loaded != core::kFalse) looks.want(o.DataFilePath);
    if (m_session.Track.Loaded != core::kFalse) looks.want(m_session.currentFolder().TrackFile);
    looks.look();
    // A file whose stamp changed is read again off the window's thread too, bounded: one whose
    // share answered the look but not the read keeps its copy, is read at a later tick, and its
    // share is said with those that did not answer the look.
    if (!descriptorPath.empty()) {
        const std::string setup = m_session.SetupDirectory;
        followed.descriptors = m_descriptorFile.follow(
            looks, descriptorPath, [setup] { return shared::readFollowedDescriptors(setup); },
            [&](shared::FollowedDescriptors& read) {
                auto now = plot::FollowDescriptorFileRead(m_session, std::move(read), followed.renamed);
                if (now.again) return std::optional<bool>();
                // A file another program left unusable (cut short, garbled) is said once: the
                // copies hold what was read before, and a save over the file asks first.
                switch (m_descriptorFileSaid.found(now.unusable.has_value())) {
                case shared::UnusableSaid::Words::Say: unusable = std::move(now.unusable); break;
                case shared::UnusableSaid::Words::Go: whole = true; break;
                case shared::UnusableSaid::Words::Stand: break;
                }
                channelsChanged = now.channelsChanged;
                return std::optional<bool>(now.taken);
            });
    }
    for (int f = 0; f < core::kFolderCount; ++f) {
        core::FolderRecord& folder = m_session.Folders[static_cast<std::size_t>(f)];
        for (int slot = 0; slot < static_cast<int>(folder.Outings.size()); ++slot) {
            const core::OutingRecord& o = folder.Outings[static_cast<std::size_t>(slot)];
            if (o.Loaded == core::kFalse || o.DataFilePath.empty()) continue;
            // Its stamp looked at with the tick's others; where it changed, its header is read
            // again as the other files are.
            const std::string path = o.DataFilePath;
            followed.outings =
                m_outingFiles[{f, slot}].follow(
                    looks, path,
                    [path, mark = o.FileMark] { return core::LookAtOutingFile(path, mark, std::nullopt); },
                    [&](const auto& look) -> std::optional<bool> {
                        return core::FollowOutingFile(folder, static_cast<std::int16_t>(slot), look);
                    }) ||
                followed.outings;
        }
    }
    followed.track = followTrackFile && followTrackFile(looks);
    m_silentShareWords->found(looks.silent());
    // The palette the windows draw with follows another program's save of the colours.
    shared::Palette palette = m_palette;
    shared::LoadPalette(*m_settings, palette);
    const bool paletteChanged = palette != m_palette;
    m_palette = palette;
    // The windows open on settings values read the store again at each tick.
    followed.settings = QApplication::activeModalWidget() != nullptr;
    // The outing tree names the outings by what their headers hold, and the track's corrections
    // change the laps: it is built again, which ends with the redraw.
    if (followed.outings || followed.track) {
        LoadTreeData();
    } else if (channelsChanged || paletteChanged) {
        RedrawFolderWindows();
    }
    // A descriptor renamed there is said where it does not stop the user: the status bar keeps
    // the word until another replaces it.
    for (const auto& r : followed.renamed) stbGraph->showMessage(qs(plot::renamedDescriptorText(r)));
    if (whole) m_unusableWords->whole(looks.found(descriptorPath));
    if (unusable) m_unusableWords->say(*unusable);
    if (!followed.descriptors && !followed.outings && !followed.track && !followed.settings) return;
    m_followed = std::move(followed);
    emit m_follow.followed();
    // A `followed` raised by anything else is a read of the settings values.
    m_followed = FollowedFiles{};
    m_followed.settings = true;
}

void frmMDIForm::showMessages(const std::vector<core::UserMessage>& messages) {
    ReentryGuard::Scope busy(m_guard);
    for (const auto& m : messages)
        platform::ui::msgBox(qs(m.Text), Buttons::OkOnly, Icon::Exclamation, qs(m.Title));
}

std::optional<core::DataFileOpening> frmMDIForm::ReadDataFile(const std::string& path) {
    DataFileRead read = [&] {
        // No tick runs a reload while the window's loop goes on under the read.
        ReentryGuard::Scope busy(m_guard);
        return readDataFileWithin(this, path);
    }();
    if (!read.Opening) showMessages({{core::kFileOpenTitle, read.NotAnswering}});
    return std::move(read.Opening);
}

bool frmMDIForm::OpenOutingFile(const std::string& path) {
    // Read off the window's thread, then loaded from what was read; a share that does not answer
    // is said and the slot keeps what it held.
    const auto opened = ReadDataFile(path);
    if (!opened) return false;
    const core::OpenedDataFileScope readFrom(path, *opened);
    const auto outcome = core::OpenOutingFile(m_session, path, m_openServices);
    showMessages(outcome.Messages);
    if (takeMathMessages) showMessages(takeMathMessages());
    return outcome.Opened;
}

core::AlertAnswer frmMDIForm::askToConvert(const std::string& caption, const std::string& text) {
    const auto outcome = shared::ui::frmAlert::ask(this, caption, text);
    core::AlertAnswer answer{outcome.accepted, outcome.dontWarn};
    if (!answer.Accepted || !answer.DontWarn) return answer;
    // The one value the user set, saved before the file is converted; the store is read only now
    // that the box is closed.
    const std::string section = analysisSection("UserOptions");
    const auto value = [&section](bool on) {
        return std::vector<platform::SettingsValues>{
            {section, {{"AlwaysConvert", std::string(platform::boolSettingText(on))}}}};
    };
    platform::ui::UserSetValues saved(*m_settings, value(m_session.AlwaysConvert), analysisSettingsWords());
    if (!saved.save(value(true), QStringLiteral("the choice to convert older outings without asking"),
                    qs(caption)))
        answer.DontWarn = false;
    return answer;
}

void frmMDIForm::LoadTreeData() {
    if (loadTreeData) {
        loadTreeData();
    } else if (core::IsOutingLoaded(m_session.currentFolder())) {
        FitZoomsToReferenceLap(m_session.currentFolder());
        RedrawFolderWindows();
    }
}

void frmMDIForm::RedrawFolderWindows() { plot::RedrawFolderWindows(plotContext(), folderWindowCalls()); }

plot::FolderWindowCalls frmMDIForm::folderWindowCalls() {
    plot::FolderWindowCalls calls;
    calls.redrawOpenWindows = [this] { m_windows.redrawOpenWindows(m_session.CurrentFolder, *this); };
    calls.refreshOpenReports = refreshOpenReports;
    calls.broadcastCursor = [this] { broadcastCursor(); };
    return calls;
}

void frmMDIForm::broadcastCursor() {
    for (WindowKind k : kCloseOrder) {
        if (auto* w = dynamic_cast<FolderWindow*>(folderWindow(k)); w && m_windows.isOpen(k))
            w->CursorMoved();
    }
    if (cursorMoved) cursorMoved();
}

void frmMDIForm::MoveTimeCursor(std::int32_t timeMs) {
    m_session.currentFolder().CursorTime = timeMs;
    broadcastCursor();
}

void frmMDIForm::MoveDistanceCursor(float distance) {
    m_session.currentFolder().CursorDistance = distance;
    broadcastCursor();
}

std::optional<WindowKind> frmMDIForm::folderWindowKindOf(const QMdiSubWindow* frame) const {
    if (!frame) return std::nullopt;
    for (const auto& [key, window] : m_folderWindows) {
        if (key.first == m_session.CurrentFolder && window.data() == frame) return key.second;
    }
    return std::nullopt;
}

QWidget* frmMDIForm::folderWindow(WindowKind kind) const {
    auto it = m_folderWindows.find({m_session.CurrentFolder, kind});
    if (it == m_folderWindows.end() || !it->second) return nullptr;
    return it->second->widget();
}

QMdiSubWindow* frmMDIForm::ensureWindow(int folder, WindowKind kind) {
    auto& slot = m_folderWindows[{folder, kind}];
    if (slot) return slot;
    const auto& factory = m_factories[static_cast<std::size_t>(kind)];
    if (!factory) return nullptr;
    QWidget* window = factory(*this, folder);
    if (!window) return nullptr;
    auto* sub = new FolderSubWindow(m_windows.layout(kind), m_mdi);
    sub->setWidget(window);
    sub->setWindowTitle(window->windowTitle());
    sub->setObjectName(qs(windowKindInfo(kind).ClassName));
    m_mdi->addSubWindow(sub);
    slot = sub;
    return sub;
}

void frmMDIForm::closeWindow(int folder, WindowKind kind) {
    auto it = m_folderWindows.find({folder, kind});
    if (it == m_folderWindows.end() || !it->second) return;
    if (it->second->isVisible()) it->second->close();
}

void frmMDIForm::drawWindow(int folder, WindowKind kind) {
    // Only the folder on screen has windows to draw; another folder's come back with its tab.
    if (!m_windows.isShown(folder)) return;
    QMdiSubWindow* sub = ensureWindow(folder, kind);
    if (!sub) return;
    WindowLayout& layout = m_windows.layout(kind);
    auto* window = dynamic_cast<FolderWindow*>(sub->widget());
    if (!sub->isVisible()) {
        // A window that comes back takes its place from the layout, within the workspace. Its
        // controls take their final sizes only once the MDI area has laid it out, so it is
        // drawn again then, unless it draws itself at the size it is shown at.
        if (window && !window->redrawsAtItsShownSize()) {
            QTimer::singleShot(0, sub->widget(), [this, folder, kind, window] {
                if (m_session.CurrentFolder == folder && m_windows.isOpen(kind)) window->Redraw();
            });
        }
        // Closing the frame closed the window inside it as well; it comes back with the frame,
        // which shows once it has its place.
        if (sub->widget()->isHidden()) sub->widget()->show();
        restorePlace(*sub, WindowLayout(layout));
    }
    layout.Active = core::kTrue;
    if (window) window->Redraw();
}

void frmMDIForm::refuse(const char* text, const char* title) {
    ReentryGuard::Scope busy(m_guard);
    platform::ui::msgBox(text, Buttons::OkOnly, Icon::Exclamation, title);
}

}  // namespace analysis::mainwindow::ui

#include "moc_frmMDIForm.cpp"
