// A journal an in-place write left behind beside its file, as the next program to open the file
// puts it back. The first byte chooses the form: 0 takes the rest as the journal's bytes as they
// stand; any other value takes the rest as a journal's body after its file's identity (the file's
// old length, the range count, the ranges) and lays over it the magic, the length, the scratch
// file's own device and inode, and both checks, so that a whole journal is played back.
#include <sys/stat.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "platform/core/file_state.h"
#include "platform/core/write_journal.h"
#include "tools/fuzzing/scratch_folder.h"

namespace {

void putU64(std::vector<std::uint8_t>& out, std::uint64_t value) {
    for (int k = 0; k < 8; ++k) out.push_back(static_cast<std::uint8_t>(value >> (8 * k)));
}

std::vector<std::uint8_t> original() {
    std::vector<std::uint8_t> bytes(4096);
    for (std::size_t k = 0; k < bytes.size(); ++k) bytes[k] = static_cast<std::uint8_t>(k * 7);
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    static const std::vector<std::uint8_t> kOriginal = original();
    const std::string file = fuzzing::writeScratchFile("RUN.DAT", kOriginal).string();
    const std::string journalName = std::filesystem::path(platform::journalPathOf(file)).filename().string();
    const auto body = std::span(data + 1, size - 1);
    std::vector<std::uint8_t> journal;
    if (data[0] == 0) {
        journal.assign(body.begin(), body.end());
    } else {
        struct stat info {};
        if (::stat(file.c_str(), &info) != 0) __builtin_trap();
        const char magic[] = "QUORVANE-JOURNAL";
        journal.assign(magic, magic + 16);
        const std::size_t head = std::min<std::size_t>(body.size(), 12);
        putU64(journal, 16 + 8 + 8 + 8 + 12 + 8 + (body.size() - head) + 8);
        putU64(journal, static_cast<std::uint64_t>(info.st_dev));
        putU64(journal, static_cast<std::uint64_t>(info.st_ino));
        journal.insert(journal.end(), body.begin(), body.begin() + static_cast<std::ptrdiff_t>(head));
        journal.resize(16 + 8 + 8 + 8 + 12, 0);
        putU64(journal, platform::contentHashOf(journal));
        journal.insert(journal.end(), body.begin() + static_cast<std::ptrdiff_t>(head), body.end());
        putU64(journal, platform::contentHashOf(journal));
    }
    const std::string journalPath = fuzzing::writeScratchFile(journalName.c_str(), journal).string();
    const auto back = platform::putBackLeftWrite(file);
    if (back) {
        // Played back, or of a write that never began: either way the journal is gone.
        if (std::filesystem::exists(journalPath)) __builtin_trap();
    } else {
        // Refused, naming the file; the journal stays for the user to see.
        if (back.error().message.find(file) == std::string::npos) __builtin_trap();
        std::filesystem::remove(journalPath);
    }
    return 0;
}
