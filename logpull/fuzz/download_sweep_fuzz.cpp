// The start-up sweep of what downloads left, over one file a download left under its hidden name:
// the sweep reads its header and judges it a whole outing (named) or a part (set aside). Whatever
// the file holds, nothing of it is lost: the folder holds one file afterwards, with the very bytes
// left, named as an outing or as a part, and the sweep says it.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <vector>

#include "logpull/data_file_writer.h"
#include "logpull/download_sweep.h"

namespace {

namespace fs = std::filesystem;

// One scratch folder for the whole run, emptied before each input.
const fs::path& sweptFolder() {
    static const fs::path folder = [] {
        const char* base = std::getenv("TMPDIR");
        fs::path made =
            fs::path(base && *base ? base : "/tmp") / ("quorvane-sweep-fuzz-" + std::to_string(::getpid()));
        fs::create_directories(made);
        return made;
    }();
    return folder;
}

std::vector<std::uint8_t> bytesOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path& folder = sweptFolder();
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) fs::remove(entry.path(), ec);
    const fs::path left = folder / (std::string(logpull::kDownloadPrefix) + "Fz12Ab");
    {
        std::ofstream out(left, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        if (!out) return 0;
    }
    const auto found = logpull::keepLeftDownloads(folder.string());
    if (found.size() != 1 || found[0].left != left.string()) __builtin_trap();
    const logpull::LeftDownload& kept = found[0];
    if (kept.now.empty()) __builtin_trap();  // a folder of the sweep's own can always be renamed in
    const std::string name = fs::path(kept.now).filename().string();
    const bool setAside = name.find(logpull::kPartialDownloadSuffix) != std::string::npos;
    if (setAside != (kept.held == logpull::LeftDownload::Held::Part)) __builtin_trap();
    // Nothing deleted, nothing changed: the one file there is the file left, under its new name.
    std::vector<fs::path> there;
    for (const auto& entry : fs::directory_iterator(folder, ec)) there.push_back(entry.path());
    if (there.size() != 1 || there[0] != fs::path(kept.now)) __builtin_trap();
    if (bytesOf(there[0]) != std::vector<std::uint8_t>(data, data + size)) __builtin_trap();
    if (logpull::leftDownloadsText(found).empty()) __builtin_trap();
    return 0;
}
