// Another program of the suite, for the settings store's tests: opens the store at a path,
// reads or writes one value and closes it again. What the store says to the user goes to
// standard error, a line "said: <text>" each.
//   settings_peer <store> get <section> <name>          prints the value
//   settings_peer <store> set <section> <name> <value>
//   settings_peer <store> pass <section> <name> <count>
// "pass" saves the value "first" as a setting, hands `count` readings over (0, 1, ...) as a program
// answering a live value does, then saves the value "set" as a setting. Where $QUORVANE_FLUSH_LOG names a log
// (the flush log a test preloads), it appends "reading N" before each reading's commit, "checkpoint" after a
// commit that wrote the store's file itself (only a checkpoint does in write-ahead mode), and "setting"
// before the setting's commit, so the flushes noted there fall between the lines of the commit that made
// them.

#include <fcntl.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/settings_store.h"

namespace {

void noteInLog(const std::string& line) {
    const char* log = std::getenv("QUORVANE_FLUSH_LOG");
    if (!log || !*log) return;
    const int out = ::open(log, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (out < 0) return;
    const std::string text = line + "\n";
    (void)!::write(out, text.data(), text.size());
    ::close(out);
}

// Whether the file watched was written since the last look (the events read so far are dropped).
bool writtenSince(int watch) {
    bool written = false;
    alignas(inotify_event) char events[4096];
    for (ssize_t n; (n = ::read(watch, events, sizeof events)) > 0;) {
        for (ssize_t at = 0; at < n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(events + at);
            if (event->mask & IN_MODIFY) written = true;
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    return written;
}

int passReadings(platform::SettingsStore& store, const char* file, const char* section, const char* name,
                 int count) {
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (watch < 0 || ::inotify_add_watch(watch, file, IN_MODIFY) < 0) return 4;
    // A setting first: the log is there (made anew, with its folder flushed) before the readings.
    noteInLog("setting");
    int failed = store.saveString(section, name, "first") ? 0 : 1;
    {
        const platform::SettingsStore::Passing reading(store);
        for (int k = 0; k < count; ++k) {
            noteInLog("reading " + std::to_string(k));
            if (!store.saveString(section, name, std::to_string(k))) ++failed;
            if (writtenSince(watch)) noteInLog("checkpoint");
        }
    }
    noteInLog("setting");
    if (!store.saveString(section, name, "set")) ++failed;
    noteInLog("end");
    ::close(watch);
    return failed == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5) return 2;
    auto store = platform::SettingsStore::open(argv[1]);
    if (!store) {
        std::fprintf(stderr, "%s\n", store.message().c_str());
        return 3;
    }
    store.value()->setProblemHandler(
        [](const std::string& text) { std::fprintf(stderr, "said: %s\n", text.c_str()); });
    if (std::strcmp(argv[2], "get") == 0) {
        const std::string value = store.value()->getString(argv[3], argv[4]);
        std::fwrite(value.data(), 1, value.size(), stdout);
        return 0;
    }
    if (std::strcmp(argv[2], "pass") == 0 && argc == 6) {
        return passReadings(**store, argv[1], argv[3], argv[4], std::atoi(argv[5]));
    }
    if (std::strcmp(argv[2], "set") == 0 && argc == 6) {
        return store.value()->saveString(argv[3], argv[4], argv[5]) ? 0 : 1;
    }
    return 2;
}
