// Another program of the suite, for the settings store's tests: opens the store at a path,
// reads or writes one value and closes it again. What the store says to the user goes to
// standard error, a line "said: <text>" each.
//   settings_peer <store> get <section> <name>          prints the value
//   settings_peer <store> set <section> <name> <value>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/settings_store.h"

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
    if (std::strcmp(argv[2], "set") == 0 && argc == 6) {
        return store.value()->saveString(argv[3], argv[4], argv[5]) ? 0 : 1;
    }
    return 2;
}
