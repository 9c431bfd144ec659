// Seeds of the paired save's journal target: the journal and the pointer a save of two files
// leaves at each of its steps, one cut short, and noise.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/file_state.h"
#include "platform/core/file_util.h"
#include "platform/core/paired_save.h"
#include "platform/core/versioned_write.h"
#include "tools/fuzzing/seed_corpus.h"

namespace fuzzing {

namespace {

using Bytes = std::vector<std::uint8_t>;
using platform::internal::PairedSaveStep;

Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }

}  // namespace

// Plays one paired save through and copies the files it leaves on disk at each step. The process
// id in the folder's name keeps runs going on at once out of each other's files, and with the two
// files in folders of their own, the journal and the pointer are read from different folders.
void writeSeeds(SeedCorpus& corpus) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("quorvane-pair-seeds-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder / "first");
    std::filesystem::create_directories(folder / "second");
    const std::string first = (folder / "first" / "FIRST.DAT").string();
    const std::string second = (folder / "second" / "SECOND.DAT").string();
    (void)platform::replaceAsAsked(first, text("A round 1"));
    (void)platform::replaceAsAsked(second, text("B round 1 and longer"));
    // A file that cannot be read at a step adds no seed and stops nothing.
    const auto keep = [&](const char* name, const std::string& at) {
        if (auto bytes = platform::readFile(at)) corpus.add(name, *bytes);
    };
    // Set before the pair is made, so that no step passes unseen; the bytes must be copied here,
    // while the save is still under way.
    platform::internal::setPairedSaveStepHook([&](PairedSaveStep step) {
        const std::string journal = platform::pairedJournalPathOf(first);
        const std::string pointer = platform::pairedJournalPathOf(second);
        if (step == PairedSaveStep::JournalMade) {
            keep("journal-made.bin", journal);
            keep("pointer.bin", pointer);
        } else if (step == PairedSaveStep::FirstWritten) {
            keep("first-written.bin", journal);
        } else if (step == PairedSaveStep::JournalUpdated) {
            keep("journal-updated.bin", journal);
            // Half of a journal longer than 24 bytes is kept, so the cut one has at least 12 (25 /
            // 2).
            if (auto bytes = platform::readFile(journal); bytes && bytes->size() > 24) {
                bytes->resize(bytes->size() / 2);
                corpus.add("cut-short.bin", *bytes);
            }
        }
    });
    {
        // The first file grows from 9 bytes to 17 and the second shrinks from 20 to 9. The block
        // ends the pair while the hook is still set and the folder still there.
        platform::PairedSave pair(first, second);
        (void)platform::replaceFile(platform::FileState::picked(first), text("A round 2, longer"));
        (void)platform::replaceFile(platform::FileState::picked(second), text("B round 2"));
    }
    // The hook holds references to this function's locals, so it must be cleared before they go.
    platform::internal::setPairedSaveStepHook({});
    std::filesystem::remove_all(folder);
    const std::string noise = noiseBytes(256, 7);
    corpus.add("noise.bin", noise);
}

}  // namespace fuzzing
