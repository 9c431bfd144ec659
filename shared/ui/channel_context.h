#pragma once
// What the channel and calibration windows work on: the loaded car's record, the channel
// tables, the palette and the settings, with the main window's car file save and load. The
// main window fills one for each command.

#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include <QColor>
#include <QString>

#include "platform/core/result.h"
#include "platform/core/settings_store.h"
#include "shared/car_config.h"
#include "shared/channel_descriptors.h"
#include "shared/palette.h"

namespace shared::ui {

struct ChannelContext {
    platform::SettingsStore* settings = nullptr;
    shared::CarConfig* record = nullptr;
    shared::ChannelDescriptorTable* descriptors = nullptr;
    shared::CarChannelTable* car = nullptr;
    const shared::Palette* palette = nullptr;
    std::string setupDirectory;
    std::string installRoot;
    int currentCar = 1;
    std::int16_t accessLevel = 0;
    /// Writes the record to the current car file, reporting a failure itself.
    std::function<void()> saveCarFile;
    /// Reads the current car file again and rebuilds the car channel table.
    std::function<void()> loadCarFile;
    /// SaveDashPrecision: the car file's steering-wheel dash precision from the channels'.
    std::function<void()> saveDashPrecision;
};

/// Shows a failed write as "Save File" does; nothing for a success.
void reportSaveFailure(const platform::Status& status);
/// Writes one entry of the car channel table to the descriptor file when the window changed it,
/// asking before it goes over a record changed meanwhile, reporting a failure.
void writeDescriptor(ChannelContext& ctx, std::int16_t id);
/// The same for several entries in one write.
void writeDescriptors(ChannelContext& ctx, std::span<const std::int16_t> ids);

/// The palette colour of an index as a Qt colour (black outside the palette).
QColor paletteColour(const ChannelContext& ctx, std::int16_t index);

}  // namespace shared::ui
