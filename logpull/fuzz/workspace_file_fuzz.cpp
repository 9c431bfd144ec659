// The monitor workspace file as the download program restores it: checked, read over a held
// image, then written and read back unchanged.
#include <algorithm>
#include <cstdint>
#include <span>

#include "logpull/workspace_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto bytes = std::span(data, size).first(std::min(size, logpull::kWorkspaceSize));
    const auto fault = logpull::workspaceFault(bytes);
    if (fault.has_value() == (size >= logpull::kWorkspaceSize && data[1] == 0 && data[2] == 0 &&
                              data[3] == 0 && (data[0] == 1 || data[0] == 2)))
        __builtin_trap();
    logpull::WorkspaceFile workspace;
    workspace.readOver(bytes);
    if (workspace.usableRecords() > logpull::kWorkspaceWindows) __builtin_trap();
    for (std::size_t r = 0; r < workspace.usableRecords(); ++r) {
        (void)logpull::windowName(workspace.windows[r].name);
    }
    const auto written = workspace.toBytes();
    if (written.size() != logpull::kWorkspaceSize) __builtin_trap();
    logpull::WorkspaceFile again;
    again.readOver(written);
    if (!(again == workspace)) __builtin_trap();
    return 0;
}
