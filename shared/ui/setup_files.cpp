#include "shared/ui/setup_files.h"

#include <optional>
#include <string>
#include <system_error>

#include <QCoreApplication>
#include <QProgressBar>

#include "platform/core/install_paths.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/message_box.h"
#include "platform/ui/unusable_file.h"
#include "platform/core/lasting_create.h"
#include "shared/dialog_values.h"
#include "shared/ui/form_util.h"
#include "shared/ui/frmMessage.h"

namespace shared::ui {

namespace {

using platform::ui::Buttons;
using platform::ui::Icon;

const QString kSetupFilter = QStringLiteral("Setup Files (*.STP)");

void showError(std::string_view title, const std::string& text) {
    platform::ui::msgBox(qs(text), Buttons::OkOnly, Icon::Exclamation, qs(title));
}

QString pathText(const std::filesystem::path& path) { return qs(path.string()); }

}  // namespace

QString fileDialogChooser(QWidget* parent, const SetupFileDialog& dialog) {
    if (dialog.mode == SetupFileDialog::Mode::Save) {
        return platform::ui::chooseFileToSave(parent, dialog.title, dialog.directory, dialog.filter);
    }
    return platform::ui::chooseFileToOpen(parent, dialog.title, dialog.directory, dialog.filter);
}

bool LoadCarFile(shared::CarStore& store, const std::filesystem::path& setupDirectory, int currentCar) {
    const auto status = store.LoadCarFile(setupDirectory, currentCar);
    // A conversion of the older layout is said once, with where the old file is kept.
    if (!store.conversionNotice().empty())
        platform::ui::msgBox(qs(store.conversionNotice()), Buttons::OkOnly, Icon::Information, "File Open");
    if (status.ok()) return true;
    // Only a failed save of a converted file starts with the save's "Error : ", and only a car
    // file that could not be made with "Can't create file: ".
    const bool saveFailed = status.message().rfind("Error : ", 0) == 0;
    const bool notCreated = status.message().rfind("Can't create file: ", 0) == 0;
    std::string_view title = "File Open";
    if (notCreated) title = shared::kFileCreateTitle;
    if (saveFailed) title = shared::kSaveFileTitle;
    showError(title, status.message());
    return false;
}

std::optional<platform::WriteIntent> askCarSave(shared::CarStore& store) {
    // The setup in memory goes only into its own car's file: after a failed load the store
    // refuses, and no box offers it.
    std::optional<platform::WriteIntent> intent = platform::WriteIntent::Own;
    if (store.mergesFields()) {
        // Only the fields the record changed are written, over the file as it stands: another
        // program's changes to other fields stand, and a field changed on both sides is asked.
        auto both = store.fieldsChangedBothSides();
        if (!both.empty()) {
            const platform::Error asked{platform::ErrorCode::Changed, {}, std::move(both)};
            intent =
                platform::ui::askToReplace(asked, qs("the setup of car " + std::to_string(store.recordCar())),
                                           qs(shared::kSaveFileTitle));
        }
    } else if (store.carLoaded() && store.recordCar() == store.currentCar()) {
        // A car file the load found unusable, or one changed since, is replaced only when the
        // user says so.
        const auto reread = [](const std::string& path) { return shared::readCarFile(path).state; };
        intent = platform::ui::askToReplace(store.carFileState(),
                                            qs("the setup of car " + std::to_string(store.recordCar())),
                                            qs(shared::kSaveFileTitle), reread);
    }
    // A save not made leaves the record as the file holds it: the refused edit is in no copy, so
    // the next window's OK with nothing changed asks nothing and writes nothing.
    if (!intent) store.revertToRead();
    return intent;
}

bool SaveCarFile(shared::CarStore& store) {
    // Nothing changed: nothing to write and nothing to ask, whatever another program did to the file.
    if (!store.changedSinceRead()) return true;
    auto intent = askCarSave(store);
    if (!intent) return false;
    auto status = store.SaveCarFile(*intent);
    // A field changed on both sides after the box (or before a save no box asked): asked in turn.
    for (int asked = 0;
         !status.ok() && status.code() == platform::ErrorCode::Changed && store.mergesFields() && asked < 3;
         ++asked) {
        intent = askCarSave(store);
        if (!intent) return false;
        status = store.SaveCarFile(*intent);
    }
    if (status.ok()) return true;
    store.revertToRead();
    showError(shared::kSaveFileTitle, status.message());
    return false;
}

bool ExportSetupFile(QWidget* parent, const shared::CarStore& store,
                     const std::filesystem::path& libsDirectory, const SetupFileChooser& choose) {
    std::error_code ec;
    if (!std::filesystem::is_directory(libsDirectory, ec)) {
        (void)platform::makeFolderLastingly(platform::mapWindowsPath("C:\\Quorvane\\Libs"));
    }
    const QString chosen = choose(parent, {SetupFileDialog::Mode::Save, QStringLiteral("Export Setup"),
                                           kSetupFilter, pathText(libsDirectory)});
    if (chosen.isEmpty()) return false;
    // The file as it stood when the dialog asked about it: the copy goes only over that.
    const platform::FileState picked = platform::fileStateNow(ss(chosen));

    MessageText = "Exporting Setup File";
    frmMessage progress(parent);
    progress.prgMonitor->setMaximum(100);
    progress.show();
    QCoreApplication::processEvents();
    const auto status = store.exportSetupFile(picked);
    if (status.ok()) {
        for (int value = 0; value <= 100; ++value) progress.prgMonitor->setValue(value);
    }
    progress.close();
    if (!status.ok()) {
        showError("Export Setup", "Error : " + status.message());
        return false;
    }
    return true;
}

bool ImportSetupFile(QWidget* parent, shared::CarStore& store, const std::filesystem::path& libsDirectory,
                     const SetupFileChooser& choose) {
    const QString chosen = choose(parent, {SetupFileDialog::Mode::Open, QStringLiteral("Import Setup"),
                                           kSetupFilter, pathText(libsDirectory)});
    if (chosen.isEmpty()) return false;
    const auto reread = [](const std::string& path) { return shared::readCarFile(path).state; };
    const auto intent = platform::ui::askToReplace(store.carFileState(), qs("a copy of " + ss(chosen)),
                                                   QStringLiteral("Import Setup"), reread);
    if (!intent) return false;
    const auto status = store.importSetupFile(ss(chosen), *intent);
    if (!status.ok()) {
        showError("Import Setup", "Error : " + status.message());
        return false;
    }
    return true;
}

}  // namespace shared::ui
