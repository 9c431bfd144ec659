// sampledata <install folder> [--radio-port PATH]: writes the sample install folder the run
// command starts on, and its telemetry settings into the sample's own settings store: the one
// QUORVANE_SETTINGS names, else settings.db in the install folder, never the user's own.
// --radio-port names the radio receiver's serial port.
// sampledata --telemetry-port: prints the UDP port the settings QUORVANE_SETTINGS names send to.
// sampledata --download-folder: prints the folder the download program writes the sample logger's
// next outing into, by those settings.
// sampledata --help: prints the usage. Any other argument beginning with "-" is refused, so a
// mistyped option never becomes an install folder ("./-name" names a folder of such a name).

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "logpull/outing_download.h"
#include "platform/core/settings_store.h"
#include "shared/telemetry_settings.h"
#include "tools/sampledata/sample_install.h"

namespace {

std::string sampleSettingsPath(const char* installFolder) {
    const char* named = std::getenv("QUORVANE_SETTINGS");
    if (named && *named) return named;
    return installFolder ? std::string(installFolder) + "/settings.db" : std::string();
}

constexpr const char* kUsage =
    "usage: sampledata <install folder> [--radio-port PATH] | --telemetry-port | --download-folder | --help\n";

bool isOption(const char* arg) { return arg[0] == '-'; }

bool isKnownOption(const char* arg) {
    for (const char* option : {"--help", "--telemetry-port", "--download-folder", "--radio-port"})
        if (std::strcmp(arg, option) == 0) return true;
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    const bool telemetryPort = argc == 2 && std::strcmp(argv[1], "--telemetry-port") == 0;
    if (telemetryPort || (argc == 2 && std::strcmp(argv[1], "--download-folder") == 0)) {
        const std::string path = sampleSettingsPath(nullptr);
        if (path.empty()) {
            std::fprintf(stderr, "sampledata: QUORVANE_SETTINGS names no settings store\n");
            return 2;
        }
        auto store = platform::SettingsStore::open(path);
        if (!store) return 1;
        std::printf("%s\n",
                    telemetryPort
                        ? (*store)->getString(shared::kMulticastSection, shared::kMulticastPortName).c_str()
                        : logpull::dataFileFolder(**store, sampledata::kSampleLoggerSerial).folder.c_str());
        return 0;
    }
    std::string radioPort;
    const bool withPort = argc == 4 && std::strcmp(argv[2], "--radio-port") == 0;
    if (withPort) radioPort = argv[3];
    if ((argc != 2 && !withPort) || isOption(argv[1])) {
        if (argc >= 2 && isOption(argv[1]) && !isKnownOption(argv[1]))
            std::fprintf(stderr, "sampledata: unknown option %s\n", argv[1]);
        std::fputs(kUsage, stderr);
        return 2;
    }
    if (auto s = sampledata::writeSampleInstall(argv[1]); !s) {
        std::fprintf(stderr, "sampledata: %s\n", s.message().c_str());
        return 1;
    }
    auto store = platform::SettingsStore::open(sampleSettingsPath(argv[1]));
    if (!store) {
        std::fprintf(stderr, "sampledata: %s\n", store.message().c_str());
        return 1;
    }
    if (auto s = sampledata::writeSampleSettings(**store, radioPort); !s) {
        std::fprintf(stderr, "sampledata: %s\n", s.message().c_str());
        return 1;
    }
    if (auto s = sampledata::writeSampleAnalysisState(**store, argv[1]); !s) {
        std::fprintf(stderr, "sampledata: %s\n", s.message().c_str());
        return 1;
    }
    std::printf("Sample install folder ready: %s\n", argv[1]);
    return 0;
}
