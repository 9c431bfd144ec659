#pragma once
// The windows the configuration program's menus and car tree open, and the windows opened from inside
// those (by their buttons and their lists), by the window's object name (its class where it has
// none): those that write nothing of their own, and those that write a file or a setting, or store
// what the user set for the window under them to write. The window tables walk the writing ones; a
// window missing from both lists fails there.

#include <set>
#include <string>

namespace config_sample_windows {

// About, Login, the print and file dialogs; and the pickers and prompts that hand a choice (a
// channel, a rate, a value typed) to the window under them, which shows and writes it.
inline const std::set<std::string>& windowsWritingNothing() {
    static const std::set<std::string> windows = {
        "QFileDialog",  "QPrintDialog", "frmAbout",  "frmChannels", "frmChlAnalog",
        "frmChlOBMath", "frmChlRates",  "frmDataIn", "frmLogin",    "frmTelemRates"};
    return windows;
}

inline const std::set<std::string>& writingWindows() {
    static const std::set<std::string> windows = {
        "frmAlarmEdit",   "frmAlarmOn",     "frmAlarms",      "frmBarGraph",   "frmCalibration",
        "frmChlData",     "frmChlEdit",     "frmChlTelltale", "frmCopyCals",   "frmCopySetup",
        "frmCreateCar",   "frmCurrentCar",  "frmDigital",     "frmECUCal",     "frmEditConvert",
        "frmEditPalette", "frmExpCal",      "frmFuelCal",     "frmLCUIn",      "frmLCUOut",
        "frmLCUPaths",    "frmLogBook",     "frmLogEdit",     "frmLogTable",   "frmMRTelem",
        "frmNetwork",     "frmNewConst",    "frmOBConstants", "frmOBMath",     "frmOscilloscope",
        "frmOutputEdit",  "frmOutputs",     "frmPower",       "frmQualifying", "frmSatellites",
        "frmSerialPort",  "frmSetPassword", "frmSetup",       "frmSteering",   "frmTMSEdit",
        "frmTMSRegister", "frmTellOn",      "frmTelltales",   "frmTrackData"};
    return windows;
}

}  // namespace config_sample_windows
