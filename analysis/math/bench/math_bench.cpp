// Math channels against the same arithmetic written as one plain loop: a four-channel formula,
// a lap-wide function and Delta of the elapsed time, over a 125,000-sample lap and a
// 2.4-million-sample Entire Outing. Each computation is a first one: compile, then compute.
// Path and loop are timed in turns in the same run (see tools/benchsupport/paired_timing.h);
// the loops are built with the path's numeric flags and give the path's bits, which each
// benchmark checks before it times anything.

#include <benchmark/benchmark.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <span>
#include <vector>

#include "tools/benchsupport/bench_main.h"
#include "analysis/core/channel_data.h"
#include "analysis/core/channel_table.h"
#include "analysis/math/math_engine.h"
#include "platform/core/cp1252.h"
#include "platform/core/vector_clones.h"
#include "tools/benchsupport/paired_timing.h"

namespace {

using namespace analysis;

constexpr const char* kFormula = "($000 - $001 + $002) * 2.5 / $003";

// One outing in memory: four channels at 1,000 samples a second and a distance channel,
// their lap samples ready, math channels 0 (formula), 1 (lap-wide) and 2 (Delta).
struct Outing {
    core::FolderRecord folder;
    math::MathChannels math;
    std::int32_t n;

    explicit Outing(std::int32_t samples) : n(samples) {
        core::OutingRecord& o = folder.Outings[0];
        o.Loaded = core::kTrue;
        o.LoggedChannelCount = 5;
        o.ChannelCount = 5 + 3 + 3;
        o.Channels.resize(12);
        o.LapCount = 1;
        o.Laps.resize(2);
        o.Laps[0].Channels.resize(12);
        o.Laps[1].BeaconTime = samples - 5000;
        o.SpecialChannels.fill(-1);
        o.setSpecialChannel(core::ChannelType::Distance, 4);
        for (int c = 0; c < 5; ++c) {
            o.Channels[static_cast<std::size_t>(c)].ChannelId = static_cast<std::int16_t>(300 + c);
            o.Channels[static_cast<std::size_t>(c)].SampleRate = 1.0f;
            std::vector<float> v(static_cast<std::size_t>(samples) + 1);
            for (std::size_t i = 0; i < v.size(); ++i) {
                v[i] = c == 4 ? static_cast<float>(i) * 0.05f : static_cast<float>((i * 7 + c) % 4000) + 1.0f;
            }
            o.Laps[0].Channels[static_cast<std::size_t>(c)].Samples = core::SampleArray(std::move(v));
            o.Laps[0].Channels[static_cast<std::size_t>(c)].SamplesValid = core::kTrue;
        }
        core::SetUpCalculatedChannels(o);
        o.Channels[5].SampleRate = 1.0f;  // elapsed time at the distance channel's rate
        o.CompiledMath.resize(4);
        for (const char* e : {kFormula, " Avg ($000)", " Delta ($005)"})
            math.Definitions.Records.push_back({"M", 0, "", e});
        core::AssignMathChannelIds(o);
        folder.DatumOuting = 0;
        folder.DatumLap = 0;
        // The elapsed time channel is made once, as every later request finds it.
        core::GetChannelData(folder, 0, 0, 5, &math);
    }

    void compile() {
        math.CompileOutingMath(folder.Outings[0]);
        for (int k = 0; k < 3; ++k)
            folder.Outings[0].Channels[static_cast<std::size_t>(8 + k)].SampleRate = 1.0f;
    }

    /// Math channel k computed afresh: its n + 1 values, none when it gave no result.
    core::SampleColumn compute(int k) {
        core::MathEvaluationStack stack;
        const auto column = math.ComputeMathChannel(folder, 0, 0, static_cast<std::int16_t>(8 + k), n, stack);
        if (column < 0) return {};
        return std::move(stack.Columns[static_cast<std::size_t>(column)]);
    }
    const float* samples(int c) {
        return folder.Outings[0].Laps[0].Channels[static_cast<std::size_t>(c)].Samples.data();
    }
};

constexpr std::int32_t kLap = 125000;
constexpr std::int32_t kEntireOuting = 2400000;

// ---- plain loops: n + 1 values, the last 0 as the path leaves it ----

// The formula's arithmetic, a quotient by 0 giving 0: the divisor 0 becomes 1 and its quotient
// is masked to 0, so the loop divides every sample without a branch and vectorises.
QUORVANE_VECTOR_CLONES
std::vector<float> plainFormula(const float* a, const float* b, const float* c, const float* d,
                                std::int32_t n) {
    std::vector<float> out(static_cast<std::size_t>(n) + 1);
    const std::uint32_t one = std::bit_cast<std::uint32_t>(1.0f);
    for (std::int32_t i = 0; i < n; ++i) {
        const float x = (a[i] - b[i] + c[i]) * 2.5f;
        const std::uint32_t kept = d[i] != 0.0f ? ~0u : 0u;
        const float q = x / std::bit_cast<float>(std::bit_cast<std::uint32_t>(d[i]) | (~kept & one));
        out[static_cast<std::size_t>(i)] = std::bit_cast<float>(std::bit_cast<std::uint32_t>(q) & kept);
    }
    return out;
}

// The mean of the lap, summed in 32-bit floats in sample order.
QUORVANE_VECTOR_CLONES
std::vector<float> plainAverage(const float* a, std::int32_t n) {
    std::vector<float> out(static_cast<std::size_t>(n) + 1);
    float s = 0.0f;
    for (std::int32_t i = 0; i < n; ++i) s += a[i];
    s = static_cast<float>(static_cast<double>(s) / n);
    std::fill_n(out.begin(), n, s);
    return out;
}

// The same time difference found by one forward walk over the datum lap, which is the lap
// itself: 0.1 s a distance sample between the two positions at equal distance.
QUORVANE_VECTOR_CLONES
std::vector<float> plainDeltaTime(const float* dist, std::int32_t n) {
    std::vector<float> out(static_cast<std::size_t>(n) + 1);
    const std::int64_t last = n - 1;
    std::int64_t j = 0;
    for (std::int32_t i = 0; i < n; ++i) {
        const float x = dist[i];
        while (j < last && dist[j] < x) ++j;
        const float step = dist[j + 1] - dist[j];
        const double whole = static_cast<double>(i - j);
        double result = whole * 0.1;
        if (step > 0.0f) result = (whole + static_cast<double>((dist[j] - x) / step)) * 0.1;
        out[static_cast<std::size_t>(i)] = static_cast<float>(result);
    }
    return out;
}

bool sameBits(std::span<const float> a, std::span<const float> b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

// The highest ratio of a math channel to its plain loop that the path is held to.
constexpr double kGoal = 1.5;

// Math channel k (compiled afresh each time) beside the plain loop, once their bits agree.
template <typename Plain>
void pathBesidePlain(benchmark::State& state, Outing& o, int k, Plain plain) {
    o.compile();
    if (!sameBits(o.compute(k), plain())) return state.SkipWithError("the plain loop's bits differ");
    benchsupport::PairedTiming timing;
    for (auto _ : state) {
        timing.round({{"path",
                       [&] {
                           o.compile();
                           benchmark::DoNotOptimize(o.compute(k));
                       }},
                      {"plain_loop", [&] { benchmark::DoNotOptimize(plain()); }}});
    }
    timing.report(state);
    benchsupport::reportGoal(state, "plain_loop", kGoal);
    state.counters["samples"] = o.n;
}

void BM_Formula(benchmark::State& state) {
    state.SetLabel(state.range(0) == kLap
                       ? "four-channel formula, compiled and computed: one 125,000-sample lap"
                       : "four-channel formula, compiled and computed: 2.4 M-sample Entire Outing");
    Outing o(static_cast<std::int32_t>(state.range(0)));
    pathBesidePlain(state, o, 0, [&] {
        return plainFormula(o.samples(0), o.samples(1), o.samples(2), o.samples(3), o.n);
    });
}

void BM_LapWide(benchmark::State& state) {
    state.SetLabel(state.range(0) == kLap
                       ? "lap-wide average, compiled and computed: one 125,000-sample lap"
                       : "lap-wide average, compiled and computed: 2.4 M-sample Entire Outing");
    Outing o(static_cast<std::int32_t>(state.range(0)));
    pathBesidePlain(state, o, 1, [&] { return plainAverage(o.samples(0), o.n); });
}

void BM_Delta(benchmark::State& state) {
    state.SetLabel(state.range(0) == kLap
                       ? "Delta of the elapsed time, compiled and computed: one 125,000-sample lap"
                       : "Delta of the elapsed time, compiled and computed: 2.4 M-sample Entire Outing");
    Outing o(static_cast<std::int32_t>(state.range(0)));
    pathBesidePlain(state, o, 2, [&] { return plainDeltaTime(o.samples(4), o.n); });
}

}  // namespace

BENCHMARK(BM_Formula)->Arg(kLap)->Arg(kEntireOuting)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LapWide)->Arg(kLap)->Arg(kEntireOuting)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Delta)->Arg(kLap)->Arg(kEntireOuting)->Unit(benchmark::kMicrosecond);
QUORVANE_BENCHMARK_MAIN();
