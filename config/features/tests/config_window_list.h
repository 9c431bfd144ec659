#pragma once
// The windows the configuration program's menus and car tree open, by the window's object name (its
// class where it has none): those that write nothing of their own, and those that write a file or a
// setting. The window tables walk the writing ones; a window missing from both lists fails there.

#include <set>
#include <string>

namespace config_sample_windows {

// About, Login, the print and file dialogs.
inline const std::set<std::string>& windowsWritingNothing() {
    static const std::set<std::string> windows = {"QFileDialog", "QPrintDialog", "frmAbout", "frmLogin"};
    return windows;
}

inline const std::set<std::string>& writingWindows() {
    static const std::set<std::string> windows = {
        "frmAlarms",      "frmCalibration", "frmChlData",     "frmCopyCals", "frmCopySetup",
        "frmCreateCar",   "frmCurrentCar",  "frmDigital",     "frmECUCal",   "frmEditConvert",
        "frmEditPalette", "frmFuelCal",     "frmLCUOut",      "frmLCUPaths", "frmLogBook",
        "frmLogTable",    "frmMRTelem",     "frmOBConstants", "frmOBMath",   "frmOscilloscope",
        "frmOutputs",     "frmPower",       "frmQualifying",  "frmSetup",    "frmSteering",
        "frmTMSRegister", "frmTelltales",   "frmTrackData"};
    return windows;
}

}  // namespace config_sample_windows
