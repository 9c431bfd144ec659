#include "config/mainwindow/ui/frmMDIForm.h"

#include <map>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QColorDialog>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPrinter>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>

#include "config/mainwindow/car_field_words.h"
#include "config/mainwindow/fresh_install.h"
#include "config/mainwindow/config_values.h"
#include "shared/ui/frmAbout.h"
#include "config/mainwindow/ui/frmCalTree.h"
#include "config/mainwindow/ui/frmSetup.h"
#include "config/mainwindow/ui/frmTrackData.h"
#include "platform/core/cp1252.h"
#include "platform/core/file_util.h"
#include "config/mainwindow/main_window_rows.h"
#include "platform/ui/action_menus.h"
#include "platform/ui/colour.h"
#include "platform/ui/message_box.h"
#include "platform/ui/suite_icon.h"
#include "platform/ui/unusable_file.h"
#include "platform/ui/window_menu.h"
#include "shared/car_registration.h"
#include "shared/car_tree_settings.h"
#include "shared/channel_descriptors.h"
#include "shared/channel_lists.h"
#include "shared/descriptor_renames.h"
#include "shared/folder_paths.h"
#include "shared/live_value.h"
#include "shared/login.h"
#include "shared/stored_password.h"
#include "shared/ui/form_util.h"
#include "shared/ui/frmCfgTree.h"
#include "shared/ui/frmCurrentCar.h"
#include "shared/ui/frmEditPalette.h"
#include "shared/ui/frmLCUPaths.h"
#include "shared/ui/frmLogin.h"
#include "shared/ui/frmSetPassword.h"
#include "shared/ui/help_and_mail.h"
#include "shared/ui/setup_files.h"

namespace config {

using platform::ui::Buttons;
using platform::ui::Icon;
using platform::ui::msgBox;
using shared::ui::qs;
using shared::ui::ss;

frmMDIForm::frmMDIForm(std::unique_ptr<platform::SettingsStore> settings, QWidget* parent)
    : QMainWindow(parent), m_settings(std::move(settings)), m_actions(mainWindowRows()) {
    setObjectName("frmMDIForm");
    // The child windows and dialogs take the main window's icon.
    setWindowIcon(platform::ui::suiteIcon());
    m_mdi = new QMdiArea(this);
    m_mdi->setObjectName("mdiArea");
    setCentralWidget(m_mdi);

    auto* bar = new QStatusBar(this);
    bar->setObjectName("stbSetup");
    setStatusBar(bar);
    const char* initial[] = {"File : ", "Config :", "Level : ", "Access : Anyone"};
    for (std::size_t i = 0; i < m_panes.size(); ++i) {
        m_panes[i] = new QLabel(initial[i], bar);
        m_panes[i]->setObjectName(QStringLiteral("pane%1").arg(i + 1));
        m_panes[i]->setMinimumWidth(shared::ui::px(2400));
        bar->addWidget(m_panes[i]);
    }
    m_unusableWords = std::make_unique<shared::ui::UnusableWords>(*bar);
    m_silentShareWords = std::make_unique<shared::ui::SilentShareWords>(*bar);

    m_actions.storeCode = [this](std::int16_t code) { m_session.PopupCode = code; };
    m_menus = new platform::ui::ActionMenus(m_actions, *this);
    buildMenus();
    buildToolbar();
    bindCommands();

    m_session.Cars.setDerivedTablesRebuild([this](const shared::CarConfig& record) {
        for (const ConfigMessage& message : m_session.rebuildDerivedTables(record)) showMessage(message);
    });
    // The Setup Folder's details show the car file as it stands: its date and version change
    // with every save.
    m_session.Cars.setCarFileWritten([this] {
        if (m_tree) m_tree->UpdateDetails();
    });
    m_session.Cars.setFieldWords(carFieldWords(
        [this]() -> const shared::CarConfig& { return m_session.Cars.record(); },
        [this]() -> const shared::CarChannelTable& { return m_session.Channels.carChannels(); }));

    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    Timer1->setInterval(2000);
    connect(Timer1, &QTimer::timeout, this, &frmMDIForm::Timer1_Timer);  // started by the load
}

frmMDIForm::~frmMDIForm() = default;

void frmMDIForm::buildMenus() {
    m_menus->buildMenus(menuBar(), [](const platform::ActionRow& row) { return !row.Hidden; });
    menu("mnuCars")->setDefaultAction(m_menus->action("mnuCarsSetCurrent"));
    menu("mnuSetupS")->setDefaultAction(m_menus->action("mnuOpen"));
    platform::ui::attachWindowList(*menu("mnuWindowList"), *m_mdi);
}

void frmMDIForm::buildToolbar() {
    Toolbar1 = addToolBar("Toolbar1");
    Toolbar1->setObjectName("Toolbar1");
    Toolbar1->setMovable(false);
    static const std::map<std::string_view, QStyle::StandardPixmap> pictures = {
        {"tbrRegisterLCU(s)", QStyle::SP_DriveNetIcon},
        {"tbrCurrentCar", QStyle::SP_DriveHDIcon},
        {"tbrSetupSheet", QStyle::SP_FileDialogInfoView},
        {"tbrPrintConfig", QStyle::SP_FileIcon},
        {"tbrLoggingTable", QStyle::SP_FileDialogListView},
        {"tbrOutingData", QStyle::SP_FileDialogDetailedView},
        {"tbrFuelCalibration", QStyle::SP_DialogSaveButton},
        {"tbrDashSetup", QStyle::SP_DesktopIcon},
        {"tbrSystemAlarms", QStyle::SP_MessageBoxWarning},
        {"tbrChannelData", QStyle::SP_FileDialogListView},
        {"tbrEditCalibration", QStyle::SP_FileDialogContentsView},
        {"tbrDigitalInputs", QStyle::SP_MediaSeekForward},
        {"tbrECUCalibration", QStyle::SP_ComputerIcon},
        {"tbrOnboardMath", QStyle::SP_BrowserReload},
        {"tbrConstants", QStyle::SP_ArrowRight},
        {"tbrOscilloscope", QStyle::SP_MediaPlay},
    };
    m_menus->buildToolbar(*Toolbar1, kToolbar, [this](const platform::ActionRow& row) {
        auto it = pictures.find(row.Name);
        return it == pictures.end() ? QIcon() : style()->standardIcon(it->second);
    });
}

QMenu* frmMDIForm::menu(std::string_view name) const { return m_menus->menu(name); }

void frmMDIForm::bindCommands() {
    platform::ActionTable& a = m_actions;
    using Command = void (frmMDIForm::*)();
    const std::pair<const char*, Command> commands[] = {
        {"mnuSetCurrent", &frmMDIForm::SetCurrentCar},
        {"mnuRegister", &frmMDIForm::RegisterLcus},
        {"mnuImport", &frmMDIForm::ImportSetupFile},
        {"mnuSaveAs", &frmMDIForm::ExportSetupFile},
        {"mnuLogin", &frmMDIForm::UserLogin},
        {"mnuChangePassword", &frmMDIForm::ChangePassword},
        {"mnuPrintSetup", &frmMDIForm::PrintSetup},
        {"mnuOutingData", &frmMDIForm::TrackData},
        {"mnuECUChannels", &frmMDIForm::HideEcuChannels},
        {"mnuPalette", &frmMDIForm::EditPalette},
        {"mnuFuelCal", &frmMDIForm::DoFuelSetup},
        {"mnuChannelData", &frmMDIForm::OpenChannelDataWindow},
        {"mnuEditCal", &frmMDIForm::OpenCalibrationWindow},
        {"mnuECUCal", &frmMDIForm::EcuCalibration},
        {"mnuExpCal", &frmMDIForm::ExpCalibration},
        {"mnuDigital", &frmMDIForm::DigitalInputs},
        {"mnuCopySetups", &frmMDIForm::CopySetups},
        {"mnuCopyCals", &frmMDIForm::CopyCalibrations},
        {"mnuCalBrowser", &frmMDIForm::CalibrationBrowser},
        {"mnuAbout", &frmMDIForm::About},
        {"mnuCarsSetCurrent", &frmMDIForm::SetCurrentCar},
        {"mnuCarsCopySetups", &frmMDIForm::CopySetups},
        {"mnuCarsCopyCals", &frmMDIForm::CopyCalibrations},
        {"mnuImportSetup", &frmMDIForm::ImportSetupFile},
        {"mnuOnboardMath", &frmMDIForm::OpenOnBoardMathWindow},
        {"mnuConstants", &frmMDIForm::OpenConstantsWindow},
        {"mnuTesmarExport", &frmMDIForm::ImportAsciiFiles},
        {"mnuEditConvert", &frmMDIForm::EditConvertMap},
        {"mnuSaveSetup", &frmMDIForm::ExportSetupFile},
        {"mnuOscilloscope", &frmMDIForm::Oscilloscope},
        {"mnuTelltales", &frmMDIForm::Telltales},
        {"mnuPower", &frmMDIForm::OpenPowerWindow},
        {"mnuOutputs", &frmMDIForm::AuxOutputs},
        {"tbrDashSetup", &frmMDIForm::RememberedDash},
        {"mnuLogTable", &frmMDIForm::LoggingTable},
        {"mnuLogbook", &frmMDIForm::EngineLogbook},
        {"mnuAlarms", &frmMDIForm::SystemAlarms},
        {"mnuTelemetry", &frmMDIForm::TelemetrySetup},
        {"mnuLcuTx", &frmMDIForm::LcuTxChannels},
        {"mnuLcuRx", &frmMDIForm::LcuRxSettings},
        {"mnuQualifying", &frmMDIForm::QualifyingMode},
        {"mnuTmsRegister", &frmMDIForm::TmsRegistration},
    };
    for (const auto& item : commands) {
        const Command command = item.second;
        a.bind(item.first, [this, command] { (this->*command)(); });
    }
    a.bind("mnuAddCar", [this] { m_tree->AddNewCar(); });
    a.bind("mnuCarsAddCar", [this] { m_tree->AddNewCar(); });
    a.bind("mnuDelete", [this] { m_tree->DeleteCurrentCar(); });
    a.bind("mnuPrint", [this] { PrintConfigReport(0); });
    a.bind("mnuExit", [this] { close(); });
    a.bind("mnuSetupSheet", [this] { SetupSheet(true); });
    a.bind("tbrSetupSheet", [this] { SetupSheet(false); });
    a.bind("mnuDashStandard", [this] { DashSetup(0); });
    a.bind("mnuDashSteering", [this] { DashSetup(1); });
    for (int k = 0; k < 5; ++k) a.bind(levelEntry(k + 1), [this, k] { SystemLevel(k); });
    a.bind("mnuImperial", [this] { SystemUnits(false); });
    a.bind("mnuMetric", [this] { SystemUnits(true); });
    for (std::int16_t type : {0, 1, 2, 4}) a.bind(tmsEntry(type), [this, type] { SetTmsType(type); });

    using platform::ui::WindowArrangement;
    const std::pair<const char*, WindowArrangement> arrangements[] = {
        {"mnuCascade", WindowArrangement::Cascade},
        {"mnuTileHorizontal", WindowArrangement::TileHorizontal},
        {"mnuTileVertical", WindowArrangement::TileVertical},
        {"mnuArrangeIcons", WindowArrangement::ArrangeIcons},
    };
    for (const auto& [name, how] : arrangements) {
        const WindowArrangement arrangement = how;
        a.bind(name, [this, arrangement] { platform::ui::arrangeWindows(*m_mdi, arrangement); });
    }
    using shared::ui::HelpTopic;
    a.bind("mnuContents", [this] { OpenHelp(HelpTopic::Contents); });
    a.bind("mnuIndex", [this] { OpenHelp(HelpTopic::Index); });
    a.bind("mnuSearch", [this] { OpenHelp(HelpTopic::Search); });
    a.bind("mnuEmail", [this] { shared::ui::OpenSupportEmail(this); });
    bindMenuMarks(a, m_session);
}

void frmMDIForm::SetBasicVersion() {
    setWindowTitle(qs(basicCaption()));
    m_actions.applyBasicEdition();
    showUnitMarks(m_actions, false);
}

bool frmMDIForm::readDescriptors() {
    auto st = m_session.Channels.read(setupDirectory());
    // The car channel table needs a descriptor for every channel id: a file of fewer cannot be
    // used, and the program does not start on it.
    if (st) st = shared::CheckCarChannelCount(setupDirectory(), m_session.Channels.descriptors());
    if (st) {
        // Bytes after the last whole descriptor are said once; they are kept, and no write of the
        // program's own goes over the file.
        if (const auto part = shared::partlyReadText(m_session.Channels.descriptors()); !part.empty())
            msgBox(qs(part), Buttons::OkOnly, Icon::Exclamation, qs(shared::kReadChannelsTitle));
        return true;
    }
    msgBox(qs(st.message()), Buttons::OkOnly, Icon::Exclamation, qs(shared::kReadChannelsTitle));
    // The old definition file is converted only where no descriptor file is at all: one that is
    // there and cannot be used is kept as it is, and the program ends.
    if (st.code() != platform::ErrorCode::NotFound) return false;
    auto converted = ChannelState::convert(setupDirectory());
    if (!converted) {
        msgBox(qs(converted.message()), Buttons::OkOnly, Icon::Exclamation, "Convert Definitions");
        return false;
    }
    if (!m_session.Channels.read(setupDirectory())) {
        msgBox("Can't open file : CHANNEL.DSC", Buttons::OkOnly, Icon::Exclamation, "Load Configuration");
        return false;
    }
    return true;
}

bool frmMDIForm::start() {
    if (!MDIForm_Load()) return false;
    show();
    return true;
}

bool frmMDIForm::MDIForm_Load() {
    // The window may be closed (a termination request) while a message box of the start-up
    // waits: the start-up then stops where it stands.
    m_helpFile = shared::ui::SetHelpFile(qs(kProgramTitle));
    if (m_closing) return false;
    SetBasicVersion();
    // A run on settings another program held at start read its folders as defaults: it makes
    // none of them, for they need not be the user's.
    const bool held = m_settings->startedOnDefaults();
    platform::Status folders;
    if (held)
        shared::ReadDirectorySettings(*m_settings, m_session.Paths);
    else
        folders = shared::LoadDirectorySettings(*m_settings, m_session.Paths);
    // A setup folder that cannot be reached (a link to a share that is offline) is said once: the
    // program cannot start without the descriptor file in it, and nothing is made there.
    if (auto unreachable = unreachableSetupFolder(setupDirectory())) {
        msgBox(qs(*unreachable), Buttons::OkOnly, Icon::Exclamation, kLoadConfigurationTitle);
        return false;
    }
    if (!folders) {
        msgBox("Error : " + qs(folders.message()), Buttons::OkOnly, Icon::Exclamation,
               kLoadConfigurationTitle);
        if (m_closing) return false;
    }
    m_session.Browser = loadBrowserPlacement(*m_settings);

    // Nor does it make a fresh install there: without a descriptor file in the folder it read,
    // that is said and the program ends, where it would end on a descriptor file not found.
    if (held) {
        if (auto why = heldSettingsWithoutDescriptors(m_settings->path(), setupDirectory())) {
            msgBox(qs(*why), Buttons::OkOnly, Icon::Exclamation, kLoadConfigurationTitle);
            return false;
        }
    } else if (auto st = prepareFreshInstall(setupDirectory(), versionText()); !st) {
        msgBox("Error : " + qs(st.message()), Buttons::OkOnly, Icon::Exclamation, "Load Configuration");
        if (m_closing) return false;
    }
    if (!readDescriptors() || m_closing) return false;

    if (auto read = shared::readCurrentCarValue(*m_settings)) m_currentCarRead = std::move(*read);
    m_session.CurrentCar = shared::loadCurrentCar(*m_settings);
    m_session.Hardware = loadHardwareSettings(*m_settings);
    m_hardwareSet = std::make_unique<platform::ui::UserSetValues>(
        *m_settings, std::vector{hardwareSettingValues(m_session.Hardware)});
    m_actions.setChecked("mnuECUChannels", m_session.Hardware.ECUChannels);
    setStatusPane(2, qs(defPaneText(dscVersion())));
    setStatusPane(3, qs(levelPaneText(m_session.Hardware.Level)));
    if (shared::FileExists(shared::FolderFile(m_session.Paths.LibsDirectory, "*.STP"))) enableImport();

    shared::LoadPalette(*m_settings, m_session.PaletteColors);
    shared::LoadAccessNames();
    readOnboardMath();
    if (m_closing) return false;

    m_tree = new shared::ui::frmCfgTree(*this);
    auto* sub = m_mdi->addSubWindow(m_tree);
    sub->setWindowFlags(sub->windowFlags() & ~Qt::WindowCloseButtonHint);
    sub->show();
    m_tree->applyPlacement();
    m_tree->LoadCarData();
    if (m_closing) return false;
    // No window of this run asks for a live value yet: one a run left asking is withdrawn.
    shared::withdrawLeftLiveValue(*m_settings);
    m_loaded = true;
    Timer1->start();
    return true;
}

void frmMDIForm::readOnboardMath() {
    if (auto failed = m_session.readOnboardMath()) showMessage(*failed);
}

void frmMDIForm::showMessage(const ConfigMessage& message) {
    msgBox(qs(message.Text), Buttons::OkOnly, Icon::Exclamation, qs(message.Title));
}

void frmMDIForm::HideEcuChannels() {
    HardwareSettings set = m_session.Hardware;
    set.ECUChannels = !set.ECUChannels;
    if (keepHardware(set)) m_session.toggleEcuChannels();
    m_actions.setChecked("mnuECUChannels", m_session.Hardware.ECUChannels);
}

bool frmMDIForm::keepHardware(const HardwareSettings& set) {
    // Saved as the user picks it; No to another program's change of the same setting keeps it.
    if (!m_hardwareSet) return true;
    return m_hardwareSet->save({hardwareSettingValues(set)}, "the setting picked here", qs(kProgramTitle));
}

void frmMDIForm::enableImport() {
    m_actions.setEnabled("mnuImport", true);
    m_actions.setEnabled("mnuImportSetup", true);
}

void frmMDIForm::ExportSetupFile() {
    if (shared::ui::ExportSetupFile(this, m_session.Cars, m_session.Paths.LibsDirectory, setupFileChooser))
        enableImport();
}

void frmMDIForm::ImportSetupFile() {
    // The import loads the car; the car list and tree then show its names.
    if (shared::ui::ImportSetupFile(this, m_session.Cars, m_session.Paths.LibsDirectory, setupFileChooser)) {
        m_tree->LoadCarData();
    }
}

std::string frmMDIForm::dscVersion() const { return m_session.Channels.dscVersion(); }

void frmMDIForm::setCurrentCar(int car) {
    m_session.CurrentCar = car;
    // The user's pick, which the radio server follows: saved also in a run that started on
    // defaults, or said at once.
    platform::SettingsStore::Deliberate userSet(*m_settings,
                                                platform::SettingsStore::Deliberate::Kind::UserSet);
    if (!m_currentCarRead) {
        // A run that could not read it at the start: read afresh first, so that what is stored
        // now is what the pick replaces, not a default read while another program held the
        // settings.
        (void)shared::loadCurrentCar(*m_settings);
        (void)shared::saveCurrentCar(*m_settings, car);
        return;
    }
    // Weighed against what this run read (or last wrote): another program's pick since is asked
    // about, naming both cars; No leaves it stored.
    const auto saved = platform::ui::writeAskingToReplace(
        [&](const platform::WriteIntent& intent) {
            return shared::pickCurrentCar(*m_settings, *m_currentCarRead, car, intent);
        },
        QStringLiteral("the car picked here"), QStringLiteral("Current Car"));
    const auto read = m_currentCarRead->find(shared::kCurrentCarName);
    if (saved && *saved && shared::currentCarFromText(read.value_or("1")) != car)
        m_currentCarRead->set(shared::kCurrentCarName, std::to_string(car));
}

void frmMDIForm::LoadCarFile() {
    if (!shared::ui::LoadCarFile(m_session.Cars, setupDirectory(), m_session.CurrentCar)) return;
    if (auto remade = m_session.remakeOnboardMath()) showMessage(*remade);
}

bool frmMDIForm::SaveCarFile() { return shared::ui::SaveCarFile(m_session.Cars); }

void frmMDIForm::setStatusPane(int pane, const QString& text) {
    if (pane >= 1 && pane <= static_cast<int>(m_panes.size())) {
        m_panes[static_cast<std::size_t>(pane - 1)]->setText(text);
    }
}

QString frmMDIForm::statusPane(int pane) const {
    if (pane < 1 || pane > static_cast<int>(m_panes.size())) return {};
    return m_panes[static_cast<std::size_t>(pane - 1)]->text();
}

bool frmMDIForm::refusedWithoutCar(const char* title) {
    if (m_session.Cars.carLoaded()) return false;
    msgBox("No Config File Loaded", Buttons::OkOnly, Icon::Exclamation, title);
    return true;
}

std::optional<std::string> frmMDIForm::setupFolderUnreachable() const {
    const std::string carFile =
        m_session.Cars.carLoaded() ? m_session.Cars.currentCarFilePath().string() : "";
    return shared::setupFolderUnreachable(setupDirectory(), carFile, "the car file");
}

bool frmMDIForm::refusedWithoutSetupFolder(const char* title, const std::string& notDone) {
    const auto gone = setupFolderUnreachable();
    if (!gone) return false;
    msgBox(qs(*gone + "\n" + notDone), Buttons::OkOnly, Icon::Exclamation, title);
    return true;
}

namespace {

using Editor = void (frmMDIForm::*)();

// The editor of each car tree item.
Editor setupEditor(shared::SetupItem item) {
    switch (item) {
    case shared::SetupItem::OutingData: return &frmMDIForm::TrackData;
    case shared::SetupItem::FuelCalibration: return &frmMDIForm::DoFuelSetup;
    case shared::SetupItem::AnalogCals: return &frmMDIForm::OpenCalibrationWindow;
    case shared::SetupItem::EcuCalibrations: return &frmMDIForm::EcuCalibration;
    case shared::SetupItem::DigitalChannels: return &frmMDIForm::DigitalInputs;
    case shared::SetupItem::DashSetup: return &frmMDIForm::TreeDash;
    case shared::SetupItem::TellTales: return &frmMDIForm::Telltales;
    case shared::SetupItem::Power: return &frmMDIForm::OpenPowerWindow;
    case shared::SetupItem::LoggingTable: return &frmMDIForm::LoggingTable;
    case shared::SetupItem::EngineLogbook: return &frmMDIForm::EngineLogbook;
    case shared::SetupItem::SystemAlarms: return &frmMDIForm::SystemAlarms;
    case shared::SetupItem::Telemetry: return &frmMDIForm::TelemetrySetup;
    case shared::SetupItem::Communications: return &frmMDIForm::LcuTxChannels;
    case shared::SetupItem::QualifyingMode: return &frmMDIForm::QualifyingMode;
    case shared::SetupItem::Tms: return &frmMDIForm::TmsRegistration;
    case shared::SetupItem::Constants: return &frmMDIForm::OpenConstantsWindow;
    default: return nullptr;
    }
}

Editor supportEditor(shared::SupportItem item) {
    switch (item) {
    case shared::SupportItem::OnboardMath: return &frmMDIForm::OpenOnBoardMathWindow;
    case shared::SupportItem::LcuRegistration: return &frmMDIForm::RegisterLcus;
    case shared::SupportItem::ChannelDefinitions: return &frmMDIForm::OpenChannelDataWindow;
    default: return nullptr;
    }
}

}  // namespace

void frmMDIForm::openSetupItem(shared::SetupItem item) {
    if (Editor editor = setupEditor(item)) (this->*editor)();
}

void frmMDIForm::openSupportItem(shared::SupportItem item) {
    if (Editor editor = supportEditor(item)) (this->*editor)();
}

int frmMDIForm::popupSetupsMenu(const QPoint& globalPos, bool pasteEnabled) {
    m_actions.setEnabled("mnuOpen", true);
    m_actions.setEnabled("mnuCopy", true);
    m_actions.setEnabled("mnuPaste", pasteEnabled);
    m_session.PopupCode = -1;
    menu("mnuSetupS")->exec(globalPos);
    for (const char* item : {"mnuOpen", "mnuCopy", "mnuPaste"}) m_actions.setEnabled(item, false);
    return m_session.PopupCode;
}

void frmMDIForm::popupCarsMenu(const QPoint& globalPos, bool deleteEnabled) {
    m_actions.setEnabled("mnuDelete", deleteEnabled);
    menu("mnuCars")->exec(globalPos);
}

void frmMDIForm::TrackData() {
    if (refusedWithoutCar("Track Data")) return;
    frmTrackData dialog(*this, this);
    dialog.exec();
}

void frmMDIForm::SetupSheet(bool guarded) {
    if (guarded && refusedWithoutCar("Setup Sheet")) return;
    frmSetup dialog(*this, this);
    dialog.exec();
}

void frmMDIForm::SetCurrentCar() {
    shared::ui::frmCurrentCar dialog(*this, *m_tree, this);
    dialog.exec();
}

void frmMDIForm::RegisterLcus() {
    // A registration without a folder of its own shows where the download program writes its
    // logger's data files: its data folder, whose default is not this program's.
    shared::ui::frmLCUPaths dialog(*m_settings, shared::downloadDataFolder(*m_settings), folderChooser, this);
    dialog.exec();
}

void frmMDIForm::UserLogin() {
    shared::ui::frmLogin dialog(shared::loadLoginPasswords(*m_settings), this);
    dialog.exec();
    setStatusPane(4, qs(accessPaneText(shared::AccessNames[static_cast<std::size_t>(shared::AccessLevel)])));
}

void frmMDIForm::ChangePassword() {
    shared::ui::frmSetPassword dialog(*this, shared::loadLoginPasswords(*m_settings),
                                      shared::loadScrambleKey(*m_settings), this);
    dialog.exec();
}

void frmMDIForm::EditPalette() {
    shared::ui::frmEditPalette dialog(
        m_session.PaletteColors, *m_settings, [this](shared::ColorValue) { return GetPaletteColor(); }, this);
    dialog.exec();
}

void frmMDIForm::About() {
    shared::ui::frmAbout dialog(kProgramTitle, versionText(), this);
    dialog.exec();
}

std::optional<shared::ColorValue> frmMDIForm::GetPaletteColor() {
    const QColor chosen = QColorDialog::getColor(platform::ui::toQColor(m_lastColour), this);
    if (!chosen.isValid()) return std::nullopt;
    m_lastColour = platform::ui::fromQColor(chosen);
    return m_lastColour;
}

void frmMDIForm::Timer1_Timer() {
    // The tick waits for no other program: a file whose save runs now is read at a later tick.
    const platform::NoWaitForOthers noWait;
    m_session.zeroNoticeTick(*m_settings);
    // A window open over this one that does not show the copies anew keeps those it opened on.
    if (shared::ui::FileFollow::mayFollow()) followFiles();
}

void frmMDIForm::followFiles() {
    // Another program's save (another configuration program's car file or on-board math,
    // analysis's units, scales or group names) reaches the copies, the lists shown and the windows
    // left open; nothing is written for it.
    // The stamps of every file followed are looked at first, off the window's thread: one call
    // for each file system holding them, bounded; a file whose stamp changed is read off it too,
    // bounded. A share that does not answer the look or the read in time is said, and its files
    // keep their copies as they are.
    platform::StampLooks looks;
    if (m_tree) m_tree->wantCarList(looks);
    m_session.wantFollowed(looks);
    looks.look();
    if (m_tree) m_tree->followCarList(looks);
    const auto followed = m_session.followFiles(looks);
    m_silentShareWords->found(looks.silent());
    // A file another program left unusable is said once, where another program's change is said.
    for (const auto& path : followed.whole) m_unusableWords->whole(path);
    for (const auto& state : followed.unusable) m_unusableWords->say(state);
    if (!followed.any()) return;
    setStatusPane(2, qs(defPaneText(dscVersion())));
    // A channel renamed there is said where it does not stop the user, as every program says it,
    // in the words of what the car's channel did. Said over the bar's panes until the next message,
    // as analysis says it: a long notice never widens the window.
    for (const auto& r : followed.renamed) statusBar()->showMessage(qs(shared::renamedChannelText(r)));
    if (m_tree && (followed.car || followed.descriptors)) m_tree->LoadTreeData();
    emit m_follow.followed();
}

void frmMDIForm::resizeEvent(QResizeEvent* event) { QMainWindow::resizeEvent(event); }

void frmMDIForm::closeEvent(QCloseEvent* event) {
    m_closing = true;
    MDIForm_Unload();
    event->accept();
}

void frmMDIForm::MDIForm_Unload() {
    Timer1->stop();
    // Closed before its start-up finished: it writes back nothing, since it did not load it all.
    if (!m_loaded) return;
    // What this run did not change stays as stored: another program may have changed it since.
    platform::SettingsStore::ChangesOnly changesOnly(*m_settings);
    if (m_tree) {
        m_tree->storePlacement();
        m_mdi->closeAllSubWindows();
    }
    if (m_calTree) m_calTree->close();  // stores its placement
    (void)saveBrowserPlacement(*m_settings, m_session.Browser);
    (void)shared::saveCurrentCar(*m_settings, m_session.CurrentCar);
    (void)shared::SaveDirectorySettings(*m_settings, m_session.Paths);
}

}  // namespace config

#include "moc_frmMDIForm.cpp"
