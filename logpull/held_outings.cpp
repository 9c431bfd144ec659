/*
 * Finds out whether an outing just downloaded is already on disk. findHeldOuting walks the folders
 * and uses the header of each data file to pick those of the same logger, session and outing. It
 * then compares these with the open download, so sample bytes are read just for files whose header
 * matched. The result feeds otherDataText, which words the message for the user. Files are opened
 * for reading and never changed here.
 */
#include "logpull/held_outings.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <set>
#include <system_error>
#include <utility>

#include <sys/stat.h>

namespace logpull {

namespace {

// Comparing in pieces of 1 MiB keeps memory use at two pieces, however long the outing is.
constexpr std::size_t kCompareChunk = 1 << 20;

bool isDataFileName(const std::string& name) {
    // Five characters means at least one before the ending: "a.dat" is taken, ".DAT" is not.
    if (name.size() < 5 || name.front() == '.') return false;
    std::string end = name.substr(name.size() - 4);
    // The unsigned char parameter matters: toupper is undefined for the negative values a plain
    // char can have.
    std::transform(end.begin(), end.end(), end.begin(), [](unsigned char c) { return std::toupper(c); });
    return end == ".DAT";
}

bool sameOuting(const shared::CarConfig& one, const shared::CarConfig& other) {
    // Only the first header's magic is checked, so the file found on disk goes first and the
    // download's header second.
    return shared::hasLoggerMagic(one) && one.LoggerSerial == other.LoggerSerial &&
           one.SessionNumber == other.SessionNumber && one.OutingNumber == other.OutingNumber;
}

// Whether the file holds what the download holds: the same size, the header from the logging
// state on, and every sample byte.
bool holdsTheDownload(const std::string& path, const shared::CarConfig& header,
                      const platform::UniqueFd& download, std::uint64_t size) {
    std::uint64_t length = 0;
    auto file = platform::openForReading(path, length);
    if (!file || length != size) return false;
    const std::vector<std::uint8_t> mine = header.toBytes();
    auto theirs = platform::readFileAt(*file, path, 0, shared::CarConfig::kSize);
    // The length check must come before std::equal, which would otherwise read past a short
    // header. The first kLoggerHeadSize bytes are skipped because they can differ between two
    // downloads of one outing.
    if (!theirs || theirs->size() != mine.size() ||
        !std::equal(mine.begin() + shared::CarConfig::kLoggerHeadSize, mine.end(),
                    theirs->begin() + shared::CarConfig::kLoggerHeadSize)) {
        return false;
    }
    for (std::uint64_t at = shared::CarConfig::kSize; at < size; at += kCompareChunk) {
        // The last piece is cut to what is left: 1,500,000 sample bytes are compared as 1,048,576
        // and then 451,424.
        const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(kCompareChunk, size - at));
        auto a = platform::readFileAt(*file, path, at, n);
        auto b = platform::readFileAt(download, path, at, n);
        // A failed read counts as a difference, so a file is called the same only after every byte
        // was seen to match.
        if (!a || !b || *a != *b) return false;
    }
    return true;
}

}  // namespace

std::string outingWords(const shared::CarConfig& header) {
    // Session and outing are stored from 0 and shown from 1: stored 0 and 2 read "session 1,
    // outing 3".
    return "LCU# " + std::to_string(header.LoggerSerial) + ", session " +
           std::to_string(header.SessionNumber + 1) + ", outing " + std::to_string(header.OutingNumber + 1);
}

HeldOuting findHeldOuting(const std::vector<std::string>& folders, const shared::CarConfig& header,
                          const platform::UniqueFd& download, std::uint64_t size) {
    std::vector<std::string> paths;
    std::set<std::pair<std::uint64_t, std::uint64_t>> looked;
    for (const std::string& folder : folders) {
        // One folder named twice (a registration's folder that is the data folder, by another path).
        struct stat info {};
        // Device and inode tell a folder whatever path names it. A folder that stat cannot reach
        // is passed over.
        if (::stat(folder.c_str(), &info) != 0 ||
            !looked.insert({static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)})
                 .second)
            continue;
        std::vector<std::string> found;
        std::error_code ec;
        std::filesystem::directory_iterator it(folder, ec);
        for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
            const std::string name = it->path().filename().string();
            // An error set here does not end the walk, because increment sets ec anew before the
            // loop tests it.
            if (!isDataFileName(name) || !it->is_regular_file(ec)) continue;
            const std::string path = folder + "/" + name;
            auto head = platform::readFileAt(path, 0, shared::CarConfig::kSize);
            if (!head) continue;
            const auto other = shared::CarConfig::fromBytes(*head);
            if (other && sameOuting(*other, header)) found.push_back(path);
        }
        // Directory order is unspecified, so sorting makes the result repeatable. It is done per
        // folder, to keep the files of earlier folders first.
        std::sort(found.begin(), found.end());
        paths.insert(paths.end(), found.begin(), found.end());
    }
    HeldOuting held;
    for (const std::string& path : paths) {
        if (held.same.empty() && holdsTheDownload(path, header, download, size)) {
            held.same = path;
        } else {
            held.others.push_back(path);
        }
    }
    return held;
}

std::string otherDataText(const HeldOuting& held, const shared::CarConfig& header) {
    std::string text;
    for (const std::string& path : held.others) {
        // The line break goes before each line but the first, so the text has no trailing one.
        text += (text.empty() ? "" : "\n") + std::string("The data folder also holds ") + path +
                ", of the same outing (" + outingWords(header) + ") with other data; both files are kept.";
    }
    return text;
}

}  // namespace logpull
