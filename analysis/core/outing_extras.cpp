// The smaller steps of outing open: old version check, beacon distances, outing constants,
// lap colours, the loaded test and the outing's date text.
#include <chrono>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "analysis/core/laps.h"
#include "analysis/core/outing_constants_block.h"
#include "analysis/core/outing_open.h"
#include "analysis/core/outing_sample_store.h"
#include "platform/core/byte_io.h"
#include "platform/core/cp1252.h"
#include "platform/core/number_rules.h"

namespace analysis::core {
namespace {

// major.minor.revision of a version text; parts that are missing are -1.
std::array<int, 3> parseVersion(const std::string& text) {
    std::array<int, 3> parts{-1, -1, -1};
    std::size_t pos = 0;
    for (int& part : parts) {
        if (pos >= text.size() || !std::isdigit(static_cast<unsigned char>(text[pos]))) break;
        part = 0;
        while (pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos])) && part < 100000) {
            part = part * 10 + (text[pos++] - '0');
        }
        if (pos < text.size() && text[pos] == '.') {
            ++pos;
        } else {
            break;
        }
    }
    return parts;
}

const char* const kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                               "July",    "August",   "September", "October", "November", "December"};
const char* const kDays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

std::string pad2(int v) { return (v < 10 ? "0" : "") + std::to_string(v); }

int weekday(int y, int m, int d) {
    // Days since 1970-01-01 (a Thursday) of a civil date.
    y -= m <= 2;
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = y - era * 400;
    const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    const long days = static_cast<long>(era) * 146097 + doe - 719468;
    return static_cast<int>(((days % 7) + 11) % 7);
}

}  // namespace

bool CheckOldDataVersion(const OutingRecord& outing) {
    if (outing.LoggerSerial == kConvertedSerial) return false;
    const auto [major, minor, revision] = parseVersion(platform::fetchText(outing.DataVersion));
    if (major != 5) return false;
    if (minor == 0 || minor == 1) return true;
    return minor == 2 && revision >= 0 && revision <= 6;
}

void ReadBeaconDistances(OutingRecord& outing, const TrackState& track, std::int16_t trackCorrectionPercent) {
    const std::int16_t d = outing.specialChannel(ChannelType::Distance);
    if (d >= 0 && d < outing.LoggedChannelCount) {
        // An outing not loaded from its file (made by hand) has no file to read.
        if (!outing.SampleStore)
            outing.SampleStore =
                std::make_shared<OutingSampleStore>(outing.DataFilePath, platform::UniqueFd());
        const double rate = outing.Channels[static_cast<std::size_t>(d)].SampleRate;
        const int closing = std::min<int>(outing.LapCount, static_cast<int>(outing.Laps.size()) - 1);
        // Only the two samples around each beacon are read, not the whole channel.
        std::vector<std::int64_t> around;
        for (int k = 0; k <= closing; ++k) {
            const double whole = std::floor(outing.Laps[static_cast<std::size_t>(k)].BeaconTime * rate);
            around.push_back(static_cast<std::int64_t>(whole));
            around.push_back(static_cast<std::int64_t>(whole) + 1);
        }
        // Samples past the block's end hold its last sample.
        auto samples = outing.SampleStore->SamplesAt(outing, d, around);
        if (!samples) return;
        // A converted file's distance is the sample at or before the beacon, not interpolated.
        const bool converted = outing.LoggerSerial == kConvertedSerial;
        for (int k = 0; k <= closing; ++k) {
            LapRecord& lap = outing.Laps[static_cast<std::size_t>(k)];
            const double x = lap.BeaconTime * rate;
            const double whole = std::floor(x);
            const float r0 = (*samples)[2 * static_cast<std::size_t>(k)];
            const float r1 = (*samples)[2 * static_cast<std::size_t>(k) + 1];
            const float f = static_cast<float>(x - whole);
            if (converted) {
                lap.BeaconDistance = r0;
            } else {
                lap.BeaconDistance = r1 - r0 < 0 ? 0.0f : r0 + f * (r1 - r0);
            }
        }
    }
    CalcLapDistanceCorrection(outing, track, trackCorrectionPercent);
}

void TakeOutingConstants(OutingRecord& outing, const std::vector<OutingConstant>& globalConstants,
                         const platform::Result<std::optional<std::vector<OutingConstantEntry>>>& block) {
    outing.Constants = globalConstants;
    if (!block || !*block) return;
    for (const auto& entry : **block) {
        // The first namesake takes the outing's value; names compare exactly.
        for (auto& constant : outing.Constants) {
            if (constant.Name == entry.Name) {
                constant.Value = platform::cstr(entry.Value);
                break;
            }
        }
    }
}

void ReadOutingConstants(OutingRecord& outing, const std::string& fileName,
                         const std::vector<OutingConstant>& globalConstants) {
    TakeOutingConstants(outing, globalConstants, ReadOutingConstantsBlock(fileName, outing.SampleDataEnd));
}

void ReadOutingConstants(OutingRecord& outing, const platform::UniqueFd& file, const std::string& fileName,
                         const std::vector<OutingConstant>& globalConstants) {
    TakeOutingConstants(outing, globalConstants,
                        ReadOutingConstantsBlock(file, fileName, outing.SampleDataEnd));
}

void ResetLapColors(OutingRecord& outing) {
    // One list of the channels' colours serves every lap, also those whose records are made later.
    auto colours = std::make_shared<std::vector<std::int32_t>>(outing.Channels.size());
    for (std::size_t c = 0; c < colours->size(); ++c) (*colours)[c] = outing.Channels[c].ColourIndex;
    const int laps = std::min<int>(outing.LapCount, static_cast<int>(outing.Laps.size()));
    for (int k = 0; k < laps; ++k) {
        LapRecord& lap = outing.Laps[static_cast<std::size_t>(k)];
        lap.Channels.resetColours(colours);
        lap.LapColourIndex = kOwnChannelColours;
    }
}

bool IsOutingLoaded(const FolderRecord& folder) {
    for (const auto& outing : folder.Outings) {
        if (outing.Loaded != kFalse) return true;
    }
    return false;
}

namespace {

std::string formatDateText(const platform::LocalTime& t, bool longForm) {
    std::string date;
    if (longForm) {
        date = std::string(kDays[weekday(t.year, t.month, t.day)]) + ", " + std::to_string(t.day) + " " +
               kMonths[(t.month - 1) % 12] + " " + std::to_string(t.year);
    } else {
        date = pad2(t.day) + "/" + pad2(t.month) + "/" + std::to_string(t.year);
    }
    const int hour12 = t.hour % 12 == 0 ? 12 : t.hour % 12;
    return date + "  " + pad2(hour12) + ":" + pad2(t.minute) + ":" + pad2(t.second) +
           (t.hour < 12 ? " AM" : " PM");
}

}  // namespace

std::string FormatFileTime(std::uint32_t low, std::uint32_t high, bool longForm) {
    return formatDateText(platform::fromWindowsFileTime(platform::joinFileTime({low, high})), longForm);
}

std::string DefaultOutingDateText(const std::string& fileName, const std::array<char, 8>& version,
                                  std::uint32_t low, std::uint32_t high, bool longForm) {
    // Versions compare part by part as numbers: 6.2.0 is later than 6.1.9.
    const std::array<int, 3> v = parseVersion(std::string(version.data(), version.size()));
    if (v > std::array<int, 3>{6, 1, 8}) return FormatFileTime(low, high, longForm);
    // The time the file's opening found, where the load reads an opening made before (off the
    // window's thread): no second look at a path that may stand on a share.
    std::time_t secs = 0;
    if (const auto opened = OpenedDataFileScope::writtenSeconds(fileName)) {
        secs = static_cast<std::time_t>(*opened);
    } else {
        std::error_code ec;
        const auto written = std::filesystem::last_write_time(fileName, ec);
        if (ec) return {};  // a file that cannot be read has no time
        secs = std::chrono::system_clock::to_time_t(std::chrono::file_clock::to_sys(written));
    }
    std::tm local{};
    localtime_r(&secs, &local);
    const platform::LocalTime t{
        local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, 0};
    return formatDateText(t, longForm);
}

}  // namespace analysis::core
