// loggersim: serves an emulated logger on a local socket for Logpull's emulator link.
//
//   loggersim --socket PATH [--serial N] [--memory CODE] [--clock S]
//             [--table ID:RATE:BYTES,...] [--log-ms MS] [--beacons MS,MS,...] | [--sample-outing]
//             [--live ID=VALUE,...] [--logging] [--log-after-config]
//             [--fault KIND (--at N | --fail-data-from B | --on-request LETTER)] [--quiet]
//
// --table logs a counting pattern for --log-ms; --sample-outing holds the sample car's logged
// outing instead (its names, calibrations and laps), as the logger of the sample car, whose
// serial number it takes unless --serial is given, and plays that outing as the live values.
// With --log-after-config, each configuration the logger receives is followed by its next
// outing logged on it: the outing held at the start, through the new logging table.
// The logger's clock runs from --clock seconds.
// KIND is refuse, short, stall or disconnect; N counts requests from the start; with
// --fail-data-from every read of sample memory reaching byte B fails so; with --on-request the
// first request of that letter (F: the configuration that resets the logger). Every
// request is printed to standard error unless --quiet is given. Runs until SIGINT/SIGTERM.

#include <array>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tools/loggersim/logger.h"
#include "tools/loggersim/socket_server.h"
#include "tools/sampledata/sample_install.h"

namespace {

volatile std::sig_atomic_t g_stop = 0;

void onSignal(int) { g_stop = 1; }

std::vector<std::string> splitList(const std::string& text, char sep) {
    std::vector<std::string> out;
    std::stringstream ss(text);
    std::string item;
    while (std::getline(ss, item, sep)) {
        if (!item.empty()) out.push_back(item);
    }
    return out;
}

unsigned long number(const std::string& text) { return std::strtoul(text.c_str(), nullptr, 0); }

int usage() {
    std::cerr
        << "usage: loggersim --socket PATH [--serial N] [--memory CODE] [--clock S]\n"
           "       [--table ID:RATE:BYTES,...] [--log-ms MS] [--beacons MS,...] | [--sample-outing]\n"
           "       [--live ID=VALUE,...] [--logging] [--log-after-config]\n"
           "       [--fault refuse|short|stall|disconnect (--at N | --fail-data-from BYTES | --on-request LETTER)]\n"
           "       [--quiet]\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string socketPath;
    std::string table;
    std::string beacons;
    std::string live;
    std::string fault;
    unsigned long serial = sampledata::kSampleLoggerSerial;
    unsigned long memory = 2;
    unsigned long clock = 0;
    unsigned long logMs = 0;
    unsigned long faultAt = 0;
    unsigned long failDataFrom = 0;
    std::string failRequest;
    bool logging = false;
    bool quiet = false;
    bool sampleOuting = false;
    bool logAfterConfig = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : std::string(); };
        if (arg == "--socket")
            socketPath = next();
        else if (arg == "--serial")
            serial = number(next());
        else if (arg == "--memory")
            memory = number(next());
        else if (arg == "--clock")
            clock = number(next());
        else if (arg == "--table")
            table = next();
        else if (arg == "--log-ms")
            logMs = number(next());
        else if (arg == "--beacons")
            beacons = next();
        else if (arg == "--live")
            live = next();
        else if (arg == "--logging")
            logging = true;
        else if (arg == "--fault")
            fault = next();
        else if (arg == "--at")
            faultAt = number(next());
        else if (arg == "--fail-data-from")
            failDataFrom = number(next());
        else if (arg == "--on-request")
            failRequest = next();
        else if (arg == "--quiet")
            quiet = true;
        else if (arg == "--sample-outing")
            sampleOuting = true;
        else if (arg == "--log-after-config")
            logAfterConfig = true;
        else
            return usage();
    }
    if (socketPath.empty() || memory == 0 || memory > 64) return usage();
    if (sampleOuting && (!table.empty() || logMs > 0 || !beacons.empty())) return usage();

    loggersim::Logger logger(static_cast<std::uint16_t>(serial), static_cast<std::uint16_t>(memory));
    logger.setClock(static_cast<std::uint16_t>(clock));
    std::vector<std::array<std::uint16_t, 3>> entries;
    for (const auto& item : splitList(table, ',')) {
        const auto parts = splitList(item, ':');
        if (parts.size() != 3) return usage();
        entries.push_back({static_cast<std::uint16_t>(number(parts[0])),
                           static_cast<std::uint16_t>(number(parts[1])),
                           static_cast<std::uint16_t>(number(parts[2]))});
    }
    if (!entries.empty()) logger.configureTable(entries);
    if (logMs > 0) logger.logOuting(static_cast<std::uint32_t>(logMs));
    if (sampleOuting) {
        const sampledata::SampleOuting outing = sampledata::sampleOuting();
        logger.holdOuting(outing.header, outing.blocks);
    }
    for (const auto& b : splitList(beacons, ',')) logger.addBeacon(static_cast<std::uint32_t>(number(b)));
    if (sampleOuting) logger.playLive(logger.heldOuting());
    if (logAfterConfig) logger.logOnEachConfiguration(logger.heldOuting());
    for (const auto& item : splitList(live, ',')) {
        const auto parts = splitList(item, '=');
        if (parts.size() != 2) return usage();
        logger.setLiveValue(static_cast<std::uint16_t>(number(parts[0])),
                            static_cast<std::uint32_t>(number(parts[1])));
    }
    logger.setLogging(logging);
    if (!fault.empty()) {
        const loggersim::Outcome outcome = fault == "refuse"       ? loggersim::Outcome::Refused
                                           : fault == "short"      ? loggersim::Outcome::ShortRead
                                           : fault == "stall"      ? loggersim::Outcome::Stall
                                           : fault == "disconnect" ? loggersim::Outcome::Disconnect
                                                                   : loggersim::Outcome::Done;
        const int where = (faultAt != 0) + (failDataFrom != 0) + !failRequest.empty();
        if (outcome == loggersim::Outcome::Done || where != 1 || failRequest.size() > 1) return usage();
        if (faultAt != 0) logger.injectFault(outcome, faultAt);
        if (failDataFrom != 0) logger.failDataReadsFrom(failDataFrom, outcome);
        if (!failRequest.empty()) logger.failRequest(failRequest[0], outcome);
    }

    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    auto server = loggersim::SocketServer::start(logger, socketPath);
    if (!server) {
        std::cerr << "loggersim: " << server.message() << "\n";
        return 1;
    }
    std::cout << "loggersim: serving logger " << serial << " on " << socketPath << std::endl;
    std::size_t printed = 0;
    auto last = std::chrono::steady_clock::now();
    while (!g_stop) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const auto now = std::chrono::steady_clock::now();
        logger.tick(static_cast<std::uint32_t>(
            std::chrono::duration_cast<std::chrono::milliseconds>(now - last).count()));
        last = now;
        if (quiet) continue;
        const auto log = logger.requests();
        for (; printed < log.size(); ++printed) {
            const auto& r = log[printed];
            std::fprintf(stderr, "loggersim: #%zu op %u type 0x%02X '%c' value 0x%04X index %u length %u\n",
                         printed + 1, static_cast<unsigned>(r.operation), r.requestType,
                         r.request ? r.request : '-', r.value, r.index, r.length);
        }
    }
    return 0;
}
