#include "analysis/math/math_constants.h"

#include "analysis/core/outing_constants_block.h"
#include "analysis/core/outing_open.h"
#include "platform/core/number_rules.h"

namespace analysis::math {

platform::Result<std::vector<core::OutingConstantEntry>> SaveOutingConstants(
    const core::OutingRecord& outing, const std::vector<shared::math::ConstantRecord>& constants,
    const std::vector<core::OutingConstantEntry>& read, std::span<const std::uint8_t> blockRead,
    platform::WriteIntent intent) {
    std::vector<core::OutingConstantEntry> entries;
    for (std::size_t i = 0; i < constants.size(); ++i) {
        const auto& c = constants[i];
        // The text shows a number to seven digits: one not edited keeps every bit read.
        if (i < read.size() && read[i].Name == c.Name && platform::cstr(read[i].Value) == c.Value) {
            entries.push_back(read[i]);
            continue;
        }
        entries.push_back({c.Name, static_cast<float>(platform::Val(c.Value))});
    }
    if (auto written = core::WriteOutingConstantsBlock(outing.DataFilePath, outing.FileMark,
                                                       outing.SampleDataEnd, blockRead, entries, intent);
        !written)
        return written.error();
    return entries;
}

void RebuildOutingConstants(core::OutingRecord& outing,
                            const std::vector<shared::math::ConstantRecord>& globals) {
    core::ReadOutingConstants(outing, outing.DataFilePath, globals);
}

}  // namespace analysis::math
