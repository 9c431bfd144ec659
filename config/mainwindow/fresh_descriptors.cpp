/*
 * Makes the first channel descriptor file by a detour: it writes a small file in the old
 * definition layout and lets the shared conversion produce the real one from it. The definition
 * file is only a stepping stone and is removed afterwards.
 */
#include "config/mainwindow/fresh_descriptors.h"

#include <filesystem>

#include "platform/core/cp1252.h"
#include "platform/core/file_util.h"
#include "platform/core/versioned_write.h"
#include "shared/car_field_io.h"
#include "shared/channel_descriptors.h"
#include "shared/folder_paths.h"

namespace config {

namespace {

constexpr int kOldDefinitionCount = 256;

// An old definition file of 256 descriptors, which the conversion turns into a descriptor
// file of all 1,024 channel ids.
std::vector<std::uint8_t> oldDefinitionFile(const std::string& version, int analogChannels) {
    std::vector<std::uint8_t> bytes;
    platform::ByteWriter out(bytes);
    shared::FieldWriter fields(out);
    shared::ChannelDescriptorHeader header{};
    platform::storeText(header.DscMagic, shared::kDscMagic);
    platform::storeText(header.DscVersion, version);
    for (auto& group : header.GroupNames) platform::storeText(group, "");
    fields(header);
    for (int id = 0; id < kOldDefinitionCount; ++id) {
        shared::ChannelDescriptor d{};
        // With 64 analog channels, ids 0 to 63 become "Analog 0" to "Analog 63" and ids 64 to 255
        // "Undefined".
        platform::storeText(d.ChannelName, id < analogChannels ? freshAnalogName(id) : "Undefined");
        platform::storeText(d.ChannelUnits, "");
        shared::SetDefaultDescriptorSettings(d);
        // Set after the defaults, so that the index holds whatever those put there.
        d.DescriptorIndex = static_cast<std::int16_t>(id);
        fields(d);
    }
    return bytes;
}

}  // namespace

std::string freshAnalogName(int id) { return "Analog " + std::to_string(id); }

platform::Status writeFreshDescriptorFile(const std::string& setupDirectory, const std::string& version,
                                          int analogChannels) {
    const std::string definitionPath = shared::FolderFile(setupDirectory, shared::kChannelDefinitionFileName);
    // A fresh install has no definition file: it is made new, and one made meanwhile is kept.
    if (auto made = platform::replaceFile(platform::FileState::absent(definitionPath),
                                          oldDefinitionFile(version, analogChannels));
        !made)
        return made.error();
    // The status is kept until the cleanup is done, and it alone is returned: a failed removal is
    // not reported.
    const platform::Status st = shared::ConvertChannelDef(setupDirectory);
    std::error_code ec;
    // Runs after a failed conversion too. A definition file left behind would make isFreshInstall
    // take the folder for one in use, and the next start would not try again.
    std::filesystem::remove(definitionPath, ec);
    return st;
}

}  // namespace config
