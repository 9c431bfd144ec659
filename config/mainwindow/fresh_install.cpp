/*
 * Checks the setup folder at start and fills an empty one with a descriptor file and a first car.
 * Two functions only word a message for a folder that cannot be reached or lacks its descriptors,
 * and return nothing when there is no such trouble. The others decide whether the folder is fresh
 * and then write to it, descriptors first and car 1 second.
 */
#include "config/mainwindow/fresh_install.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "config/mainwindow/fresh_descriptors.h"
#include "platform/core/cp1252.h"
#include "platform/core/file_state.h"
#include "platform/core/file_util.h"
#include "platform/core/install_paths.h"
#include "platform/core/versioned_write.h"
#include "shared/car_config.h"
#include "shared/car_files.h"
#include "shared/folder_paths.h"

namespace config {

namespace {

// Passed to the descriptor writer and used for the tag ids of car 1, so both cover the same
// channels.
constexpr int kAnalogChannels = 64;

// Any entry counts, a link to a share that is offline as much as a file: a folder is fresh
// only when none of its files is there in any form.
bool exists(const std::string& path) { return platform::hasEntry(path); }

}  // namespace

std::optional<std::string> unreachableSetupFolder(const std::string& setupDirectory) {
    const std::string path = platform::resolveExisting(std::string(platform::trimRight(setupDirectory)));
    struct stat entry {};
    // lstat looks at the link itself, so a link whose target is gone still counts as something
    // there and goes on to the check below. A path that lstat cannot look at gives no message.
    if (path.empty() || ::lstat(path.c_str(), &entry) != 0) return std::nullopt;
    // A folder that may only be read is reached: the program reads it and says each write refused.
    const auto why = shared::whyFolderCannotBeUsed(path, shared::FolderUse::Read);
    if (!why) return std::nullopt;
    // Some reasons are only the end of a sentence and need a subject: one reading "is not a
    // folder" becomes "cannot be reached: it is not a folder". Other reasons are appended
    // unchanged.
    const bool sentence = why->starts_with("is ") || why->starts_with("may ");
    return "The setup folder " + path + " cannot be reached: " + (sentence ? "it " + *why : *why);
}

std::optional<std::string> heldSettingsWithoutDescriptors(const std::string& settingsPath,
                                                          const std::string& setupDirectory) {
    // Only the descriptor file counts here; car files alone do not hold the message back.
    if (exists(shared::FolderFile(setupDirectory, "CHANNEL.DSC"))) return std::nullopt;
    return "The settings file " + settingsPath +
           " is held by another program, so the folders are the defaults, and the setup folder " +
           std::string(platform::trimRight(setupDirectory)) +
           " holds no channel descriptor file.\nNothing is made there: start the program again once the "
           "settings are free.";
}

bool isFreshInstall(const std::string& setupDirectory) {
    if (exists(shared::FolderFile(setupDirectory, "CHANNEL.DSC"))) return false;
    if (exists(shared::FolderFile(setupDirectory, "CHANNEL.DEF"))) return false;
    // One car file among the ten is enough to make the folder count as used, even without
    // descriptors.
    for (int car = 1; car <= 10; ++car) {
        if (exists(shared::carFilePath(setupDirectory, car).string())) return false;
    }
    return true;
}

platform::Status prepareFreshInstall(const std::string& setupDirectory, const std::string& programVersion) {
    // Must come before the fresh check: a path that names no folder holds none of the files either
    // and would pass as fresh.
    if (!shared::IsFolderToWriteTo(setupDirectory)) {
        return platform::Status::fail(platform::ErrorCode::NotFound,
                                      "The setup folder \"" + setupDirectory + "\" is not a folder");
    }
    // A folder already in use is a success with nothing written, so this can be called at every
    // start.
    if (!isFreshInstall(setupDirectory)) return platform::Status::success();
    auto st = writeFreshDescriptorFile(setupDirectory, programVersion, kAnalogChannels);
    if (!st) return st;

    shared::CarConfig car{};
    platform::storeText(car.FileMagic, "ZAQ LCU");
    platform::storeText(car.FileVersion, programVersion);
    car.MemorySizeCode = 4;
    for (int id = 0; id < kAnalogChannels; ++id) {
        // The same naming function as in the descriptor file, which keeps each tag id equal to its
        // channel's name.
        platform::storeText(car.TagIds[static_cast<std::size_t>(id)], freshAnalogName(id));
    }
    for (auto* text : {&car.DriverName, &car.TrackName, &car.EngineName}) platform::storeText(*text, "");
    platform::storeText(car.CarName, "");
    platform::storeText(car.Comment1, "");
    platform::storeText(car.Comment2, "");
    for (auto& frame : car.TelemetryFrames) frame.fill(shared::kEmptyTelemetrySlot);
    // As a signed 16-bit number 0xFE00 is -512, which is 512 times -1. It must be worked out again
    // if the empty slot value or the number of slots changes.
    car.TelemetryCheck = static_cast<std::int16_t>(0xFE00);  // the sum of 512 empty slots
    // A fresh install: car 1's file is new, and one made meanwhile is kept.
    auto written = platform::replaceFile(
        platform::FileState::absent(shared::carFilePath(setupDirectory, 1).string()), car.toBytes());
    if (!written) return written.error();
    return platform::Status::success();
}

}  // namespace config
