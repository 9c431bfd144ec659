#pragma once
// What the channel and calibration windows work on: the loaded car's record, the channel
// tables, the palette and the settings, with the main window's car file save and load. The
// main window fills one for each command.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include <QColor>
#include <QString>

#include "platform/core/result.h"
#include "platform/core/settings_store.h"
#include "shared/car_config.h"
#include "shared/car_files.h"
#include "shared/channel_descriptors.h"
#include "shared/palette.h"
#include "shared/ui/file_follow.h"
#include "shared/ui/save_with_car_file.h"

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
    /// The store whose record `record` is, where the program has one: a window that writes the car
    /// file and the descriptor file saves both through it, or neither.
    shared::CarStore* cars = nullptr;
    /// Writes the record to the current car file, reporting a failure itself. False when it was not
    /// written (No to the box, or a failed write): the record is then as the file holds it.
    std::function<bool()> saveCarFile;
    /// Reads the current car file again and rebuilds the car channel table.
    std::function<void()> loadCarFile;
    /// SaveDashPrecision: the car file's steering-wheel dash precision from the channels'.
    std::function<void()> saveDashPrecision;
    /// The program's follow of other programs' saves, where it has one: a window left open shows
    /// the copies anew at each `followed`.
    FileFollow* follow = nullptr;
};

/// Shows a failed write as "Save File" does; nothing for a success.
void reportSaveFailure(const platform::Status& status);
/// Writes one entry of the car channel table to the descriptor file when the window changed it,
/// asking before it goes over a record changed meanwhile, reporting a failure. True when the file
/// holds the entry; otherwise (No, a setup folder that cannot be reached, or a failed write) the
/// entry is put back as it was settled, so no later write takes the refused settings for a change.
/// An entry the file holds no descriptor for yet is appended, after the others are written.
bool writeDescriptor(ChannelContext& ctx, std::int16_t id);
/// The same for several entries in one write.
bool writeDescriptors(ChannelContext& ctx, std::span<const std::int16_t> ids);
/// Whether a save can reach the setup folder and the car file read there (shared::setupFolderGone).
/// When not, says so (title "Save File"), puts the entries `ids` back as they were settled and
/// gives false: nothing is written, not one file of several, nor a file made anew where the
/// folder was. The car record is put back as the car file held it (CarStore::revertToRead): what
/// the window put there for the save is in no copy a later save writes.
bool setupFolderReached(ChannelContext& ctx, std::span<const std::int16_t> ids = {});
/// What a window says when it opens on a setup folder that cannot be reached (or no longer holds
/// the car file read there): "The setup folder <path> cannot be reached: <why>."; nothing when
/// it is reached.
std::optional<std::string> setupFolderUnreachable(const ChannelContext& ctx);
/// Saves what a window changed in the entries `ids` of the car channel table and in the car record
/// as one: the descriptor file and the car file are both written, or neither. The car file's box
/// (a file changed meanwhile) is asked before anything is written, then the descriptor file's; a
/// No to either writes nothing. A car file that then fails to be written puts the descriptors just
/// written back, and the message says which file holds what. True when both hold the window's
/// settings; otherwise the entries and the record are as the files hold them. The ids in
/// `appended` (among `ids`) are channels renamed to a name no descriptor has, and those of `ids`
/// the file holds no descriptor for yet (left so by following another program's save): each entry
/// is matched against the file as it stands inside the same save, after the entries written in
/// place (so every box comes before a byte of the save is written): one whose name a descriptor
/// holds by then takes that descriptor, as a car load links it; the others are appended once as
/// new descriptors, cut off again when the save is not made. A save that is not made leaves the
/// program's copy of the descriptor file as it was before it; a journal an earlier save left is
/// played back before anything else.
bool saveDescriptorsAndCarFile(ChannelContext& ctx, std::span<const std::int16_t> ids,
                               std::span<const std::int16_t> appended = {});
/// Makes the window's `change` to the car record and saves the record and another file as one
/// (saveWithCarFile on the program's store; where the program has none, the other file and then
/// the record through `saveCarFile`). False: neither file holds the change, and the record is as
/// before it.
bool saveWithCarFile(ChannelContext& ctx, const std::function<void(shared::CarConfig&)>& change,
                     const PairedFile& other);

/// The palette colour of an index as a Qt colour (black outside the palette).
QColor paletteColour(const ChannelContext& ctx, std::int16_t index);

}  // namespace shared::ui
