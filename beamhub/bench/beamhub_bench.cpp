// Frames per second: through the parser and unpacking alone (no system call: the frames are in
// memory), and through the whole radio server (pseudo-terminal in, UDP datagrams out to
// loopback) beside a plain relay doing the server's hand-offs and system calls and none of its
// code: the two settings read before each 20-byte read, the read, one value datagram sent a frame
// (see bench_fixture.h). Both turns end when the listener, asleep in poll between datagrams, has
// received the batch's value datagrams, one a frame. The server hands every frame from the
// writer through the terminal to its thread and on to the listener, so the scheduler holds up a
// share of its rounds, the more the busier the machine: its figures are the fastest of its
// rounds. Beside both, the radio link's limit: the same bytes at 19,200 baud.

#include <benchmark/benchmark.h>

#include <sys/socket.h>

#include <array>
#include <cstdint>
#include <vector>

#include "tools/benchsupport/bench_main.h"
#include "beamhub/bench/bench_fixture.h"
#include "tools/benchsupport/paired_timing.h"

namespace {

std::vector<std::uint8_t> frameStream(int frames) {
    std::vector<std::uint8_t> bytes;
    for (int n = 0; n < frames; ++n) {
        std::array<std::uint8_t, 16> payload{};
        for (std::size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<std::uint8_t>(n + i);
        auto f = shared::EncodeRadioFrame(static_cast<std::uint8_t>(n % beamhub::bench::kLayouts), payload);
        bytes.insert(bytes.end(), f.begin(), f.end());
    }
    return bytes;
}

void BM_ParseAndUnpack(benchmark::State& state) {
    state.SetLabel("1,000 radio frames (8 layouts, 40 channels) parsed and unpacked, in memory");
    beamhub::bench::ServerFolder folder(9);
    if (!folder.ok()) return state.SkipWithError("the server's folder could not be written");
    beamhub::ChannelConfiguration config;
    if (!config.LoadChannelConfiguration(beamhub::ReadSetupFolder(folder.store()), 1, true)) {
        state.SkipWithError("configuration");
        return;
    }
    const auto stream = frameStream(1000);
    std::array<float, shared::kMaxTelemetryChannels> values{};
    shared::FrameParser parser;
    benchsupport::PairedTiming timing;
    for (auto _ : state) {
        timing.time("path", [&] {
            for (auto b : stream) {
                if (auto f = parser.feed(b)) config.UnpackFrame(f->FrameIndex, f->Payload, values);
            }
            benchmark::DoNotOptimize(values);
        });
    }
    timing.report(state);
    benchsupport::reportBeside(state, timing, "radio_19200_baud", beamhub::bench::radioLinkUs(stream.size()));
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_ParseAndUnpack);

void BM_FramesThroughServer(benchmark::State& state) {
    state.SetLabel("2,000 radio frames through the radio server: pty in, UDP datagrams out");
    auto listener = platform::net::UdpSocket::create();
    (void)listener->bindAny(0);
    const int room = 4 << 20;  // the datagrams of a whole batch wait without loss, as the floor's do
    ::setsockopt(listener->fd(), SOL_SOCKET, SO_RCVBUF, &room, sizeof room);
    beamhub::bench::ServerFolder folder(listener->localPort());
    if (!folder.ok()) return state.SkipWithError("the server's folder could not be written");
    auto server = beamhub::RadioServer::Start(
        folder.store(), [](std::string_view) {}, [](std::string_view) {});
    if (!server) {
        state.SkipWithError("start-up");
        return;
    }
    (*server)->startReceiving();
    // One frame first: the server pauses a second after its first descriptions.
    (void)folder.radio().write(shared::EncodeRadioFrame(0, {}));
    if (!beamhub::bench::receiveValues(listener->fd(), 1))
        return state.SkipWithError("the server sent no values");
    const int batch = static_cast<int>(state.range(0));
    const auto stream = frameStream(batch);
    beamhub::bench::PlainRelay relay(folder.setupFolder());
    bool failed = false;
    benchsupport::PairedTiming timing;
    timing.reportFastestRound();
    for (auto _ : state) {
        timing.round(
            {{"path",
              [&] {
                  (void)folder.radio().write(stream);
                  failed |= !beamhub::bench::receiveValues(listener->fd(), static_cast<std::size_t>(batch));
              }},
             {"plain_relay", [&] {
                  (void)relay.radio().write(stream);
                  failed |= !beamhub::bench::receiveValues(relay.listener(), static_cast<std::size_t>(batch));
              }}});
        if (failed) return state.SkipWithError("datagrams were lost");
    }
    timing.report(state);
    benchsupport::reportBeside(state, timing, "radio_19200_baud", beamhub::bench::radioLinkUs(stream.size()));
    state.SetItemsProcessed(state.iterations() * batch);
}
BENCHMARK(BM_FramesThroughServer)->Arg(2000)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(40);

}  // namespace

QUORVANE_BENCHMARK_MAIN();
