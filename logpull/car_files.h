#pragma once
// The car file of a logger: the registration whose "Serial" holds the logger's serial
// number names the car, else car 1; a car without a file falls back to car 1's file.

#include <cstdint>
#include <string>

#include "platform/core/settings_store.h"
#include "shared/car_config.h"

namespace logpull {

std::string FindCarFile(const platform::SettingsStore& store, std::uint16_t serial);
/// True only when all 16,384 bytes were read; the record is then replaced whole, and left
/// as it was otherwise.
bool ReadCarFile(const platform::SettingsStore& store, std::uint16_t serial, shared::CarConfig& record);
/// Replaces the car file with the record's 16,384 bytes; the old file stays whole when
/// writing fails.
bool WriteCarFile(const platform::SettingsStore& store, std::uint16_t serial,
                  const shared::CarConfig& record);

}  // namespace logpull
