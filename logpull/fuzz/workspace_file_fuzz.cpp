// The monitor workspace file as the download program restores it: read over a held image,
// then written and read back unchanged.
#include <cstdint>
#include <span>

#include "logpull/workspace_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    logpull::WorkspaceFile workspace;
    workspace.readOver(std::span(data, size));
    if (workspace.usableRecords() > logpull::kWorkspaceWindows) __builtin_trap();
    for (std::size_t r = 0; r < workspace.usableRecords(); ++r) {
        (void)logpull::windowName(workspace.windows[r].name);
    }
    const auto bytes = workspace.toBytes();
    if (bytes.size() != logpull::kWorkspaceSize) __builtin_trap();
    logpull::WorkspaceFile again;
    again.readOver(bytes);
    if (!(again == workspace)) __builtin_trap();
    return 0;
}
