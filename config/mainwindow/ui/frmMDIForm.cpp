#include "config/mainwindow/ui/frmMDIForm.h"

#include <QAction>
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

#include "config/mainwindow/fresh_install.h"
#include "config/mainwindow/config_values.h"
#include "shared/ui/frmAbout.h"
#include "config/mainwindow/ui/frmCalTree.h"
#include "config/mainwindow/ui/frmSetup.h"
#include "config/mainwindow/ui/frmTrackData.h"
#include "platform/core/cp1252.h"
#include "platform/ui/colour.h"
#include "platform/ui/message_box.h"
#include "platform/ui/window_menu.h"
#include "shared/car_tree_settings.h"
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
    : QMainWindow(parent), m_settings(std::move(settings)), m_cars(versionText()) {
    setObjectName("frmMDIForm");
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

    buildMenus();
    buildToolbar();

    m_cars.setDerivedTablesRebuild([this](const shared::CarConfig& record) { rebuildDerivedTables(record); });

    Timer1 = new QTimer(this);
    Timer1->setInterval(2000);
    connect(Timer1, &QTimer::timeout, this, &frmMDIForm::Timer1_Timer);  // started by the load
}

frmMDIForm::~frmMDIForm() = default;

void frmMDIForm::buildMenus() {
    // A command whose window the program does not have yet stays in its menu, disabled.
    const auto pending = [this](QAction* item) {
        item->setEnabled(false);
        m_pending.insert(item);
        return item;
    };

    auto* file = menuBar()->addMenu("&File");
    file->setObjectName("mnuFile");
    file->addAction("&Add New Car", this, [this] { m_tree->AddNewCar(); })->setObjectName("mnuAddCar");
    file->addAction("Set &Current Car", this, &frmMDIForm::SetCurrentCar)->setObjectName("mnuSetCurrent");
    file->addSeparator();
    auto* reg = file->addAction("&Register LCU(s)", this, &frmMDIForm::RegisterLcus);
    reg->setObjectName("mnuRegister");
    reg->setShortcut(QKeySequence("Ctrl+R"));
    mnuSetupFileSeparator = file->addSeparator();
    mnuImport = file->addAction("&Import", this, &frmMDIForm::ImportSetupFile);
    mnuImport->setObjectName("mnuImport");
    mnuSaveAs = file->addAction("&Save Setup As", this, &frmMDIForm::ExportSetupFile);
    mnuSaveAs->setObjectName("mnuSaveAs");
    file->addSeparator();
    file->addAction("User &Login", this, &frmMDIForm::UserLogin)->setObjectName("mnuLogin");
    mnuChangePassword = file->addAction("C&hange Password", this, &frmMDIForm::ChangePassword);
    mnuChangePassword->setObjectName("mnuChangePassword");
    m_basicHidden.push_back(file->addSeparator());
    auto* convert = file->addMenu("Convert &Data");
    convert->setObjectName("mnuConvert");
    pending(convert->addAction("Tesmar &Export"))->setObjectName("mnuTesmarExport");
    convert->addAction("Velstep 4")->setEnabled(false);
    convert->addSeparator();
    pending(convert->addAction("Edit .."))->setObjectName("mnuEditConvert");
    m_basicHidden.push_back(convert->menuAction());
    file->addSeparator();
    file->addAction("Print &Setup", this, &frmMDIForm::PrintSetup)->setObjectName("mnuPrintSetup");
    auto* print = file->addAction("&Print", this, [this] { PrintConfigReport(0); });
    print->setObjectName("mnuPrint");
    print->setShortcut(QKeySequence("Ctrl+P"));
    file->addSeparator();
    auto* exitItem = file->addAction("E&xit", this, &QWidget::close);
    exitItem->setObjectName("mnuExit");
    exitItem->setShortcut(QKeySequence("Ctrl+Q"));

    auto* logger = menuBar()->addMenu("&Logger");
    logger->setObjectName("mnuLogger");
    auto* logTable = pending(logger->addAction("Logging &Table"));
    logTable->setObjectName("mnuLogTable");
    logTable->setShortcut(QKeySequence("Ctrl+L"));
    logger->addSeparator();
    logger->addAction("Outing &Data", this, &frmMDIForm::TrackData)->setObjectName("mnuOutingData");
    auto* sheet = logger->addAction("S&etup Sheet", this, [this] { SetupSheet(true); });
    sheet->setObjectName("mnuSetupSheet");
    sheet->setShortcut(QKeySequence("Ctrl+S"));
    logger->addSeparator();
    auto* logbook = pending(logger->addAction("Engine &Logbook"));
    logbook->setObjectName("mnuLogbook");
    logbook->setShortcut(QKeySequence("Ctrl+E"));
    m_basicHidden.push_back(pending(logger->addAction("T&ell-tales")));
    m_basicHidden.back()->setObjectName("mnuTelltales");
    m_basicHidden.push_back(pending(logger->addAction("&Qualifying Mode")));
    m_basicHidden.back()->setObjectName("mnuQualifying");
    logger->addSeparator();
    auto* levels = logger->addMenu("&System Level");
    levels->setObjectName("mnuSystemLevel");
    const char* levelNames[] = {"Level I", "Level II", "Level III", "Level IV", "&QV4"};
    for (int k = 0; k < 5; ++k) {
        auto* item = levels->addAction(levelNames[k], this, [this, k] { SystemLevel(k); });
        item->setObjectName(QStringLiteral("mnuLevel%1").arg(k + 1));
        item->setCheckable(true);
        mnuLevel[static_cast<std::size_t>(k)] = item;
    }
    mnuECUChannels = logger->addAction("&Hide ECU Channels", this, &frmMDIForm::HideEcuChannels);
    mnuECUChannels->setObjectName("mnuECUChannels");
    mnuECUChannels->setCheckable(true);
    m_basicHidden.push_back(logger->addSeparator());
    m_basicHidden.push_back(pending(logger->addAction("&Power Options")));
    m_basicHidden.back()->setObjectName("mnuPower");
    connect(logger, &QMenu::aboutToShow, this, [this] {
        const int level = m_hardware.Level >= 1 && m_hardware.Level <= 5 ? m_hardware.Level : 3;
        mnuLevel[static_cast<std::size_t>(level - 1)]->setChecked(true);
    });

    auto* display = menuBar()->addMenu("&Display");
    display->setObjectName("mnuDisplay");
    auto* alarms = pending(display->addAction("System &Alarms"));
    alarms->setObjectName("mnuAlarms");
    alarms->setShortcut(QKeySequence("Ctrl+A"));
    m_basicHidden.push_back(alarms);
    mnuDash = display->addMenu("&Dash Setup");
    mnuDash->setObjectName("mnuDash");
    pending(mnuDash->addAction("Standard Dash"));
    pending(mnuDash->addAction("Steering Wheel"));
    m_basicHidden.push_back(display->addSeparator());
    mnuOnboardMath = pending(display->addAction("&Onboard Math"));
    mnuOnboardMath->setObjectName("mnuOnboardMath");
    mnuOnboardMath->setShortcut(QKeySequence("Ctrl+M"));
    mnuConstants = pending(display->addAction("&Constants"));
    mnuConstants->setObjectName("mnuConstants");
    m_basicHidden.push_back(mnuOnboardMath);
    m_basicHidden.push_back(mnuConstants);
    display->addSeparator();
    display->addAction("Color &Palette", this, &frmMDIForm::EditPalette)->setObjectName("mnuPalette");
    display->addSeparator();
    display->addAction("&Fuel Calibration", this, &frmMDIForm::DoFuelSetup)->setObjectName("mnuFuelCal");
    display->addSeparator();
    auto* units = display->addMenu("&System Units");
    mnuImperial = units->addAction("&Imperial", this, [this] { SystemUnits(false); });
    mnuImperial->setObjectName("mnuImperial");
    mnuMetric = units->addAction("&Metric", this, [this] { SystemUnits(true); });
    mnuMetric->setObjectName("mnuMetric");
    for (QAction* item : {mnuImperial, mnuMetric}) item->setCheckable(true);
    connect(display, &QMenu::aboutToShow, this, [this] {
        const bool metric = (m_cars.record().UnitsFlags & 1) != 0;
        mnuMetric->setChecked(metric);
        mnuImperial->setChecked(!metric);
        enableUnlessPending(mnuOnboardMath, m_hardware.Level == 4);
        enableUnlessPending(mnuConstants, m_hardware.Level == 4);
    });

    auto* chans = menuBar()->addMenu("&Channels");
    chans->setObjectName("mnuChannels");
    chans->addAction("Channel &Data", this, &frmMDIForm::OpenChannelDataWindow)
        ->setObjectName("mnuChannelData");
    auto* editCal = chans->addAction("&Edit Calibration ", this, &frmMDIForm::OpenCalibrationWindow);
    editCal->setObjectName("mnuEditCal");
    editCal->setShortcut(QKeySequence("Ctrl+C"));
    chans->addSeparator();
    chans->addAction("&ECU Calibration", this, &frmMDIForm::EcuCalibration)->setObjectName("mnuECUCal");
    mnuExpCal = chans->addAction("Exp &Calibration", this, &frmMDIForm::ExpCalibration);
    mnuExpCal->setObjectName("mnuExpCal");
    m_basicHidden.push_back(mnuExpCal);
    auto* digital = chans->addAction("Digital &Inputs", this, &frmMDIForm::DigitalInputs);
    digital->setObjectName("mnuDigital");
    digital->setShortcut(QKeySequence("Ctrl+D"));
    chans->addSeparator();
    pending(chans->addAction("Auxillary &Outputs"))->setObjectName("mnuOutputs");
    chans->addSeparator();
    auto* copySetups = chans->addAction("Copy/Save &Setups", this, &frmMDIForm::CopySetups);
    copySetups->setObjectName("mnuCopySetups");
    m_basicHidden.push_back(copySetups);
    chans->addAction("Copy/Save &Cals ...", this, &frmMDIForm::CopyCalibrations)
        ->setObjectName("mnuCopyCals");
    chans->addAction("Calibration &Browser", this, &frmMDIForm::CalibrationBrowser)
        ->setObjectName("mnuCalBrowser");
    m_basicHidden.push_back(chans->addSeparator());
    auto* tms = chans->addMenu("TMS Type");
    tms->setObjectName("mnuTmsType");
    const std::pair<const char*, std::int16_t> tmsTypes[] = {
        {"ZAQ TMS", 0}, {"Tesmar Research", 1}, {"Halden F1", 2}, {"Duvo CAN", 4}};
    for (std::size_t k = 0; k < mnuTms.size(); ++k) {
        const auto value = tmsTypes[k].second;
        mnuTms[k] = tms->addAction(tmsTypes[k].first, this, [this, value] { SetTmsType(value); });
        mnuTms[k]->setObjectName(QStringLiteral("mnuTms%1").arg(value));
        mnuTms[k]->setCheckable(true);
    }
    m_basicHidden.push_back(tms->menuAction());
    mnuTmsRegister = pending(chans->addAction("TMS &Registration"));
    mnuTmsRegister->setObjectName("mnuTmsRegister");
    m_basicHidden.push_back(mnuTmsRegister);
    connect(chans, &QMenu::aboutToShow, this, [this] {
        const std::int16_t type = m_cars.record().TmsType;
        const std::int16_t values[] = {0, 1, 2, 4};
        if (type != 0 && type != 1 && type != 2 && type != 4) return;
        for (std::size_t k = 0; k < mnuTms.size(); ++k) mnuTms[k]->setChecked(values[k] == type);
        enableUnlessPending(mnuTmsRegister, type == 0);
    });

    auto* comms = menuBar()->addMenu("C&omms");
    comms->setObjectName("mnuComms");
    m_basicHidden.push_back(pending(comms->addAction("&Telemetry Setup")));
    m_basicHidden.back()->setObjectName("mnuTelemetry");
    m_basicHidden.push_back(comms->addSeparator());
    m_basicHidden.push_back(pending(comms->addAction("&LCU TX Channels")));
    m_basicHidden.back()->setObjectName("mnuLcuTx");
    m_basicHidden.push_back(pending(comms->addAction("LCU &RX Settings")));
    m_basicHidden.back()->setObjectName("mnuLcuRx");
    m_basicHidden.push_back(comms->addSeparator());
    auto* scope = pending(comms->addAction("View &Oscilloscope"));
    scope->setObjectName("mnuOscilloscope");
    scope->setShortcut(QKeySequence("Ctrl+O"));

    auto* window = menuBar()->addMenu("&Window");
    window->setObjectName("mnuWindow");
    using platform::ui::WindowArrangement;
    const std::pair<const char*, WindowArrangement> arrangements[] = {
        {"&Cascade", WindowArrangement::Cascade},
        {"Tile &Horizontal", WindowArrangement::TileHorizontal},
        {"Tile &Vertical", WindowArrangement::TileVertical},
        {"&Arrange Icons", WindowArrangement::ArrangeIcons},
    };
    for (const auto& [caption, how] : arrangements) {
        window->addAction(caption, this, [this, how] { platform::ui::arrangeWindows(*m_mdi, how); });
    }
    window->addSeparator();
    auto* windowList = window->addMenu("Window &List");
    windowList->setObjectName("mnuWindowList");
    platform::ui::attachWindowList(*windowList, *m_mdi);

    auto* help = menuBar()->addMenu("&Help");
    help->setObjectName("mnuHelp");
    auto* contents =
        help->addAction("&Contents ..", this, [this] { OpenHelp(shared::ui::HelpTopic::Contents); });
    contents->setObjectName("mnuContents");
    contents->setShortcut(QKeySequence(Qt::Key_F1));
    help->addAction("&Index ..", this, [this] { OpenHelp(shared::ui::HelpTopic::Index); })
        ->setObjectName("mnuIndex");
    help->addAction("&Search ..", this, [this] { OpenHelp(shared::ui::HelpTopic::Search); })
        ->setObjectName("mnuSearch");
    help->addSeparator();
    help->addAction("&E-mail Support", this, [this] { shared::ui::OpenSupportEmail(this); })
        ->setObjectName("mnuEmail");
    help->addSeparator();
    help->addAction("A&bout Config", this, &frmMDIForm::About)->setObjectName("mnuAbout");

    // The two context menus of the car tree; never shown in the menu bar.
    mnuCars = new QMenu("Cars", this);
    mnuCars->setObjectName("mnuCars");
    mnuCars->addAction("&Add New Car", this, [this] { m_tree->AddNewCar(); });
    auto* setCurrent = mnuCars->addAction("Set &Current Car", this, &frmMDIForm::SetCurrentCar);
    mnuCars->setDefaultAction(setCurrent);
    mnuCars->addSeparator();
    mnuCars->addAction("Copy Set&ups", this, &frmMDIForm::CopySetups)->setObjectName("mnuCarsCopySetups");
    mnuCars->addAction("C&opy Calibrations", this, &frmMDIForm::CopyCalibrations)
        ->setObjectName("mnuCarsCopyCals");
    mnuCars->addSeparator();
    mnuImportSetup = mnuCars->addAction("&Import", this, &frmMDIForm::ImportSetupFile);
    mnuImportSetup->setObjectName("mnuImportSetup");
    mnuSaveSetup = mnuCars->addAction("&Save Setup As", this, &frmMDIForm::ExportSetupFile);
    mnuSaveSetup->setObjectName("mnuSaveSetup");
    mnuCars->addSeparator();
    mnuDelete = mnuCars->addAction("&Delete", this, [this] { m_tree->DeleteCurrentCar(); });
    mnuDelete->setObjectName("mnuDelete");
    // Both "&Import" entries wait for a setup file in the libs folder.
    mnuImport->setEnabled(false);
    mnuImportSetup->setEnabled(false);

    mnuSetupS = new QMenu("Setups", this);
    mnuSetupS->setObjectName("mnuSetupS");
    mnuOpen = mnuSetupS->addAction("&Open");
    mnuSetupS->addSeparator();
    mnuCopy = mnuSetupS->addAction("&Copy");
    mnuPaste = mnuSetupS->addAction("&Paste");
    mnuSetupS->addSeparator();
    mnuSetupS->addAction("&Select All")->setEnabled(false);
    mnuSetupS->setDefaultAction(mnuOpen);
}

void frmMDIForm::enableUnlessPending(QAction* item, bool enabled) {
    item->setEnabled(enabled && !m_pending.contains(item));
}

void frmMDIForm::buildToolbar() {
    Toolbar1 = addToolBar("Toolbar1");
    Toolbar1->setObjectName("Toolbar1");
    Toolbar1->setMovable(false);
    const auto button = [this](QStyle::StandardPixmap icon, const char* name, auto&& action) {
        auto* item = Toolbar1->addAction(style()->standardIcon(icon), name, this, action);
        item->setObjectName(QStringLiteral("tbr%1").arg(QString(name).remove(' ')));
        return item;
    };
    // Buttons 1, 6, 12 and 17 are separators.
    Toolbar1->addSeparator();
    button(QStyle::SP_DriveNetIcon, "Register LCU(s)", &frmMDIForm::RegisterLcus);
    button(QStyle::SP_DriveHDIcon, "Current Car", &frmMDIForm::SetCurrentCar);
    button(QStyle::SP_FileDialogInfoView, "Setup Sheet", [this] { SetupSheet(false); });
    button(QStyle::SP_FileIcon, "Print Config", [this] { PrintConfigReport(0); });
    Toolbar1->addSeparator();
    auto* logTable = button(QStyle::SP_FileDialogListView, "Logging Table", [] {});
    logTable->setEnabled(false);
    m_pending.insert(logTable);
    button(QStyle::SP_FileDialogDetailedView, "Outing Data", &frmMDIForm::TrackData);
    button(QStyle::SP_DialogSaveButton, "Fuel Calibration", &frmMDIForm::DoFuelSetup);
    tbrDash = button(QStyle::SP_DesktopIcon, "Dash Setup", [] {});
    tbrAlarms = button(QStyle::SP_MessageBoxWarning, "System Alarms", [] {});
    Toolbar1->addSeparator();
    button(QStyle::SP_FileDialogListView, "Channel Data", &frmMDIForm::OpenChannelDataWindow);
    button(QStyle::SP_FileDialogContentsView, "Edit Calibration", &frmMDIForm::OpenCalibrationWindow);
    button(QStyle::SP_MediaSeekForward, "Digital Inputs", &frmMDIForm::DigitalInputs);
    tbrEcuCal = button(QStyle::SP_ComputerIcon, "ECU Calibration", &frmMDIForm::EcuCalibration);
    Toolbar1->addSeparator();
    tbrOnboardMath = button(QStyle::SP_BrowserReload, "Onboard Math", [] {});
    tbrConstants = button(QStyle::SP_ArrowRight, "Constants", [] {});
    auto* scope = button(QStyle::SP_MediaPlay, "Oscilloscope", [] {});
    scope->setEnabled(false);
    m_pending.insert(scope);
    for (QAction* waiting : {tbrDash, tbrAlarms, tbrOnboardMath, tbrConstants}) m_pending.insert(waiting);
}

void frmMDIForm::SetBasicVersion() {
    setWindowTitle(qs(basicCaption()));
    for (QAction* hidden : {mnuSetupFileSeparator, mnuImport, mnuSaveAs, mnuChangePassword}) {
        hidden->setVisible(false);
    }
    for (QAction* hidden : m_basicHidden) hidden->setVisible(false);
    mnuDash->menuAction()->setEnabled(false);
    mnuMetric->setEnabled(false);
    mnuImperial->setChecked(true);
    mnuMetric->setChecked(false);
    for (QAction* button : {tbrDash, tbrAlarms, tbrEcuCal, tbrOnboardMath, tbrConstants})
        button->setEnabled(false);
    for (std::size_t k = 0; k < 4; ++k) mnuLevel[k]->setEnabled(false);
}

bool frmMDIForm::readDescriptors() {
    auto st = m_channels.read(setupDirectory());
    if (st) return true;
    msgBox(qs(st.message()), Buttons::OkOnly, Icon::Exclamation, "Read Channels");
    auto converted = ChannelState::convert(setupDirectory());
    if (!converted) {
        msgBox(qs(converted.message()), Buttons::OkOnly, Icon::Exclamation, "Convert Definitions");
        return false;
    }
    if (!m_channels.read(setupDirectory())) {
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
    if (auto st = shared::LoadDirectorySettings(*m_settings, m_paths); !st) {
        msgBox("Error : " + qs(st.message()), Buttons::OkOnly, Icon::Exclamation, "Load Configuration");
        if (m_closing) return false;
    }
    m_browser = loadBrowserPlacement(*m_settings);

    if (auto st = prepareFreshInstall(setupDirectory(), versionText()); !st) {
        msgBox("Error : " + qs(st.message()), Buttons::OkOnly, Icon::Exclamation, "Load Configuration");
        if (m_closing) return false;
    }
    if (!readDescriptors() || m_closing) return false;

    m_currentCar = shared::loadCurrentCar(*m_settings);
    m_hardware = loadHardwareSettings(*m_settings);
    mnuECUChannels->setChecked(m_hardware.ECUChannels);
    setStatusPane(2, qs(defPaneText(dscVersion())));
    setStatusPane(3, qs(levelPaneText(m_hardware.Level)));
    if (shared::FileExists(shared::FolderFile(m_paths.LibsDirectory, "*.STP"))) enableImport();

    shared::LoadPalette(*m_settings, PaletteColors);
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
    m_loaded = true;
    Timer1->start();
    return true;
}

void frmMDIForm::readOnboardMath() {
    auto read = ReadMathFile(m_paths.MathDirectory);
    m_onboardMath = std::move(read.definitions);
    if (!read.status) {
        msgBox(qs(read.status.message()), Buttons::OkOnly, Icon::Exclamation, qs(kLoadMathTitle));
    }
}

void frmMDIForm::rebuildDerivedTables(const shared::CarConfig& record) {
    auto st =
        m_channels.buildCarChannels(setupDirectory(), record.TagIds, m_onboardMath.names, availability());
    if (!st) msgBox(qs(st.message()), Buttons::OkOnly, Icon::Exclamation, "Save File");
    auto constants = ReadCarConstants(m_paths.MathDirectory, m_currentCar);
    m_carConstants = std::move(constants.constants);
    if (!constants.status) {
        msgBox(qs(constants.status.message()), Buttons::OkOnly, Icon::Exclamation, qs(kLoadConstantsTitle));
    }
}

shared::AvailabilityOptions frmMDIForm::availability() const {
    shared::AvailabilityOptions options;
    options.Level = m_hardware.Level;
    options.HideEcuChannels = m_hardware.ECUChannels;
    options.EcuChannelCount = m_hardware.ECUChannelCount;
    options.OnboardMathCount = static_cast<std::int16_t>(m_onboardMath.lines.size());
    return options;
}

void frmMDIForm::HideEcuChannels() {
    m_hardware.ECUChannels = !m_hardware.ECUChannels;
    mnuECUChannels->setChecked(m_hardware.ECUChannels);
    m_channels.setAvailableChannels(availability());
}

void frmMDIForm::enableImport() {
    mnuImport->setEnabled(true);
    mnuImportSetup->setEnabled(true);
}

void frmMDIForm::ExportSetupFile() {
    if (shared::ui::ExportSetupFile(this, m_cars, m_paths.LibsDirectory, setupFileChooser)) enableImport();
}

void frmMDIForm::ImportSetupFile() {
    // The import loads the car; the car list and tree then show its names.
    if (shared::ui::ImportSetupFile(this, m_cars, m_paths.LibsDirectory, setupFileChooser)) {
        m_tree->LoadCarData();
    }
}

std::string frmMDIForm::dscVersion() const { return m_channels.dscVersion(); }

void frmMDIForm::setCurrentCar(int car) {
    m_currentCar = car;
    (void)shared::saveCurrentCar(*m_settings, car);
}

void frmMDIForm::LoadCarFile() { shared::ui::LoadCarFile(m_cars, setupDirectory(), m_currentCar); }

void frmMDIForm::SaveCarFile() { shared::ui::SaveCarFile(m_cars); }

void frmMDIForm::copyTelemetryPackets(int fromCar) {
    auto st = m_channels.copyTelemetryPackets(setupDirectory(), fromCar, m_currentCar);
    if (!st) msgBox(qs(st.message()), Buttons::OkOnly, Icon::Exclamation, "Save File");
}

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
    if (m_cars.carLoaded()) return false;
    msgBox("No Config File Loaded", Buttons::OkOnly, Icon::Exclamation, title);
    return true;
}

namespace {

using Editor = void (frmMDIForm::*)();

// The editor of each car tree item; the others come with the logger features.
Editor setupEditor(shared::SetupItem item) {
    switch (item) {
    case shared::SetupItem::OutingData: return &frmMDIForm::TrackData;
    case shared::SetupItem::FuelCalibration: return &frmMDIForm::DoFuelSetup;
    case shared::SetupItem::AnalogCals: return &frmMDIForm::OpenCalibrationWindow;
    case shared::SetupItem::EcuCalibrations: return &frmMDIForm::EcuCalibration;
    case shared::SetupItem::DigitalChannels: return &frmMDIForm::DigitalInputs;
    default: return nullptr;
    }
}

Editor supportEditor(shared::SupportItem item) {
    switch (item) {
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

bool frmMDIForm::opensSetupItem(shared::SetupItem item) const { return setupEditor(item) != nullptr; }

bool frmMDIForm::opensSupportItem(shared::SupportItem item) const { return supportEditor(item) != nullptr; }

int frmMDIForm::popupSetupsMenu(const QPoint& globalPos, bool openEnabled, bool pasteEnabled) {
    mnuOpen->setEnabled(openEnabled);
    mnuCopy->setEnabled(true);
    mnuPaste->setEnabled(pasteEnabled);
    QAction* chosen = mnuSetupS->exec(globalPos);
    mnuOpen->setEnabled(false);
    mnuCopy->setEnabled(false);
    mnuPaste->setEnabled(false);
    if (chosen == mnuOpen) return 0;
    if (chosen == mnuCopy) return 1;
    if (chosen == mnuPaste) return 2;
    return -1;
}

void frmMDIForm::popupCarsMenu(const QPoint& globalPos, bool deleteEnabled) {
    mnuDelete->setEnabled(deleteEnabled);
    mnuCars->exec(globalPos);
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
    shared::ui::frmLCUPaths dialog(*m_settings, m_paths.DataDirectory, folderChooser, this);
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
        PaletteColors, *m_settings, [this](shared::ColorValue old) { return GetPaletteColor(old); }, this);
    dialog.exec();
}

void frmMDIForm::About() {
    shared::ui::frmAbout dialog(kProgramTitle, versionText(), this);
    dialog.exec();
}

shared::ColorValue frmMDIForm::GetPaletteColor(shared::ColorValue oldColour) {
    const QColor chosen = QColorDialog::getColor(platform::ui::toQColor(m_lastColour), this);
    if (!chosen.isValid()) return oldColour;
    m_lastColour = platform::ui::fromQColor(chosen);
    return m_lastColour;
}

void frmMDIForm::Timer1_Timer() {
    if (!m_cars.carLoaded()) {
        // Without a loaded record the offsets have nowhere to go; the flag is still answered.
        shared::CarConfig scratch{};
        zeroNoticeTick(*m_settings, setupDirectory(), m_currentCar, scratch);
        return;
    }
    zeroNoticeTick(*m_settings, setupDirectory(), m_currentCar, m_cars.record());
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
    if (m_tree) {
        m_tree->storePlacement();
        m_mdi->closeAllSubWindows();
    }
    if (m_calTree) m_calTree->close();  // stores its placement
    (void)saveBrowserPlacement(*m_settings, m_browser);
    (void)shared::saveCurrentCar(*m_settings, m_currentCar);
    (void)saveHardwareSettings(*m_settings, m_hardware);
    (void)shared::SaveDirectorySettings(*m_settings, m_paths);
}

}  // namespace config
