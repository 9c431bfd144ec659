#pragma once
// The on-board math a car's configuration carries to the logger: what the saved math definitions
// and the car's constants make, never math a save of them did not reach the car file with.

#include <string>

#include "logpull/car_files.h"
#include "logpull/user_prompts.h"
#include "platform/core/settings_store.h"

namespace logpull {

/// Before a car's configuration is sent: where the car file's compiled on-board math or constant
/// values are not what the math definitions and the car's constants make as their files stand,
/// they are made again from them, written into the car file and said. False, said, when the car
/// file could not be written then: the configuration is not sent. Files that cannot be read whole
/// (or no definitions file) leave the car as it is. The files are read and written off the calling
/// thread within the bound: false, unsaid, when a folder's share did not answer in time, `silent`
/// then naming it (and saying when the car file may yet be written): nothing is sent.
bool remakeOnboardMathToSend(UserPrompts& prompts, const platform::SettingsStore& store, CarFile& car,
                             std::string& silent);

}  // namespace logpull
