#pragma once
// The download program's main window: menus, a status bar of five panes, the MDI area of
// monitor and memory windows, and the timer that polls the logger, shows its state, answers
// the live value exchange and, on the second tick on line, runs the automatic download and
// loads the logger's definitions.

#include <QMainWindow>
#include <QRect>

#include <optional>
#include <vector>

#include "logpull/workspace_file.h"
#include "platform/core/action_table.h"
#include "platform/core/file_state.h"
#include "platform/core/settings_merge.h"

class QLabel;
class QMdiArea;
class QTimer;

namespace logpull::ui {

class CLogpullApp;
class CChildFrame;
}  // namespace logpull::ui

namespace platform::ui {
class ActionMenus;
}  // namespace platform::ui

namespace logpull::ui {

/// A frame rectangle moved, and cut where it is larger, so that it lies inside `available`.
QRect onScreenFrame(QRect frame, const QRect& available);

class CMainFrame : public QMainWindow {
    Q_OBJECT
public:
    explicit CMainFrame(CLogpullApp& app, QWidget* parent = nullptr);
    ~CMainFrame() override;

    /// Shows the window in the remembered state and runs the remaining start-up steps.
    void start();

    std::vector<CChildFrame*> childFrames() const;
    /// Whether a monitor window is open (a set-up that a workspace file can hold).
    bool hasMonitorWindows() const;
    CChildFrame* activeChildFrame() const;
    void activateChildFrame(CChildFrame* frame);
    CChildFrame* openMonitor(const QString& name = QStringLiteral("Monitor"));
    CChildFrame* openMemoryView();
    void setMemoryViewOpen(bool open);

    /// The normal place of the window: its frame's top-left corner and the size inside the frame.
    WindowPlacement placement() const;
    void setPlacement(const WindowPlacement& placement);

    /// Load Hex File's work once a file is chosen: reads it, off the window's thread within the
    /// bound, and sends the firmware image it holds to the logger.
    void loadHexFile(const QString& path);

    QString paneText(int pane) const;
    int timerInterval() const;

public slots:
    void onTimer();
    void OnPassword();
    void OnSaveWorkspace();
    void OnSaveWorkspaceAs();
    void OnOpenWorkspace();
    void OnCloseWorkspace();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void placeFrame(const QRect& place);
    void buildMenus();
    void bindCommands();
    void saveWindowState();
    void setPanes(const QString& state, const QString& lcu, const QString& mem, const QString& clock);
    /// The save dialog; the chosen file becomes the workspace. The intent of the write, or
    /// nothing when the user cancelled (or, with `noEndsTheSave`, answered No to replacing a file).
    std::optional<platform::WriteIntent> chooseSavePath(bool noEndsTheSave = false);
    /// Asks, where the file is not the version read, whether the workspace may replace it.
    std::optional<platform::WriteIntent> mayReplaceWorkspace(const QString& path);
    void saveWorkspace(bool chooseName);
    void setWorkspaceTitle();

    // Commands of the File, Logger and Syscon menus that need the window.
    void OnLcuConfiguration();
    void OnInitializeLcu();
    void OnResetLogbook();
    void OnSessionData();
    void OnExtractSetup();
    void OnLoadHexFile();
    void OnReadHexFile();
    void OnStartLogger();

    CLogpullApp& m_app;
    QMdiArea* m_mdi;
    QTimer* m_timer;
    QLabel* m_panes[5] = {};
    platform::ActionTable m_actions;
    platform::SettingsValues m_placeRead;  // the place as stored when the frame was made
    platform::ui::ActionMenus* m_menus = nullptr;
    bool m_unlocked = false;
    bool m_memoryViewOpen = false;
    bool m_wasOnLine = false;
    int m_connectCount = 0;
};

}  // namespace logpull::ui
