#include "analysis/math/math_constants.h"

#include <algorithm>

#include "analysis/core/outing_constants_block.h"
#include "analysis/core/outing_open.h"
#include "platform/core/number_rules.h"
#include "shared/share_answer.h"

namespace analysis::math {

platform::Result<std::vector<core::OutingConstantEntry>> SaveOutingConstants(
    const core::OutingRecord& outing, const std::vector<shared::math::ConstantRecord>& constants,
    const std::vector<core::OutingConstantEntry>& read, std::span<const std::uint8_t> blockRead,
    platform::WriteIntent intent) {
    std::vector<core::OutingConstantEntry> entries;
    // Each constant is paired with the one read under its name (a namesake with the namesake of
    // its place among them), wherever the list moved it.
    std::vector<bool> paired(read.size(), false);
    for (const auto& c : constants) {
        const auto same = std::find_if(read.begin(), read.end(), [&](const core::OutingConstantEntry& r) {
            return !paired[static_cast<std::size_t>(&r - read.data())] && r.Name == c.Name;
        });
        if (same != read.end()) paired[static_cast<std::size_t>(same - read.begin())] = true;
        // The text shows a number to seven digits: one not edited keeps every bit read.
        if (same != read.end() && platform::cstr(same->Value) == c.Value) {
            entries.push_back(*same);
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

bool RebuildOutingConstants(core::OutingRecord& outing,
                            const std::vector<shared::math::ConstantRecord>& globals) {
    // The worker owns the path it reads.
    const auto block =
        shared::askWithin(outing.DataFilePath, [path = outing.DataFilePath, end = outing.SampleDataEnd] {
            return core::ReadOutingConstantsBlock(path, end);
        });
    if (!block) return false;
    core::TakeOutingConstants(outing, globals, *block);
    return true;
}

}  // namespace analysis::math
