#pragma once
// The configuration program's main window: a multiple-document frame with the menus, the
// toolbar strip, the status bar and the "Setup Folder" car tree as its child, over the
// program's session model. It loads the folders, the channel descriptors, the palette and the
// current car at start-up, polls the zero notice of the download program every two seconds and
// writes its settings at exit. Its menus, toolbar and context menus are built from the action
// rows, so every command also runs by name (actions().trigger("mnuPrint")).

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <QDialog>
#include <QFileDialog>
#include <QMainWindow>
#include <QPointer>

#include "shared/ui/channel_context.h"
#include "shared/ui/frmCalibration.h"
#include "config/features/ui/frmAlarmEdit.h"
#include "config/features/ui/frmAlarms.h"
#include "config/features/ui/frmChlTelltale.h"
#include "config/features/ui/frmShiftLamps.h"
#include "config/mainwindow/config_session.h"
#include "platform/core/action_table.h"
#include "platform/core/file_stamp.h"
#include "platform/core/settings_merge.h"
#include "platform/core/settings_store.h"
#include "platform/ui/user_set_values.h"
#include "shared/car_files.h"
#include "shared/folder_paths.h"
#include "shared/palette.h"
#include "shared/ui/car_tree_host.h"
#include "shared/ui/setup_files.h"
#include "shared/ui/silent_share_words.h"
#include "shared/ui/unusable_words.h"

class QLabel;
class QMdiArea;
class QMenu;
class QPrinter;
class QTimer;
class QToolBar;

namespace platform::ui {
class ActionMenus;
}

namespace shared::ui {
class frmCfgTree;
enum class HelpTopic;
}  // namespace shared::ui

namespace config {

class frmCalTree;

class frmMDIForm : public QMainWindow, public shared::ui::CarTreeHost {
    Q_OBJECT
public:
    explicit frmMDIForm(std::unique_ptr<platform::SettingsStore> settings, QWidget* parent = nullptr);
    ~frmMDIForm() override;

    /// Loads, then shows the window; false when the program must end.
    bool start();
    /// The start-up steps; false when the program must end (no channel descriptor file, or
    /// the window was closed while the start-up waited on a message).
    bool MDIForm_Load();
    void SetBasicVersion();
    /// Shows the colour dialog at the colour last chosen; the old colour when cancelled.
    /// The colour chosen, starting at the last one chosen; nothing where the user cancels.
    std::optional<shared::ColorValue> GetPaletteColor();

    // Command methods of the menus, the toolbar and the car tree.
    void TrackData();
    /// Opens the setup sheet; the menu refuses before a car is loaded, the toolbar does not.
    void SetupSheet(bool guarded = true);
    void SetCurrentCar();
    void RegisterLcus();
    void UserLogin();
    void ChangePassword();
    void EditPalette();
    void About();
    void ExportSetupFile();
    void ImportSetupFile();
    /// "&Hide ECU Channels": inverts the setting and recomputes the ids the car offers.
    void HideEcuChannels();
    /// Item k (0..4) of "&System Level": level k + 1.
    void SystemLevel(int k);
    /// "&Imperial" or "&Metric": the car's units flag, saved at once.
    void SystemUnits(bool metric);
    /// The TMS type (0, 1, 2 or 4), saved at once.
    void SetTmsType(std::int16_t type);
    void CopySetups();
    /// Shows the calibration browser, a window of its own; raises it when it is open.
    void CalibrationBrowser();
    frmCalTree* calibrationBrowser() const;
    void CopyCalibrations();
    /// "Print &Setup": the printer dialog, then the setup listing when confirmed.
    void PrintSetup();
    /// Prints a configuration report (0 the setup listing, 1..4 the channel reports).
    void PrintConfigReport(int kind);
    /// The Help menu's "&Contents ..", "&Index .." and "&Search ..": the help set at start-up,
    /// at that topic; nothing without a help file.
    void OpenHelp(shared::ui::HelpTopic topic);
    /// The copy setups window's "&Hide Calibrations".
    void setHideAnalogs(bool hide) { m_session.Hardware.HideAnalogs = hide; }
    /// The follow of other programs' saves the windows left open take.
    shared::ui::FileFollow& fileFollow() { return m_follow; }
    /// The printer of the program's print jobs, with the choices of its printer dialog.
    QPrinter& printer();
    const shared::ChannelDescriptorTable& descriptorTable() { return m_session.Channels.descriptors(); }
    void Timer1_Timer();
    // Channel and calibration commands (channel_commands.cpp).
    void OpenCalibrationWindow();
    void OpenChannelDataWindow();
    void DigitalInputs();
    void DoFuelSetup();
    void EcuCalibration();
    void ExpCalibration();
    // Logger feature commands (feature_commands.cpp).
    /// "Standard Dash" (0) or "Steering Wheel" (1): refused without a loaded car; remembers the kind.
    void DashSetup(int kind);
    /// The toolbar's dash button and the car tree's dash item: the remembered kind, unguarded.
    void RememberedDash();
    /// The car tree's dash item: the steering wheel when the remembered kind is 1.
    void TreeDash();
    void Oscilloscope();
    void Telltales();
    /// frmPower4 at system levels 3 and 4, frmPower at the others.
    void OpenPowerWindow();
    void AuxOutputs();
    /// The editors the tell-tale and output lists open over the entry of their working copy;
    /// true after OK.
    std::function<bool(shared::ui::ChannelContext&, shared::TelltaleEntry&, QWidget* parent)> editTelltale =
        features::ui::editTelltaleEntry;
    std::function<bool(shared::ui::ChannelContext&, shared::OutputEntry&, QWidget* parent)> editOutput =
        features::ui::editOutputEntry;
    /// The shift lamp table over the steering-wheel dash's working thresholds.
    std::function<void(features::ShiftLampTable&, QWidget* parent)> editShiftLamps =
        features::ui::editShiftLampTable;
    // On-board math, constants and data conversion (onboard_commands.cpp).
    void OpenOnBoardMathWindow();
    void OpenConstantsWindow();
    /// "Tesmar &Export": converts each chosen ASCII data file.
    void ImportAsciiFiles();
    /// "Edit ..": the conversion map.
    void EditConvertMap();
    /// The file dialog of "Tesmar &Export": the chosen files, none when cancelled.
    std::function<QStringList(QWidget*, const QString& folder)> asciiFileChooser = [](QWidget* parent,
                                                                                      const QString& folder) {
        return QFileDialog::getOpenFileNames(parent, "Import ASC", folder, "Data Files (*.ASC)");
    };
    // Logger feature editors (feature_editor_commands.cpp).
    void LoggingTable();
    void EngineLogbook();
    void SystemAlarms();
    void TelemetrySetup();
    void LcuTxChannels();
    void LcuRxSettings();
    void QualifyingMode();
    void TmsRegistration();
    /// The one-alarm editor the system alarms window opens over its working copy.
    features::ui::AlarmEditor alarmEditor = features::ui::editAlarmEntry;
    /// What the channel windows work on, for the current car.
    shared::ui::ChannelContext channelContext();
    /// Runs a command's modal dialog; tests put a handler in its place.
    std::function<int(QDialog&)> runDialog = [](QDialog& dialog) { return dialog.exec(); };

    shared::ui::frmCfgTree* carTree() const { return m_tree; }
    /// The program's state; the window shows it.
    ConfigSession& session() { return m_session; }
    /// The commands of the menus, the context menus and the toolbar, by name.
    platform::ActionTable& actions() { return m_actions; }
    /// A menu built from the rows ("mnuCars", "mnuSetupS", "mnuFile", ...).
    QMenu* menu(std::string_view name) const;
    QMenu* carsMenu() const { return menu("mnuCars"); }
    QMenu* setupsMenu() const { return menu("mnuSetupS"); }
    QString statusPane(int pane) const;
    const HardwareSettings& hardware() const { return m_session.Hardware; }
    const ChannelState& channels() const { return m_session.Channels; }
    const OnboardMathDefinitions& onboardMath() const { return m_session.OnboardMath; }
    /// The on-board constants of the loaded car.
    const std::vector<OnboardConstant>& carConstants() const { return m_session.CarConstants; }
    shared::FolderPaths& paths() { return m_session.Paths; }
    shared::Palette& paletteColors() { return m_session.PaletteColors; }
    /// The folder chooser of the logger registration; the program shows frmSetPath.
    std::function<std::string()> folderChooser;
    /// The file dialog of the setup file export and import.
    shared::ui::SetupFileChooser setupFileChooser = shared::ui::fileDialogChooser;

    // CarTreeHost
    platform::SettingsStore& settings() override { return *m_settings; }
    shared::CarStore& carStore() override { return m_session.Cars; }
    std::string setupDirectory() const override { return m_session.Paths.SetupDirectory; }
    std::string libsDirectory() const override { return m_session.Paths.LibsDirectory; }
    std::string dataDirectory() const override { return m_session.Paths.DataDirectory; }
    std::string dscVersion() const override;
    int currentCar() const override { return m_session.CurrentCar; }
    void setCurrentCar(int car) override;
    void LoadCarFile() override;
    bool SaveCarFile() override;
    void setStatusPane(int pane, const QString& text) override;
    void openSetupItem(shared::SetupItem item) override;
    void openSupportItem(shared::SupportItem item) override;
    int popupSetupsMenu(const QPoint& globalPos, bool pasteEnabled) override;
    void popupCarsMenu(const QPoint& globalPos, bool deleteEnabled) override;
    bool closing() const override { return m_closing; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    /// What the calibration window shows from the file: the car record and the 64 analog channel
    /// names (right-trimmed, upper case) as it opened, followed since in what the user has not set.
    struct CalibrationBase {
        shared::CarConfig record;
        std::array<std::string, 64> names;
    };
    /// The calibration window's save: the calibration values the user set in `window` changed
    /// against `base` (one set back that the window confirmed, against the record as it stands),
    /// the renamed channels' descriptors and the car file, both files or neither. False: nothing of
    /// it was saved, and the car channel table holds the window's entries again.
    bool saveCalibrations(shared::ui::ChannelContext& ctx, const CalibrationBase& base,
                          const std::array<shared::AnalogCalibration, 64>& working,
                          const shared::ui::frmCalibration& window);
    void buildMenus();
    void buildToolbar();
    void bindCommands();
    bool readDescriptors();
    void MDIForm_Unload();
    /// Shows "No Config File Loaded" under `title` when no car is loaded; true then.
    bool refusedWithoutCar(const char* title);
    /// Why the setup folder cannot be reached (shared::setupFolderUnreachable, over the loaded car's
    /// file), or nothing.
    std::optional<std::string> setupFolderUnreachable() const;
    /// Says, under `title`, that the setup folder cannot be reached, then `notDone` (what the window
    /// does not show or save); true then.
    bool refusedWithoutSetupFolder(const char* title, const std::string& notDone);
    void showMessage(const ConfigMessage& message);
    ConfigSession::CarFileSteps carFileSteps();
    void readOnboardMath();
    void enableImport();
    void showDash(int kind);
    // Saves the hardware settings the user picked (only those changed); false where the user
    // said No to another program's change of the same one.
    bool keepHardware(const HardwareSettings& set);
    // Reads the files the program keeps a copy of again where another program saved them.
    void followFiles();

    std::unique_ptr<platform::SettingsStore> m_settings;
    ConfigSession m_session;
    // "CurrentCar" as this run read it (or last wrote it): nothing where it could not be read.
    std::optional<platform::SettingsValues> m_currentCarRead;
    // The hardware settings as this run read them, which the menus' picks are saved over.
    std::unique_ptr<platform::ui::UserSetValues> m_hardwareSet;
    platform::ActionTable m_actions;
    platform::ui::ActionMenus* m_menus = nullptr;
    bool m_closing = false;
    bool m_loaded = false;
    std::optional<QString> m_helpFile;
    shared::ColorValue m_lastColour = 0;

    QMdiArea* m_mdi;
    shared::ui::frmCfgTree* m_tree = nullptr;
    std::array<QLabel*, 4> m_panes{};
    // What the status bar says of a followed file another program left unusable.
    std::unique_ptr<shared::ui::UnusableWords> m_unusableWords;
    // What the status bar says of a share holding followed files that does not answer.
    std::unique_ptr<shared::ui::SilentShareWords> m_silentShareWords;
    QTimer* Timer1;
    QToolBar* Toolbar1;
    std::unique_ptr<QPrinter> m_printer;
    QPointer<frmCalTree> m_calTree;
    // Raised after the copies followed another program's save: the windows left open show them anew.
    shared::ui::FileFollow m_follow{[this] { followFiles(); }};
};

}  // namespace config
