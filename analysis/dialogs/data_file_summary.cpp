/*
 * Fills the open dialog's list columns and its property grid from the header of a data file. Each
 * of the two entry points reads the header anew from the path, and nothing is kept between calls.
 * Session, size and date come from the same helpers in both, so list and grid agree. The grid also
 * works out the fast lap from the beacon times. Its row numbers are fixed and are repeated in the
 * function that folds the sections.
 */
#include "analysis/dialogs/data_file_summary.h"

#include <cstdio>
#include <filesystem>
#include <span>

#include "analysis/core/outing_open.h"
#include "platform/core/cp1252.h"
#include "platform/core/number_rules.h"
#include "shared/car_config.h"
#include "shared/car_image_file.h"
#include "shared/folder_paths.h"

namespace analysis::dialogs {
namespace {

constexpr const char* kUnreadable = " --- ";
// The header's seven texts of the older layout lie packed from this offset.
constexpr std::size_t kOldTextsOffset = 128;

// Three is the least width, not a limit: 7 gives 007 and 1234 stays 1234. The buffer holds any
// 64-bit value with its sign.
std::string threeDigits(std::int64_t value) {
    char buffer[24];
    std::snprintf(buffer, sizeof buffer, "%03lld", static_cast<long long>(value));
    return buffer;
}

// Hands over the whole array with its length, so a field filled to its last character needs no
// terminator.
template <std::size_t N>
std::string text(const std::array<char, N>& field) {
    return platform::fetchText(std::span<const char>(field.data(), N));
}

// The header counts from zero and the text from one: session 0, outing 4, lap 11 give
// [001.005.012].
std::string sessionText(const shared::CarConfig& h) {
    return "[" + threeDigits(h.SessionNumber + 1) + "." + threeDigits(h.OutingNumber + 1) + "." +
           threeDigits(h.LapNumber + 1) + "]";
}

std::string sizeText(const std::string& path) {
    std::error_code ec;
    const auto bytes = std::filesystem::file_size(path, ec);
    // The error code form does not throw; a file whose size cannot be had just gets an empty text.
    if (ec) return "";
    // Halves go to the even number: 1536 bytes are 1.5 and show as 2KB, 2560 are 2.5 and show as
    // 2KB too.
    return platform::Format(platform::roundHalfEven(static_cast<double>(bytes) / 1024.0), "0") + "KB";
}

std::string dateText(const std::string& path, const shared::CarConfig& h) {
    return core::DefaultOutingDateText(path, h.FileVersion, static_cast<std::uint32_t>(h.DownloadTime[0]),
                                       static_cast<std::uint32_t>(h.DownloadTime[1]), false);
}

// The seven texts from the file magic to comment 2, from wherever the header's version keeps
// them: a version that sorts before "5.1.0" keeps them packed from offset 128.
struct HeaderTexts {
    std::array<char, 8> Version{};
    std::array<char, 16> Driver{};
    std::array<char, 16> Track{};
    std::array<char, 8> Car{};
    std::array<char, 32> Comment1{};
    std::array<char, 32> Comment2{};
};

HeaderTexts headerTexts(const shared::CarConfig& h) {
    // Filled by position, so the members of HeaderTexts must stay in this order.
    HeaderTexts t{h.FileVersion, h.DriverName, h.TrackName, h.CarName, h.Comment1, h.Comment2};
    // Compared as text, character by character, over all 8 bytes; the literal is blank padded to
    // the same length.
    if (std::string(h.FileVersion.data(), 8) < std::string("5.1.0   ", 8)) {
        const std::vector<std::uint8_t> bytes = h.toBytes();
        std::size_t at = kOldTextsOffset + 16;  // behind the magic
        auto take = [&](auto& field) {
            for (auto& c : field) c = static_cast<char>(bytes[at++]);
        };
        // The offset runs on from field to field, so the order of these calls is the file layout:
        // Version takes bytes 144 to 151, Driver 152 to 167, and Comment2 ends at 255.
        take(t.Version);
        take(t.Driver);
        take(t.Track);
        take(t.Car);
        take(t.Comment1);
        take(t.Comment2);
    }
    return t;
}

DetailRow heading(const char* name) { return {std::string(" +   ") + name, "", true}; }

}  // namespace

FileSummary unreadableSummary() {
    FileSummary s;
    s.Session = kUnreadable;
    return s;
}

FileSummary SessionInfo(const std::string& path) {
    FileSummary s = unreadableSummary();
    if (path.empty()) return s;
    auto header = shared::readCarImage(path);
    if (!header) return s;
    const shared::CarConfig& h = *header;
    s.Readable = true;
    s.Session = sessionText(h);
    s.Driver = text(h.DriverName);
    s.Car = text(h.CarName);
    s.Size = sizeText(path);
    s.Date = dateText(path, h);
    return s;
}

std::optional<FileDetails> ListFileDetails(const std::string& path, std::int32_t minimumLapTimeS,
                                           const plot::LapDisplay& lapDisplay) {
    if (path.empty()) return std::nullopt;
    auto header = shared::readCarImage(path);
    if (!header) return std::nullopt;
    const shared::CarConfig& h = *header;
    const HeaderTexts t = headerTexts(h);

    int n = h.BeaconCount < 0 ? 0 : h.BeaconCount > 255 ? 255 : h.BeaconCount;
    const auto& beacons = h.BeaconTimes;
    // A recording that runs more than 500 ms past the last beacon counts one more lap, the
    // unfinished one. The loop below leaves out the last lap counted: with 5 beacons it ends at
    // beacon index 4 when this applies, otherwise at 3.
    if (n >= 1 && n <= 254 && h.LoggedTime > beacons[static_cast<std::size_t>(n - 1)] + 500) ++n;
    // 100 hours in milliseconds; a lap must be shorter than this to count at all.
    std::int64_t best = 360000000;
    int fast = 0;
    for (int i = 1; i <= n - 2; ++i) {
        // Widened before subtracting, so odd beacon times cannot overflow.
        const std::int64_t lap = static_cast<std::int64_t>(beacons[static_cast<std::size_t>(i)]) -
                                 beacons[static_cast<std::size_t>(i - 1)];
        // Of equal laps the first wins. The minimum itself does not count: with 30 seconds, 30000
        // is passed over and 30001 taken.
        if (lap < best && lap > static_cast<std::int64_t>(minimumLapTimeS) * 1000) {
            best = lap;
            fast = i;
        }
    }
    // Without a lap that counts, the logged time less 500 ms stands in.
    const std::int32_t fastTime =
        fast > 0 ? beacons[static_cast<std::size_t>(fast)] - beacons[static_cast<std::size_t>(fast - 1)]
                 : h.LoggedTime - 500;
    // The code counts blocks of 512 KB: 3 gives 1.5 MB.
    const float memory = static_cast<float>(h.MemorySizeCode) * 512.0f / 1024.0f;
    const auto checksum = h.HeadWord00;
    char hex[8];
    std::snprintf(hex, sizeof hex, "%X", static_cast<unsigned>(checksum));

    FileDetails d;
    d[0] = heading("Outing");
    d[1] = {"File", sessionText(h)};
    d[2] = {"Date", dateText(path, h)};
    d[3] = {"Size", sizeText(path)};
    d[4] = heading("Details");
    d[5] = {"Driver", text(t.Driver)};
    d[6] = {"Car", text(t.Car)};
    d[7] = {"Track", text(t.Track)};
    d[8] = {"Comment 1", text(t.Comment1)};
    d[9] = {"Comment 2", text(t.Comment2)};
    d[10] = heading("Lap Info");
    // Beacon index 0 ends the first lap, LapNumber + 1. With LapNumber 10, a fast index of 3 is
    // lap 14; an index of 0, no lap found, shows the first lap, 11.
    d[11] = {"Fast Lap", std::to_string(static_cast<std::int32_t>(h.LapNumber) + fast + 1)};
    d[12] = {"Fast Lap Time", plot::FormatLapTimeOrSpeed(lapDisplay, fastTime)};
    d[13] = {"First Lap", std::to_string(static_cast<std::int16_t>(h.LapNumber + 1))};
    d[14] = {"Last Lap", std::to_string(static_cast<std::int16_t>(h.BeaconCount + h.LapNumber))};
    // Uses the header's own beacon count, not the adjusted one: 5 beacons after LapNumber 10 give
    // 15.
    d[15] = heading("System");
    d[16] = {"LCU", threeDigits(h.LoggerSerial)};
    d[17] = {"Memory", platform::Format(memory, "0.0") + " MB"};
    d[18] = {"Cyclic", threeDigits(h.WrapCount)};
    d[19] = {"Resets", std::to_string(static_cast<std::int16_t>(h.HeadWord08))};
    d[20] = {"Firmware",
             platform::Format(static_cast<double>(static_cast<std::int16_t>(h.HeadWord16)), "0.0")};
    d[21] = {"Checksum", std::string(hex) + "H"};
    return d;
}

// Each list holds the rows between its heading and the next, as ListFileDetails numbers them; a
// row added there shifts these numbers and kDetailRows too.
std::vector<int> detailSectionRows(int headingRow) {
    switch (headingRow) {
    case 0: return {1, 2, 3};
    case 4: return {5, 6, 7, 8, 9};
    case 10: return {11, 12, 13, 14};
    case 15: return {16, 17, 18, 19, 20, 21};
    default: return {};
    }
}

}  // namespace analysis::dialogs
