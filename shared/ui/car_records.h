#pragma once
// Reading the car files of the setup folder for the car list and the car dialogs.

#include <optional>
#include <string>

#include "platform/core/result.h"
#include "shared/car_config.h"
#include "shared/car_tree_logic.h"

namespace shared::ui {

/// Which of the car files 1..10 exist in the setup folder.
CarPresence carFilesPresent(const std::string& setupDirectory);
/// The record of car n's file; a missing file is NotFound, one that cannot be read or is no
/// car file an error that names the file and says why.
platform::Result<CarConfig> readCarRecord(const std::string& setupDirectory, int car);
/// The record of the car file at `path`, as readCarRecord gives it.
platform::Result<CarConfig> readCarRecordAt(const std::string& path);
/// "Car 03 - <car name> - <driver>" of a record.
std::string carEntryOf(int car, const CarConfig& record);

}  // namespace shared::ui
