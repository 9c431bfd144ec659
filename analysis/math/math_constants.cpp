#include "analysis/math/math_constants.h"

#include "analysis/core/outing_constants_block.h"
#include "analysis/core/outing_open.h"
#include "platform/core/number_rules.h"

namespace analysis::math {

platform::Status SaveOutingConstants(const core::OutingRecord& outing,
                                     const std::vector<shared::math::ConstantRecord>& constants) {
    std::vector<core::OutingConstantEntry> entries;
    for (const auto& c : constants) {
        entries.push_back({c.Name, static_cast<float>(platform::Val(c.Value))});
    }
    return core::WriteOutingConstantsBlock(outing.DataFilePath, outing.FileMark, outing.SampleDataEnd,
                                           entries);
}

void RebuildOutingConstants(core::OutingRecord& outing,
                            const std::vector<shared::math::ConstantRecord>& globals) {
    core::ReadOutingConstants(outing, outing.DataFilePath, globals);
}

}  // namespace analysis::math
