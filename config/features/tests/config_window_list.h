#pragma once
// The windows of the configuration program the follow table holds, by the window's object name:
// those that write a file or a setting, or store what the user set for the window under them to
// write. The follow table checks each has a row there (or names why it has none). The walk
// (config_window_walk_test) decides by what each window does which writes, and checks that the
// follow table holds each that does.

#include <set>
#include <string>

namespace config_sample_windows {

inline const std::set<std::string>& writingWindows() {
    static const std::set<std::string> windows = {
        "frmAlarmEdit",   "frmAlarmOn",      "frmAlarms",     "frmBarGraph",    "frmCalEdit",
        "frmCalibration", "frmChlData",      "frmChlEdit",    "frmChlRates",    "frmChlTelltale",
        "frmCopyCals",    "frmCopySetup",    "frmCreateCar",  "frmCurrentCar",  "frmDataIn",
        "frmDigital",     "frmDisplay",      "frmECUCal",     "frmEditConvert", "frmEditPalette",
        "frmExpCal",      "frmFilters",      "frmFuelCal",    "frmLCUIn",       "frmLCUOut",
        "frmLCUPaths",    "frmLogBook",      "frmLogEdit",    "frmLogTable",    "frmMRTelem",
        "frmNetwork",     "frmNewConst",     "frmNewConvert", "frmNewOBMath",   "frmOBConstants",
        "frmOBMath",      "frmOscilloscope", "frmOutputEdit", "frmOutputs",     "frmPower",
        "frmQualifying",  "frmSatellites",   "frmSerialPort", "frmSetPassword", "frmSetup",
        "frmSteering",    "frmSysSpeed",     "frmTMSEdit",    "frmTMSRegister", "frmTelemRates",
        "frmTellOn",      "frmTelltales",    "frmTrackData"};
    return windows;
}

}  // namespace config_sample_windows
