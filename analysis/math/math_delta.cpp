// Delta against the folder's datum lap: for the elapsed time channel the time lost or gained
// at equal distance into the lap, for any other channel the difference to the datum lap's
// samples of the channel of the same name.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <vector>

#include "analysis/core/channel_data.h"
#include "analysis/core/channel_table.h"
#include "analysis/core/record_access.h"
#include "analysis/math/evaluation.h"
#include "analysis/math/sample_operations.h"
#include "analysis/plot/channel_lookup.h"
#include "platform/core/cp1252.h"
#include "platform/core/vector_clones.h"

namespace analysis::math {
namespace {

// Time difference to the datum lap at equal distance, 0.1 s a distance sample, of samples
// 0 .. count - 1 of the lap's distances `cur` (less `b`, its beacon distance) against the datum
// lap's `dat` (less `edge`, of which there are last + 2 with last >= 0), into `out`; a sample
// with no datum position takes the value of `in` (which may be `out` itself). One forward
// pass: the datum position only moves on, and the highest datum distance from the position on,
// known after a search that ran off the end, tells at once when no later datum sample reaches a
// distance.
QUORVANE_VECTOR_CLONES
void deltaTimePass(const float* cur, std::int32_t count, float b, const float* dat, std::int64_t last,
                   float edge, const float* in, float* out) {
    // The highest datum distance from jPrev on only falls as jPrev moves on, so a sample beyond
    // it needs no search.
    float bound = INFINITY;
    std::int64_t jPrev = 0;
    float yPrev = dat[0] - edge;  // the datum distance at jPrev, kept from the search that found it
    for (std::int32_t i = 0; i < count; ++i) {
        const float x = cur[i] - b;
        if (!(x <= bound)) {  // no datum position
            out[i] = in[i];
            continue;
        }
        std::int64_t j = jPrev;
        float y = yPrev;
        while (!(y >= x) && j < last) {
            ++j;
            y = dat[j] - edge;
        }
        if (!(y >= x)) {
            // The search ran off the end: the highest datum distance from jPrev on, found over
            // the same samples once more (rarely: a sample is searched for only below it).
            float highest = dat[jPrev] - edge;
            for (std::int64_t k = jPrev + 1; k <= last; ++k) {
                const float z = dat[k] - edge;
                if (z > highest) highest = z;
            }
            bound = highest;
            out[i] = in[i];
            continue;
        }
        const float step = dat[j + 1] - dat[j];
        const double whole = static_cast<double>(i - j);
        double result = whole * 0.1;
        if (step > 0.0f) result = (whole + static_cast<double>((y - x) / step)) * 0.1;
        out[i] = static_cast<float>(result);
        jPrev = j;
        yPrev = y;
    }
}

// Time difference to the datum lap at equal distance into samples 0 .. count - 1 of `out`, for
// the samples the lap has; every other of the n samples takes the value of `in` (which may be
// `out` itself).
void computeDeltaTime(Evaluation& e, const float* in, float* out) {
    std::int32_t done = 0;  // the samples the pass wrote
    const auto rest = [&] {
        if (in != out) std::copy(in + done, in + e.n, out + done);
    };
    core::FolderRecord& folder = e.folder;
    core::OutingRecord& outing = e.outing();
    const std::int16_t d = outing.specialChannel(core::ChannelType::Distance);
    const std::int16_t datumSlot = folder.DatumOuting;
    const std::int16_t datumLap = folder.DatumLap;
    core::OutingRecord* datum = core::outingAt(folder, datumSlot);
    if (d < 0 || !datum) return rest();
    const std::int16_t dd = datum->specialChannel(core::ChannelType::Distance);
    if (dd < 0) return rest();
    core::GetChannelData(folder, e.slot, e.lap, d, &e.self);
    core::GetChannelData(folder, datumSlot, datumLap, dd, &e.self);
    const core::LapChannelRecord* curRecord = core::lapChannelAt(outing, e.lap, d);
    const core::LapChannelRecord* datRecord = core::lapChannelAt(*datum, datumLap, dd);
    if (!curRecord || !datRecord) return rest();
    const core::SampleArray cur = curRecord->Samples;
    const core::SampleArray dat = datRecord->Samples;
    const float b = outing.Laps[static_cast<std::size_t>(e.lap)].BeaconDistance;
    const float edge = datum->Laps[static_cast<std::size_t>(datumLap)].BeaconDistance;
    const std::int64_t last = static_cast<std::int64_t>(dat.size()) - 2;
    if (last < 0) return rest();
    // Samples past the lap's own stay as they are.
    const auto count =
        static_cast<std::int32_t>(std::min<std::int64_t>(e.n, static_cast<std::int64_t>(cur.size())));
    deltaTimePass(cur.data(), count, b, dat.data(), last, edge, in, out);
    done = std::max(count, 0);
    rest();
}

}  // namespace

void ApplyDelta(Evaluation& e, Operand& top, std::int16_t lastChannel) {
    core::FolderRecord& folder = e.folder;
    const float tail = e.at(top, e.n);
    if (folder.DatumOuting == -1) {
        e.release(top);
        top = Operand{Operand::Form::Scalar, 0, {}, 0.0f, tail};
        return;
    }
    core::OutingRecord& outing = e.outing();
    const core::ChannelRecord* last = core::channelAt(outing, lastChannel);
    if (!last) return;
    if (last->ChannelId == core::kCalculatedTimeId) {
        if (top.form == Operand::Form::View) {
            // The channel's samples are read once, by the pass, into a fresh column: none is
            // copied first only to be written over.
            const std::size_t column = e.takeColumn();
            float* out = e.data(Operand{Operand::Form::Column, column, {}, 0.0f, 0.0f});
            out[e.n] = top.tail;
            computeDeltaTime(e, top.view.data(), out);
            top = Operand{Operand::Form::Column, column, {}, 0.0f, 0.0f};
        } else {
            float* out = e.materialize(top);
            computeDeltaTime(e, out, out);
        }
        if (e.options.AutoFilterET) {
            core::ChannelRecord& math = outing.Channels[static_cast<std::size_t>(e.top)];
            math.FilterType = 1;
            math.SmoothPoints = 5;
        }
        return;
    }
    core::OutingRecord* datum = core::outingAt(folder, folder.DatumOuting);
    const std::int16_t index = datum ? plot::FindChannel(*datum, platform::fetchText(last->ShortName)) : -1;
    if (index < 0) {
        e.release(top);
        top = Operand{Operand::Form::Scalar, 0, {}, 0.0f, tail};
        return;
    }
    const float k = datum->Channels[static_cast<std::size_t>(index)].SampleRate / last->SampleRate;
    // The datum samples may be a math channel's: its computation has a stack of its own.
    core::GetChannelData(folder, folder.DatumOuting, folder.DatumLap, index, &e.self);
    const core::LapChannelRecord* record = core::lapChannelAt(*datum, folder.DatumLap, index);
    float* x = e.materialize(top);
    if (!record) return;
    const core::SampleArray samples = record->Samples;
    const auto size = static_cast<double>(samples.size());
    for (std::int32_t i = 0; i < e.n; ++i) {
        const double j = resampledIndex(k, i);
        if (!(j < size)) return;
        x[i] = x[i] - samples[static_cast<std::size_t>(j)];
    }
}

}  // namespace analysis::math
