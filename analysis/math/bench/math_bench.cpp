// Math channels against the same arithmetic written as plain loops: a four-channel formula,
// a lap-wide function and Delta of the elapsed time, over a 125,000-sample lap and a
// 2.4-million-sample Entire Outing. Each computation is a first one: compile, then compute.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "analysis/core/channel_data.h"
#include "analysis/core/channel_table.h"
#include "analysis/math/math_engine.h"
#include "platform/core/cp1252.h"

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

    float compute(int k) {
        core::MathEvaluationStack stack;
        const auto column = math.ComputeMathChannel(folder, 0, 0, static_cast<std::int16_t>(8 + k), n, stack);
        return column < 0 ? 0.0f : stack.Columns[static_cast<std::size_t>(column)][0];
    }
    const float* samples(int c) {
        return folder.Outings[0].Laps[0].Channels[static_cast<std::size_t>(c)].Samples.data();
    }
};

constexpr std::int32_t kLap = 125000;
constexpr std::int32_t kEntireOuting = 2400000;

void Math_Formula(benchmark::State& state) {
    Outing o(static_cast<std::int32_t>(state.range(0)));
    for (auto _ : state) {
        o.compile();
        benchmark::DoNotOptimize(o.compute(0));
    }
}

void Plain_Formula(benchmark::State& state) {
    Outing o(static_cast<std::int32_t>(state.range(0)));
    const float* a = o.samples(0);
    const float* b = o.samples(1);
    const float* c = o.samples(2);
    const float* d = o.samples(3);
    for (auto _ : state) {
        std::vector<float> out(static_cast<std::size_t>(o.n) + 1);
        for (std::int32_t i = 0; i < o.n; ++i) {
            const float x = (a[i] - b[i] + c[i]) * 2.5f;
            out[static_cast<std::size_t>(i)] = d[i] == 0.0f ? 0.0f : x / d[i];
        }
        benchmark::DoNotOptimize(out.data());
    }
}

void Math_LapWide(benchmark::State& state) {
    Outing o(static_cast<std::int32_t>(state.range(0)));
    for (auto _ : state) {
        o.compile();
        benchmark::DoNotOptimize(o.compute(1));
    }
}

void Plain_LapWide(benchmark::State& state) {
    Outing o(static_cast<std::int32_t>(state.range(0)));
    const float* a = o.samples(0);
    for (auto _ : state) {
        std::vector<float> out(static_cast<std::size_t>(o.n) + 1);
        float s = 0.0f;
        for (std::int32_t i = 0; i < o.n; ++i) s += a[i];
        s = static_cast<float>(static_cast<double>(s) / o.n);
        std::fill_n(out.begin(), o.n, s);
        benchmark::DoNotOptimize(out.data());
    }
}

void Math_Delta(benchmark::State& state) {
    Outing o(static_cast<std::int32_t>(state.range(0)));
    for (auto _ : state) {
        o.compile();
        benchmark::DoNotOptimize(o.compute(2));
    }
}

// The same time difference found by one forward walk over the datum lap.
void Plain_Delta(benchmark::State& state) {
    Outing o(static_cast<std::int32_t>(state.range(0)));
    const float* dist = o.samples(4);
    const std::int64_t last = o.n - 1;
    for (auto _ : state) {
        std::vector<float> out(static_cast<std::size_t>(o.n) + 1);
        std::int64_t j = 0;
        for (std::int32_t i = 0; i < o.n; ++i) {
            const float x = dist[i];
            while (j <= last && dist[j] < x) ++j;
            if (j > last) break;
            const float step = dist[j + 1] - dist[j];
            out[static_cast<std::size_t>(i)] =
                static_cast<float>((static_cast<double>(i - j) + (dist[j] - x) / step) * 0.1);
        }
        benchmark::DoNotOptimize(out.data());
    }
}

}  // namespace

BENCHMARK(Math_Formula)->Arg(kLap)->Arg(kEntireOuting)->Unit(benchmark::kMicrosecond);
BENCHMARK(Plain_Formula)->Arg(kLap)->Arg(kEntireOuting)->Unit(benchmark::kMicrosecond);
BENCHMARK(Math_LapWide)->Arg(kLap)->Arg(kEntireOuting)->Unit(benchmark::kMicrosecond);
BENCHMARK(Plain_LapWide)->Arg(kLap)->Arg(kEntireOuting)->Unit(benchmark::kMicrosecond);
BENCHMARK(Math_Delta)->Arg(kLap)->Arg(kEntireOuting)->Unit(benchmark::kMicrosecond);
BENCHMARK(Plain_Delta)->Arg(kLap)->Arg(kEntireOuting)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
