// The journal (or its pointer) of a save of two files that did not finish, as the next program to
// open one of the files meets it beside that file. Whatever it holds, it is put back only into
// files of its own save, or refused naming the file.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "platform/core/file_util.h"
#include "platform/core/paired_save.h"
#include "tools/fuzzing/scratch_folder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::vector<std::uint8_t> kFile{'A', ' ', 'r', 'o', 'u', 'n', 'd', ' ', '1'};
    const std::string path = fuzzing::writeScratchFile("FIRST.DAT", kFile).string();
    const std::string journalName =
        std::filesystem::path(platform::pairedJournalPathOf(path)).filename().string();
    const std::string journalPath =
        fuzzing::writeScratchFile(journalName.c_str(), std::span(data, size)).string();
    const auto back = platform::putBackPairedSave(path);
    if (!back && back.error().message.find(path) == std::string::npos) __builtin_trap();
    // A journal refused stays for the user to see; once it is gone the file reads as it stood, for a
    // journal that names no file of this folder writes nothing into it.
    std::filesystem::remove(journalPath);
    const auto now = platform::readFile(path);
    if (!now || *now != kFile) __builtin_trap();
    return 0;
}
