#include "analysis/dialogs/channel_calibrations.h"

#include "analysis/core/channel_caches.h"
#include "analysis/core/record_access.h"
#include "analysis/dialogs/data_file_header.h"

namespace analysis::dialogs {
namespace {

bool inRange(std::int16_t id, CalibrationRange range) {
    return range == CalibrationRange::Expansion ? id >= 224 && id <= 255 : id >= 128 && id <= 191;
}

platform::Status calibrationsFailed() {
    return platform::Status::fail(platform::ErrorCode::Io, kUpdateCalibrationsFailedText);
}

}  // namespace

std::vector<CalibrationEntry> calibrationEntries(const core::OutingRecord& outing, CalibrationRange range) {
    std::vector<CalibrationEntry> entries;
    for (std::int16_t c = 0;
         c < outing.LoggedChannelCount && static_cast<std::size_t>(c) < outing.Channels.size(); ++c) {
        const core::ChannelRecord& r = outing.Channels[static_cast<std::size_t>(c)];
        if (!inRange(r.ChannelId, range)) continue;
        // The calibration of these channels is kept as the record's linear coefficients.
        entries.push_back(
            {c, std::string(r.ChannelName.data(), r.ChannelName.size()), r.CoefficientB, r.CoefficientC});
    }
    return entries;
}

platform::Status applyCalibrations(core::FolderRecord& folder, std::int16_t slot, CalibrationRange range,
                                   const std::vector<CalibrationEntry>& entries,
                                   platform::WriteIntent intent) {
    core::OutingRecord* outing = core::outingAt(folder, slot);
    if (!outing) return calibrationsFailed();
    for (const auto& e : entries) {
        const core::ChannelRecord* r = core::channelAt(*outing, e.Channel);
        if (!r || !inRange(r->ChannelId, range)) return calibrationsFailed();
    }
    // Only the calibrations the user changed are written, over the header as the outing read
    // it: another program's change to any other stays.
    std::vector<CalibrationEntry> changed;
    for (const auto& e : entries) {
        const core::ChannelRecord& r = outing->Channels[static_cast<std::size_t>(e.Channel)];
        if (e.Scale != r.CoefficientB || e.Offset != r.CoefficientC) changed.push_back(e);
    }
    if (changed.empty()) return {};
    // The edits are the outing's once the file took them or failed: a file that cannot take
    // them does not lose them. A question about the file leaves them to the answer.
    const auto keepEdits = [&] {
        for (const auto& e : changed) {
            core::ChannelRecord& r = outing->Channels[static_cast<std::size_t>(e.Channel)];
            r.CoefficientB = e.Scale;
            r.CoefficientC = e.Offset;
        }
    };
    auto header = outingHeaderAsRead(*outing);
    if (!header) {
        keepEdits();
        return calibrationsFailed();
    }
    for (const auto& e : changed) {
        const core::ChannelRecord& r = outing->Channels[static_cast<std::size_t>(e.Channel)];
        if (range == CalibrationRange::Expansion) {
            auto& x = header->ExpansionCalibrations[static_cast<std::size_t>(r.ChannelId - 224)];
            x.Scale = e.Scale;
            x.Offset = e.Offset;
        } else {
            auto& x = header->EcuCalibrations[static_cast<std::size_t>(r.ChannelId - 128)];
            x.Scale = e.Scale;
            x.Offset = e.Offset;
        }
    }
    auto written = writeOutingHeader(*outing, *header, intent);
    if (!written && written.code() == platform::ErrorCode::Changed) return written;
    keepEdits();
    if (!written) return calibrationsFailed();
    core::ClearOutingCache(folder, slot);
    return {};
}

}  // namespace analysis::dialogs
