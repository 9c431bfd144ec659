#include "analysis/dialogs/analog_calibrations.h"

#include <algorithm>
#include <string>
#include <vector>

#include "analysis/core/channel_caches.h"
#include "analysis/core/channel_table.h"
#include "analysis/core/record_access.h"
#include "analysis/dialogs/channel_calibrations.h"
#include "analysis/dialogs/data_file_header.h"
#include "platform/core/cp1252.h"
#include "shared/format_helpers.h"

namespace analysis::dialogs {
namespace {

bool isAnalog(std::int16_t id) { return id >= 0 && id < static_cast<std::int16_t>(kAnalogChannels); }

/// The logged channel records, in logging order.
template <class Outing, class Visit>
void forEachLoggedAnalog(Outing& outing, Visit visit) {
    for (std::int16_t c = 0;
         c < outing.LoggedChannelCount && static_cast<std::size_t>(c) < outing.Channels.size(); ++c) {
        auto& r = outing.Channels[static_cast<std::size_t>(c)];
        if (isAnalog(r.ChannelId)) visit(r);
    }
}

shared::AnalogCalibration tableRecord(const core::ChannelRecord& r) {
    shared::AnalogCalibration a;
    a.CalMethod = r.CalibrationMethod;
    a.ZeroOffset = r.ZeroOffset;
    a.PointCount = r.LastPointIndex;
    for (std::size_t j = 0; j < a.RawPoints.size(); ++j) {
        // The records hold the file's 16-bit values in 32 bits.
        a.RawPoints[j] = static_cast<std::int16_t>(static_cast<std::uint16_t>(r.RawPoints[j] & 0xFFFF));
        a.EngPoints[j] = r.EngineeringPoints[j];
    }
    a.CoeffA = r.CoefficientA;
    a.CoeffB = r.CoefficientB;
    a.CoeffC = r.CoefficientC;
    return a;
}

bool sameCalibration(const shared::AnalogCalibration& a, const shared::AnalogCalibration& b) {
    constexpr std::size_t size = shared::storedSize<shared::AnalogCalibration>();
    std::vector<std::uint8_t> first(size), second(size);
    shared::writeRecord(first, 0, a);
    shared::writeRecord(second, 0, b);
    // The reserved bytes are the file's own: the window neither shows nor edits them.
    constexpr std::size_t reserved = sizeof(shared::AnalogCalibration::Reserved);
    return std::equal(first.begin(), first.end() - reserved, second.begin());
}

// A calibration as the calibration editor shows it: its method, then each point's raw count and
// value.
std::string calibrationText(const shared::AnalogCalibration& c) {
    std::string text = "method " + std::to_string(c.CalMethod) + ", points";
    const int last = std::clamp<int>(c.PointCount, 0, static_cast<int>(c.RawPoints.size()) - 1);
    for (int i = 0; i <= last; ++i) {
        const auto p = static_cast<std::size_t>(i);
        text += (i == 0 ? " " : "; ") + std::to_string(c.RawPoints[p]) + " = " +
                shared::FormatValue(c.EngPoints[p]);
    }
    return text;
}

}  // namespace

AnalogCalibrationTables analogCalibrationTables(const core::OutingRecord& outing,
                                                const shared::ChannelDescriptorTable& descriptors) {
    AnalogCalibrationTables t;
    forEachLoggedAnalog(outing, [&](const core::ChannelRecord& r) {
        const auto id = static_cast<std::size_t>(r.ChannelId);
        shared::ChannelDescriptor& entry = t.Car.Entries[id];
        const auto d = static_cast<std::size_t>(r.DescriptorIndex);
        if (r.DescriptorIndex >= 0 && d < descriptors.Descriptors.size()) {
            entry = descriptors.Descriptors[d];
            entry.DescriptorIndex = r.DescriptorIndex;
        }
        entry.Available = core::kTrue;
        t.Calibrations[id] = tableRecord(r);
        if (t.Count == 0) t.FirstChannel = r.ChannelId;
        ++t.Count;
    });
    if (!outing.Channels.empty() && isAnalog(outing.Channels.front().ChannelId))
        t.FirstChannel = outing.Channels.front().ChannelId;
    return t;
}

platform::Status applyAnalogCalibrations(core::FolderRecord& folder, std::int16_t slot,
                                         const AnalogCalibrationTable& edited, platform::WriteIntent intent,
                                         const std::set<std::int16_t>* touched) {
    const auto failed = [] {
        return platform::Status::fail(platform::ErrorCode::Io, kUpdateCalibrationsFailedText);
    };
    core::OutingRecord* outing = core::outingAt(folder, slot);
    if (!outing) return failed();
    // Only the calibrations the user changed are written, over the header as the outing read
    // it: another program's change to any other stays.
    std::vector<std::int16_t> changed;
    forEachLoggedAnalog(*outing, [&](const core::ChannelRecord& r) {
        if (touched ? touched->contains(r.ChannelId)
                    : !sameCalibration(tableRecord(r), edited[static_cast<std::size_t>(r.ChannelId)]))
            changed.push_back(r.ChannelId);
    });
    const auto isChanged = [&changed](std::int16_t id) {
        return std::find(changed.begin(), changed.end(), id) != changed.end();
    };
    if (changed.empty()) return {};
    // The edits are the outing's once the file took them or failed: a file that cannot take
    // them does not lose them. A question about the file leaves them to the answer.
    const auto keepEdits = [&] {
        forEachLoggedAnalog(*outing, [&](core::ChannelRecord& r) {
            if (isChanged(r.ChannelId))
                core::ApplyAnalogCalibration(r, edited[static_cast<std::size_t>(r.ChannelId)]);
        });
    };
    auto header = outingHeaderAsRead(*outing);
    if (!header) {
        keepEdits();
        return failed();
    }
    const shared::CarConfig base = *header;
    std::vector<EditedHeaderField> fields;
    forEachLoggedAnalog(*outing, [&](const core::ChannelRecord& r) {
        if (!isChanged(r.ChannelId)) return;
        const auto id = static_cast<std::size_t>(r.ChannelId);
        auto& stored = header->AnalogCalibrations[id];
        stored = edited[id];
        stored.Reserved = {};
        fields.push_back(
            {std::string(platform::trimRight(platform::fetchText(r.ChannelName))) + ", calibration",
             [id](const shared::CarConfig& h) { return calibrationText(h.AnalogCalibrations[id]); },
             [id](shared::CarConfig& into, const shared::CarConfig& from) {
                 into.AnalogCalibrations[id] = from.AnalogCalibrations[id];
             }});
    });
    // A calibration the user set back to the one read, which the file changed since, is asked too.
    if (touched) {
        if (auto setBack = setBackOverTheFile(*outing, base, *header, fields, intent); !setBack)
            return setBack;
    }
    auto written = writeOutingHeader(*outing, *header, intent);
    if (!written && written.code() == platform::ErrorCode::Changed) return written;
    keepEdits();
    if (!written) return failed();
    core::ClearOutingCache(folder, slot);
    return {};
}

}  // namespace analysis::dialogs
