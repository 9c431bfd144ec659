#include "logpull/channel_definitions.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <system_error>

#include "logpull/car_files.h"
#include "logpull/logpull_settings.h"
#include "logpull/setup_within.h"
#include "logpull/text_helpers.h"
#include "platform/core/cp1252.h"
#include "shared/channel_ids.h"

namespace logpull {

namespace {

constexpr std::size_t kTagSize = 16;
constexpr std::size_t kAnalogChannels = 64;

void terminateAndStrip(shared::ChannelDescriptor& d) {
    d.ChannelName.back() = 0;
    d.ChannelUnits.back() = 0;
    platform::TrimTrailingBlanks(d.ChannelName);
    platform::TrimTrailingBlanks(d.ChannelUnits);
}

// The first 16 characters of a descriptor's name against an analog tag id, ignoring case.
bool sameTag(const shared::ChannelDescriptor& record, const std::array<char, kTagSize>& tag) {
    for (std::size_t i = 0; i < kTagSize; ++i) {
        const char a = platform::upperCp1252(record.ChannelName[i]);
        const char b = platform::upperCp1252(tag[i]);
        if (a != b) return false;
        if (a == 0) return true;
    }
    return true;
}

}  // namespace

std::string ChannelDefinitions::name(std::size_t id) const {
    return id < descriptors.size() ? fixedText(descriptors[id].ChannelName) : std::string();
}

std::string ChannelDefinitions::units(std::size_t id) const {
    return id < descriptors.size() ? fixedText(descriptors[id].ChannelUnits) : std::string();
}

std::int16_t ChannelDefinitions::decimals(std::size_t id) const {
    return id < descriptors.size() ? descriptors[id].GraphDecimals : std::int16_t{0};
}

bool LoadChannelDefinitions(const CUsbDevice& device, UserPrompts& prompts,
                            const platform::SettingsStore& store, CarFile& car, ChannelDefinitions& defs) {
    // The setup folder is asked off the window's thread: one on a share that does not answer is
    // said once, as a car file that cannot be read is.
    std::string silent;
    const auto carRead = ReadCarFileWithin(store, device.serialNumber(), car, silent);
    if (!carRead || !*carRead) {
        // Said once: the reset after the download at connect may have said it just now.
        const std::string fault = carRead ? carFileFault({}, car.state) : silent;
        if (fault != car.faultSaid)
            prompts.message(carRead ? carFileFault("Could not load calibration data", car.state)
                                    : "Could not load calibration data\n" + silent);
        car.faultSaid = fault;
        return false;
    }
    const std::string setupFolder = settings::setupFolder(store);
    struct DescriptorRead {
        shared::ChannelDescriptorTable table;
        platform::Status read;
        std::error_code sizeError;
        std::uintmax_t length = 0;
    };
    auto found = askSetupWithin(setupFolder, [setupFolder] {
        DescriptorRead d;
        d.read = shared::ReadChannelDescriptors(setupFolder, d.table);
        d.length = std::filesystem::file_size(shared::ChannelDescriptorPath(setupFolder), d.sizeError);
        return d;
    });
    if (!found) {
        prompts.message("Could not open channel definition file\n" +
                        setupNotAnswering("The setup folder", setupFolder));
        return false;
    }
    const shared::ChannelDescriptorTable& table = found->table;
    const platform::Status& read = found->read;
    const std::error_code sizeError = found->sizeError;
    const auto length = found->length;
    if (!read && read.code() == platform::ErrorCode::NotFound) {
        prompts.message("Could not open channel definition file");
        return false;
    }
    for (std::size_t k = 0; k < kChannelIds; ++k) {
        const std::string name = shared::PlaceholderChannelName(static_cast<std::int16_t>(k));
        std::memcpy(defs.descriptors[k].ChannelName.data(), name.c_str(), name.size() + 1);
    }
    if (!sizeError && length < shared::ChannelDescriptorHeader::kSize) {
        prompts.message(
            "Failed to read header from channel definition file.\nThe file is shorter than its header.");
        return false;
    }
    if (!read) {
        prompts.message("Failed while reading channel definition file.\n" + read.message());
        return false;
    }
    // Bytes after the last whole descriptor are left out, and said once.
    const std::string notKept = shared::partlyReadText(table);
    if (!notKept.empty() && notKept != defs.notKeptSaid) prompts.message(notKept);
    defs.notKeptSaid = notKept;
    // Only whole descriptors count here: a trailing part of one is ignored.
    const std::size_t whole = sizeError ? table.Descriptors.size()
                                        : (length - shared::ChannelDescriptorHeader::kSize) / kDescriptorSize;
    for (std::size_t i = 0; i < std::min(whole, table.Descriptors.size()); ++i) {
        const auto& record = table.Descriptors[i];
        if (i >= kAnalogChannels && i < kChannelIds) {
            defs.descriptors[i] = record;
            terminateAndStrip(defs.descriptors[i]);
            continue;
        }
        for (std::size_t k = 0; k < kAnalogChannels; ++k) {
            if (sameTag(record, car.record.TagIds[k])) {
                defs.descriptors[k] = record;
                terminateAndStrip(defs.descriptors[k]);
                break;
            }
        }
    }
    ++defs.generation;
    return true;
}

namespace {

// Analog calibration of channel k; nullopt when no case applies. Points compare unsigned.
// The radio server converts analog values too (beamhub's ConvertAnalogValue), on purpose
// apart: each follows its own program's arithmetic. This one takes the low 16 bits of a sample
// and works the interpolation and linear methods in float; the radio server takes the whole
// 32-bit raw value and works them in double precision (the quadratic from a 32-bit square).
// Their results can differ in the last bits, and both are relied on, so each stays as it is.
std::optional<float> analogValue(const shared::AnalogCalibration& cal, std::uint16_t raw) {
    using shared::CalibrationMethod;
    const std::size_t n = std::min<std::size_t>(static_cast<std::uint16_t>(cal.PointCount), 12);
    auto point = [&](std::size_t i) { return static_cast<std::uint16_t>(cal.RawPoints[i]); };
    auto eng = [&](std::size_t i) { return cal.EngPoints[i]; };
    switch (static_cast<CalibrationMethod>(cal.CalMethod)) {
    case CalibrationMethod::Interpolation:
        if (raw <= point(0)) return eng(0);
        if (raw >= point(n)) return eng(n);
        for (std::size_t i = 0; i < n; ++i) {
            if (point(i) < raw && raw <= point(i + 1)) {
                const float step = (eng(i + 1) - eng(i)) / static_cast<float>(point(i + 1) - point(i));
                return eng(i) + step * static_cast<float>(raw - point(i));
            }
        }
        return std::nullopt;
    case CalibrationMethod::Linear:
    case CalibrationMethod::ScaleOffset: return cal.CoeffB * static_cast<float>(raw) + cal.CoeffC;
    case CalibrationMethod::Quadratic: {
        const double r = raw;
        return static_cast<float>(static_cast<double>(cal.CoeffA) * (r * r) +
                                  static_cast<double>(cal.CoeffB) * r + static_cast<double>(cal.CoeffC));
    }
    case CalibrationMethod::TableWithHold:
        if (raw >= point(n)) return eng(n);
        for (std::size_t i = 0; i < n; ++i) {
            if (raw < point(i + 1)) return eng(i);
        }
        return std::nullopt;
    default: return std::nullopt;
    }
}

// Digital channel record j: divided by 10 when its flag byte (the low byte at +4) asks so.
double digitalValue(const shared::CarConfig& record, std::size_t j, std::uint16_t raw) {
    const auto flags = static_cast<std::uint8_t>(record.DigitalChannels[j].DigitalType);
    return (flags & 0x0A) != 0 ? static_cast<double>(static_cast<float>(raw) / 10.0f) : raw;
}

double scaled(float scale, float offset, std::uint16_t raw) {
    return static_cast<float>(scale * static_cast<float>(raw) + offset);
}

bool inList(std::uint32_t id, std::initializer_list<std::uint32_t> ids) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

}  // namespace

double ConvertChannelValue(const shared::CarConfig& record, std::uint32_t sample, std::uint32_t id) {
    const auto raw = static_cast<std::uint16_t>(sample);
    if (id >= 112 && id <= 127) {
        id = static_cast<std::uint16_t>(record.Telltales[id - 112].ChannelId);
        if (id >= 112 && id <= 127) return raw;
    }
    if (id < 64) {
        const shared::AnalogCalibration& cal = record.AnalogCalibrations[id];
        const auto v = analogValue(cal, raw);
        if (!v) return 0.0;
        return static_cast<float>(*v + cal.ZeroOffset);
    }
    if (id <= 69) return digitalValue(record, id - 64, raw);
    if (id == 83 || id == 84) return digitalValue(record, id - 77, raw);
    if (inList(id, {70, 71, 72, 79, 94, 95})) return raw;
    if ((id >= 73 && id <= 78) || id == 82 || (id >= 85 && id <= 93)) return static_cast<float>(raw) / 10.0f;
    if (id == 98 || id == 100) return static_cast<float>(static_cast<std::int16_t>(raw)) / 100.0f;
    if (id <= 111) return static_cast<float>(raw) / 100.0f;  // 80, 81, 96, 97, 99, 101-111
    if (id >= 128 && id <= 191) {
        const shared::EcuCalibration& cal = record.EcuCalibrations[id - 128];
        return scaled(cal.Scale, cal.Offset, raw);
    }
    if (id >= 192 && id <= 223) return std::bit_cast<float>(sample);
    if (id >= 224 && id <= 255) {
        const shared::ExpansionCalibration& cal = record.ExpansionCalibrations[id - 224];
        return scaled(cal.Scale, cal.Offset, raw);
    }
    if (id == 256 || (id >= 264 && id <= 278)) return static_cast<std::int32_t>(sample);
    if (id == 257 || id == 258) return static_cast<std::int16_t>(raw);
    if (id >= 259) return sample;
    return raw;  // a tell-tale id whose source is itself out of the table's reach
}

bool AddZeroOffset(shared::CarConfig& record, std::uint32_t channel, double delta) {
    if (channel > 63) return false;
    float& offset = record.AnalogCalibrations[channel].ZeroOffset;
    offset = offset + static_cast<float>(delta);
    return true;
}

shared::CarConfig zeroMergeBase(const shared::CarConfig& shown, const shared::CarConfig& mine,
                                const shared::CarConfig& now, const std::vector<std::uint32_t>& zeroed) {
    shared::CarConfig base = shown;
    const auto bits = [](float f) { return std::bit_cast<std::uint32_t>(f); };
    for (std::uint32_t id : zeroed) {
        if (id > 63) continue;
        const float theirs = now.AnalogCalibrations[id].ZeroOffset;
        const float own = mine.AnalogCalibrations[id].ZeroOffset;
        if (bits(own) != bits(shown.AnalogCalibrations[id].ZeroOffset))
            continue;  // moved: the user's already
        // Quiet NaNs of different payloads: the first that is neither side's value.
        for (std::uint32_t stand = 0x7FC0'0001u;; ++stand) {
            if (stand != bits(theirs) && stand != bits(own)) {
                base.AnalogCalibrations[id].ZeroOffset = std::bit_cast<float>(stand);
                break;
            }
        }
    }
    return base;
}

std::vector<std::uint32_t> AvailableChannels(const std::string& levelText) {
    using Range = std::pair<std::uint32_t, std::uint32_t>;
    static const std::vector<Range> levels[] = {
        {{0, 12}, {64, 82}, {93, 107}, {128, 175}},
        {{0, 33}, {64, 82}, {93, 107}, {112, 175}},
        {{0, 50}, {64, 279}, {288, 339}},
        {{0, 279}, {288, 339}},
        {{0, 17}, {50, 59}, {64, 82}, {93, 107}, {128, 175}},
    };
    char* end = nullptr;
    const long level = std::strtol(levelText.c_str(), &end, 10);
    std::vector<std::uint32_t> ids;
    if (end == levelText.c_str() || level < 1 || level > 5) return ids;
    for (const auto& [first, last] : levels[level - 1]) {
        for (std::uint32_t id = first; id <= last; ++id) ids.push_back(id);
    }
    return ids;
}

}  // namespace logpull
