#pragma once
// The words the configuration program's boxes use for the car file's fields, as its windows show
// them: a digital input's record by its channel's name, its tyre size as the diameter Digital Inputs
// shows, the sensor power-off delay as Power Options lists it, the telemetry rate as Port Settings
// lists it, an alarm's or output's settings as their lists and editors show them.

#include <functional>

#include "shared/car_config.h"
#include "shared/car_file_fields.h"
#include "shared/channel_descriptors.h"

namespace config {

/// `record` gives the loaded car's record (its units), `channels` the car channel table.
shared::CarFieldWords carFieldWords(std::function<const shared::CarConfig&()> record,
                                    std::function<const shared::CarChannelTable&()> channels);

}  // namespace config
