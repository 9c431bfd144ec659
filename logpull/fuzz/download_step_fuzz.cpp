// A download's step as the settings row keeps it (download_record.h), which anything may have
// written: a text that is no step is none, and a step taken is written back and read again the same.
#include <cstdint>
#include <string>

#include "logpull/download_record.h"

namespace {

bool same(const logpull::DownloadStep& a, const logpull::DownloadStep& b) {
    return a.step == b.step && a.name == b.name && a.folder == b.folder && a.device == b.device &&
           a.inode == b.inode && a.boot == b.boot && a.serial == b.serial && a.failure == b.failure &&
           a.named == b.named && a.mount == b.mount && a.loggerReset == b.loggerReset;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto step = logpull::DownloadStep::fromText(".download-Fz12Ab", text);
    if (!step) return 0;
    if (step->folder.empty()) __builtin_trap();
    const auto again = logpull::DownloadStep::fromText(step->name, step->toText());
    if (!again || !same(*step, *again)) __builtin_trap();
    return 0;
}
