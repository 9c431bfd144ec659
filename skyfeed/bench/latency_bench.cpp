// Frame-to-event latency: from a radio frame written into the serial line to the
// OnChannelData event of a telemetry receiver, through the radio server over loopback. Beside
// it, in the same rounds, a plain relay: the same frame written into a pseudo-terminal, read by a
// plain loop as the server reads it (two settings read before each 20-byte read) and a value
// datagram sent for it, received on a plain UDP socket (see beamhub/bench/bench_fixture.h). And
// the radio link's own time for the frame at 19,200 baud.

#include <benchmark/benchmark.h>

#include <condition_variable>
#include <mutex>

#include "tools/benchsupport/bench_main.h"
#include "beamhub/bench/bench_fixture.h"
#include "tools/benchsupport/paired_timing.h"
#include "skyfeed/telem_receiver.h"

namespace {

void BM_FrameToEventLatency(benchmark::State& state) {
    state.SetLabel("one radio frame from the serial line to a receiver's channel data event");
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
    if (!folder.ok()) return state.SkipWithError("the server's folder could not be written");
    auto server = beamhub::RadioServer::Start(
        folder.store(), [](std::string_view) {}, [](std::string_view) {});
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
    beamhub::bench::PlainRelay relay(folder.setupFolder());
    bool failed = false;
    benchsupport::PairedTiming timing;
    // A frame goes from thread to thread and process to process through the kernel: the scheduler
    // holds up a share of the rounds, the more the busier the machine.
    timing.reportFastestRound();
    for (auto _ : state) {
        timing.round({{"path",
                       [&] {
                           std::unique_lock lock(mutex);
                           const auto before = events;
                           (void)folder.radio().write(shared::EncodeRadioFrame(0, payload));
                           failed |=
                               !cv.wait_for(lock, std::chrono::seconds(5), [&] { return events > before; });
                       }},
                      {"plain_relay", [&] {
                           (void)relay.radio().write(shared::EncodeRadioFrame(0, payload));
                           failed |= !beamhub::bench::receiveValues(relay.listener(), 1);
                       }}});
        if (failed) return state.SkipWithError("no event");
        ++payload[0];
    }
    timing.report(state);
    benchsupport::markSystemCallBound(state);  // a frame through a terminal and a datagram, one at a time
    benchsupport::reportBeside(state, timing, "radio_19200_baud",
                               beamhub::bench::radioLinkUs(shared::kFrameSize));
}
BENCHMARK(BM_FrameToEventLatency)->UseRealTime()->Unit(benchmark::kMicrosecond)->Iterations(2000);

}  // namespace

QUORVANE_BENCHMARK_MAIN();
