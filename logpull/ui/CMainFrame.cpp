#include "logpull/ui/CMainFrame.h"

#include <span>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QLabel>
#include <QMdiArea>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <optional>
#include <utility>

#include "logpull/lcu_config.h"
#include "logpull/text_helpers.h"
#include "logpull/main_frame_rows.h"
#include "logpull/setup_within.h"
#include "logpull/live_values.h"
#include "logpull/logpull_settings.h"
#include "platform/core/settings_merge.h"
#include "shared/live_value.h"
#include "logpull/maintenance.h"
#include "logpull/ui/CAddressView.h"
#include "logpull/ui/CChildFrame.h"
#include "logpull/ui/CLcuConfg.h"
#include "logpull/ui/CLogpullApp.h"
#include "logpull/ui/CMonitorView.h"
#include "logpull/ui/dialogs.h"
#include "platform/core/file_util.h"
#include "platform/core/install_paths.h"
#include "platform/core/number_rules.h"
#include "platform/ui/action_menus.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/message_box.h"
#include "platform/ui/save_dialog.h"
#include "platform/ui/suite_icon.h"
#include "platform/ui/unattended_commands.h"
#include "platform/ui/unusable_file.h"
#include "platform/ui/window_menu.h"

namespace logpull::ui {

namespace s = logpull::settings;

namespace {

// The status-bar prompt of each menu entry that has one.
constexpr std::pair<const char*, const char*> kPrompts[] = {
    {"lcuConfiguration", "Display LCU Configuration"},
    {"initializeLcu", "Initialize LCU/logger"},
    {"password", "Enter password"},
    {"resetLogbook", "Reset Engine Logbook"},
    {"download", "Download data from logger"},
    {"stopDownload", "Interrupt download"},
    {"autoDownload", "Auto download data on connect"},
    {"sendConfig", "Send configuration file to logger"},
    {"extractSetup", "Extract setup file from the logger"},
    {"sessionData", "View/Edit Session Data"},
    {"preserveQmt", "Preserve QMT data"},
    {"loadHexFile", "Load new hex file"},
    {"readHexFile", "Read binary file"},
    {"readWriteData", "Edit data"},
    {"refreshCalibration", "Refresh Calibration"},
    {"protectData", "Preserve Data after Download"},
    {"startLogger", "Start Manual Logging"},
    {"newWindow", "Open new monitor window"},
    {"cascade", "Arrange windows so they overlap"},
    {"tile", "Arrange windows as non-overlapping tiles"},
    {"arrangeIcons", "Arrange icons at the bottom of the window"},
    {"about", "Display program information, version number and copyright"},
};

constexpr const char* kLegalWarning =
    "Warning: this program is protected by copyright law. Copying or passing on this program, "
    "or any part of it, without permission is not allowed.";

}  // namespace

CMainFrame::CMainFrame(CLogpullApp& app, QWidget* parent)
    : QMainWindow(parent), m_app(app), m_actions(mainFrameRows()) {
    setObjectName(QStringLiteral("CMainFrame"));
    // The monitor and memory windows take the main window's icon.
    setWindowIcon(platform::ui::suiteIcon());
    m_app.setMainFrame(this);
    setWindowTitle(CLogpullApp::programTitle());
    auto& store = m_app.settings();
    // The place as stored: what a close weighs the frame's place against.
    m_placeRead.section = s::kSettings;
    for (const char* name : {s::kShowCmd, "Top", "Left", "Bottom", "Right"})
        m_placeRead.set(name, store.find(s::kSettings, name));
    const int left = store.getInt(s::kSettings, "Left", 0);
    const int top = store.getInt(s::kSettings, "Top", 0);
    const int right = store.getInt(s::kSettings, "Right", 600);
    const int bottom = store.getInt(s::kSettings, "Bottom", 600);
    if (right > left && bottom > top) placeFrame(QRect(left, top, right - left, bottom - top));

    m_mdi = new QMdiArea(this);
    m_mdi->setObjectName(QStringLiteral("mdiArea"));
    setCentralWidget(m_mdi);
    buildMenus();
    for (int i = 0; i < 5; ++i) {
        m_panes[i] = new QLabel(this);
        m_panes[i]->setObjectName(QStringLiteral("pane%1").arg(i));
        if (i == 0) {
            statusBar()->addWidget(m_panes[i], 1);
        } else {
            m_panes[i]->setFixedWidth(100);
            statusBar()->addPermanentWidget(m_panes[i]);
        }
    }
    m_panes[1]->setText(QStringLiteral("OFF LINE"));
    m_timer = new QTimer(this);
    connect(m_timer, &QTimer::timeout, this, &CMainFrame::onTimer);
    m_timer->start(500);
    platform::ui::takeUnattendedCommands(m_actions, *this);
}

CMainFrame::~CMainFrame() {
    saveWindowState();
    platform::SettingsStore::Deliberate notice(m_app.settings());
    (void)m_app.settings().saveString(s::kChannelData, s::kChannelValue, "-1");
    m_app.setMainFrame(nullptr);
}

void CMainFrame::start() {
    auto& store = m_app.settings();
    int showCmd = store.getInt(s::kSettings, s::kShowCmd, 1);
    if (showCmd == 2) showCmd = 1;
    if (showCmd == 3) {
        showMaximized();
    } else {
        show();
        // Once the window has its frame, the frame too must fit on the screen.
        placeFrame(QRect(frameGeometry().topLeft(), size()));
    }
    // Before any download of this run, so only a download of another program is left alone.
    m_app.keepAbandonedDownloads();
    m_app.BuildAvailableChannels();
    const std::string monitor = m_app.readStartWorkspace();
    if (!monitor.empty()) {
        m_app.setWorkspace(QString::fromStdString(monitor));
        m_app.LoadSettingsFile(false);
    }
}

void CMainFrame::buildMenus() {
    m_menus = new platform::ui::ActionMenus(m_actions, *this);
    m_menus->buildMenus(menuBar(), [](const platform::ActionRow&) { return true; });
    for (const auto& [name, prompt] : kPrompts)
        m_menus->action(name)->setStatusTip(QString::fromUtf8(prompt));
    platform::ui::attachWindowList(*m_menus->menu("window"), *m_mdi);
    bindCommands();
    m_actions.setChecked("autoDownload", m_app.autoDownload());
    m_actions.setChecked("protectData", m_app.preserveBuffer());
    m_actions.setChecked("preserveQmt", m_app.preserveQmt());
}

void CMainFrame::bindCommands() {
    platform::ActionTable& a = m_actions;
    using Command = void (CMainFrame::*)();
    const std::pair<const char*, Command> commands[] = {
        {"open", &CMainFrame::OnOpenWorkspace},
        {"close", &CMainFrame::OnCloseWorkspace},
        {"save", &CMainFrame::OnSaveWorkspace},
        {"saveAs", &CMainFrame::OnSaveWorkspaceAs},
        {"lcuConfiguration", &CMainFrame::OnLcuConfiguration},
        {"initializeLcu", &CMainFrame::OnInitializeLcu},
        {"password", &CMainFrame::OnPassword},
        {"resetLogbook", &CMainFrame::OnResetLogbook},
        {"extractSetup", &CMainFrame::OnExtractSetup},
        {"sessionData", &CMainFrame::OnSessionData},
        {"loadHexFile", &CMainFrame::OnLoadHexFile},
        {"readHexFile", &CMainFrame::OnReadHexFile},
        {"startLogger", &CMainFrame::OnStartLogger},
    };
    for (const auto& [name, command] : commands) {
        const Command run = command;
        a.bind(name, [this, run] { (this->*run)(); });
    }
    a.bind("exit", [this] { close(); });
    a.bind("download", [this] { m_app.DownloadOuting(); });
    a.bind("stopDownload", [this] { m_app.setStopFlag(); });
    a.bind("autoDownload", [this] {
        m_app.toggleAutoDownload();
        m_actions.setChecked("autoDownload", m_app.autoDownload());
    });
    a.bind("sendConfig", [this] { m_app.OnSendConfig(); });
    a.bind("preserveQmt", [this] {
        m_app.togglePreserveQmt();
        m_actions.setChecked("preserveQmt", m_app.preserveQmt());
    });
    a.bind("readWriteData", [this] { openMemoryView(); });
    a.bind("refreshCalibration", [this] { m_app.RefreshCalibration(); });
    a.bind("protectData", [this] {
        m_app.togglePreserveBuffer();
        m_actions.setChecked("protectData", m_app.preserveBuffer());
    });
    a.bind("newWindow", [this] { openMonitor(); });
    using platform::ui::WindowArrangement;
    const std::pair<const char*, WindowArrangement> arrangements[] = {
        {"cascade", WindowArrangement::Cascade},
        {"tile", WindowArrangement::TileHorizontal},
        {"arrangeIcons", WindowArrangement::ArrangeIcons},
    };
    for (const auto& [name, how] : arrangements) {
        const WindowArrangement arrangement = how;
        a.bind(name, [this, arrangement] { platform::ui::arrangeWindows(*m_mdi, arrangement); });
    }
    a.bind("about", [] {
        platform::ui::msgBox(QStringLiteral("Logpull\nVersion ") + CLogpullApp::GetProductVersion() +
                                 QStringLiteral("\n\n") + QLatin1String(kLegalWarning),
                             platform::ui::Buttons::OkOnly, platform::ui::Icon::Information,
                             QStringLiteral("About Logpull"));
    });
}

void CMainFrame::setPanes(const QString& state, const QString& lcu, const QString& mem,
                          const QString& clock) {
    m_panes[1]->setText(state);
    m_panes[2]->setText(lcu);
    m_panes[3]->setText(mem);
    m_panes[4]->setText(clock);
}

QString CMainFrame::paneText(int pane) const { return m_panes[pane]->text(); }
int CMainFrame::timerInterval() const { return m_timer->interval(); }

void CMainFrame::onTimer() {
    CUsbDevice& device = m_app.device();
    auto& store = m_app.settings();
    // Notices kept while another program held the settings go out once it lets go.
    (void)store.deliverNotices();
    device.Poll();
    {
        // The live answer to config: a notice, written also in a run that started on defaults; the
        // answer itself is a reading, not flushed at each tick.
        platform::SettingsStore::Deliberate notice(store);
        if (device.onLine()) {
            shared::answerLiveValue(
                store, AnswerLiveValue(device, store.getString(s::kChannelData, s::kChannelId, "-1")));
            (void)store.saveString(s::kChannelData, s::kCurrentLcu, std::to_string(device.serialNumber()));
        } else {
            shared::answerLiveValue(store, "-1");
            (void)store.saveString(s::kChannelData, s::kCurrentLcu, "-1");
        }
    }
    if (device.onLine()) {
        std::uint16_t minutes = 0;
        std::uint16_t seconds = 0;
        device.GetClock(minutes, seconds);
        setPanes(QStringLiteral("ON LINE"), QStringLiteral("LCU# %1").arg(device.serialNumber()),
                 QStringLiteral("MEM: %1").arg(device.memoryStatus() / 4),
                 QString::fromStdString("CLOCK: " + clockText(minutes, seconds)));
        if (!m_wasOnLine && ++m_connectCount >= 2) {
            m_timer->stop();
            // A new connection: what is wrong with its car file is said again, once.
            m_app.carFile().faultSaid.clear();
            m_app.AutoDownload();
            m_app.LoadChannelDefinitions();
            m_timer->start(200);
            m_connectCount = 0;
        } else if (!m_wasOnLine) {
            return;
        }
    } else {
        setPanes(QStringLiteral("OFF LINE"), {}, {}, {});
        m_app.setStartLoggerState(false);
        m_actions.setChecked("startLogger", false);
    }
    m_wasOnLine = device.onLine();
    if (!m_wasOnLine) m_connectCount = 0;
}

std::vector<CChildFrame*> CMainFrame::childFrames() const {
    std::vector<CChildFrame*> frames;
    for (QMdiSubWindow* w : m_mdi->subWindowList(QMdiArea::CreationOrder)) {
        if (auto* f = qobject_cast<CChildFrame*>(w)) frames.push_back(f);
    }
    return frames;
}

CChildFrame* CMainFrame::activeChildFrame() const {
    return qobject_cast<CChildFrame*>(m_mdi->activeSubWindow());
}

void CMainFrame::activateChildFrame(CChildFrame* frame) { m_mdi->setActiveSubWindow(frame); }

CChildFrame* CMainFrame::openMonitor(const QString& name) {
    auto* frame = new CChildFrame(new CMonitorView(m_app), name);
    m_mdi->addSubWindow(frame);
    frame->show();
    m_mdi->setActiveSubWindow(frame);
    return frame;
}

CChildFrame* CMainFrame::openMemoryView() {
    if (m_memoryViewOpen) return nullptr;
    auto* frame = new CChildFrame(new CAddressView(m_app), QStringLiteral("Read/Write Memory"));
    m_mdi->addSubWindow(frame);
    connect(frame, &QMdiSubWindow::windowStateChanged, frame,
            [frame](Qt::WindowStates, Qt::WindowStates now) {
                if (auto* view = qobject_cast<CAddressView*>(frame->view())) {
                    view->OnFrameShowStateChanged((now & Qt::WindowMinimized) ? 2 : 1);
                }
            });
    frame->show();
    m_mdi->setActiveSubWindow(frame);
    return frame;
}

void CMainFrame::setMemoryViewOpen(bool open) {
    m_memoryViewOpen = open;
    m_actions.setEnabled("readWriteData", m_unlocked && !open);
}

QRect onScreenFrame(QRect frame, const QRect& available) {
    if (available.isEmpty()) return frame;
    frame.setWidth(std::min(frame.width(), available.width()));
    frame.setHeight(std::min(frame.height(), available.height()));
    frame.moveLeft(
        std::clamp(frame.left(), available.left(), available.left() + available.width() - frame.width()));
    frame.moveTop(
        std::clamp(frame.top(), available.top(), available.top() + available.height() - frame.height()));
    return frame;
}

namespace {

// What the window manager's frame adds around the window (nothing before it has one).
QMargins frameMarginsOf(const QWidget& window) {
    const QRect frame = window.frameGeometry();
    const QRect client = window.geometry();
    return {client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
            frame.bottom() - client.bottom()};
}

}  // namespace

void CMainFrame::placeFrame(const QRect& place) {
    // The place is where the frame's top-left corner goes, with the size of the window inside
    // it; the frame then lies inside the available area of the screen the corner is on (the
    // primary one when none is), so that its caption can be reached and dragged.
    const QMargins m = frameMarginsOf(*this);
    const QSize extra(m.left() + m.right(), m.top() + m.bottom());
    QScreen* screen = QGuiApplication::screenAt(place.topLeft());
    if (!screen) screen = QGuiApplication::primaryScreen();
    QRect frame(place.topLeft(), place.size() + extra);
    if (screen) frame = onScreenFrame(frame, screen->availableGeometry());
    resize(frame.size() - extra);
    move(frame.topLeft());
}

WindowPlacement CMainFrame::placement() const {
    WindowPlacement p = placementOf(*this);
    // The normal place: the frame's top-left corner and the size of the window inside it.
    const QMargins m = frameMarginsOf(*this);
    const int width = p.right - p.left;
    const int height = p.bottom - p.top;
    p.left -= m.left();
    p.top -= m.top();
    p.right = p.left + width;
    p.bottom = p.top + height;
    return p;
}

void CMainFrame::setPlacement(const WindowPlacement& p) {
    if (p.right > p.left && p.bottom > p.top) {
        if (isMaximized() || isMinimized()) showNormal();
        placeFrame(QRect(p.left, p.top, p.right - p.left, p.bottom - p.top));
    }
    if (p.showCmd == 2) {
        showMinimized();
    } else if (p.showCmd == 3) {
        showMaximized();
    } else {
        showNormal();
    }
}

void CMainFrame::OnPassword() {
    auto& store = m_app.settings();
    // The entry is lowered before it is compared, so the codes count in lower case too.
    auto code = [&store](const char* name, const char* fallback) {
        return QString::fromStdString(store.getString(s::kSettings, name, fallback)).toLower();
    };
    const QString code1 = code(s::kAccessCode1, s::kAccessCode1Default);
    const QString code2 = code(s::kAccessCode2, s::kAccessCode2Default);
    // One dialog for the whole command: a repeated entry shows the lowered text, and the
    // entry is gone once the command ends.
    CPasswordDlg dlg(this);
    for (;;) {
        if (dlg.exec() != QDialog::Accepted) return;
        const QString entry = dlg.passwordText().toLower();
        dlg.setPasswordText(entry);
        if (entry == code1 || entry == code2) {
            m_unlocked = true;
            m_actions.setEnabled("initializeLcu", true);
            m_actions.setEnabled("readHexFile", true);
            m_actions.setEnabled("readWriteData", !m_memoryViewOpen);
            return;
        }
        m_app.prompts().message("Invalid password");
    }
}

void CMainFrame::OnLcuConfiguration() {
    if (auto texts = ReadLcuConfiguration(m_app.device(), m_app.prompts())) {
        CLcuConfg dlg(*texts, this);
        dlg.exec();
    }
}

void CMainFrame::OnInitializeLcu() {
    if (!m_app.device().onLine()) {
        m_app.prompts().message("LCU is off-line.");
        return;
    }
    CInitLcuDlg dlg(this);
    if (dlg.exec() != QDialog::Accepted) return;
    InitializeLcu(m_app.device(), m_app.prompts(), static_cast<std::uint16_t>(dlg.loggerNumber()));
}

void CMainFrame::OnResetLogbook() { ResetLogbook(m_app.device(), m_app.prompts(), platform::localTimeNow()); }

void CMainFrame::OnSessionData() {
    auto block = ReadSessionData(m_app.device(), m_app.prompts());
    if (!block) return;
    CSessionData dlg(this);
    dlg.setValues(block->shown());
    if (dlg.exec() != QDialog::Accepted) return;
    block->apply(dlg.values());
    WriteSessionData(m_app.device(), m_app.prompts(), *block);
}

void CMainFrame::OnExtractSetup() {
    ExtractSetup(m_app.device(), m_app.prompts(), platform::installRoot() + "/Libs/extract.stp");
}

void CMainFrame::OnLoadHexFile() {
    if (!m_app.device().onLine()) {
        m_app.prompts().message("LCU is off-line");
        return;
    }
    const QString path = platform::ui::chooseFileToOpen(this, QStringLiteral("Load Hex File"),
                                                        QString::fromStdString(platform::installRoot()),
                                                        QStringLiteral("Hex Files (*.hex)"));
    if (!path.isEmpty()) loadHexFile(path);
}

void CMainFrame::loadHexFile(const QString& chosen) {
    // Read off the window's thread, within the bound.
    const std::string path = chosen.toStdString();
    const std::string folder = folderOf(path);
    const auto bytes = askSetupWithin(folder, [path] { return platform::readFile(path); });
    if (!bytes) {
        m_app.prompts().message("Failed to open hex file\n" + setupNotAnswering("The folder", folder));
        return;
    }
    if (!*bytes) {
        m_app.prompts().message("Failed to open hex file\n" + bytes->message());
        return;
    }
    auto image = ParseHexFile(std::string((*bytes)->begin(), (*bytes)->end()));
    if (!image) {
        m_app.prompts().message(image.message());
        return;
    }
    CHexFileUploadDlg notice(this);
    notice.show();
    UploadFirmware(m_app.device(), m_app.prompts(), *image);
}

void CMainFrame::OnReadHexFile() {
    ReadHexFile(m_app.device(), m_app.prompts(), platform::installRoot() + "/Read.bin");
}

void CMainFrame::OnStartLogger() {
    m_app.setStartLoggerState(!m_app.startLoggerState());
    m_actions.setChecked("startLogger", m_app.startLoggerState());
    StartLogger(m_app.device(), m_app.prompts(), m_app.startLoggerState());
}

void CMainFrame::setWorkspaceTitle() {
    setWindowTitle(CLogpullApp::programTitle() + " - " + m_app.workspaceName());
}

namespace {

// The save dialog of the workspace: an existing file of the chosen name is replaced only once
// the one box that names it has been answered Yes. No keeps the dialog open for another name
// when the user asked to save; in the save that closing offers, No ends the save.
class WorkspaceSaveDialog final : public platform::ui::SaveDialog {
public:
    using MayReplace = std::function<std::optional<platform::WriteIntent>(const QString& path)>;
    WorkspaceSaveDialog(const platform::ui::SaveDialogSetup& setup, MayReplace mayReplace, bool noEndsTheSave,
                        QWidget* parent)
        : SaveDialog(setup, parent), m_mayReplace(std::move(mayReplace)), m_noEndsTheSave(noEndsTheSave) {
        setDefaultSuffix(QStringLiteral("nsb"));
    }
    std::optional<platform::WriteIntent> intent() const { return m_intent; }

protected:
    // Reached once the dialog's own look at the chosen path answered, off the window's thread: a
    // folder opens, and a file is asked about here, once.
    bool mayTake(const QString& path, const Looked&) override {
        m_intent = m_mayReplace(path);
        if (!m_intent && m_noEndsTheSave) reject();
        return m_intent.has_value();
    }

private:
    MayReplace m_mayReplace;
    bool m_noEndsTheSave;
    std::optional<platform::WriteIntent> m_intent;
};

}  // namespace

std::optional<platform::WriteIntent> CMainFrame::mayReplaceWorkspace(const QString& path) {
    // The folder is looked at off the window's thread first: one whose share does not answer is
    // said, and nothing is written.
    const std::string file = path.toStdString();
    const std::string folder = folderOf(file);
    if (const auto silent = shared::folderNotAnswering(folder)) {
        m_app.prompts().message("Failed to open a file\n" +
                                shared::cannotBeReached("The folder", folder, *silent));
        return std::nullopt;
    }
    // The file as it stands now is read off the window's thread too, on the share that holds it by
    // its path; the box then asks with nothing held.
    const auto question = askSetupWithin(file, [state = m_app.workspaceStateOf(path)] {
        return platform::ui::replaceQuestionNow(state,
                                                QStringLiteral("the workspace of the open monitor windows"),
                                                &CLogpullApp::workspaceFileState);
    });
    if (!question) {
        m_app.prompts().message("Failed to open a file\n" + setupNotAnswering("The workspace file", file));
        return std::nullopt;
    }
    return platform::ui::askReplaceQuestion(*question, QStringLiteral("Save Settings"));
}

std::optional<platform::WriteIntent> CMainFrame::chooseSavePath(bool noEndsTheSave) {
    const platform::ui::SaveDialogSetup setup{
        QStringLiteral("Save Settings"), QStringLiteral("Settings Files (*.nsb)|*.nsb"),
        QString::fromStdString(platform::installRoot()), QStringLiteral("Settings.nsb")};
    WorkspaceSaveDialog dialog(
        setup, [this](const QString& path) { return mayReplaceWorkspace(path); }, noEndsTheSave, this);
    if (dialog.exec() != QDialog::Accepted || !dialog.intent()) return std::nullopt;
    const auto chosen = dialog.choice();
    if (!chosen) return std::nullopt;
    m_app.setWorkspace(chosen->path);
    return dialog.intent();
}

void CMainFrame::saveWorkspace(bool chooseName) {
    std::optional<platform::WriteIntent> intent;
    if (chooseName || m_app.workspaceName().isEmpty()) {
        intent = chooseSavePath();
    } else {
        intent = mayReplaceWorkspace(m_app.workspacePath());
    }
    if (!intent) return;
    m_app.WriteSettingsFile(m_app.workspacePath(), *intent);
    setWorkspaceTitle();
}

void CMainFrame::OnSaveWorkspace() { saveWorkspace(false); }

void CMainFrame::OnSaveWorkspaceAs() { saveWorkspace(true); }

void CMainFrame::OnOpenWorkspace() {
    const QString path = platform::ui::chooseFileToOpen(this, QStringLiteral("Load Settings"),
                                                        QString::fromStdString(platform::installRoot()),
                                                        QStringLiteral("Setting Files (*.nsb)"));
    if (path.isEmpty()) return;
    for (CChildFrame* f : childFrames()) {
        if (qobject_cast<CMonitorView*>(f->view())) f->close();
    }
    m_app.setWorkspace(path);
    m_app.LoadSettingsFile(true);
    (void)m_app.saveSettingChoice(s::kMonitor, path.toStdString());
}

void CMainFrame::OnCloseWorkspace() {
    for (CChildFrame* f : childFrames()) {
        if (qobject_cast<CMonitorView*>(f->view())) f->close();
    }
    setWindowTitle(CLogpullApp::programTitle());
    m_app.clearWorkspace();
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    // A close after a termination request goes through whatever the save dialog is answered;
    // the user's own Exit can still be taken back.
    const bool userClose = !m_app.closing();
    // Closing writes the workspace as Save does, but only over the version of the file that was
    // read: the close is the program's own doing, not the user's. A name chosen in the save
    // dialog was confirmed there.
    if (!m_app.workspaceName().isEmpty()) {
        // The workspace the program opens at start stays as stored: the user picked no file here.
        m_app.WriteSettingsFile(m_app.workspacePath(), platform::WriteIntent::Own, false);
        setWorkspaceTitle();
    } else if (const auto intent = chooseSavePath(true)) {
        m_app.WriteSettingsFile(m_app.workspacePath(), *intent);
        setWorkspaceTitle();
    } else if (userClose && hasMonitorWindows()) {
        // The save dialog was cancelled (or its file not to be replaced) with monitor windows
        // open that no file holds: the program stays, and their set-up with it.
        event->ignore();
        return;
    }
    m_app.setClosing();
    saveWindowState();
    event->accept();
}

bool CMainFrame::hasMonitorWindows() const {
    const auto frames = childFrames();
    return std::any_of(frames.begin(), frames.end(),
                       [](CChildFrame* f) { return qobject_cast<CMonitorView*>(f->view()) != nullptr; });
}

void CMainFrame::saveWindowState() {
    auto& store = m_app.settings();
    const WindowPlacement p = placement();
    // Merged at the value against what this run read: what it did not change stays as stored. A
    // value another program changed too stands, since no box asks at a close.
    platform::SettingsValues place = m_placeRead;
    place.set(s::kShowCmd, std::to_string(static_cast<std::int32_t>(p.showCmd)));
    place.set("Top", std::to_string(p.top));
    place.set("Left", std::to_string(p.left));
    place.set("Bottom", std::to_string(p.bottom));
    place.set("Right", std::to_string(p.right));
    auto saved = platform::saveSettingsMerged(store, std::span(&m_placeRead, 1), std::span(&place, 1));
    if (saved.code() == platform::ErrorCode::Changed) {
        for (const platform::FileChange& change : saved.error().changes)
            place.set(change.field, m_placeRead.find(change.field));
        saved = platform::saveSettingsMerged(store, std::span(&m_placeRead, 1), std::span(&place, 1));
    }
    if (saved) m_placeRead = std::move(place);
}

}  // namespace logpull::ui

#include "moc_CMainFrame.cpp"
