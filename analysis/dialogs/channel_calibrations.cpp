/*
 * Lists the scale and offset of an outing's ECU or expansion channels, and stores the edited ones
 * in the data file's header and in the channel records. applyCalibrations checks the entries,
 * settles which values were edited, patches the header as it was read, raises conflicts with the
 * file and writes. Records follow only when the outcome is known. Entries name their channels by
 * record index, so they must be applied to the outing they were listed from.
 */
#include "analysis/dialogs/channel_calibrations.h"

#include <cstddef>
#include <vector>

#include "platform/core/number_rules.h"
#include "platform/core/cp1252.h"

#include "analysis/core/channel_caches.h"
#include "analysis/core/record_access.h"
#include "analysis/dialogs/data_file_header.h"

namespace analysis::dialogs {
namespace {

bool inRange(std::int16_t id, CalibrationRange range) {
    return range == CalibrationRange::Expansion ? id >= 224 && id <= 255 : id >= 128 && id <= 191;
}

// The scale (or the offset) of calibration `k` of the range in a header.
template <class Header>
auto& calibrationValue(Header& h, CalibrationRange range, std::size_t k, bool scale) {
    // Being a template on the header type, this gives a const reference for a const header and a
    // writable one otherwise, so reading and storing share one way to the value.
    if (range == CalibrationRange::Expansion) {
        auto& x = h.ExpansionCalibrations[k];
        return scale ? x.Scale : x.Offset;
    }
    auto& x = h.EcuCalibrations[k];
    return scale ? x.Scale : x.Offset;
}

platform::Status calibrationsFailed() {
    return platform::Status::fail(platform::ErrorCode::Io, kUpdateCalibrationsFailedText);
}

}  // namespace

std::vector<CalibrationEntry> calibrationEntries(const core::OutingRecord& outing, CalibrationRange range) {
    std::vector<CalibrationEntry> entries;
    // Both bounds are needed: the logged count may be larger than the number of records held.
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
    // All entries are checked before any is used, so one bad index or id fails the call with
    // records and file untouched.
    for (const auto& e : entries) {
        const core::ChannelRecord* r = core::channelAt(*outing, e.Channel);
        if (!r || !inRange(r->ChannelId, range)) return calibrationsFailed();
    }
    // Only the calibrations the user edited are written, over the header as the outing read
    // it: another program's change to any other stays.
    std::vector<CalibrationEntry> changed;
    // Entries are copied so that missing flags can be filled in. A flag that is given wins over
    // the comparison: a scale of 2 over a stored 2 is written when ScaleEdited is true, and left
    // out when it is not set.
    for (auto e : entries) {
        const core::ChannelRecord& r = outing->Channels[static_cast<std::size_t>(e.Channel)];
        e.ScaleEdited = e.ScaleEdited.value_or(e.Scale != r.CoefficientB);
        e.OffsetEdited = e.OffsetEdited.value_or(e.Offset != r.CoefficientC);
        if (*e.ScaleEdited || *e.OffsetEdited) changed.push_back(e);
    }
    if (changed.empty()) return {};
    // The edits are the outing's once the file took them or failed: a file that cannot take
    // them does not lose them. A question about the file leaves them to the answer.
    const auto keepEdits = [&] {
        for (const auto& e : changed) {
            core::ChannelRecord& r = outing->Channels[static_cast<std::size_t>(e.Channel)];
            if (*e.ScaleEdited) r.CoefficientB = e.Scale;
            if (*e.OffsetEdited) r.CoefficientC = e.Offset;
        }
    };
    auto header = outingHeaderAsRead(*outing);
    if (!header) {
        keepEdits();
        return calibrationsFailed();
    }
    // Copied before the loop below changes the header in place, to keep the values as read for the
    // set-back check.
    const shared::CarConfig base = *header;
    std::vector<EditedHeaderField> edited;
    for (const auto& e : changed) {
        const core::ChannelRecord& r = outing->Channels[static_cast<std::size_t>(e.Channel)];
        // The header tables count from the first id of their range: expansion id 230 is entry 6,
        // ECU id 130 is entry 2.
        const auto k =
            static_cast<std::size_t>(r.ChannelId - (range == CalibrationRange::Expansion ? 224 : 128));
        const std::string name(platform::trimRight(e.Name));
        for (const bool scale : {true, false}) {
            if (!*(scale ? e.ScaleEdited : e.OffsetEdited)) continue;
            calibrationValue(*header, range, k, scale) = scale ? e.Scale : e.Offset;
            // Scale and offset are separate fields, so editing one leaves the other out of the
            // checks. The functions capture by value because they are called after this loop's
            // variables are gone.
            edited.push_back({name + (scale ? ", scale" : ", offset"),
                              [=](const shared::CarConfig& h) {
                                  return platform::cstr(calibrationValue(h, range, k, scale));
                              },
                              [=](shared::CarConfig& into, const shared::CarConfig& from) {
                                  calibrationValue(into, range, k, scale) =
                                      calibrationValue(from, range, k, scale);
                              }});
        }
    }
    if (auto setBack = setBackOverTheFile(*outing, base, *header, edited, intent); !setBack) return setBack;
    auto written = writeOutingHeader(*outing, *header, intent);
    // Returning before keepEdits matters: the records still hold the old values, so a second call
    // with the same entries and a Confirmed intent finds the same changes again.
    if (!written && written.code() == platform::ErrorCode::Changed) return written;
    keepEdits();
    if (!written) return calibrationsFailed();
    core::ClearOutingCache(folder, slot);
    return {};
}

}  // namespace analysis::dialogs
