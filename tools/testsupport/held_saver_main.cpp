// Another program of the suite whose save stops part way, as one that hangs or waits for its user
// holds it (held_save.h): it writes "held" on standard output once the save holds its journal with
// a file already changed, then waits for a line on standard input before it goes on. Ends with 0
// when the save went through.
//
//   held_saver in-place PATH NEW                PATH written in place to the bytes of the file NEW
//   held_saver paired FIRST NEW1 SECOND NEW2    both replaced as one save, held after the first

#include <unistd.h>

#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "platform/core/file_state.h"
#include "platform/core/file_util.h"
#include "platform/core/paired_save.h"
#include "platform/core/versioned_write.h"
#include "platform/core/write_journal.h"

namespace {

std::vector<std::uint8_t> bytesOf(const std::string& path) {
    auto bytes = platform::readFile(path);
    if (!bytes) ::_exit(3);
    return *bytes;
}

// Says the save is held, and waits to be let go.
void holdHere() {
    std::fputs("held\n", stdout);
    std::fflush(stdout);
    char line[8];
    if (!std::fgets(line, sizeof line, stdin)) ::_exit(4);
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 3 && args[0] == "in-place") {
        using platform::internal::SaveStep;
        bool held = false;
        const platform::internal::WatchedSaves watched({[&](SaveStep step, std::size_t) {
                                                            if (step != SaveStep::PieceWritten || held)
                                                                return;
                                                            held = true;
                                                            holdHere();
                                                        },
                                                        0});
        auto before = platform::readFile(args[1]);
        if (!before) return 1;
        const platform::RecordWrite whole{"the file", 0, *before, bytesOf(args[2])};
        return platform::writeRecords(args[1], std::span(&whole, 1), platform::RecordWriteMode::InPlace) ? 0
                                                                                                         : 1;
    }
    if (args.size() == 5 && args[0] == "paired") {
        using platform::internal::PairedSaveStep;
        platform::internal::setPairedSaveStepHook([](PairedSaveStep step) {
            if (step == PairedSaveStep::FirstWritten) holdHere();
        });
        platform::PairedSave pair(args[1], args[3]);
        const bool saved =
            platform::replaceFile(platform::FileState::picked(args[1]), bytesOf(args[2])).ok() &&
            platform::replaceFile(platform::FileState::picked(args[3]), bytesOf(args[4])).ok();
        return saved ? 0 : 1;
    }
    std::fputs("usage: held_saver (in-place PATH NEW | paired FIRST NEW1 SECOND NEW2)\n", stderr);
    return 2;
}
