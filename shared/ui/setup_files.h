#pragma once
// The configuration program's commands over the car file: loading and saving with their
// message boxes, and the export and import of setup files (".STP") through the file dialogs.

#include <filesystem>
#include <functional>
#include <optional>

#include <QString>

#include "shared/car_files.h"

class QWidget;

namespace shared::ui {

/// What a setup file dialog asks for.
struct SetupFileDialog {
    enum class Mode { Open, Save };
    Mode mode = Mode::Open;
    QString title;      // "Export Setup" or "Import Setup"
    QString filter;     // "Setup Files (*.STP)"
    QString directory;  // the folder the dialog opens in
};

/// Shows a setup file dialog and returns the chosen path, empty when cancelled. The program
/// uses fileDialogChooser; tests put their own in its place.
using SetupFileChooser = std::function<QString(QWidget* parent, const SetupFileDialog& dialog)>;
QString fileDialogChooser(QWidget* parent, const SetupFileDialog& dialog);

/// Loads the current car; a failure is shown: "File Create" for a file that can be neither
/// found nor created, "Save File" when a converted file could not be written back (the record
/// is loaded then), "File Open" for a file that cannot be read. True when all went well.
bool LoadCarFile(shared::CarStore& store, const std::filesystem::path& setupDirectory, int currentCar);
/// Saves the loaded record; a failure is shown under "Save File". True when the file holds the
/// record (written, or nothing to write); otherwise (No to the box, or a failed write) the record
/// is put back as the file held it (CarStore::revertToRead).
bool SaveCarFile(shared::CarStore& store);
/// The intent a save of the loaded record is made with: Own, or where a field the record changed
/// was changed in the car file too (or the file cannot be merged, and changed since it was read or
/// cannot be used) the box's Yes. Nothing when the user said No; the record is
/// then put back as the file held it.
std::optional<platform::WriteIntent> askCarSave(shared::CarStore& store);

/// "&Save Setup As": copies the current car file to a chosen setup file. True when a file
/// was written; the caller then enables the two "&Import" menu items.
bool ExportSetupFile(QWidget* parent, const shared::CarStore& store,
                     const std::filesystem::path& libsDirectory,
                     const SetupFileChooser& choose = fileDialogChooser);
/// "&Import": replaces the current car file by a chosen setup file and loads it. A failure
/// is shown and leaves the car file as it was. True when the setup was imported.
bool ImportSetupFile(QWidget* parent, shared::CarStore& store, const std::filesystem::path& libsDirectory,
                     const SetupFileChooser& choose = fileDialogChooser);

}  // namespace shared::ui
