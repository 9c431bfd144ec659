#include "config/features/aux_outputs.h"

#include "config/features/system_alarms.h"
#include "shared/format_helpers.h"

namespace config::features {

namespace {

// "Aux n" for the highest of flags bits 8..15 that is set; empty when none is.
std::string outputName(std::int16_t flags) {
    const auto bits = static_cast<std::uint16_t>(flags);
    for (int n = 8; n >= 1; --n) {
        if (bits & (1u << (8 + n - 1))) return "Aux " + std::to_string(n);
    }
    return {};
}

}  // namespace

std::vector<EntryRow> outputRows(const OutputTable& outputs, const shared::CarChannelTable& car) {
    std::vector<EntryRow> rows;
    for (std::size_t i = 0; i < kListedOutputs; ++i) {
        const auto& out = outputs[i];
        EntryRow row = channelRow(car, out.ChannelId);
        row.Columns = {outputName(out.Flags), shared::FormatValue(out.Threshold),
                       shared::FormatValue(static_cast<float>(out.MaskTime / 1000.0)),
                       conditionName(out.Flags), (out.Flags & 128) ? "On" : "Off"};
        rows.push_back(std::move(row));
    }
    return rows;
}

}  // namespace config::features
