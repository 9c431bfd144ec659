#include "analysis/core/channel_table.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string_view>

#include "analysis/core/logger_data_file.h"
#include "platform/core/cp1252.h"
#include "shared/folder_paths.h"
#include "shared/format_helpers.h"
#include "shared/share_answer.h"

namespace analysis::core {
namespace {

constexpr std::int16_t kLastLoggerOrCalculatedId = 1026;
constexpr std::size_t kMathSearchStart = 1023;

template <std::size_t N, std::size_t M>
void copyText(std::array<char, N>& to, const std::array<char, M>& from) {
    std::memcpy(to.data(), from.data(), std::min(N, M));
    if constexpr (N > M) std::memset(to.data() + M, ' ', N - M);
}

void takeDescriptor(ChannelRecord& r, const shared::ChannelDescriptor& d, std::int16_t index) {
    copyText(r.ChannelName, d.ChannelName);
    const std::size_t shortLength =
        std::min<std::size_t>(platform::fieldTextLength(d.ChannelName), r.ShortName.size());
    r.ShortName.fill(' ');
    std::copy_n(d.ChannelName.begin(), shortLength, r.ShortName.begin());
    copyText(r.Units, d.ChannelUnits);
    r.ScaleMinimum = d.LowerScale;
    r.ScaleMaximum = d.UpperScale;
    r.GroupIndex = d.GroupIndex;
    r.SmoothPoints = d.SmoothPoints;
    r.Security = d.Security;
    r.AutoScale = d.AutoScale;
    r.ChannelType = d.ChannelType;
    r.Decimals = d.GraphDecimals;
    r.ColourIndex = static_cast<std::int16_t>(shared::ClampColorIndex(d.ColourIndex));
    r.FftDecimals = d.FftDecimals;
    r.DescriptorIndex = index;
    r.EventLimit = d.EventLimit;
    r.SpareValue = d.SpareValue;
    r.EventFlag = d.EventFlag;
    r.EventCondition = d.EventCondition;
    r.FftAutoScale = d.FftAutoScale;
    r.FilterType = d.FilterType;
    r.FilterWindow = d.FilterWindow;
    r.KernelLength = d.FilterKernel;
    r.LowCutoff = d.LowCutoff;
    r.HighCutoff = d.HighCutoff;
    r.DashPrecision = d.DashPrecisionDigits;
    r.TileBottomPercent = d.ScreenMin;
    r.TileTopPercent = shared::ClampPercent(d.ScreenMax);
    r.FftScaleMinimum = d.FftScaleMin;
    r.FftScaleMaximum = d.FftScaleMax;
}

// Appends a default descriptor of this name, which the channel then takes. Where the append
// failed (said, with the file and the reason) the channel takes the default settings under its
// own name, `made`, with no descriptor to store them in: never another descriptor's name and
// units. The table is read again, so its name keys are made again.
// The setup folder may stand on a share: the append is made off the calling window's thread
// within the bound, on a copy of the table given back when it answered.
std::int32_t appendDefault(DescriptorSource& source, std::string_view nameUtf8,
                           std::vector<UserMessage>& messages,
                           std::optional<shared::ChannelDescriptor>& made) {
    shared::ChannelDescriptor buffer;
    platform::storeText(buffer.ChannelName, nameUtf8);
    if (source.NotAnswering) {
        made = buffer;
        return -1;
    }
    struct Appended {
        platform::Status Added;
        shared::ChannelDescriptorTable Table;
        shared::ChannelDescriptor Buffer;
    };
    const std::string folder = source.SetupDirectory;
    auto appended = shared::askWithin(folder, [folder, table = source.Table, buffer]() mutable {
        auto added = shared::AddDefaultChannelDescriptor(folder, table, buffer);
        return Appended{std::move(added), std::move(table), buffer};
    });
    if (!appended) {
        source.NotAnswering = true;
        const std::string path = shared::FolderFileAsNamed(folder, shared::kChannelDescriptorFileName);
        messages.push_back({std::string(shared::kAddConfigurationTitle),
                            shared::cannotBeReached("The file", path, shared::notAnsweringWords(folder))});
        made = buffer;
        return -1;
    }
    buffer = appended->Buffer;
    if (!appended->Added) {
        messages.push_back({std::string(shared::kAddConfigurationTitle), appended->Added.message()});
        made = buffer;
        return -1;
    }
    source.Table = std::move(appended->Table);
    source.Names.forget();
    source.Numbered.clear();
    return static_cast<std::int32_t>(source.Table.Descriptors.size()) - 1;
}

// The first descriptor from `from` on whose name matches `name` (16 characters, trailing
// blanks removed, any case); -1 when none does. Every descriptor visited on the way is given
// its own table index as its descriptor index, so a stale index read from the file is never
// used to write that descriptor back.
std::int32_t findDescriptor(DescriptorSource& source, std::span<const char> name, std::size_t from) {
    auto& descriptors = source.Table.Descriptors;
    const std::int32_t found = source.Names.find(source.Table, name, from);
    const std::size_t end = found < 0 ? descriptors.size() : static_cast<std::size_t>(found) + 1;
    // Descriptors an earlier search from the same start already numbered keep their number.
    auto numbered = std::find_if(source.Numbered.begin(), source.Numbered.end(),
                                 [from](const auto& range) { return range.first == from; });
    if (numbered == source.Numbered.end()) numbered = source.Numbered.insert(numbered, {from, from});
    for (std::size_t k = std::max(from, numbered->second); k < end; ++k)
        descriptors[k].DescriptorIndex = static_cast<std::int16_t>(k);
    numbered->second = std::max(numbered->second, end);
    return found;
}

struct SpecialName {
    std::string_view name;
    ChannelType type;
};
constexpr SpecialName kSpecialNames[] = {
    {"LATERAL G", ChannelType::LateralG},
    {"ECU LAT G", ChannelType::LateralG},
    {"ACCEL LAT", ChannelType::LateralG},
    {"DISTANCE", ChannelType::Distance},
    {"FUEL USED", ChannelType::FuelUsed},
    {"FUEL", ChannelType::FuelUsed},
    {"ALL-FUEL", ChannelType::FuelUsed},
    {"GYRO", ChannelType::Gyro},
    {"SYSTEM SPEED", ChannelType::SystemSpeed},
    {"LAP COUNT", ChannelType::LapCount},
    {"LAP TIME", ChannelType::LapTime},
    {"SPLIT TIME", ChannelType::SplitTime},
    {"BOX SERIAL #", ChannelType::BoxSerial},
    {"RPM", ChannelType::Rpm},
    {"MPG", ChannelType::Mpg},
    {"LAP DISTANCE", ChannelType::LapDistance},
    {"THROTTLE", ChannelType::Throttle},
    {"GPS_LAT", ChannelType::GpsLat},
    {"GPS_LONG", ChannelType::GpsLong},
    {"GPS_ALT", ChannelType::GpsAlt},
};

// Bit n is set when a special name is n characters long.
constexpr std::uint32_t kSpecialNameLengths = [] {
    std::uint32_t lengths = 0;
    for (const auto& special : kSpecialNames) lengths |= 1u << special.name.size();
    return lengths;
}();

void ecuStep(ChannelRecord& r, const shared::EcuCalibration& e) {
    r.CoefficientB = e.Scale;
    r.CoefficientC = e.Offset;
    r.Security = e.LogEnable > 0 ? kTrue : kFalse;
}

void expansionStep(ChannelRecord& r, const shared::ExpansionCalibration& x) {
    r.CoefficientB = x.Scale;
    r.CoefficientC = x.Offset;
    r.Security = kFalse;
}

}  // namespace

void ApplyAnalogCalibration(ChannelRecord& r, const shared::AnalogCalibration& a) {
    r.ZeroOffset = a.ZeroOffset;
    r.LastPointIndex = a.PointCount;
    r.CalibrationMethod = a.CalMethod;
    for (std::size_t j = 0; j < r.RawPoints.size(); ++j) {
        r.RawPoints[j] = a.RawPoints[j];
        r.EngineeringPoints[j] = a.EngPoints[j];
    }
    r.CoefficientA = a.CoeffA;
    r.CoefficientB = a.CoeffB;
    r.CoefficientC = a.CoeffC;
}

float RateCodeToSampleRate(std::int16_t rateCode, std::int16_t rateFlagWord) {
    static constexpr float kRates[] = {1.0f, 0.5f, 0.2f, 0.1f, 0.05f, 0.02f, 0.01f, 0.005f, 0.002f, 0.001f};
    if (rateCode == 2 && rateFlagWord != 0) return 0.25f;
    if (rateCode < 0 || rateCode > 9) return 0.0f;
    return kRates[rateCode];
}

platform::Status SetUpLoggedChannels(OutingRecord& outing, const shared::CarConfig& header) {
    auto layout = ComputeBlockLayout(header);
    if (!layout) return layout.error();
    if (layout->Blocks.size() != static_cast<std::size_t>(std::max<int>(outing.LoggedChannelCount, 0)) ||
        outing.Channels.size() < layout->Blocks.size()) {
        return platform::Status::fail(platform::ErrorCode::OutOfRange,
                                      "channel table does not match the header");
    }
    for (std::size_t k = 0; k < layout->Blocks.size(); ++k) {
        const auto& e = header.LoggingTable[k];
        ChannelRecord& r = outing.Channels[k];
        r.ChannelId = e.ChannelId;
        r.BytesPerSample = e.SampleBytes;
        r.SampleRate = RateCodeToSampleRate(e.RateCode, outing.RateFlagWord);
        r.SampleBlockPosition = layout->Blocks[k].Position;
        r.SampleBlockLength = layout->Blocks[k].Length;
    }
    outing.SampleDataEnd = layout->SampleDataEnd;
    return platform::Status::success();
}

platform::Status SetUpChannelRecords(OutingRecord& outing, const shared::CarConfig& header,
                                     DescriptorSource& source, std::int16_t first, std::int16_t last,
                                     std::vector<UserMessage>& messages) {
    const int end = std::min<int>(last, static_cast<int>(outing.Channels.size()));
    for (int i = std::max<int>(first, 0); i < end; ++i) {
        ChannelRecord& r = outing.Channels[static_cast<std::size_t>(i)];
        const std::int16_t id = r.ChannelId;
        if (id < 0) continue;
        std::int32_t d = 0;
        std::optional<shared::ChannelDescriptor> unstored;
        if (id <= 63) {
            const auto& tag = header.TagIds[static_cast<std::size_t>(id)];
            d = findDescriptor(source, tag, 0);
            if (d < 0) d = appendDefault(source, platform::fetchText(tag), messages, unstored);
        } else if (id <= kLastLoggerOrCalculatedId) {
            d = id;
        } else if (const int m = i - outing.LoggedChannelCount - 3;
                   m >= 0 && static_cast<std::size_t>(m) < source.MathNames.size()) {
            const std::string& name = source.MathNames[static_cast<std::size_t>(m)];
            std::array<char, 32> field{};
            platform::storeText(field, name);
            d = findDescriptor(source, field, kMathSearchStart);
            if (d < 0) d = appendDefault(source, name, messages, unstored);
        } else {
            // An id above 1026 on a channel that has no math definition (a garbled logging
            // table) names nothing: the set-up ends here and no descriptor is appended.
            d = -1;
        }
        if (unstored) {
            takeDescriptor(r, *unstored, -1);
            r.DescriptorAsRead.clear();
            continue;
        }
        if (d < 0 || static_cast<std::size_t>(d) >= source.Table.Descriptors.size()) {
            return platform::Status::fail(
                platform::ErrorCode::OutOfRange,
                "no channel descriptor " + std::to_string(d) + " for channel id " + std::to_string(id));
        }
        takeDescriptor(r, source.Table.Descriptors[static_cast<std::size_t>(d)],
                       static_cast<std::int16_t>(d));
        // The version of the descriptor this copy was made from: a store of the channel's
        // settings goes only over those bytes, not over the table as read later.
        r.DescriptorAsRead = shared::descriptorBytesAsRead(source.Table, d);
    }
    return platform::Status::success();
}

void SetUpCalculatedChannels(OutingRecord& outing) {
    const auto l = static_cast<std::size_t>(outing.LoggedChannelCount);
    if (outing.Channels.size() < l + 3) return;
    outing.Channels[l].ChannelId = kCalculatedTimeId;
    outing.Channels[l].SampleRate = 0.01f;
    outing.Channels[l + 1].ChannelId = kCalculatedDistanceId;
    outing.Channels[l + 1].SampleRate = 0.1f;
    outing.Channels[l + 2].ChannelId = kCalculatedLongGId;
    const std::int16_t speed = outing.specialChannel(ChannelType::SystemSpeed);
    outing.Channels[l + 2].SampleRate =
        speed >= 0 ? outing.Channels[static_cast<std::size_t>(speed)].SampleRate : 0.0f;
}

void FindSpecialChannels(OutingRecord& outing) {
    outing.SpecialChannels.fill(-1);
    const int logged = std::min<int>(outing.LoggedChannelCount, static_cast<int>(outing.Channels.size()));
    for (int k = 0; k < logged; ++k) {
        ChannelRecord& r = outing.Channels[static_cast<std::size_t>(k)];
        r.ChannelType = static_cast<std::int16_t>(ChannelType::Standard);
        // Only a name as long as a special name can be one: the others are not upper-cased.
        const std::size_t length = platform::fieldTextLength(r.ChannelName);
        if (length >= 32 || (kSpecialNameLengths & (1u << length)) == 0) continue;
        // The name upper-cased in place of a string made for each channel.
        decltype(r.ChannelName) upper{};
        for (std::size_t i = 0; i < length; ++i) upper[i] = platform::upperCp1252(r.ChannelName[i]);
        const std::string_view name(upper.data(), length);
        for (const auto& special : kSpecialNames) {
            if (name == special.name) {
                r.ChannelType = static_cast<std::int16_t>(special.type);
                outing.setSpecialChannel(special.type, static_cast<std::int16_t>(k));
                break;
            }
        }
    }
}

void LoadCalibration(OutingRecord& outing, const shared::CarConfig& header) {
    const int logged = std::min<int>(outing.LoggedChannelCount, static_cast<int>(outing.Channels.size()));
    for (int c = 0; c < logged; ++c) {
        ChannelRecord& r = outing.Channels[static_cast<std::size_t>(c)];
        int id = r.ChannelId;
        // A tell-tale takes the calibration of the channel it watches.
        if (id >= 112 && id <= 127) id = header.Telltales[static_cast<std::size_t>(id - 112)].ChannelId;
        if (id >= 0 && id <= 63) {
            ApplyAnalogCalibration(r, header.AnalogCalibrations[static_cast<std::size_t>(id)]);
        } else if (id >= 128 && id <= 191) {
            ecuStep(r, header.EcuCalibrations[static_cast<std::size_t>(id - 128)]);
        } else if (id >= 224 && id <= 255) {
            expansionStep(r, header.ExpansionCalibrations[static_cast<std::size_t>(id - 224)]);
        }
    }
}

}  // namespace analysis::core
