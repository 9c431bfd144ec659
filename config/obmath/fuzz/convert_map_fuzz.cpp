// The conversion map as the settings store holds it: the input gives value names and texts
// (name, NUL, text, NUL, ...) written into the section, which is then read back as the
// conversion and "Edit Convert" read it, and saved again.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "config/obmath/convert_map.h"
#include "platform/core/settings_store.h"
#include "tools/fuzzing/scratch_folder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static std::unique_ptr<platform::SettingsStore> settings = [] {
        auto store = platform::SettingsStore::open((fuzzing::scratchFolder() / "map.db").string());
        if (!store) __builtin_trap();
        return std::move(store.value());
    }();
    (void)settings->deleteSection(config::kConvertSection);
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::size_t at = 0;
    std::string firstName;
    while (at < input.size()) {
        const std::size_t nameEnd = std::min(input.find('\0', at), input.size());
        const std::size_t textEnd =
            std::min(input.find('\0', std::min(nameEnd + 1, input.size())), input.size());
        const std::string name(input.substr(at, nameEnd - at));
        const std::string text(
            input.substr(std::min(nameEnd + 1, input.size()), textEnd - std::min(nameEnd + 1, input.size())));
        if (firstName.empty()) firstName = name;
        (void)settings->saveString(config::kConvertSection, name, text);
        at = textEnd + 1;
    }
    (void)config::ReadConvertMap(*settings, firstName);
    const auto entries = config::LoadConvertNames(*settings);
    if (config::SaveConvertMap(*settings, config::ConvertMapAsStored(*settings), entries)) {
        // Names that differ only in trailing blanks or case are one value of the store.
        if (config::LoadConvertNames(*settings).size() > entries.size()) __builtin_trap();
    }
    return 0;
}
