// Download throughput from the logger emulator: a full 1 MiB logger (16 channels, regions
// filled) read into a data file, over the in-process link and over the emulator socket. Beside
// each download, in the same rounds, its floor: the same transfers the download makes (recorded
// from a download before the rounds) replayed by a plain loop into a reused buffer, through the
// same link; over the socket, written and read with plain system calls, each after a wait in
// poll as the link's. The floor then stores what a download stores, as plainly: the data file
// the download wrote, written whole into a new file, flushed, renamed into place and its folder
// flushed, and the download's three flushed settings commits (its registration and its notice to
// the analysis program) made by plain SQLite in the same write-ahead mode; the file is removed,
// as the download's is. Beside them the link limit: the bytes moved at USB full speed (19 bulk
// packets of 64 bytes a 1 ms frame).

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "tools/benchsupport/bench_main.h"
#include "logpull/car_files.h"
#include "logpull/logpull_settings.h"
#include "logpull/outing_download.h"
#include "logpull/usb_device.h"
#include "logpull/user_prompts.h"
#include "platform/core/byte_io.h"
#include "platform/core/settings_store.h"
#include "platform/usb/emulator_link.h"
#include "platform/usb/emulator_wire.h"
#include "platform/usb/socket_io.h"
#include "shared/car_config.h"
#include "tools/benchsupport/paired_timing.h"
#include "tools/benchsupport/plain_commit.h"
#include "tools/loggersim/in_process_link.h"
#include "tools/loggersim/logger.h"
#include "tools/loggersim/socket_server.h"
#include "tools/testsupport/scratch_dir.h"

namespace {

namespace fs = std::filesystem;
namespace wire = platform::usb::wire;
using benchsupport::PairedTiming;

// Bytes a second of bulk data at USB full speed: 19 packets of 64 bytes in each 1 ms frame.
constexpr double kUsbFullSpeedBytesPerSecond = 19.0 * 64.0 * 1000.0;

class SilentPrompts : public logpull::UserPrompts {
public:
    void message(const std::string&, logpull::MessageIcon) override {}
    bool askYesNo(const std::string&, logpull::DefaultAnswer) override { return true; }
};

class NoProgress : public logpull::DownloadProgress {
public:
    void open(int) override {}
    void step() override {}
    void close() override {}
    bool pumpMessages() override { return true; }
    bool stopRequested() const override { return false; }
};

// One transfer of a download: its request, the payload sent and the length of the answer.
struct Transfer {
    wire::RequestHead head;
    std::vector<std::uint8_t> payload;
    std::size_t answerLength = 0;
};

// A link that passes every transfer on to another and keeps a record of it.
class RecordingLink final : public platform::usb::UsbLink {
public:
    explicit RecordingLink(platform::usb::UsbLink& link) : m_link(link) {}
    platform::Status open() override { return m_link.open(); }
    void close() override { m_link.close(); }
    bool isOpen() const override { return m_link.isOpen(); }
    platform::Status controlIn(std::uint8_t request, std::uint16_t value, std::uint16_t index,
                               std::span<std::uint8_t> data) override {
        keep({wire::Operation::Control, platform::usb::kVendorIn, request, value, index,
              static_cast<std::uint32_t>(data.size())},
             {}, data.size());
        return m_link.controlIn(request, value, index, data);
    }
    platform::Status controlOut(std::uint8_t request, std::uint16_t value, std::uint16_t index,
                                std::span<const std::uint8_t> data) override {
        keep({wire::Operation::Control, platform::usb::kVendorOut, request, value, index,
              static_cast<std::uint32_t>(data.size())},
             data, 0);
        return m_link.controlOut(request, value, index, data);
    }
    platform::Status bulkRead(std::span<std::uint8_t> buffer) override {
        keep({wire::Operation::BulkRead, 0, 0, 0, 0, static_cast<std::uint32_t>(buffer.size())}, {},
             buffer.size());
        return m_link.bulkRead(buffer);
    }
    platform::Status bulkWrite(std::span<const std::uint8_t> buffer) override {
        keep({wire::Operation::BulkWrite, 0, 0, 0, 0, static_cast<std::uint32_t>(buffer.size())}, buffer, 0);
        return m_link.bulkWrite(buffer);
    }

    std::vector<Transfer> transfers;

private:
    void keep(const wire::RequestHead& head, std::span<const std::uint8_t> payload, std::size_t answer) {
        transfers.push_back({head, {payload.begin(), payload.end()}, answer});
    }
    platform::usb::UsbLink& m_link;
};

// Bytes a download's transfers move over the link, both ways.
double bytesMoved(const std::vector<Transfer>& transfers) {
    double bytes = 0;
    for (const Transfer& t : transfers) bytes += static_cast<double>(t.payload.size() + t.answerLength);
    return bytes;
}

// The transfers replayed through a link into a reused buffer; false when one fails.
bool replayThroughLink(platform::usb::UsbLink& link, const std::vector<Transfer>& transfers,
                       std::vector<std::uint8_t>& buffer) {
    if (!link.isOpen() && !link.open()) return false;
    for (const Transfer& t : transfers) {
        buffer.resize(std::max(buffer.size(), t.answerLength));
        const std::span<std::uint8_t> answer(buffer.data(), t.answerLength);
        platform::Status st;
        switch (t.head.operation) {
        case wire::Operation::Control:
            st = t.head.requestType == platform::usb::kVendorIn
                     ? link.controlIn(t.head.request, t.head.value, t.head.index, answer)
                     : link.controlOut(t.head.request, t.head.value, t.head.index, t.payload);
            break;
        case wire::Operation::BulkRead: st = link.bulkRead(answer); break;
        case wire::Operation::BulkWrite: st = link.bulkWrite(t.payload); break;
        case wire::Operation::Describe: break;
        }
        if (!st) return false;
    }
    return true;
}

// The transfers' request frames written to the emulator socket and each answer read whole into
// a reused buffer with plain system calls, waiting in poll before each write and read as the
// link does for its time-out; false when the socket fails or an answer is refused.
bool replayOverSocket(int fd, const std::vector<std::vector<std::uint8_t>>& frames,
                      std::vector<std::uint8_t>& buffer) {
    const auto moveAll = [fd](std::uint8_t* p, std::size_t n, bool reading) {
        while (n > 0) {
            pollfd ready{fd, static_cast<short>(reading ? POLLIN : POLLOUT), 0};
            if (::poll(&ready, 1, platform::usb::kDefaultTimeoutMs) != 1) return false;
            const ssize_t done = reading ? ::recv(fd, p, n, 0) : ::send(fd, p, n, MSG_NOSIGNAL);
            if (done <= 0) return false;
            p += done;
            n -= static_cast<std::size_t>(done);
        }
        return true;
    };
    for (const auto& frame : frames) {
        if (!moveAll(const_cast<std::uint8_t*>(frame.data()), frame.size(), false)) return false;
        std::array<std::uint8_t, wire::kAnswerHeadSize> head{};
        if (!moveAll(head.data(), head.size(), true) || head[0] != 0) return false;
        const std::uint32_t length = platform::loadLittle<std::uint32_t>(head.data() + 1);
        if (buffer.size() < length) buffer.resize(length);
        if (!moveAll(buffer.data(), length, true)) return false;
    }
    return true;
}

// Writes all of `bytes` to `fd`; false when a write fails.
bool writeAll(int fd, const std::vector<std::uint8_t>& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Flushes the folder `dir` itself (the names in it); false when it cannot.
bool flushFolder(const fs::path& dir) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool flushed = ::fsync(fd) == 0;
    ::close(fd);
    return flushed;
}

// What a download stores, stored plainly: the data file written whole into a new file, flushed,
// renamed into place and its folder flushed, then removed; and `commits` flushed settings commits.
class PlainStore {
public:
    PlainStore(const fs::path& dataDir, const fs::path& settingsFile, std::vector<std::uint8_t> image,
               int commits)
        : m_dir(dataDir), m_image(std::move(image)), m_commits(commits),
          m_settings(settingsFile.string(), "FULL") {}

    bool ready() const { return m_settings.ready() && !m_image.empty(); }

    bool store() {
        const fs::path staged = m_dir / ".plain-download";
        const fs::path named = m_dir / "PLAIN.DAT";
        const int fd = ::open(staged.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) return false;
        const bool written = writeAll(fd, m_image) && ::fsync(fd) == 0;
        ::close(fd);
        if (!written || std::rename(staged.c_str(), named.c_str()) != 0 || !flushFolder(m_dir)) return false;
        ++m_round;
        for (int k = 0; k < m_commits; ++k) {
            if (!m_settings.write("row " + std::to_string(k), std::to_string(m_round))) return false;
        }
        std::error_code ec;
        return fs::remove(named, ec);
    }

private:
    fs::path m_dir;
    std::vector<std::uint8_t> m_image;
    int m_commits;
    benchsupport::PlainCommit m_settings;
    long m_round = 0;
};

// The flushed settings commits of one download: the download's registration, and its notice
// to the analysis program (the file, and that it is new).
constexpr int kDownloadCommits = 3;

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

    // One download; its file's size, or -1 when it failed. `image`, when given, gets the
    // file's bytes.
    std::int64_t download(logpull::CUsbDevice& device, std::vector<std::uint8_t>* image = nullptr) {
        SilentPrompts prompts;
        NoProgress progress;
        logpull::CarFile car;
        std::string path;
        device.Poll();
        if (!logpull::DownloadOuting(device, prompts, progress, *store, car, path, {0})) return -1;
        const auto bytes = static_cast<std::int64_t>(fs::file_size(path));
        if (image) {
            std::ifstream in(path, std::ios::binary);
            image->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        fs::remove(path);
        return bytes;
    }

    // The transfers of one download through `link`, recorded.
    std::vector<Transfer> record(platform::usb::UsbLink& link) {
        auto recording = std::make_unique<RecordingLink>(link);
        RecordingLink& kept = *recording;
        logpull::CUsbDevice device(std::move(recording));
        if (download(device, &image) < 0) return {};
        return kept.transfers;
    }

    // Rounds of the download beside `floor`; the counters of both and of the link limit.
    template <class Floor>
    void run(benchmark::State& state, logpull::CUsbDevice& device, const std::vector<Transfer>& transfers,
             Floor floor) {
        if (transfers.empty()) return state.SkipWithError("no download to replay");
        PlainStore plainStore(dir / "Data", dir / "plain.db", image, kDownloadCommits);
        if (!plainStore.ready()) return state.SkipWithError("no plain store");
        PairedTiming timing;
        // The download hands each transfer between the link's ends and flushes its file through
        // the kernel: the scheduler and the disk hold up a share of the rounds, the more the
        // busier the machine.
        timing.reportFastestRound();
        std::int64_t fileBytes = 0;
        bool failed = false;
        for (auto _ : state) {
            timing.round({{"path", [&] { failed |= (fileBytes = download(device)) < 0; }},
                          {"floor_replay_and_store", [&] { failed |= !floor() || !plainStore.store(); }}});
            if (failed) return state.SkipWithError("download or replay failed");
        }
        timing.report(state);
        const double moved = bytesMoved(transfers);
        benchsupport::reportBeside(state, timing, "usb_full_speed",
                                   moved / kUsbFullSpeedBytesPerSecond * 1e6);
        state.counters["file_MB"] = static_cast<double>(fileBytes) / 1e6;
        state.counters["moved_MB"] = moved / 1e6;
        state.counters["transfers"] = static_cast<double>(transfers.size());
    }

    test_support::ScratchDir scratch;
    fs::path dir = scratch.path();
    std::unique_ptr<platform::SettingsStore> store;
    loggersim::Logger logger{1, 2};
    // The data file of the recorded download.
    std::vector<std::uint8_t> image;
};

void BM_DownloadInProcess(benchmark::State& state) {
    state.SetLabel("download of a full 1 MiB logger (16 channels) into a data file, in-process link");
    Bench bench;
    loggersim::InProcessLink replayLink(bench.logger);
    const auto transfers = bench.record(replayLink);
    logpull::CUsbDevice device(std::make_unique<loggersim::InProcessLink>(bench.logger));
    // Its time is mostly the flushes of the file, its folder and the settings.
    benchsupport::markSystemCallBound(state);
    std::vector<std::uint8_t> buffer;
    bench.run(state, device, transfers, [&] { return replayThroughLink(replayLink, transfers, buffer); });
}
BENCHMARK(BM_DownloadInProcess)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(60);

void BM_DownloadOverEmulatorSocket(benchmark::State& state) {
    state.SetLabel(
        "download of a full 1 MiB logger (16 channels) into a data file, over the emulator socket");
    Bench bench;
    auto server = loggersim::SocketServer::start(bench.logger, (bench.dir / "logger.sock").string());
    if (!server) return state.SkipWithError("no socket");
    benchsupport::markSystemCallBound(state);  // every transfer crosses the socket both ways
    const std::string path = server.value()->path();
    platform::usb::EmulatorLink recordLink(path);
    const auto transfers = bench.record(recordLink);
    recordLink.close();
    std::vector<std::vector<std::uint8_t>> frames;
    for (const Transfer& t : transfers) frames.push_back(wire::encodeRequest(t.head, t.payload));
    // The emulator serves one client at a time: the plain loop has a server of its own on the
    // same logger, used only in its turns.
    auto floorServer = loggersim::SocketServer::start(bench.logger, (bench.dir / "floor.sock").string());
    if (!floorServer) return state.SkipWithError("no socket");
    auto plain = platform::usb::connectLocal(floorServer.value()->path());
    if (!plain) return state.SkipWithError("no plain connection");
    logpull::CUsbDevice device(std::make_unique<platform::usb::EmulatorLink>(path));
    std::vector<std::uint8_t> buffer;
    bench.run(state, device, transfers, [&] { return replayOverSocket(plain->get(), frames, buffer); });
}
BENCHMARK(BM_DownloadOverEmulatorSocket)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(60);

}  // namespace

QUORVANE_BENCHMARK_MAIN();
