#include "analysis/plot/descriptor_updates.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include "platform/core/cp1252.h"
#include "platform/core/followed_file.h"
#include "shared/channel_descriptors.h"
#include "shared/descriptor_renames.h"

namespace analysis::plot {

namespace {

// The descriptor held in `base` (the bytes a channel's copy was made from), or for a channel
// without those bytes the descriptor as the table read it.
shared::ChannelDescriptor descriptorUnder(const shared::ChannelDescriptorTable& table,
                                          std::span<const std::uint8_t> base, std::int16_t index) {
    if (base.size() == shared::ChannelDescriptor::kSize)
        return shared::readRecord<shared::ChannelDescriptor>(base);
    if (index >= 0 && static_cast<std::size_t>(index) < table.Descriptors.size())
        return table.Descriptors[static_cast<std::size_t>(index)];
    return {};
}

// Each setting a channel record keeps with the same field of descriptors: `f(record field,
// descriptor field...)`. The name, the bytes per sample and the descriptor index, which say which
// channel and record these are, come first unless `settingsOnly`.
template <class F, class R, class... D>
void eachSetting(bool settingsOnly, F&& f, R& r, D&... d) {
    if (!settingsOnly) {
        f(r.ChannelName, d.ChannelName...);
        f(r.BytesPerSample, d.DataLength...);
        f(r.DescriptorIndex, d.DescriptorIndex...);
    }
    f(r.Units, d.ChannelUnits...);
    f(r.ScaleMinimum, d.LowerScale...);
    f(r.ScaleMaximum, d.UpperScale...);
    f(r.GroupIndex, d.GroupIndex...);
    f(r.SmoothPoints, d.SmoothPoints...);
    f(r.Security, d.Security...);
    f(r.AutoScale, d.AutoScale...);
    f(r.ChannelType, d.ChannelType...);
    f(r.Decimals, d.GraphDecimals...);
    f(r.ColourIndex, d.ColourIndex...);
    f(r.FftDecimals, d.FftDecimals...);
    f(r.EventLimit, d.EventLimit...);
    f(r.SpareValue, d.SpareValue...);
    f(r.EventFlag, d.EventFlag...);
    f(r.EventCondition, d.EventCondition...);
    f(r.FftAutoScale, d.FftAutoScale...);
    f(r.FilterType, d.FilterType...);
    f(r.FilterWindow, d.FilterWindow...);
    f(r.KernelLength, d.FilterKernel...);
    f(r.LowCutoff, d.LowCutoff...);
    f(r.HighCutoff, d.HighCutoff...);
    f(r.DashPrecision, d.DashPrecisionDigits...);
    f(r.TileBottomPercent, d.ScreenMin...);
    f(r.TileTopPercent, d.ScreenMax...);
    f(r.FftScaleMinimum, d.FftScaleMin...);
    f(r.FftScaleMaximum, d.FftScaleMax...);
}

// The descriptor of a channel record: the settings the record keeps, over `under`. The carried
// word and the other fields the record does not keep stay as `under` holds them.
shared::ChannelDescriptor descriptorOf(shared::ChannelDescriptor d, const core::ChannelRecord* r) {
    eachSetting(
        false, [](const auto& value, auto& field) { field = value; }, *r, d);
    return d;
}

// A channel's copy of the descriptor follows the file: the record takes the settings the file
// holds `now` where it held those of the copy it took, and keeps those it changed itself. A
// record another program gave to another name (neither the one the copy was taken under nor the
// channel's own) is another channel's now: the copy keeps its base, so a save from it is refused
// naming both names. Whether the record changed.
bool followFile(core::ChannelRecord& r, std::span<const std::uint8_t> now) {
    if (r.DescriptorAsRead.size() != shared::ChannelDescriptor::kSize ||
        now.size() != shared::ChannelDescriptor::kSize)
        return false;
    if (std::equal(now.begin(), now.end(), r.DescriptorAsRead.begin(), r.DescriptorAsRead.end()))
        return false;
    const auto was = shared::readRecord<shared::ChannelDescriptor>(r.DescriptorAsRead);
    const auto stored = shared::readRecord<shared::ChannelDescriptor>(now);
    if (stored.ChannelName != was.ChannelName && stored.ChannelName != r.ChannelName) return false;
    eachSetting(
        true,
        [](auto& value, const auto& before, const auto& after) {
            if (value == before) value = after;
        },
        r, was, stored);
    r.DescriptorAsRead.assign(now.begin(), now.end());
    return true;
}

// Every loaded outing's channel record of descriptor `index` follows the bytes the table read
// there (`only`: that descriptor alone, else every one). Whether any record changed.
bool followTable(core::AnalysisSession& session, const shared::ChannelDescriptorTable& table,
                 std::optional<std::int16_t> only) {
    bool changed = false;
    for (auto& folder : session.Folders) {
        for (auto& outing : folder.Outings) {
            if (!outing.Loaded) continue;
            for (auto& record : outing.Channels) {
                if (record.DescriptorIndex < 0 || (only && record.DescriptorIndex != *only)) continue;
                changed = followFile(record, shared::descriptorBytesAsRead(table, record.DescriptorIndex)) ||
                          changed;
            }
        }
    }
    return changed;
}

}  // namespace

bool FollowDescriptorFile(core::AnalysisSession& session, shared::ChannelDescriptorTable now) {
    std::vector<RenamedDescriptor> renamed;
    return FollowDescriptorFile(session, std::move(now), renamed);
}

bool FollowDescriptorFile(core::AnalysisSession& session, shared::ChannelDescriptorTable now,
                          std::vector<RenamedDescriptor>& renamed) {
    // A descriptor this save changed that still holds a name neither the channel's nor the one its
    // copy was taken under was renamed by the other program.
    for (const auto& folder : session.Folders) {
        for (const auto& outing : folder.Outings) {
            if (!outing.Loaded) continue;
            for (const auto& record : outing.Channels) {
                const std::int16_t index = record.DescriptorIndex;
                if (index < 0 || record.DescriptorAsRead.size() != shared::ChannelDescriptor::kSize) continue;
                const auto bytes = shared::descriptorBytesAsRead(now, index);
                const auto before = shared::descriptorBytesAsRead(session.Descriptors, index);
                if (bytes.size() != shared::ChannelDescriptor::kSize || bytes == before) continue;
                const auto key =
                    shared::descriptorKeyOf(shared::readRecord<shared::ChannelDescriptor>(bytes).ChannelName);
                const auto was = shared::readRecord<shared::ChannelDescriptor>(record.DescriptorAsRead);
                const bool renamedNow =
                    before.size() != shared::ChannelDescriptor::kSize ||
                    shared::descriptorKeyOf(
                        shared::readRecord<shared::ChannelDescriptor>(before).ChannelName) != key;
                if (!renamedNow || key == shared::descriptorKeyOf(was.ChannelName) ||
                    key == shared::descriptorKeyOf(record.ChannelName))
                    continue;
                const auto stored = shared::readRecord<shared::ChannelDescriptor>(bytes);
                RenamedDescriptor r{index, platform::fetchText(record.ChannelName),
                                    platform::fetchText(stored.ChannelName)};
                if (std::find(renamed.begin(), renamed.end(), r) == renamed.end())
                    renamed.push_back(std::move(r));
            }
        }
    }
    session.Descriptors = std::move(now);
    return followTable(session, session.Descriptors, std::nullopt);
}

DescriptorFileFollow FollowDescriptorFileNow(core::AnalysisSession& session,
                                             std::vector<RenamedDescriptor>& renamed) {
    const std::string setup = session.SetupDirectory;
    auto now = platform::readWithin(shared::ChannelDescriptorPath(setup),
                                    [setup] { return shared::readFollowedDescriptors(setup); });
    if (!now) {
        DescriptorFileFollow followed;
        followed.again = true;
        return followed;
    }
    return FollowDescriptorFileRead(session, std::move(*now), renamed);
}

DescriptorFileFollow FollowDescriptorFileRead(core::AnalysisSession& session, shared::FollowedDescriptors now,
                                              std::vector<RenamedDescriptor>& renamed) {
    auto& read = now.read;
    DescriptorFileFollow followed;
    if (read.again || (read.left && !read.left->isUnusable())) {
        followed.again = true;
        return followed;
    }
    if (read.left) {
        session.Descriptors.State = *read.left;
        followed.unusable = std::move(read.left);
        return followed;
    }
    followed.taken = true;
    followed.channelsChanged = FollowDescriptorFile(session, std::move(now.table), renamed);
    return followed;
}

std::string renamedDescriptorText(const RenamedDescriptor& r) {
    return shared::renamedChannelText({r.Index, r.ChannelName, r.FileName});
}

bool FollowChannelCopy(core::ChannelRecord& copy, std::span<const std::uint8_t> now) {
    return followFile(copy, now);
}

std::vector<std::uint8_t> ChannelDescriptorBytes(const core::ChannelRecord& channel,
                                                 const shared::ChannelDescriptorTable& table) {
    const shared::ChannelDescriptor under =
        descriptorUnder(table, channel.DescriptorAsRead, channel.DescriptorIndex);
    return shared::descriptorBytesOf(descriptorOf(under, &channel));
}

platform::Status UpdateChannelDescriptor(const PlotContext& context, std::int16_t channel,
                                         const core::ChannelRecord* before, platform::WriteIntent intent) {
    const core::ChannelRecord* r = channelOf(context, context.session.CurrentOuting, channel);
    if (!r) return platform::Status::fail(platform::ErrorCode::OutOfRange, "Error updating configuration");
    shared::ChannelDescriptorTable& table = context.session.Descriptors;
    // The bytes the window opened on (the record as it was then), and what it changed over them:
    // a setting the window did not change is the descriptor as read, whatever the record holds.
    const std::vector<std::uint8_t>& base =
        before && before->DescriptorAsRead.size() == shared::ChannelDescriptor::kSize
            ? before->DescriptorAsRead
            : r->DescriptorAsRead;
    const shared::ChannelDescriptor under = descriptorUnder(table, base, r->DescriptorIndex);
    const shared::ChannelDescriptor now = descriptorOf(under, r);
    shared::ChannelDescriptor d = now;
    if (before) {
        const shared::ChannelDescriptor was = descriptorOf(under, before);
        // An edit that left every setting the descriptor keeps as it was writes nothing.
        if (was == now) return {};
        d = shared::readRecord<shared::ChannelDescriptor>(
            shared::changedDescriptorFields(shared::descriptorBytesOf(under), was, now));
    }
    // The record must still hold the name the file held as this program last read or wrote it
    // (the bytes the write goes over), not the name the outing was opened with: a channel renamed
    // here is saved again under its new name. The write is merged with the file at the field over
    // the descriptor as this window took it: another program's change to another field stands,
    // and one to a field changed here too is asked about.
    auto written = shared::UpdateChannelDescriptor(context.session.SetupDirectory, table, d,
                                                   platform::fetchText(under.ChannelName), intent, base);
    if (!written) return written;
    // Every open outing's copy of the descriptor follows the file (the settings its channel did
    // not change itself too); a window's own base (its copy of the record as it opened) does not.
    followTable(context.session, table, r->DescriptorIndex);
    return written;
}

}  // namespace analysis::plot
