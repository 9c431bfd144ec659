#pragma once
// The analysis program's main window: the folder tabs over the MDI area in which every
// folder window opens, the menus, toolbar and pop-up menus built from the action table, the
// new-data timer, start-up (MDIForm_Load) and the saves at close. The state it works on is
// the Qt-free session model, window registry and action table; this class only shows them.

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include <QMainWindow>
#include <QPointer>

#include "analysis/core/followed_file.h"
#include "analysis/core/outing_open.h"
#include "analysis/mainwindow/action_table.h"
#include "analysis/mainwindow/channel_groups.h"
#include "analysis/mainwindow/file_follower.h"
#include "analysis/mainwindow/folder_host.h"
#include "analysis/mainwindow/folder_windows.h"
#include "analysis/mainwindow/new_data.h"
#include "analysis/mainwindow/print_entries.h"
#include "analysis/mainwindow/ui/folder_window.h"
#include "analysis/mainwindow/ui/main_window_services.h"
#include "analysis/mainwindow/ui/version_text.h"
#include "analysis/plot/axis_channel.h"
#include "analysis/plot/graph_cursor.h"
#include "platform/core/file_stamp.h"
#include "platform/core/settings_store.h"
#include "shared/descriptor_renames.h"
#include "shared/folder_paths.h"
#include "shared/palette.h"
#include "shared/ui/file_follow.h"
#include "shared/ui/silent_share_words.h"
#include "shared/ui/unusable_words.h"

class QAction;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QPrinter;
class QStatusBar;
class QTabBar;
class QTimer;
class QToolBar;
class QToolButton;
class QWidget;

namespace platform::ui {
class ActionMenus;
}

namespace analysis::mainwindow::ui {

class frmMacro;

class frmMDIForm : public QMainWindow, public MainWindowServices, private WindowHost {
    Q_OBJECT
public:
    explicit frmMDIForm(std::unique_ptr<platform::SettingsStore> settings, QWidget* parent = nullptr);
    ~frmMDIForm() override;

    /// Start-up; false when the program is to end (the channel descriptor file is missing).
    bool MDIForm_Load();
    void SetBasicVersion();
    void SetColorTheme();
    /// The colour dialog, starting from the colour last chosen in it; the colour passed in
    /// when it is cancelled.
    std::int32_t GetPaletteColor(std::int32_t colour);
    /// The colour picked in the colour dialog; none when it was cancelled.
    std::optional<shared::ColorValue> pickColour();

    // MainWindowServices
    QWidget* mainWidget() override { return this; }
    QMdiArea* mdiArea() override { return m_mdi; }
    void registerWindowKind(WindowKind kind, FolderWindowFactory factory) override;
    void registerPrintEntry(WindowKind kind, PrintEntry entry) override;
    void registerReports(ReportServices services) override;
    void setMathEvaluator(core::MathChannelEvaluator* math) override { m_openServices.Math = math; }
    QWidget* folderWindow(WindowKind kind) const override;
    void openFolderWindow(WindowKind kind) override;
    void showPopupMenu(std::string_view menu, std::string_view defaultEntry, PopupWait wait) override;
    ReentryGuard& guard() override { return m_guard; }
    ChannelGroupTable& groups() override { return m_groups; }
    const shared::FolderPaths& paths() const override { return m_paths; }
    shared::FolderPaths& folderPaths() override { return m_paths; }
    plot::FolderWindowCalls folderWindowCalls() override;
    plot::AxisStepCalls axisStepCalls() override;
    void RedrawAxisLabels() override;
    void ToggleEntireOuting() override;
    int folderTabCount() const override;
    void addFolderTab(int folder) override;
    void selectFolderTab(int folder) override;
    void removeFolderTabsAfterFirst() override;
    void SaveLastState() override;
    void ReadLastState() override;

    // FolderHost
    core::AnalysisSession& session() override { return m_session; }
    platform::SettingsStore& settings() override { return *m_settings; }
    FolderWindowRegistry& windows() override { return m_windows; }
    ActionTable& actions() override { return m_actions; }
    plot::PlotContext plotContext() override { return {m_session, m_plotGlobals, m_palette}; }
    void RedrawFolderWindows() override;
    void MoveTimeCursor(std::int32_t timeMs) override;
    void MoveDistanceCursor(float distance) override;
    void LoadTreeData() override;
    bool OpenOutingFile(const std::string& path) override;
    std::optional<core::DataFileOpening> ReadDataFile(const std::string& path) override;
    shared::ui::FileFollow* fileFollow() override { return &m_follow; }

    /// Track > Edit Beacons > "&Restore": the current outing's laps from its file's beacons.
    void RestoreBeacons();
    /// "&Print": the active folder window printed as one document through its kind's print
    /// entry, then the logo; nothing when its print code prints nothing.
    void PrintActiveWindow();
    /// The printer the print commands print on (made on first use), e.g. set to a PDF file.
    QPrinter& printer();

    /// One tick of the new-data timer.
    void Timer1_Timer();
    /// Follows another program's saves (file_follower.h): the descriptor file, the open outings'
    /// data files and the loaded track's map file where their stamps changed, and the settings
    /// values shown while a window stands; then raises the follow's `followed`. Nothing while a
    /// window stands open that does not follow.
    void followFiles();
    /// The toolbar's click dispatch by button number (1..27), and the drop-down's (1..9).
    void Toolbar1_ButtonClick(int button);
    void Toolbar1_ButtonMenuClick(int entry);

    const std::string& versionText() const { return m_versionText; }
    /// Whether start-up finished, the last state restored (closing saves only then).
    bool startedUp() const { return m_startedUp; }
    /// From now on a close ends the program without asking about a window that refuses to close
    /// (a termination request: nobody is there to answer).
    void endWithoutAsking() { m_askBeforeEnding = false; }
    QTabBar* tabStrip() const { return tabFolder; }
    QMenu* popupMenu(std::string_view name) const;

    /// Closes the current folder's window of a kind when it is open.
    void closeFolderWindow(WindowKind kind) { closeWindow(m_session.CurrentFolder, kind); }
    /// What creates, draws and closes the folders' windows for the registry.
    WindowHost& windowHost() { return *this; }

    /// Window > "&Save Macro": the Save Macro dialog, then the macro written.
    void mnuSaveState_Click();
    /// A "&Groups" entry: the group's channels shown in the current lap.
    void mnuChlMacro_Click(int index);
    /// Shows the macro toolbar, modeless.
    void showMacroToolbar();
    frmMacro* macroToolbar() const;
    void OpenMeasureWindow();
    /// The report list for the current folder's outings, then the workbook and the open
    /// reports; nothing without an outing.
    void OpenReportWindow();

signals:
    /// The window has closed: the program ends with it, whatever other window is still open.
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    /// Asks whether the program ends although `refused` stayed open; No by default.
    bool endAllTheSame(const QWidget& refused) const;

    // WindowHost
    void closeWindow(int folder, WindowKind kind) override;
    void drawWindow(int folder, WindowKind kind) override;

    void buildMenus();
    void buildToolbar();
    void bindCommands();
    void bindWindowCommands();
    void bindZoomCommands();
    void bindReportCommands();
    void bindMacroCommands();
    void bindPrintCommands();
    /// Tells every open window of the current folder that its cursor moved.
    void broadcastCursor();
    /// The kind of the current folder's window in an MDI frame, when it is one.
    std::optional<WindowKind> folderWindowKindOf(const QMdiSubWindow* frame) const;
    void MDIForm_QueryUnload();
    void MDIForm_Resize();
    void ReadRegistryData();
    void SaveRegistryData();
    void showMessages(const std::vector<core::UserMessage>& messages);
    QMdiSubWindow* ensureWindow(int folder, WindowKind kind);
    void refuse(const char* text, const char* title);
    void mnuEditFolder_Click();
    // Switches a setting of the current folder at a menu entry's click, saved at once; false
    // where the user said No to the box (the setting stays).
    bool toggleFolderSetting(std::int16_t core::FolderRecord::*setting, const QString& what,
                             const QString& title);
    void mnuTrack_Click();
    void mnuLogBook_Click();
    void mnuOptions_Click();
    /// The "Convert Outing" alert of an outing's open, shown modally. OK with "Don't warn me about
    /// this again." ticked saves AlwaysConvert as True before the answer goes back; where the user
    /// keeps another program's value of it instead, the answer no longer says so.
    core::AlertAnswer askToConvert(const std::string& caption, const std::string& text);
    void mnuColorPalette_Click();
    /// Data > Zoom > "&Insert Beacon" (also in the time graph's pop-up): a beacon at the cursor.
    void mnuInsertBeacon_Click();
    /// "Tile &Horizontally" (one window above the other) or "Tile &Vertically" (side by side).
    void tileFolderWindows(Qt::Orientation strips);
    /// Window > "&Cascade": the windows stepped down from the top left, each of a usable size.
    void cascadeFolderWindows();
    /// Data > "&Hide File Folder" (F5): hides the outing tree window, or shows it again.
    void mnuHideFolder_Click();
    /// The outing tree window's frame in the MDI area, when the tree has joined.
    QMdiSubWindow* outingTreeWindow() const;

    std::unique_ptr<platform::SettingsStore> m_settings;
    // The program's one follow: its tick reads the files again, and the windows open on the
    // copies (and on settings values, which they read again) show them anew at its `followed`.
    shared::ui::FileFollow m_follow{[this] { followFiles(); }};
    // What the follow last took, as the windows that implement FileFollower are told it.
    FollowedFiles m_followed;
    core::AnalysisSession m_session;
    core::OutingOpenServices m_openServices;
    FolderWindowRegistry m_windows;
    ActionTable m_actions;
    ReentryGuard m_guard;
    ChannelGroupTable m_groups;
    shared::FolderPaths m_paths;
    // The files the session keeps copies of, as last read: the channel descriptor file, and the
    // data file of each open outing by folder and slot.
    core::FollowedFile m_descriptorFile;
    // Whether the descriptor file, left unusable by another program, was said so.
    shared::UnusableSaid m_descriptorFileSaid;
    QString m_newDataSilent;  // said in the status bar: the share of an announced file not answering
    // What the status bar says of the descriptor file left unusable by another program.
    std::unique_ptr<shared::ui::UnusableWords> m_unusableWords;
    // What the status bar says of a share holding followed files that does not answer.
    std::unique_ptr<shared::ui::SilentShareWords> m_silentShareWords;
    std::map<std::pair<int, int>, core::FollowedFile> m_outingFiles;
    shared::Palette m_palette{};
    plot::PlotGlobals m_plotGlobals;
    std::optional<QString> m_helpFile;
    std::string m_versionText;
    std::int32_t m_lastColour = 0;
    bool m_startedUp = false;
    bool m_closing = false;
    bool m_askBeforeEnding = true;
    std::array<FolderWindowFactory, kWindowKinds> m_factories{};
    PrintEntryTable m_printEntries;
    std::unique_ptr<QPrinter> m_printer;
    ReportServices m_reports;
    QPointer<frmMacro> m_macroToolbar;
    std::map<std::pair<int, WindowKind>, QPointer<QMdiSubWindow>> m_folderWindows;
    platform::ui::ActionMenus* m_actionMenus = nullptr;

    QToolBar* Toolbar1 = nullptr;
    QWidget* picToolBar = nullptr;
    QTabBar* tabFolder = nullptr;
    QMdiArea* m_mdi = nullptr;
    QStatusBar* stbGraph = nullptr;
    QTimer* Timer1 = nullptr;
};

}  // namespace analysis::mainwindow::ui
