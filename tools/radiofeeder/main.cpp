// radiofeeder: writes radio frames into a serial device or a pseudo-terminal of its own,
// as the radio receiver would, optionally garbling, splitting and dropping frames.
//
//   radiofeeder (--device PATH | --pty) [--frames N] [--interval-ms MS] [--index I]
//               [--garble PERCENT] [--drop PERCENT] [--split] [--seed S] [--sample-lap]
//
// Frames carry a counter and a byte pattern, or with --sample-lap the sample car's throttle,
// brake pressure and engine speed as they are at that moment of its fastest lap, played over.
// With --pty the slave path is printed on the first line of standard output.

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <iostream>
#include <optional>
#include <string>
#include <thread>

#include "platform/core/file_util.h"
#include "platform/serial/pseudo_terminal.h"
#include "tools/radiofeeder/radio_feeder.h"
#include "tools/sampledata/sample_lap.h"

namespace {

int usage() {
    std::cerr
        << "usage: radiofeeder (--device PATH | --pty) [--frames N] [--interval-ms MS] [--index I]\n"
           "                   [--garble PERCENT] [--drop PERCENT] [--split] [--seed S] [--sample-lap]\n";
    return 2;
}

bool writeAll(int fd, std::span<const std::uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

int main(int argc, char* argv[]) {
    radiofeeder::FeedOptions options;
    std::string device;
    bool usePty = false;
    bool sampleLap = false;
    long frames = 100;
    long intervalMs = 10;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        const char* value = nullptr;
        if (arg == "--pty") {
            usePty = true;
        } else if (arg == "--sample-lap") {
            sampleLap = true;
        } else if (arg == "--split") {
            options.Split = true;
        } else if ((value = next()) == nullptr) {
            return usage();
        } else if (arg == "--device") {
            device = value;
        } else if (arg == "--frames") {
            frames = std::atol(value);
        } else if (arg == "--interval-ms") {
            intervalMs = std::atol(value);
        } else if (arg == "--index") {
            options.FrameIndex = static_cast<std::uint8_t>(std::atoi(value));
        } else if (arg == "--garble") {
            options.GarblePercent = std::atoi(value);
        } else if (arg == "--drop") {
            options.DropPercent = std::atoi(value);
        } else if (arg == "--seed") {
            options.Seed = static_cast<std::uint32_t>(std::strtoul(value, nullptr, 10));
        } else {
            return usage();
        }
    }
    if (usePty == !device.empty()) return usage();
    if (sampleLap) {
        const auto step = static_cast<std::uint64_t>(std::max(intervalMs, 1L));
        options.PayloadFor = [step, run = std::make_shared<const sampledata::SampleRun>()](std::uint64_t n) {
            return sampledata::sampleTelemetryPayload(*run, n * step);
        };
    }

    std::optional<platform::PseudoTerminal> pty;
    platform::UniqueFd fd;
    radiofeeder::RadioFeeder::Writer writer;
    if (usePty) {
        auto opened = platform::PseudoTerminal::open();
        if (!opened) {
            std::cerr << "radiofeeder: " << opened.message() << "\n";
            return 1;
        }
        pty.emplace(std::move(*opened));
        std::cout << pty->slavePath() << std::endl;
        writer = [&](std::span<const std::uint8_t> b) { return pty->write(b).ok(); };
    } else {
        fd.reset(::open(device.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC));
        if (!fd) {
            std::cerr << "radiofeeder: cannot open " << device << ": " << std::strerror(errno) << "\n";
            return 1;
        }
        writer = [&](std::span<const std::uint8_t> b) { return writeAll(fd.get(), b); };
    }

    radiofeeder::RadioFeeder feeder(options, writer);
    for (long n = 0; n < frames; ++n) {
        if (!feeder.feedOne()) {
            std::cerr << "radiofeeder: writing failed\n";
            return 1;
        }
        if (intervalMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(intervalMs));
    }
    const auto& c = feeder.counts();
    std::cerr << "radiofeeder: sent " << c.Sent << ", garbled " << c.Garbled << ", dropped " << c.Dropped
              << "\n";
    return 0;
}
