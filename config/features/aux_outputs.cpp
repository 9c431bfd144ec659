/*
 * Turns auxiliary outputs into display text: outputRows makes the list's rows, and
 * outputSettingsText spells out a single flag word. Both take the names of condition and output
 * from the same helpers, so list and description agree.
 */
#include "config/features/aux_outputs.h"

#include "config/features/system_alarms.h"
#include "config/features/telltale_outputs.h"
#include "shared/format_helpers.h"

namespace config::features {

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

std::string outputSettingsText(std::int16_t flags) {
    // Taken as unsigned so that a set bit 15 isn't extended into higher bits, which would turn up
    // in the number of other bits.
    const auto bits = static_cast<std::uint16_t>(flags);
    std::string text = conditionName(flags) + ((bits & 128) != 0 ? ", On" : ", Off");
    if ((bits & 64) != 0) text += ", RPM Qualified";
    if (const auto output = outputName(flags); !output.empty()) text += ", " + output;
    // The list names the highest output bit set: lower ones are shown with the bits no window sets.
    unsigned shown = 0x00C7u;
    // Searches from bit 15 down to bit 8 and stops at the first one set. For 0x0381 that is
    // 0x0200; 0x0100 is then left over and shown as "other bits 256".
    for (unsigned bit = 0x8000u; bit >= 0x0100u; bit >>= 1) {
        if ((bits & bit) != 0) {
            shown |= bit;
            break;
        }
    }
    const unsigned other = bits & ~shown;
    if (other != 0) text += ", other bits " + std::to_string(other);
    return text;
}

}  // namespace config::features
