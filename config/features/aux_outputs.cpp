#include "config/features/aux_outputs.h"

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

std::string modeName(std::int16_t flags) {
    if (flags & 1) return "Under";
    if (flags & 2) return "Equal";
    if (flags & 4) return "Not";
    return "Over";
}

}  // namespace

std::vector<FeatureRow> outputRows(const shared::CarConfig& record, const shared::CarChannelTable& car) {
    std::vector<FeatureRow> rows;
    for (std::size_t i = 0; i < kListedOutputs; ++i) {
        const auto& out = record.Outputs[i];
        FeatureRow row = channelRow(car, out.ChannelId, static_cast<std::int16_t>(i));
        row.Cells.push_back(outputName(out.Flags));
        row.Cells.push_back(shared::FormatValue(out.Threshold));
        row.Cells.push_back(shared::FormatValue(static_cast<float>(out.MaskTime / 1000.0)));
        row.Cells.push_back(modeName(out.Flags));
        row.Cells.push_back((out.Flags & 128) ? "On" : "Off");
        rows.push_back(std::move(row));
    }
    return rows;
}

}  // namespace config::features
