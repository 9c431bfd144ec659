// The main window's commands of the logger feature editors: logging table, telemetry, engine
// log book, system alarms, the logger's serial output, the ECU interface, qualifying mode and
// tyre sensor registration.
#include "config/features/ui/frmLCUIn.h"
#include "config/features/ui/frmLCUOut.h"
#include "config/features/ui/frmLogBook.h"
#include "config/features/ui/frmLogTable.h"
#include "config/features/ui/frmMRTelem.h"
#include "config/features/ui/frmQualifying.h"
#include "config/features/ui/frmTMSRegister.h"
#include "config/mainwindow/ui/frmMDIForm.h"

namespace config {

void frmMDIForm::LoggingTable() {
    if (refusedWithoutCar("Log Table")) return;
    auto ctx = channelContext();
    features::ui::frmLogTable window(ctx, this);
    runDialog(window);
}

void frmMDIForm::EngineLogbook() {
    if (refusedWithoutCar("Logbook")) return;
    auto ctx = channelContext();
    features::ui::frmLogBook window(ctx, this);
    runDialog(window);
}

void frmMDIForm::SystemAlarms() {
    if (refusedWithoutCar("Alarms")) return;
    auto ctx = channelContext();
    features::ui::frmAlarms window(ctx, alarmEditor, this);
    runDialog(window);
}

void frmMDIForm::TelemetrySetup() {
    auto ctx = channelContext();
    features::ui::frmMRTelem window(ctx, this);
    runDialog(window);
}

void frmMDIForm::LcuTxChannels() {
    auto ctx = channelContext();
    features::ui::frmLCUOut window(ctx, this);
    runDialog(window);
}

void frmMDIForm::LcuRxSettings() {
    auto ctx = channelContext();
    features::ui::frmLCUIn window(
        ctx, m_session.Hardware.ECUChannelCount,
        [this] { m_session.Channels.setAvailableChannels(m_session.availability()); }, this);
    runDialog(window);
}

void frmMDIForm::QualifyingMode() {
    auto ctx = channelContext();
    features::ui::frmQualifying window(ctx, this);
    runDialog(window);
}

void frmMDIForm::TmsRegistration() {
    auto ctx = channelContext();
    features::ui::frmTMSRegister window(ctx, this);
    // The program's copy of the registration file, which follows another program's save of it; the
    // window shows it anew at each follow.
    m_session.TyreSensors = window.registrationRead();
    m_session.TyreSensorsState = window.registrationState();
    connect(&m_follow, &shared::ui::FileFollow::followed, &window, [this, &window] {
        window.followRegistration(m_session.TyreSensors, m_session.TyreSensorsState);
    });
    runDialog(window);
    m_session.TyreSensors = window.registrationRead();
    m_session.TyreSensorsState = window.registrationState();
}

}  // namespace config
