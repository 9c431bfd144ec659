// The main window's commands that do work of their own: system level, units and TMS type,
// the copy windows, the printed configuration reports and the help file.
#include <QDateTime>
#include <QDesktopServices>
#include <QFileInfo>
#include <QLocale>
#include <QPrinter>
#include <QUrl>

#include "config/mainwindow/config_reports.h"
#include "config/mainwindow/config_values.h"
#include "config/mainwindow/main_window_rows.h"
#include "config/mainwindow/ui/frmCalTree.h"
#include "config/mainwindow/ui/frmCopyCals.h"
#include "config/mainwindow/ui/frmCopySetup.h"
#include "config/mainwindow/ui/frmMDIForm.h"
#include "config/mainwindow/ui/print_job.h"
#include "platform/ui/message_box.h"
#include "shared/folder_paths.h"
#include "shared/telemetry_packets.h"
#include "shared/ui/form_util.h"
#include "shared/ui/help_and_mail.h"
#include "shared/ui/printer_setup.h"

namespace config {

using shared::ui::qs;

// k counts from 0 and Level from 1, so k = 2 stores level 3; a k outside 0 to 4 is ignored. The
// change is made on a copy, and the session's level is set only if keepHardware accepts it. The
// marks and the pane are then read from the session, so they show the level actually in force.
void frmMDIForm::SystemLevel(int k) {
    if (k < 0 || k >= 5) return;
    HardwareSettings set = m_session.Hardware;
    set.Level = static_cast<std::int16_t>(k + 1);
    if (keepHardware(set)) m_session.setSystemLevel(set.Level);
    showLevelMarks(m_actions, m_session.Hardware.Level);
    setStatusPane(3, qs(levelPaneText(m_session.Hardware.Level)));
}

void frmMDIForm::SystemUnits(bool metric) {
    m_session.setUnits(metric);
    // Not saved: the record is back as the file holds it, and the marks show that.
    SaveCarFile();
    showUnitMarks(m_actions, m_session.metricUnits());
}

void frmMDIForm::SetTmsType(std::int16_t type) {
    m_session.setTmsType(type);
    SaveCarFile();
}

void frmMDIForm::CopySetups() {
    // The window lives on the stack and is destroyed on return, so runDialog has to last until it
    // is closed.
    frmCopySetup window(*this, this);
    runDialog(window);
}

void frmMDIForm::CopyCalibrations() {
    frmCopyCals window(*this, this);
    runDialog(window);
}

void frmMDIForm::CalibrationBrowser() {
    // The browser is created at the first call and reused after that. It is opened with show(),
    // which returns at once, so it can stay open beside the main window.
    if (!m_calTree) m_calTree = new frmCalTree(*this, m_session.Browser, this);
    m_calTree->show();
    m_calTree->raise();
}

// Null until the browser has been opened.
frmCalTree* frmMDIForm::calibrationBrowser() const { return m_calTree.data(); }

QPrinter& frmMDIForm::printer() {
    // Created on first use and then kept, so that the choices made in the printer setup apply to
    // later print jobs too.
    if (!m_printer) m_printer = std::make_unique<QPrinter>();
    return *m_printer;
}

void frmMDIForm::PrintSetup() {
    // Accepting the setup prints report kind 0 straight away.
    if (shared::ui::ShowPrinterSetup(printer(), this)) PrintConfigReport(0);
}

void frmMDIForm::PrintConfigReport(int kind) {
    // sources holds pointers into the session and to the local packets, and the drawing callback
    // captures by reference, so the job must finish before this method returns.
    mainwindow::ReportSources sources;
    sources.record = &m_session.Cars.record();
    sources.car = &m_session.Channels.carChannels();
    sources.descriptors = &m_session.Channels.descriptors();
    shared::TelemetryPacketTable packets;
    // Only kind 0 reads the telemetry packets. A failed read is shown to the user, and the report
    // is still printed with the table as it stands.
    if (kind == 0) {
        auto read = shared::ReadTelemetryPackets(setupDirectory(),
                                                 static_cast<std::int16_t>(m_session.CurrentCar), packets);
        if (!read) {
            platform::ui::msgBox(qs(read.message()), platform::ui::Buttons::OkOnly,
                                 platform::ui::Icon::Exclamation, qs(mainwindow::kPrintingTitle));
        }
    }
    sources.packets = &packets;
    const QFileInfo file(qs(m_session.Cars.currentCarFilePath().string()));
    sources.carFileName = shared::ui::ss(file.fileName());
    // A car file not yet on disk has no date, so carFileDate is left at its default.
    if (file.exists()) {
        sources.carFileDate =
            shared::ui::ss(QLocale::system().toString(file.lastModified(), QLocale::ShortFormat));
    }
    runPrintJob(printer(), this, QStringLiteral("Config Report %1.pdf").arg(m_session.CurrentCar),
                [&](platform::ui::DrawSurface& page, const std::function<void()>& newPage) {
                    mainwindow::PrintConfigReport(page, kind, sources, newPage);
                });
}

void frmMDIForm::OpenHelp(shared::ui::HelpTopic topic) {
    if (m_helpFile) shared::ui::OpenHelpPage(*m_helpFile, topic);
}

}  // namespace config
