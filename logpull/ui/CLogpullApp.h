#pragma once
// The download program's application object: the logger device, the car record and channel
// definitions of the logger on line, the settings it keeps, the download flags and the
// monitor workspace. The main frame and the views reach the engine through it.

#include <QObject>
#include <QString>

#include <memory>
#include <string>
#include <vector>

#include "logpull/car_files.h"
#include "logpull/channel_definitions.h"
#include "logpull/outing_download.h"
#include "logpull/setting_choices.h"
#include "logpull/usb_device.h"
#include "logpull/workspace_file.h"
#include "logpull/ui/class_images.h"
#include "logpull/ui/qt_prompts.h"
#include "platform/core/file_state.h"
#include "platform/core/settings_store.h"
#include "shared/car_config.h"

namespace logpull::ui {

class CMainFrame;

class CLogpullApp : public QObject {
    Q_OBJECT
public:
    CLogpullApp(std::unique_ptr<platform::SettingsStore> store, std::unique_ptr<CUsbDevice> device,
                QObject* parent = nullptr);
    ~CLogpullApp() override;

    /// Keeps what downloads cut short when the program last ended left in the download folders,
    /// and says what was kept (at start).
    void keepAbandonedDownloads();
    /// "Logpull - <version>".
    static QString programTitle();
    static QString GetProductVersion();

    platform::SettingsStore& settings() { return *m_store; }
    CUsbDevice& device() { return *m_device; }
    UserPrompts& prompts() { return m_prompts; }
    shared::CarConfig& carRecord() { return m_carFile.record; }
    /// The car record of the logger on line with what reading its car file came to.
    CarFile& carFile() { return m_carFile; }
    const ChannelDefinitions& definitions() const { return m_definitions; }
    const std::vector<std::uint32_t>& availableChannels() const { return m_available; }
    /// The monitor windows' channel class image of an image-list index.
    const QIcon& classImage(int index) const { return m_classImages.at(static_cast<std::size_t>(index)); }
    void setMainFrame(CMainFrame* frame) { m_mainFrame = frame; }
    CMainFrame* mainFrame() const { return m_mainFrame; }

    // Flags of the Logger and Syscon menus, mirrored in settings.
    bool autoDownload() const { return m_autoDownload; }
    bool preserveBuffer() const { return m_preserveBuffer; }
    bool preserveQmt() const { return m_preserveQmt; }
    void toggleAutoDownload();
    void togglePreserveBuffer();
    void togglePreserveQmt();
    /// Saves the user's pick of a setting of this program (a setting entry, the workspace it
    /// opens at start), merged at the value against what this run read of it: where another
    /// program changed that value too, a box names it and both texts first. False where the user
    /// answered No (nothing written); a save the settings file did not take is said.
    bool saveSettingChoice(const char* name, const std::string& value);
    /// The workspace the program opens at start as stored now (empty where none is), the base
    /// of the user's next pick of it.
    std::string readStartWorkspace();
    bool startLoggerState() const { return m_startLogger; }
    void setStartLoggerState(bool on) { m_startLogger = on; }

    bool messagePumpActive() const { return m_pumping; }
    void setStopFlag() { m_stop = true; }
    const std::string& dataFilePath() const { return m_dataFilePath; }
    /// Set while the program is closing, so that a download between regions stops.
    void setClosing() { m_closing = true; }
    bool closing() const { return m_closing; }

    // Commands.
    void DownloadOuting();
    void AutoDownload();
    bool LoadChannelDefinitions();
    void OnSendConfig();
    void RefreshCalibration();
    /// Follows another program's save of the logger's car file: the record becomes the file as it
    /// now stands, where that is a car image read whole. Reads only.
    void followCarFile();
    void BuildAvailableChannels();

    // Monitor workspace.
    const QString& workspacePath() const { return m_workspacePath; }
    const QString& workspaceName() const { return m_workspaceName; }
    void setWorkspace(const QString& path);
    void clearWorkspace();
    /// Writes the workspace of the open monitor windows, only over the version of the file
    /// that was read unless the user confirmed replacing it (`intent`); a file that holds this
    /// very workspace is not written again. With `opensAtStart` the file, once written, is the
    /// user's pick of the workspace the program opens at start (saveSettingChoice). False when
    /// nothing could be written.
    bool WriteSettingsFile(const QString& path, platform::WriteIntent intent = platform::WriteIntent::Own,
                           bool opensAtStart = true);
    void LoadSettingsFile(bool reportMissingFile);
    /// What reading the workspace file came to (Absent before any read).
    const platform::FileState& workspaceState() const { return m_workspaceState; }
    /// What a save over `path` goes over: the workspace file as it was read, or, for a file
    /// this run never read, nothing.
    platform::FileState workspaceStateOf(const QString& path) const;
    /// The state of the workspace file at a path as the workspace reader finds it now.
    static platform::FileState workspaceFileState(const std::string& path);

private:
    class Progress;

    void toggleSetting(const char* name, bool& flag);

    std::unique_ptr<platform::SettingsStore> m_store;
    SettingChoices m_choices;  // the user's picks of settings as this run read them
    std::unique_ptr<CUsbDevice> m_device;
    QtPrompts m_prompts;
    CMainFrame* m_mainFrame = nullptr;
    CarFile m_carFile;
    ChannelDefinitions m_definitions;
    std::vector<std::uint32_t> m_available;
    std::array<QIcon, kClassImages> m_classImages;
    bool m_autoDownload = false;
    bool m_preserveBuffer = false;
    bool m_preserveQmt = false;
    bool m_startLogger = false;
    bool m_stop = false;
    bool m_pumping = false;
    bool m_closing = false;
    std::string m_dataFilePath;
    QString m_workspacePath;
    QString m_workspaceName;
    WorkspaceFile m_workspace;
    platform::FileState m_workspaceState;
};

}  // namespace logpull::ui
