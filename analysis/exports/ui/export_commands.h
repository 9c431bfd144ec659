#pragma once
// The main window's File > Export commands: "&User Export" (the export dialog, then the ASCII,
// binary or MATLAB export of the filter chosen), "&Reference Lap" and "Setup &File". Each
// reports its refusals and failures in a message box and names the file it created only when
// the file was written whole.

namespace analysis::mainwindow::ui {
class MainWindowServices;
}

namespace analysis::exports::ui {

inline constexpr const char* kUserExportTitle = "User Export";
inline constexpr const char* kExportDataTitle = "Export Data";
inline constexpr const char* kUserExportFilter =
    "Ascii (*.ASC)|*.ASC|Binary (*.BIN)|*.BIN|Matlab (*.MAT)|*.MAT";

/// Binds the export commands into the main window's action table.
void registerExports(mainwindow::ui::MainWindowServices& main);

}  // namespace analysis::exports::ui
