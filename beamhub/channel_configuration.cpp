#include "beamhub/channel_configuration.h"

#include <algorithm>
#include <cstdio>

#include "beamhub/value_conversion.h"
#include "platform/core/byte_io.h"
#include "platform/core/cp1252.h"
#include "platform/core/file_state.h"
#include "platform/core/file_util.h"
#include "platform/core/install_paths.h"
#include "shared/car_field_io.h"
#include "shared/car_files.h"
#include "shared/channel_descriptors.h"
#include "shared/channel_ids.h"

namespace beamhub {
namespace {

constexpr std::size_t kTagLength = 16;
constexpr std::uint16_t kIdMask = 0x03FF;
constexpr std::uint16_t kSizeMask = 0x1C00;

bool sameTag(const std::array<char, 32>& name, const std::array<char, kTagLength>& tag) {
    for (std::size_t i = 0; i < kTagLength; ++i) {
        if (platform::upperCp1252(name[i]) != platform::upperCp1252(tag[i])) return false;
    }
    return true;
}

std::string existing(const std::string& path) { return platform::resolveExisting(path); }

// What became of a file that could not be used, for the text after the box's own line.
std::string stateText(const platform::FileState& state) {
    if (state.isAbsent()) return "The file " + state.path + " is not there";
    return state.describe();
}

}  // namespace

ChannelConfiguration::ChannelConfiguration() {
    m_slots.fill(-1);
    resetNames();
}

std::string ChannelConfiguration::GetCarFilePath(const std::string& setupFolder, int car, bool sourceFlag) {
    // The car file as the suite names it ("@LCU1.Cal"), or as the disk holds it in another case: a
    // missing one is said by the name config gives it.
    auto lcuFile = [&](int n) { return shared::carFilePath(setupFolder, n).string(); };
    std::string path =
        sourceFlag ? lcuFile(static_cast<std::uint16_t>(car)) : existing(setupFolder + "/ECU.cal");
    // Only a car without any file of its name falls back to car 1: a file that is there but
    // cannot be read (an offline share) is said, not replaced by another car's set-up.
    if (!platform::hasEntry(path)) path = lcuFile(1);
    return path;
}

platform::Status ChannelConfiguration::ReadCarFile(const std::string& path) {
    // The one reader of car files: a file that is no car image of this suite (another heading,
    // a newer version, cut short, garbage) is said, never served.
    auto read = shared::readCarFile(path);
    if (!read.state.isLoaded())
        return platform::Status::fail(platform::ErrorCode::BadFormat, stateText(read.state));
    m_car = std::move(read.record);
    return {};
}

void ChannelConfiguration::resetNames() {
    for (std::size_t id = 0; id < kChannelIds; ++id) {
        const std::string name = shared::PlaceholderChannelName(static_cast<std::int16_t>(id));
        shared::StoreNulText(m_naming[id].Name, name);
    }
}

platform::Status ChannelConfiguration::readDescriptors(const std::string& setupFolder) {
    // The descriptor file through the reader every program uses; one that cannot be used is
    // said with the file and why.
    shared::ChannelDescriptorTable table;
    const auto state = shared::ReadChannelDescriptorFile(setupFolder, table);
    if (!state.isLoaded()) {
        return platform::Status::fail(platform::ErrorCode::BadFormat,
                                      std::string(kOpenDescriptorsFailed) + "\n\n" + stateText(state));
    }
    m_descriptorsNotKept = state.isPartial() ? state.describePartial() : std::string();
    resetNames();
    // Records 64..1023 name their own channel id; any other record names the analog channel
    // whose tag id it matches, or nothing.
    for (std::size_t r = 0; r < table.Descriptors.size(); ++r) {
        const auto& descriptor = table.Descriptors[r];
        std::size_t target = kChannelIds;
        if (r >= 64 && r < kChannelIds) {
            target = r;
        } else {
            for (std::size_t j = 0; j < 64 && target == kChannelIds; ++j) {
                if (sameTag(descriptor.ChannelName, m_car.TagIds[j])) target = j;
            }
        }
        if (target == kChannelIds) continue;
        auto& naming = m_naming[target];
        naming.Name = descriptor.ChannelName;
        naming.Units = descriptor.ChannelUnits;
        naming.Name.back() = '\0';
        naming.Units.back() = '\0';
        platform::TrimTrailingBlanks(naming.Name);
        platform::TrimTrailingBlanks(naming.Units);
    }
    return {};
}

platform::Status ChannelConfiguration::LoadChannelConfiguration(const std::string& setupFolder, int car,
                                                                bool sourceFlag) {
    const std::string carPath = GetCarFilePath(setupFolder, car, sourceFlag);
    if (auto read = ReadCarFile(carPath); !read)
        return platform::Status::fail(read.code(), std::string(kLoadCarFileFailed) + "\n\n" + read.message());
    if (auto st = readDescriptors(setupFolder); !st) return st;

    // Every position of every layout marks its channel, also behind an empty position.
    std::array<bool, kChannelIds> marked{};
    for (const auto& layout : m_car.TelemetryFrames) {
        for (std::uint16_t entry : layout) {
            if (entry != shared::kEmptyTelemetrySlot) marked[entry & kIdMask] = true;
        }
    }
    // Slots in ascending channel id; the value buffer and the receivers hold 256 channels.
    int next = 0;
    for (std::size_t id = 0; id < kChannelIds; ++id) {
        m_slots[id] = (marked[id] && next < static_cast<int>(shared::kMaxTelemetryChannels)) ? next++ : -1;
    }
    m_channelCount = static_cast<std::size_t>(next);
    return {};
}

void ChannelConfiguration::UnpackFrame(std::uint8_t frameIndex,
                                       std::span<const std::uint8_t, shared::kPayloadSize> payload,
                                       std::span<float, shared::kMaxTelemetryChannels> values) {
    std::size_t pos = 0;
    for (std::uint16_t entry : m_car.TelemetryFrames[frameIndex % m_car.TelemetryFrames.size()]) {
        if (entry == shared::kEmptyTelemetrySlot) break;
        std::size_t size = 0;
        switch (entry & kSizeMask) {
        case 0x0400: size = 1; break;
        case 0x0800: size = 2; break;
        case 0x1000: size = 4; break;
        default: break;  // takes no payload bytes
        }
        // Fields beyond the 16 payload bytes read as zero bytes, never past the payload.
        const auto raw = static_cast<std::uint32_t>(platform::ByteReader(payload, pos).unsignedOf(size));
        pos += size;
        const std::uint16_t id = entry & kIdMask;
        if (int slot = m_slots[id]; slot >= 0)
            values[static_cast<std::size_t>(slot)] = ConvertRawValue(m_car, raw, id);
    }
    m_channelCount = std::min<std::size_t>(static_cast<std::uint16_t>(m_car.TelemetryChannelCount),
                                           shared::kMaxTelemetryChannels);
}

std::vector<shared::ChannelDescription> ChannelConfiguration::DescriptionsBySlot() const {
    std::vector<shared::ChannelDescription> out;
    for (std::size_t id = 0; id < kChannelIds; ++id) {
        if (m_slots[id] < 0) continue;
        shared::ChannelDescription d;
        shared::StoreNulText(d.Label, m_naming[id].Name);
        d.ChanId = static_cast<std::int16_t>(id);
        shared::StoreNulText(d.Units, m_naming[id].Units);
        out.push_back(d);
    }
    return out;
}

}  // namespace beamhub
