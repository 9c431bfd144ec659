#pragma once
// The outing's own constant values: the outing constants block of its logger data file, and the
// outing's constant table built from it over the global constants of "CONSTANT.DEF".

#include <cstdint>
#include <span>
#include <vector>

#include "analysis/core/outing_constants_block.h"
#include "analysis/core/outing_records.h"
#include "platform/core/result.h"
#include "shared/math/math_constants.h"

namespace analysis::math {

/// Writes the outing constants block of the outing's logger data file over the block as it was
/// read (`blockRead`, its bytes; empty: the file ended there), as WriteOutingConstantsBlock
/// does; each value text is read as the number it begins with (a link gives 0), except that a
/// constant shown as it was read from `read` (paired by name, wherever the list moved it) keeps
/// the number read. Gives the entries written:
/// the block they make is the version the next write of the block goes over.
platform::Result<std::vector<core::OutingConstantEntry>> SaveOutingConstants(
    const core::OutingRecord& outing, const std::vector<shared::math::ConstantRecord>& constants,
    const std::vector<core::OutingConstantEntry>& read = {}, std::span<const std::uint8_t> blockRead = {},
    platform::WriteIntent intent = platform::WriteIntent::Own);

/// The outing's constant table: the global constants in order, the first namesake of each
/// block entry (names compare exactly) taking the block's value. The block is read off the
/// caller's thread within the bound of a file call on a share: false, the outing left as it was,
/// when the share holding its file did not answer in time.
bool RebuildOutingConstants(core::OutingRecord& outing,
                            const std::vector<shared::math::ConstantRecord>& globals);

}  // namespace analysis::math
