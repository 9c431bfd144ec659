// The monitor workspace file as the download program restores it: checked (what is taken keeps
// its windows' names, flags and channels in range), read over a held image, then written and read
// back unchanged.
#include <algorithm>
#include <cstdint>
#include <span>

#include "logpull/workspace_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto bytes = std::span(data, size).first(std::min(size, logpull::kWorkspaceSize));
    const auto fault = logpull::workspaceFault(bytes);
    const bool versionWritten = size >= logpull::kWorkspaceSize && data[1] == 0 && data[2] == 0 &&
                                data[3] == 0 && (data[0] == 1 || data[0] == 2);
    if (!versionWritten && !fault) __builtin_trap();
    logpull::WorkspaceFile workspace;
    workspace.readOver(bytes);
    if (workspace.usableRecords() > logpull::kWorkspaceWindows) __builtin_trap();
    for (std::size_t r = 0; r < workspace.usableRecords(); ++r) {
        const auto& window = workspace.windows[r];
        // What is taken is what a program writes: the name and channels a window gets.
        if (!fault) {
            if (logpull::windowName(window.name).size() > 79 || window.active > 1 ||
                window.channelCount > logpull::kMostWindowChannels)
                __builtin_trap();
            for (std::size_t i = 0;
                 i < std::min<std::size_t>(window.channelCount, logpull::kWorkspaceChannels); ++i)
                if (window.channels[i] > logpull::kLastChannelId) __builtin_trap();
        }
        (void)logpull::windowName(window.name);
    }
    const auto written = workspace.toBytes();
    if (written.size() != logpull::kWorkspaceSize) __builtin_trap();
    logpull::WorkspaceFile again;
    again.readOver(written);
    if (!(again == workspace)) __builtin_trap();
    return 0;
}
