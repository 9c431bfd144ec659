#include "logpull/download_sweep.h"

#include <algorithm>
#include <optional>
#include <cctype>
#include <sys/stat.h>

#include "logpull/data_file_writer.h"
#include "logpull/outing_download.h"
#include "platform/core/file_util.h"
#include "platform/core/lasting_create.h"
#include "platform/core/number_rules.h"
#include "shared/car_config.h"
#include "shared/data_file_layout.h"

namespace logpull {

namespace {

constexpr int kNameAttempts = 1000;

bool isDownloadName(std::string_view name) {
    const std::string_view prefix = kDownloadPrefix;
    return name.size() == prefix.size() + platform::kUniqueFileSuffixLength && name.starts_with(prefix) &&
           std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(),
                       [](unsigned char c) { return std::isalnum(c) != 0; });
}

std::string nameOf(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

// The name the download gives its outing, from the download time in the header, counted up a
// second for each name taken; none for a time that gives no date.
std::optional<platform::NameProposal> outingName(const shared::CarConfig& header) {
    const auto time = platform::fromWindowsFileTime(
        platform::joinFileTime({static_cast<std::uint32_t>(header.DownloadTime[0]),
                                static_cast<std::uint32_t>(header.DownloadTime[1])}));
    if (time.year <= 1601 || time.month < 1 || time.month > 12 || time.day < 1 || time.day > 31) return {};
    const auto seconds = static_cast<std::uint32_t>(time.hour * 3600 + time.minute * 60 + time.second);
    return [time, seconds](int attempt) {
        return dataFileName(time.month, time.day, seconds + static_cast<std::uint32_t>(attempt));
    };
}

LeftDownload keep(const std::string& path, const platform::UniqueFd& file) {
    LeftDownload found;
    found.left = path;
    struct stat info {};
    const std::uint64_t size = ::fstat(file.get(), &info) == 0 ? static_cast<std::uint64_t>(info.st_size) : 0;
    std::optional<shared::CarConfig> header;
    if (auto head = platform::readFileAt(file, path, 0, shared::CarConfig::kSize); head) {
        if (auto record = shared::CarConfig::fromBytes(*head)) header = *record;
    }
    std::optional<platform::NameProposal> named = header ? outingName(*header) : std::nullopt;
    if (header && shared::hasLoggerMagic(*header)) found.serial = header->LoggerSerial;
    if (header && named && shared::holdsWholeDownload(*header, size)) {
        found.held = LeftDownload::Held::Whole;
    } else {
        // The part keeps the outing's name where the header gives one, else the temporary one.
        const std::string stem = named ? (*named)(0) : nameOf(path).substr(1);
        named = [stem](int attempt) {
            return stem + kPartialDownloadSuffix + (attempt == 0 ? "" : " " + std::to_string(attempt + 1));
        };
    }
    int systemError = 0;
    std::string renamed;
    auto moved = platform::nameLastingly(file, path, *named, kNameAttempts, systemError, renamed);
    if (moved) {
        found.now = *moved;
    } else {
        found.now = renamed;
        found.why = moved.message();
    }
    return found;
}

}  // namespace

std::vector<LeftDownload> keepLeftDownloads(const std::string& folder) {
    std::vector<LeftDownload> found;
    platform::forEachAbandonedFile(folder, isDownloadName,
                                   [&found](const std::string& path, const platform::UniqueFd& file) {
                                       found.push_back(keep(path, file));
                                   });
    return found;
}

std::string leftDownloadsText(const std::vector<LeftDownload>& found) {
    std::string text;
    for (const LeftDownload& f : found) {
        if (!text.empty()) text += "\n\n";
        const bool whole = f.held == LeftDownload::Held::Whole;
        text += "A download that Logpull did not finish (the program or the computer stopped) left ";
        text += whole ? "the whole outing" : "part of an outing";
        if (f.serial != 0) text += " of LCU# " + std::to_string(f.serial);
        text += " under a temporary name.\n";
        if (f.now.empty()) {
            text += "It could not be renamed and stays as " + f.left + ": " + f.why + ".";
        } else if (!f.why.empty()) {
            text += "It was kept as " + f.now + ", but its folder could not be flushed: " + f.why + ".";
        } else if (whole) {
            text += "It now has its name: " + f.now + ".";
        } else {
            text += "It was kept as " + f.now + "; download the outing again if the logger still holds it.";
        }
    }
    return text;
}

}  // namespace logpull
