// Math definition files as the analysis program starts on them: the file read into the table,
// every line split into name, id and expression, and the definitions compiled for an outing
// with a few channels and constants and given their rates, and saved over as the editor would;
// the same bytes read as a math export file.
#include <cstdint>
#include <span>
#include <string_view>

#include "analysis/core/math_channels.h"
#include "analysis/math/math_compiler.h"
#include "analysis/math/math_definitions.h"
#include "analysis/math/math_editor.h"
#include "platform/core/cp1252.h"
#include "platform/core/file_util.h"
#include "tools/fuzzing/scratch_folder.h"
#include "shared/math/math_exports.h"

namespace {

analysis::core::OutingRecord outingFor(std::size_t definitions) {
    using namespace analysis::core;
    OutingRecord o;
    o.Loaded = kTrue;
    const char* logged[] = {"RPM", "Speed", "Distance"};
    o.LoggedChannelCount = 3;
    const std::size_t count = 3 + 3 + definitions;
    o.ChannelCount = static_cast<std::int16_t>(count);
    o.Channels.resize(count + 1);
    for (std::size_t c = 0; c < 3; ++c) {
        platform::storeText(o.Channels[c].ChannelName, logged[c]);
        o.Channels[c].ChannelId = static_cast<std::int16_t>(300 + c);
        o.Channels[c].SampleRate = 0.1f;
    }
    AssignMathChannelIds(o);
    o.CompiledMath.resize(definitions + 1);
    o.Constants = {{"Mass", "600"}, {"Link", "app|topic!item"}, {"", "1"}};
    return o;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace analysis::math;
    (void)fuzzing::writeScratchFile("MATHCHL.DEF", std::span(data, size));
    MathLoad load = LoadMathChannels(fuzzing::scratchFolder().string());
    // A file that cannot be used is said, and nothing but its whole lines is taken.
    if (load.Table.State.isUnusable() && load.Messages.empty()) __builtin_trap();
    if (load.Table.State.isAbsent()) __builtin_trap();
    (void)ParseMathChannels(load.Table);
    auto outing = outingFor(load.Table.Records.size());
    shared::math::ConstantLinks links;
    (void)CompileOutingMath(outing, load.Table, links);
    SetMathChannelRates(outing);
    // A save over the file as read: nothing changed writes nothing, and a change to the first
    // definition leaves every other one as it was read.
    if (load.Table.State.isLoaded() && !load.Table.Records.empty()) {
        const std::string folder = fuzzing::scratchFolder().string();
        const std::string path = MathDefinitionPath(folder);
        const auto before = platform::readFile(path);
        const platform::FileChange partRead{platform::FileChange::Kind::PartRead,
                                            load.Table.State.path,
                                            {},
                                            0,
                                            true,
                                            {},
                                            false,
                                            0,
                                            0,
                                            load.Table.State.notKept};
        const platform::WriteIntent intent =
            load.Table.State.isPartial() ? platform::WriteIntent::Own.confirming(std::span(&partRead, 1))
                                         : platform::WriteIntent::Own;
        MathDefinitionTable same = load.Table;
        if (!SaveMathChannels(load.Table.Records, same, folder, intent).ok()) __builtin_trap();
        if (platform::readFile(path).value() != before.value()) __builtin_trap();
        MathDefinitionTable changed = load.Table;
        changed.Records[0].Expression = "1 + 2";
        if (SaveMathChannels(load.Table.Records, changed, folder, intent).ok()) {
            const MathLoad again = LoadMathChannels(folder);
            if (again.Table.Records.size() != load.Table.Records.size()) __builtin_trap();
            for (std::size_t j = 1; j < again.Table.Records.size(); ++j) {
                if (again.Table.Records[j].DefinitionLine != load.Table.Records[j].DefinitionLine)
                    __builtin_trap();
            }
        }
    }
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    (void)shared::math::ParseMathExport(text, shared::math::MathExportReader::Analysis);
    (void)shared::math::ParseMathExport(text, shared::math::MathExportReader::Onboard);
    return 0;
}
