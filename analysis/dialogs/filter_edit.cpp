#include "analysis/dialogs/filter_edit.h"

#include <algorithm>
#include <cmath>

#include "analysis/core/record_access.h"
#include "analysis/plot/channel_lookup.h"
#include "platform/core/cp1252.h"
#include "platform/core/number_rules.h"
#include "shared/filter_lists.h"

namespace analysis::dialogs {
namespace {

template <std::size_t N>
std::int16_t itemOf(const std::array<std::int16_t, N>& items, std::int16_t value) {
    const auto it = std::find(items.begin(), items.end(), value);
    return it == items.end() ? 0 : static_cast<std::int16_t>(it - items.begin());
}

template <std::size_t N>
std::int16_t valueOf(const std::array<std::int16_t, N>& items, std::int16_t item) {
    if (item < 0 || static_cast<std::size_t>(item) >= N) return items[0];
    return items[static_cast<std::size_t>(item)];
}

/// Hundredths of a hertz of a typed cut-off, halves to even, limited to what the field holds.
std::int16_t hundredthsOf(std::string_view text, bool& clamped) {
    const double h = platform::roundHalfEven(platform::Val(text) * 100.0);
    if (h > shared::kMaxCutoffHundredths) {
        clamped = true;
        return shared::kMaxCutoffHundredths;
    }
    return static_cast<std::int16_t>(std::max(h, -32768.0));
}

}  // namespace

std::string cutoffText(std::int16_t hundredths) { return platform::cstr(hundredths / 100.0); }

FilterForm fillFilterForm(const core::ChannelRecord& channel) {
    FilterForm f;
    f.TypeItem = (channel.FilterType >= 0 && channel.FilterType <= 5) ? channel.FilterType : 0;
    f.WindowItem = (channel.FilterWindow >= 0 && channel.FilterWindow <= 3) ? channel.FilterWindow : 0;
    f.KernelItem = itemOf(shared::kKernelLengths, channel.KernelLength);
    f.PointsItem = itemOf(kSmoothPointsItems, channel.SmoothPoints);
    f.LowText = cutoffText(channel.LowCutoff);
    f.HighText = cutoffText(channel.HighCutoff);
    return f;
}

std::optional<std::string> clampCutoffText(std::string_view text) {
    const double hz = platform::Val(text);
    if (hz < 0.1) return std::string("0.1");
    if (hz > 500.0) return std::string("500");
    return std::nullopt;
}

FilterApplied applyFilterForm(core::FolderRecord& folder, std::int16_t slot, std::int16_t channel,
                              const FilterForm& form) {
    FilterApplied applied;
    const core::OutingRecord* source = core::outingAt(folder, slot);
    if (!source || channel < 0 || static_cast<std::size_t>(channel) >= source->Channels.size())
        return applied;
    const std::string key =
        platform::fetchText(source->Channels[static_cast<std::size_t>(channel)].ShortName);
    const std::int16_t low = hundredthsOf(form.LowText, applied.CutoffClamped);
    const std::int16_t high = hundredthsOf(form.HighText, applied.CutoffClamped);
    for (auto& outing : folder.Outings) {
        if (!outing.Loaded) continue;
        core::ChannelRecord* r = core::channelAt(outing, plot::FindChannel(outing, key));
        if (!r) continue;
        r->FilterType = form.TypeItem;
        r->FilterWindow = form.WindowItem;
        r->KernelLength = valueOf(shared::kKernelLengths, form.KernelItem);
        r->SmoothPoints = valueOf(kSmoothPointsItems, form.PointsItem);
        r->LowCutoff = low;
        r->HighCutoff = high;
    }
    return applied;
}

}  // namespace analysis::dialogs
