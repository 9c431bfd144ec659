// Download throughput from the logger emulator: a full 1 MiB logger (16 channels, regions
// filled) read into a data file, over the in-process link and over the emulator socket.

#include <benchmark/benchmark.h>

#include <array>
#include <filesystem>
#include <memory>

#include <unistd.h>

#include "logpull/logpull_settings.h"
#include "logpull/outing_download.h"
#include "logpull/usb_device.h"
#include "logpull/user_prompts.h"
#include "platform/core/settings_store.h"
#include "platform/usb/emulator_link.h"
#include "shared/car_config.h"
#include "tools/loggersim/in_process_link.h"
#include "tools/loggersim/logger.h"
#include "tools/loggersim/socket_server.h"
#include "tools/testsupport/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

class SilentPrompts : public logpull::UserPrompts {
public:
    void message(const std::string&, logpull::MessageIcon) override {}
    bool askYesNo(const std::string&) override { return true; }
};

class NoProgress : public logpull::DownloadProgress {
public:
    void open(int) override {}
    void step() override {}
    void close() override {}
    bool pumpMessages() override { return true; }
    bool stopRequested() const override { return false; }
};

struct Bench {
    Bench() {
        fs::create_directories(dir / "Data");
        store = std::move(platform::SettingsStore::open((dir / "settings.db").string()).value());
        (void)store->saveString(logpull::settings::kPaths, logpull::settings::kDataDirectory,
                                (dir / "Data").string());
        (void)store->saveInt(logpull::settings::kSettings, logpull::settings::kPreserveBuffer, 1);
        std::array<std::array<std::uint16_t, 3>, 16> table{};
        for (std::uint16_t k = 0; k < 16; ++k) table[k] = {static_cast<std::uint16_t>(k + 3), 2, 2};
        logger.configureTable(table);
        logger.logOuting(600000);  // long enough to wrap every region
    }

    void run(benchmark::State& state, logpull::CUsbDevice& device) {
        SilentPrompts prompts;
        NoProgress progress;
        shared::CarConfig car{};
        std::string path;
        std::int64_t bytes = 0;
        for (auto _ : state) {
            device.Poll();
            if (!logpull::DownloadOuting(device, prompts, progress, *store, car, path, {0})) {
                state.SkipWithError("download failed");
                return;
            }
            bytes += static_cast<std::int64_t>(fs::file_size(path));
            fs::remove(path);
        }
        state.SetBytesProcessed(bytes);
    }

    test_support::ScratchDir scratch;
    fs::path dir = scratch.path();
    std::unique_ptr<platform::SettingsStore> store;
    loggersim::Logger logger{1, 2};
};

void BM_DownloadInProcess(benchmark::State& state) {
    Bench bench;
    logpull::CUsbDevice device(std::make_unique<loggersim::InProcessLink>(bench.logger));
    bench.run(state, device);
}
BENCHMARK(BM_DownloadInProcess)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DownloadOverEmulatorSocket(benchmark::State& state) {
    Bench bench;
    auto server = loggersim::SocketServer::start(bench.logger, (bench.dir / "logger.sock").string());
    if (!server) {
        state.SkipWithError("no socket");
        return;
    }
    logpull::CUsbDevice device(std::make_unique<platform::usb::EmulatorLink>(server.value()->path()));
    bench.run(state, device);
}
BENCHMARK(BM_DownloadOverEmulatorSocket)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
