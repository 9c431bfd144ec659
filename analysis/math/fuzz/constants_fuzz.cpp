// Constant files as the analysis program reads them: the global constant file at start-up,
// the same bytes as a constant export file being imported and as clipboard text pasted into
// the constants editor.
#include <cstdint>
#include <span>
#include <string_view>

#include "analysis/math/constant_editor.h"
#include "analysis/math/math_constants.h"
#include "tools/fuzzing/scratch_folder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace analysis::math;
    (void)fuzzing::writeScratchFile("CONSTANT.DEF", std::span(data, size));
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    ConstantsLoad load = LoadGlobalConstants(fuzzing::scratchFolder().string());
    ConstantEditor editor;
    editor.Global = std::move(load.Constants);
    ConstantLinks links;
    (void)editor.ShowConstants(links);
    (void)ParseConstantExport(text);
    (void)editor.Paste(text);
    return 0;
}
