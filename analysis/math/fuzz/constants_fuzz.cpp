// Constant files as the analysis program reads them: the global constant file at start-up,
// the same bytes as a constant export file being imported and as clipboard text pasted into
// the constants editor.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "analysis/math/constant_editor.h"
#include "analysis/math/math_constants.h"
#include "tools/fuzzing/scratch_folder.h"
#include "shared/math/math_exports.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace analysis::math;
    (void)fuzzing::writeScratchFile("CONSTANT.DEF", std::span(data, size));
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    shared::math::ConstantsLoad load = shared::math::LoadGlobalConstants(fuzzing::scratchFolder().string());
    // The lines a save would write keep every constant read, in order, also of a file read in part:
    // a line the table could not take stays a line it does not take.
    std::string written;
    for (const auto& line :
         shared::math::ConstantFileLines(load.Layout, shared::math::kConstantHeading, load.Constants))
        written += line + "\r\n";
    const auto again = shared::math::ReadConstantFileText(written, shared::math::kMaxConstants,
                                                          shared::math::kConstantHeadingMark);
    if (load.State.isLoaded() && again.Constants != load.Constants) __builtin_trap();
    ConstantEditor editor;
    editor.Global = std::move(load.Constants);
    shared::math::ConstantLinks links;
    (void)editor.ShowConstants(links);
    (void)shared::math::ParseConstantExport(text);
    (void)editor.Paste(text);
    return 0;
}
