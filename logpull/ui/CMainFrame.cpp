#include "logpull/ui/CMainFrame.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QLabel>
#include <QMdiArea>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>

#include <algorithm>

#include "logpull/lcu_config.h"
#include "logpull/live_values.h"
#include "logpull/logpull_settings.h"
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
#include "platform/ui/message_box.h"
#include "platform/ui/window_menu.h"

namespace logpull::ui {

namespace s = logpull::settings;

namespace {

constexpr const char* kLegalWarning =
    "Warning: this program is protected by copyright law. Copying or passing on this program, "
    "or any part of it, without permission is not allowed.";

}  // namespace

CMainFrame::CMainFrame(CLogpullApp& app, QWidget* parent) : QMainWindow(parent), m_app(app) {
    setObjectName(QStringLiteral("CMainFrame"));
    m_app.setMainFrame(this);
    setWindowTitle(CLogpullApp::programTitle());
    auto& store = m_app.settings();
    const int left = store.getInt(s::kSettings, "Left", 0);
    const int top = store.getInt(s::kSettings, "Top", 0);
    const int right = store.getInt(s::kSettings, "Right", 600);
    const int bottom = store.getInt(s::kSettings, "Bottom", 600);
    if (right > left && bottom > top) setGeometry(left, top, right - left, bottom - top);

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
}

CMainFrame::~CMainFrame() {
    saveWindowState();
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
    }
    m_app.BuildAvailableChannels();
    const std::string monitor = store.getString(s::kSettings, s::kMonitor, "");
    if (!monitor.empty()) {
        m_app.setWorkspace(QString::fromStdString(monitor));
        m_app.LoadSettingsFile(false);
    }
}

void CMainFrame::buildMenus() {
    auto add = [this](QMenu* menu, const QString& text, const QString& prompt, auto slot) {
        QAction* a = menu->addAction(text.section('\t', 0, 0));
        const QString keys = text.section('\t', 1, 1);
        if (!keys.isEmpty()) a->setShortcut(QKeySequence(keys));
        if (!prompt.isEmpty()) a->setStatusTip(prompt);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    add(file, QStringLiteral("&Open"), {}, &CMainFrame::OnOpenWorkspace);
    add(file, QStringLiteral("&Close"), {}, &CMainFrame::OnCloseWorkspace);
    add(file, QStringLiteral("&Save\tCtrl+S"), {}, &CMainFrame::OnSaveWorkspace);
    add(file, QStringLiteral("Save &As ..."), {}, &CMainFrame::OnSaveWorkspaceAs);
    file->addSeparator();
    add(file, QStringLiteral("&LCU Configuration\tCtrl+L"), QStringLiteral("Display LCU Configuration"),
        &CMainFrame::OnLcuConfiguration);
    m_initialize = add(file, QStringLiteral("&Initialize LCU\tCtrl+I"),
                       QStringLiteral("Initialize LCU/logger"), &CMainFrame::OnInitializeLcu);
    m_initialize->setEnabled(false);
    file->addSeparator();
    add(file, QStringLiteral("&Password\tCtrl+P"), QStringLiteral("Enter password"), &CMainFrame::OnPassword);
    add(file, QStringLiteral("&Reset Logbook\tCtrl+B"), QStringLiteral("Reset Engine Logbook"),
        &CMainFrame::OnResetLogbook);
    file->addSeparator();
    add(file, QStringLiteral("E&xit\tCtrl+X"), {}, &QWidget::close);

    QMenu* logger = menuBar()->addMenu(QStringLiteral("&Logger"));
    add(logger, QStringLiteral("&Download\tCtrl+D"), QStringLiteral("Download data from logger"),
        [this] { m_app.DownloadOuting(); });
    add(logger, QStringLiteral("&Stop Download"), QStringLiteral("Interrupt download"),
        [this] { m_app.setStopFlag(); });
    m_autoDownload = add(logger, QStringLiteral("&Auto Download\tCtrl+A"),
                         QStringLiteral("Auto download data on connect"), [this] {
                             m_app.toggleAutoDownload();
                             m_autoDownload->setChecked(m_app.autoDownload());
                         });
    logger->addSeparator();
    add(logger, QStringLiteral("Send &Config\tCtrl+C"), QStringLiteral("Send configuration file to logger"),
        [this] { m_app.OnSendConfig(); });
    add(logger, QStringLiteral("&Extract Setup"), QStringLiteral("Extract setup file from the logger"),
        &CMainFrame::OnExtractSetup);
    logger->addSeparator();
    add(logger, QStringLiteral("S&ession Data\tCtrl+E"), QStringLiteral("View/Edit Session Data"),
        &CMainFrame::OnSessionData);
    m_preserveQmt =
        add(logger, QStringLiteral("&Preserve QMT data"), QStringLiteral("Preserve QMT data"), [this] {
            m_app.togglePreserveQmt();
            m_preserveQmt->setChecked(m_app.preserveQmt());
        });

    QMenu* syscon = menuBar()->addMenu(QStringLiteral("&Syscon"));
    add(syscon, QStringLiteral("Load &Hex File\tCtrl+H"), QStringLiteral("Load new hex file"),
        &CMainFrame::OnLoadHexFile);
    syscon->addSeparator();
    m_readHex = add(syscon, QStringLiteral("&Read Hex File"), QStringLiteral("Read binary file"),
                    &CMainFrame::OnReadHexFile);
    m_readHex->setEnabled(false);
    m_readWrite = add(syscon, QStringLiteral("Read/Write Data"), QStringLiteral("Edit data"),
                      [this] { openMemoryView(); });
    m_readWrite->setEnabled(false);
    syscon->addSeparator();
    add(syscon, QStringLiteral("Refresh &Calibration\tCtrl+R"), QStringLiteral("Refresh Calibration"),
        [this] { m_app.RefreshCalibration(); });
    m_protectData =
        add(syscon, QStringLiteral("&Protect Data"), QStringLiteral("Preserve Data after Download"), [this] {
            m_app.togglePreserveBuffer();
            m_protectData->setChecked(m_app.preserveBuffer());
        });
    syscon->addSeparator();
    m_startLogger = add(syscon, QStringLiteral("&Start Logger\tCtrl+M"),
                        QStringLiteral("Start Manual Logging"), &CMainFrame::OnStartLogger);

    QMenu* window = menuBar()->addMenu(QStringLiteral("&Window"));
    add(window, QStringLiteral("&New Window\tCtrl+N"), QStringLiteral("Open new monitor window"),
        [this] { openMonitor(); });
    window->addSeparator();
    using platform::ui::WindowArrangement;
    add(window, QStringLiteral("&Cascade"), QStringLiteral("Arrange windows so they overlap"),
        [this] { platform::ui::arrangeWindows(*m_mdi, WindowArrangement::Cascade); });
    add(window, QStringLiteral("&Tile"), QStringLiteral("Arrange windows as non-overlapping tiles"),
        [this] { platform::ui::arrangeWindows(*m_mdi, WindowArrangement::TileHorizontal); });
    add(window, QStringLiteral("&Arrange Icons"), QStringLiteral("Arrange icons at the bottom of the window"),
        [this] { platform::ui::arrangeWindows(*m_mdi, WindowArrangement::ArrangeIcons); });
    window->addSeparator();
    platform::ui::attachWindowList(*window, *m_mdi);
    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    add(help, QStringLiteral("About"),
        QStringLiteral("Display program information, version number and copyright"), [] {
            platform::ui::msgBox(QStringLiteral("Logpull\nVersion ") + CLogpullApp::GetProductVersion() +
                                     QStringLiteral("\n\n") + QLatin1String(kLegalWarning),
                                 platform::ui::Buttons::OkOnly, platform::ui::Icon::Information,
                                 QStringLiteral("About Logpull"));
        });
    for (QAction* a : {m_autoDownload, m_protectData, m_preserveQmt, m_startLogger}) a->setCheckable(true);
    m_autoDownload->setChecked(m_app.autoDownload());
    m_protectData->setChecked(m_app.preserveBuffer());
    m_preserveQmt->setChecked(m_app.preserveQmt());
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
    device.Poll();
    if (device.onLine()) {
        const std::string answer =
            AnswerLiveValue(device, store.getString(s::kChannelData, s::kChannelId, "-1"));
        (void)store.saveString(s::kChannelData, s::kChannelValue, answer);
        (void)store.saveString(s::kChannelData, s::kCurrentLcu, std::to_string(device.serialNumber()));
        std::uint16_t minutes = 0;
        std::uint16_t seconds = 0;
        device.GetClock(minutes, seconds);
        setPanes(QStringLiteral("ON LINE"), QStringLiteral("LCU# %1").arg(device.serialNumber()),
                 QStringLiteral("MEM: %1").arg(device.memoryStatus() / 4),
                 QStringLiteral("CLOCK: %1:%2").arg(minutes).arg(seconds));
        if (!m_wasOnLine && ++m_connectCount >= 2) {
            m_timer->stop();
            m_app.AutoDownload();
            m_app.LoadChannelDefinitions();
            m_timer->start(200);
            m_connectCount = 0;
        } else if (!m_wasOnLine) {
            return;
        }
    } else {
        (void)store.saveString(s::kChannelData, s::kChannelValue, "-1");
        (void)store.saveString(s::kChannelData, s::kCurrentLcu, "-1");
        setPanes(QStringLiteral("OFF LINE"), {}, {}, {});
        m_app.setStartLoggerState(false);
        m_startLogger->setChecked(false);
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
    m_readWrite->setEnabled(m_unlocked && !open);
}

WindowPlacement CMainFrame::placement() const { return placementOf(*this); }
void CMainFrame::setPlacement(const WindowPlacement& p) { applyPlacement(*this, p); }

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
            m_initialize->setEnabled(true);
            m_readHex->setEnabled(true);
            m_readWrite->setEnabled(!m_memoryViewOpen);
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
    ExtractSetup(m_app.device(), m_app.prompts(),
                 platform::resolveExisting(platform::installRoot() + "/Libs") + "/extract.stp");
}

void CMainFrame::OnLoadHexFile() {
    if (!m_app.device().onLine()) {
        m_app.prompts().message("LCU is off-line");
        return;
    }
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Load Hex File"),
                                                      QString::fromStdString(platform::installRoot()),
                                                      QStringLiteral("Hex Files (*.hex)"));
    if (path.isEmpty()) return;
    const auto bytes = platform::readFile(path.toStdString());
    if (!bytes) {
        m_app.prompts().message("Failed to open hex file\n" + bytes.message());
        return;
    }
    auto image = ParseHexFile(std::string(bytes->begin(), bytes->end()));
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
    m_startLogger->setChecked(m_app.startLoggerState());
    StartLogger(m_app.device(), m_app.prompts(), m_app.startLoggerState());
}

void CMainFrame::setWorkspaceTitle() {
    setWindowTitle(CLogpullApp::programTitle() + " - " + m_app.workspaceName());
}

bool CMainFrame::chooseSavePath() {
    const QString path =
        QFileDialog::getSaveFileName(this, QStringLiteral("Save Settings"),
                                     QString::fromStdString(platform::installRoot()) + "/Settings.nsb",
                                     QStringLiteral("Settings Files (*.nsb)"), nullptr,
                                     QFileDialog::DontConfirmOverwrite);  // a workspace is replaced
    if (path.isEmpty()) return false;
    m_app.setWorkspace(path.endsWith(QStringLiteral(".nsb"), Qt::CaseInsensitive) ? path : path + ".nsb");
    return true;
}

void CMainFrame::OnSaveWorkspace() {
    if (m_app.workspaceName().isEmpty() && !chooseSavePath()) return;
    m_app.WriteSettingsFile(m_app.workspacePath());
    setWorkspaceTitle();
}

void CMainFrame::OnSaveWorkspaceAs() {
    if (!chooseSavePath()) return;
    m_app.WriteSettingsFile(m_app.workspacePath());
    setWorkspaceTitle();
}

void CMainFrame::OnOpenWorkspace() {
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Load Settings"),
                                                      QString::fromStdString(platform::installRoot()),
                                                      QStringLiteral("Setting Files (*.nsb)"));
    if (path.isEmpty()) return;
    for (CChildFrame* f : childFrames()) {
        if (qobject_cast<CMonitorView*>(f->view())) f->close();
    }
    m_app.setWorkspace(path);
    m_app.LoadSettingsFile(true);
    (void)m_app.settings().saveString(s::kSettings, s::kMonitor, path.toStdString());
}

void CMainFrame::OnCloseWorkspace() {
    for (CChildFrame* f : childFrames()) {
        if (qobject_cast<CMonitorView*>(f->view())) f->close();
    }
    setWindowTitle(CLogpullApp::programTitle());
    m_app.clearWorkspace();
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    m_app.setClosing();
    OnSaveWorkspace();
    saveWindowState();
    event->accept();
}

void CMainFrame::saveWindowState() {
    auto& store = m_app.settings();
    const WindowPlacement p = placement();
    (void)store.saveInt(s::kSettings, s::kShowCmd, static_cast<std::int32_t>(p.showCmd));
    (void)store.saveInt(s::kSettings, "Top", p.top);
    (void)store.saveInt(s::kSettings, "Left", p.left);
    (void)store.saveInt(s::kSettings, "Bottom", p.bottom);
    (void)store.saveInt(s::kSettings, "Right", p.right);
}

}  // namespace logpull::ui

#include "moc_CMainFrame.cpp"
