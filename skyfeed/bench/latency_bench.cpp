// Frame-to-event latency: from a radio frame written into the serial line to the
// OnChannelData event of a telemetry receiver, through the radio server over loopback.

#include <benchmark/benchmark.h>

#include <condition_variable>
#include <mutex>

#include "beamhub/bench/bench_fixture.h"
#include "skyfeed/telem_receiver.h"

namespace {

void BM_FrameToEventLatency(benchmark::State& state) {
    std::mutex mutex;
    std::condition_variable cv;
    std::uint64_t events = 0;
    bool described = false;
    skyfeed::ReceiveEvents handlers;
    handlers.onChannelChange = [&](std::span<const shared::ChannelDescription>) {
        std::lock_guard lock(mutex);
        described = true;
        cv.notify_all();
    };
    handlers.onChannelData = [&](std::span<const float>) {
        std::lock_guard lock(mutex);
        ++events;
        cv.notify_all();
    };
    auto receiver = skyfeed::TelemReceiver::create(std::move(handlers));
    auto probe = platform::net::UdpSocket::create();
    (void)probe->bindAny(0);
    const auto port = probe->localPort();
    probe = platform::net::UdpSocket::create();  // let go of the port for the receiver
    if (!receiver || !(*receiver)->JoinMulticast("", port)) {
        state.SkipWithError("receiver");
        return;
    }
    beamhub::bench::ServerFolder folder(port);
    auto server = beamhub::RadioServer::Start(folder.store(), [](std::string_view) {});
    if (!server) {
        state.SkipWithError("start-up");
        return;
    }
    (*server)->startReceiving();
    {
        std::unique_lock lock(mutex);
        if (!cv.wait_for(lock, std::chrono::seconds(5), [&] { return described; })) {
            state.SkipWithError("no descriptions");
            return;
        }
    }
    std::array<std::uint8_t, 16> payload{};
    for (auto _ : state) {
        std::unique_lock lock(mutex);
        const auto before = events;
        const auto start = std::chrono::steady_clock::now();
        (void)folder.radio().write(shared::EncodeRadioFrame(0, payload));
        if (!cv.wait_for(lock, std::chrono::seconds(5), [&] { return events > before; })) {
            state.SkipWithError("no event");
            return;
        }
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        ++payload[0];
    }
}
BENCHMARK(BM_FrameToEventLatency)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(2000);

}  // namespace

BENCHMARK_MAIN();
