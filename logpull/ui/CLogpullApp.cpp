#include "logpull/ui/CLogpullApp.h"

#include <QCoreApplication>
#include <QFileInfo>

#include "logpull/car_files.h"
#include "logpull/config_upload.h"
#include "logpull/logpull_settings.h"
#include "logpull/outing_download.h"
#include "logpull/setup_within.h"
#include "logpull/ui/CChildFrame.h"
#include "logpull/ui/CMainFrame.h"
#include "logpull/ui/CMonitorView.h"
#include "logpull/ui/ProgressDlg.h"
#include "platform/core/file_util.h"
#include "platform/core/versioned_write.h"
#include "platform/ui/unusable_file.h"

namespace logpull::ui {

namespace s = logpull::settings;

/// The progress window and the message pump of a running download.
class CLogpullApp::Progress final : public DownloadProgress {
public:
    explicit Progress(CLogpullApp& app) : m_app(app) {}
    void open(int count) override {
        m_app.m_stop = false;
        m_dialog = std::make_unique<ProgressDlg>([this] { m_app.setStopFlag(); });
        m_dialog->setRange(count);
        m_dialog->show();
    }
    void step() override {
        if (m_dialog) m_dialog->stepIt();
    }
    void close() override { m_dialog.reset(); }
    bool pumpMessages() override {
        m_app.m_pumping = true;
        QCoreApplication::processEvents();
        m_app.m_pumping = false;
        return !m_app.m_closing;
    }
    bool stopRequested() const override { return m_app.m_stop; }

private:
    CLogpullApp& m_app;
    std::unique_ptr<ProgressDlg> m_dialog;
};

CLogpullApp::CLogpullApp(std::unique_ptr<platform::SettingsStore> store, std::unique_ptr<CUsbDevice> device,
                         QObject* parent)
    : QObject(parent), m_store(std::move(store)), m_device(std::move(device)),
      m_classImages(buildClassImages()) {
    // On where the stored text starts with a number other than 0; as read, the base of the
    // user's next pick.
    const auto on = [this](const char* name) {
        const auto text = m_choices.read(*m_store, name);
        return text && platform::parseIntSetting(*text).value_or(0) != 0;
    };
    m_autoDownload = on(s::kAutoDownload);
    m_preserveBuffer = on(s::kPreserveBuffer);
    m_preserveQmt = on(s::kPreserveQmt);
}

CLogpullApp::~CLogpullApp() = default;

void CLogpullApp::keepAbandonedDownloads() {
    if (const std::string said = logpull::keepAbandonedDownloads(*m_store); !said.empty()) {
        m_prompts.message(said, MessageIcon::Information);
    }
}

QString CLogpullApp::GetProductVersion() { return QStringLiteral("8.1.0"); }

QString CLogpullApp::programTitle() { return QStringLiteral("Logpull - ") + GetProductVersion(); }

bool CLogpullApp::saveSettingChoice(const char* name, const std::string& value) {
    const auto saved = platform::ui::writeAskingToReplace(
        [&](const platform::WriteIntent& intent) { return m_choices.save(*m_store, name, value, intent); },
        QStringLiteral("the setting picked here"), QStringLiteral("Logpull"));
    // A save the settings file did not take was said by the store, and the pick holds in this run.
    return saved && (*saved || saved->code() != platform::ErrorCode::Changed);
}

void CLogpullApp::toggleSetting(const char* name, bool& flag) {
    // Turned over only where the user's pick is kept: No to the box leaves it as it was.
    if (saveSettingChoice(name, flag ? "0" : "1")) flag = !flag;
}

void CLogpullApp::toggleAutoDownload() { toggleSetting(s::kAutoDownload, m_autoDownload); }
void CLogpullApp::togglePreserveBuffer() { toggleSetting(s::kPreserveBuffer, m_preserveBuffer); }
void CLogpullApp::togglePreserveQmt() { toggleSetting(s::kPreserveQmt, m_preserveQmt); }

std::string CLogpullApp::readStartWorkspace() { return m_choices.read(*m_store, s::kMonitor).value_or(""); }

void CLogpullApp::DownloadOuting() {
    Progress progress(*this);
    logpull::DownloadOuting(*m_device, m_prompts, progress, *m_store, m_carFile, m_dataFilePath);
}

void CLogpullApp::AutoDownload() {
    if (!m_autoDownload) return;
    if (m_device->IsLogging()) {
        m_prompts.message("Cannot download while logging is in progress !");
        return;
    }
    DownloadOuting();
}

bool CLogpullApp::LoadChannelDefinitions() {
    return logpull::LoadChannelDefinitions(*m_device, m_prompts, *m_store, m_carFile, m_definitions);
}

void CLogpullApp::OnSendConfig() { logpull::OnSendConfig(*m_device, m_prompts, *m_store, m_carFile); }

void CLogpullApp::RefreshCalibration() {
    std::string silent;
    const auto read = ReadCarFileWithin(*m_store, m_device->serialNumber(), m_carFile, silent);
    if (!read) {
        m_prompts.message("Could not load calibration data\n" + silent);
    } else if (!*read) {
        m_prompts.message(carFileFault("Could not load calibration data", m_carFile.state));
    }
}

void CLogpullApp::followCarFile() {
    if (!m_carFile.state.isLoaded()) return;
    // A tick of the window's, its file calls made off its thread: a share that does not answer
    // now, or a save of the file running now, is followed at a later tick.
    const platform::FileState state = m_carFile.state;
    auto read = askSetupWithin(folderOf(state.path), [state] {
        const platform::NoWaitForOthers noWait;
        std::optional<CarFile> now;
        if (!platform::changeSinceRead(state).empty()) now = ReadCarFileAt(state.path);
        return now;
    });
    if (!read || !*read) return;
    CarFile now = std::move(**read);
    if (!now.state.isLoaded()) return;  // what cannot be read now is said by the command that needs it
    now.number = m_carFile.number;
    now.faultSaid = m_carFile.faultSaid;
    m_carFile = std::move(now);
}

void CLogpullApp::BuildAvailableChannels() {
    m_available = AvailableChannels(m_store->getString(s::kHardware, s::kLevel, s::kLevelDefault));
}

void CLogpullApp::setWorkspace(const QString& path) {
    m_workspacePath = path;
    m_workspaceName = QFileInfo(path).fileName();
}

void CLogpullApp::clearWorkspace() {
    m_workspacePath.clear();
    m_workspaceName.clear();
}

namespace {

/// What reading a workspace file came to: the state, the bytes of a usable one, and for one
/// that cannot be used the message that says so.
struct WorkspaceRead {
    platform::FileState state;
    std::vector<std::uint8_t> bytes;
    std::string failure;
    bool opened = false;
};

WorkspaceRead readWorkspace(const std::string& path) {
    WorkspaceRead read;
    std::uint64_t length = 0;
    auto file = platform::openForReading(path, length);
    if (!file) {
        read.state = platform::FileState::failedRead(path, file.error());
        read.failure = "Failed to open settings file\n" + file.message();
        return read;
    }
    read.opened = true;
    auto bytes = platform::readFileAt(*file, path, 0, kWorkspaceSize, platform::ShortRead::Keep);
    if (!bytes) {
        read.state = platform::FileState::unusable(path, bytes.message());
        read.failure = "Failed to read settings file.\n" + bytes.message();
        return read;
    }
    if (auto fault = workspaceFault(*bytes)) {
        read.state = platform::FileState::unusable(path, *fault);
        read.failure = "Failed to read settings file.\n" + path + ": " + *fault;
        return read;
    }
    read.state = platform::FileState::read(path, *bytes);
    if (length > kWorkspaceSize)
        read.state.keptOnlyPart(std::to_string(length - kWorkspaceSize) + " bytes behind the workspace");
    read.bytes = std::move(*bytes);
    return read;
}

}  // namespace

platform::FileState CLogpullApp::workspaceFileState(const std::string& path) {
    return readWorkspace(path).state;
}

platform::FileState CLogpullApp::workspaceStateOf(const QString& path) const {
    const std::string file = path.toStdString();
    // A file this run never read stands as "nothing was there": whatever is there now was not
    // read, so only the user's answer lets a save replace it.
    return file == m_workspaceState.path ? m_workspaceState : platform::FileState::absent(file);
}

bool CLogpullApp::WriteSettingsFile(const QString& path, platform::WriteIntent intent, bool opensAtStart) {
    const std::string file = path.toStdString();
    platform::FileState state = workspaceStateOf(path);
    WorkspaceFile image = m_workspace;
    image.version = 2;
    image.mainPlacement = m_mainFrame->placement();
    std::size_t filled = 0;
    for (CChildFrame* frame : m_mainFrame->childFrames()) {
        auto* view = qobject_cast<CMonitorView*>(frame->view());
        if (!view || filled >= kWorkspaceWindows) continue;
        WindowRecord& rec = image.windows[filled++];
        rec.placement = frame->placement();
        rec.name = storedWindowName(frame->windowName().toStdString());
        const auto& channels = view->channelList();
        rec.channelCount = static_cast<std::uint32_t>(channels.size());
        rec.channels.fill(0);
        std::copy_n(channels.begin(), std::min(channels.size(), kWorkspaceChannels), rec.channels.begin());
        rec.font = view->GetListFont();
        rec.columnWidths = view->GetColumnWidths();
        rec.active = frame == m_mainFrame->activeChildFrame() ? 1 : 0;
    }
    image.recordCount = static_cast<std::uint32_t>(filled);
    const std::vector<std::uint8_t> bytes = image.toBytes();
    // A file that could not be used, or was read only in part (or not read, its share not
    // answering), is not written over as the program's own doing: it was said when it was read.
    if ((state.isUnusable() || state.isPartial()) && intent.isOwn()) return false;
    if (state.path.empty()) state.path = file;
    // The file calls made off the window's thread, within the bound.
    struct Made {
        bool same = false;  // the file holds this very workspace: nothing changed, nothing written
        std::optional<platform::Result<platform::FileState>> written;
    };
    std::string silent;
    auto made = writeSetupWithin(
        "The folder", folderOf(file), "The workspace file", file,
        [state, bytes, intent] {
            Made m;
            m.same = state.isLoaded() && !state.isPartial() && state.version &&
                     state.version->contentHash == platform::contentHashOf(bytes) &&
                     platform::changeSinceRead(state).empty();
            if (!m.same) m.written.emplace(platform::replaceFile(state, bytes, intent));
            return m;
        },
        silent);
    if (!made) {
        m_prompts.message("Failed to open a file\n" + silent);
        return false;
    }
    if (made->same) return true;
    auto& written = *made->written;
    if (!written) {
        // A file kept because it is not what was read is said as every other refusal is, also at
        // close.
        if (written.code() == platform::ErrorCode::Refused ||
            written.code() == platform::ErrorCode::Changed) {
            if (!state.isUnusable() && !state.isPartial()) m_prompts.message(written.error().message);
        } else {
            m_prompts.message("Failed to open a file\n" + written.error().message);
        }
        return false;
    }
    m_workspaceState = std::move(*written);
    m_workspace = image;
    if (opensAtStart) (void)saveSettingChoice(s::kMonitor, file);
    return true;
}

void CLogpullApp::LoadSettingsFile(bool reportMissingFile) {
    // Only a missing file may pass unsaid at start; one that is there but cannot be used is
    // said, and kept from the workspace written at close.
    const std::string path = m_workspacePath.toStdString();
    // Read off the window's thread: a folder whose share does not answer is said, at start too, and
    // the file is kept from the workspace written at close.
    const std::string folder = folderOf(path);
    auto asked = askSetupWithin(folder, [path] { return readWorkspace(path); });
    if (!asked) {
        const std::string silent = setupNotAnswering("The folder", folder);
        m_workspaceState = platform::FileState::unusable(path, silent);
        m_prompts.message("Failed to open settings file\n" + silent);
        return;
    }
    WorkspaceRead read = std::move(*asked);
    m_workspaceState = read.state;
    if (!read.opened) {
        if (reportMissingFile || read.state.isUnusable()) m_prompts.message(read.failure);
        return;
    }
    m_mainFrame->setWindowTitle(programTitle() + " - " + m_workspaceName);
    if (read.state.isUnusable()) {
        m_prompts.message(read.failure);
        return;
    }
    if (read.state.isPartial()) m_prompts.message(read.state.describePartial());
    m_workspace.readOver(read.bytes);
    m_mainFrame->setPlacement(m_workspace.mainPlacement);
    CChildFrame* activate = nullptr;
    for (std::size_t r = 0; r < m_workspace.usableRecords(); ++r) {
        const WindowRecord& rec = m_workspace.windows[r];
        CChildFrame* frame = m_mainFrame->openMonitor(QString::fromStdString(windowName(rec.name)));
        frame->setPlacement(rec.placement);
        auto* view = qobject_cast<CMonitorView*>(frame->view());
        const std::size_t count = std::min<std::size_t>(rec.channelCount, kWorkspaceChannels);
        view->setChannelList(
            {rec.channels.begin(), rec.channels.begin() + static_cast<std::ptrdiff_t>(count)});
        if (count > 0) view->ShowChannels();
        if (rec.active) activate = frame;
        if (m_workspace.version > 1) {
            view->SetListFont(rec.font);
            view->SetColumnWidths(rec.columnWidths);
        }
    }
    if (activate) m_mainFrame->activateChildFrame(activate);
}

}  // namespace logpull::ui

#include "moc_CLogpullApp.cpp"
