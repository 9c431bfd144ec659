// Seeds of the workspace target: a file with two monitor windows, the same cut short, an empty
// file, one of a format version never written, one whose window count and channel count lie
// outside their ranges, and a version word of 2 before a body that is no workspace (once taken
// and written back at close).
#include <random>
#include <vector>
#include <string>

#include "logpull/workspace_file.h"
#include "tools/fuzzing/seed_corpus.h"

namespace fuzzing {

void writeSeeds(SeedCorpus& corpus) {
    logpull::WorkspaceFile workspace;
    workspace.recordCount = 2;
    for (std::size_t r = 0; r < 2; ++r) {
        auto& window = workspace.windows[r];
        window.active = 1;
        window.channelCount = 3;
        window.channels[0] = 1;
        window.channels[1] = 2;
        window.channels[2] = 192;
        window.name = logpull::storedWindowName("Monitor " + std::to_string(r + 1));
        window.columnWidths = {40, 120, 60, 60, 60};
    }
    auto bytes = workspace.toBytes();
    corpus.add("two-windows.wsp", bytes);
    corpus.add("cut-short.wsp", std::span(bytes).first(1000));
    corpus.add("empty.wsp", std::span(bytes).first(0));
    workspace.version = 7;
    corpus.add("unknown-version.wsp", workspace.toBytes());
    workspace.version = 1;

    workspace.recordCount = 0xFFFFFFFF;
    workspace.windows[0].channelCount = 100000;
    workspace.windows[1].name.fill('A');
    corpus.add("counts-out-of-range.wsp", workspace.toBytes());

    std::vector<std::uint8_t> random(logpull::kWorkspaceSize);
    std::mt19937 generator(2);
    for (auto& b : random) b = static_cast<std::uint8_t>(generator());
    random[0] = 2;
    random[1] = random[2] = random[3] = 0;
    corpus.add("version-2-random-body.wsp", random);
    random[37] = 1;  // one window record
    random[38] = random[39] = random[40] = 0;
    corpus.add("version-2-random-window.wsp", random);
}

}  // namespace fuzzing
