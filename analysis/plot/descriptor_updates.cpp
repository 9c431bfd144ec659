#include "analysis/plot/descriptor_updates.h"

#include "platform/core/cp1252.h"
#include "shared/channel_descriptors.h"

namespace analysis::plot {

namespace {

// The descriptor of a channel record: the settings the record keeps, over the descriptor as the
// record took it (or, for a record without those bytes, as the table read it).
shared::ChannelDescriptor descriptorOf(const shared::ChannelDescriptorTable& table,
                                       const core::ChannelRecord* r) {
    shared::ChannelDescriptor d;
    // The carried word is not part of the channel record: it keeps what the descriptor held.
    if (r->DescriptorAsRead.size() == shared::ChannelDescriptor::kSize) {
        d = shared::readRecord<shared::ChannelDescriptor>(r->DescriptorAsRead);
    } else if (r->DescriptorIndex >= 0 &&
               static_cast<std::size_t>(r->DescriptorIndex) < table.Descriptors.size()) {
        d = table.Descriptors[static_cast<std::size_t>(r->DescriptorIndex)];
    }
    d.ChannelName = r->ChannelName;
    d.ChannelUnits = r->Units;
    d.LowerScale = r->ScaleMinimum;
    d.UpperScale = r->ScaleMaximum;
    d.GroupIndex = r->GroupIndex;
    d.SmoothPoints = r->SmoothPoints;
    d.Security = r->Security;
    d.AutoScale = r->AutoScale;
    d.ChannelType = r->ChannelType;
    d.GraphDecimals = r->Decimals;
    d.ColourIndex = r->ColourIndex;
    d.FftDecimals = r->FftDecimals;
    d.DataLength = r->BytesPerSample;
    d.DescriptorIndex = r->DescriptorIndex;
    d.EventLimit = r->EventLimit;
    d.SpareValue = r->SpareValue;
    d.EventFlag = r->EventFlag;
    d.EventCondition = r->EventCondition;
    d.FftAutoScale = r->FftAutoScale;
    d.FilterType = r->FilterType;
    d.FilterWindow = r->FilterWindow;
    d.FilterKernel = r->KernelLength;
    d.LowCutoff = r->LowCutoff;
    d.HighCutoff = r->HighCutoff;
    d.DashPrecisionDigits = r->DashPrecision;
    d.ScreenMin = r->TileBottomPercent;
    d.ScreenMax = r->TileTopPercent;
    d.FftScaleMin = r->FftScaleMinimum;
    d.FftScaleMax = r->FftScaleMaximum;
    return d;
}

}  // namespace

platform::Status UpdateChannelDescriptor(const PlotContext& context, std::int16_t channel,
                                         const core::ChannelRecord* before, platform::WriteIntent intent) {
    const core::ChannelRecord* r = channelOf(context, context.session.CurrentOuting, channel);
    if (!r) return platform::Status::fail(platform::ErrorCode::OutOfRange, "Error updating configuration");
    shared::ChannelDescriptorTable& table = context.session.Descriptors;
    const shared::ChannelDescriptor d = descriptorOf(table, r);
    // An edit that left every setting the descriptor keeps as it was writes nothing.
    if (before && descriptorOf(table, before) == d) return {};
    // The channel keeps the short name of the name it was opened with; the record must still
    // hold that name, even when the channel has been renamed since. The write goes over the
    // descriptor as this channel took it: another program's change since is asked about.
    auto written =
        shared::UpdateChannelDescriptor(context.session.SetupDirectory, table, d,
                                        platform::fetchText(r->ShortName), intent, r->DescriptorAsRead);
    if (!written) return written;
    // The channel's copy is now the descriptor as written.
    if (auto* mine = channelOf(context, context.session.CurrentOuting, channel))
        mine->DescriptorAsRead = shared::descriptorBytesAsRead(table, r->DescriptorIndex);
    return written;
}

}  // namespace analysis::plot
