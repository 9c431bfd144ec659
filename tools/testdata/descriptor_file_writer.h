#pragma once
// Test data: channel descriptor files ("CHANNEL.DSC", and the older "CHANNEL.DEF" of the
// same layout) built by code from the documented layout, byte offset by byte offset, for
// the tests of every library that reads channel descriptors.

#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/result.h"

namespace testdata {

/// The settings of one descriptor; the defaults are those of a new descriptor.
struct DescriptorSpec {
    std::string name;
    std::string units;
    float lowerScale = 0.0f;
    float upperScale = 5.0f;
    std::int16_t groupIndex = 0;
    std::int16_t smoothPoints = 0;
    std::int16_t channelType = 0;
    std::int16_t decimals = 1;
    std::int16_t colourIndex = 0;
    std::int16_t dataLength = 2;
    std::int16_t descriptorIndex = -1;  // -1: the descriptor's position in the file
    float eventLimit = 0.0f;
    std::int16_t eventFlag = 0;
    std::int16_t eventCondition = 0;
    std::int16_t filterType = 0;
    std::int16_t lowCutoff = 500;
    std::int16_t highCutoff = 1000;
    std::int16_t dashPrecision = 0;
    std::int16_t screenMin = 0;
    std::int16_t screenMax = 100;
};

class DescriptorFileWriter {
public:
    /// Magic "ZAQ V8.0 DEF", version "8.1.0", groups "Group 0" .. "Group 9", no descriptors.
    DescriptorFileWriter();

    DescriptorFileWriter& magic(std::string_view text);
    DescriptorFileWriter& version(std::string_view text);
    DescriptorFileWriter& group(std::size_t index, std::string_view name);
    /// Appends one descriptor.
    DescriptorFileWriter& descriptor(const DescriptorSpec& settings);
    /// Appends descriptors up to a count, descriptor k named "Channel k".
    DescriptorFileWriter& fillTo(std::size_t count);
    /// Replaces descriptor k (which must exist).
    DescriptorFileWriter& replace(std::size_t k, const DescriptorSpec& settings);

    std::size_t count() const { return m_specs.size(); }
    std::vector<std::uint8_t> bytes() const;
    platform::Status write(const std::filesystem::path& path) const;

private:
    std::string m_magic;
    std::string m_version;
    std::array<std::string, 10> m_groups;
    std::vector<DescriptorSpec> m_specs;
};

/// Another program's change to a descriptor file while a window of the suite has it open: the
/// units of every descriptor become `units`, written through the suite's record write as that
/// program would write them.
platform::Status changeEveryDescriptorUnits(const std::filesystem::path& path, std::string_view units);
/// The same for the upper scale of every descriptor, and for any field: the `field` bytes at `at`
/// within every record.
platform::Status changeEveryDescriptorUpperScale(const std::filesystem::path& path, float upper);
platform::Status changeEveryDescriptorField(const std::filesystem::path& path, std::size_t at,
                                            std::span<const std::uint8_t> field);

/// How a message begins that names a descriptor file at `path` that is there and cannot be used.
inline std::string unusableDescriptorFileText(const std::filesystem::path& path) {
    return "Error: Channel descriptor file cannot be used\n\nThe file " + path.string() + " cannot be used: ";
}

}  // namespace testdata
