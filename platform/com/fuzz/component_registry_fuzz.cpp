// The per-user component registry file as the component layer reads it to create an object:
// the tree read back from its own text is the same tree, the class names the suite's clients
// ask for resolve or are refused, a component's registration goes in and out again, and an
// update of a file that does not read leaves it as it was.
#include <cstdint>
#include <span>
#include <string>

#include "platform/com/component_registry.h"
#include "platform/com/create_instance.h"
#include "platform/core/file_util.h"
#include "tools/fuzzing/scratch_folder.h"

namespace {

using namespace platform::com;

// Every key and value of the tree, from the top.
void walk(const ComponentRegistry& registry, const std::string& path, int depth) {
    if (depth > 64) return;
    (void)registry.value(path);
    (void)registry.value(path, "ThreadingModel");
    for (const auto& name : registry.subKeys(path))
        walk(registry, path.empty() ? name : path + "\\" + name, depth + 1);
}

const RegistryScript& componentScript() {
    static const RegistryScript script = [] {
        ScriptKey server{
            "InprocServer32", KeyRule::Normal, {{"", "%MODULE%"}, {"ThreadingModel", "Apartment"}}, {}};
        ScriptKey cls{"{790A8912-7E97-4347-9508-2A6B9F962E7C}",
                      KeyRule::ForceRemove,
                      {{"", "ZaqDataSender Class"}},
                      {server}};
        ScriptKey progId{"Pipewell.ZaqDataSender",
                         KeyRule::Normal,
                         {{"", "ZaqDataSender Class"}},
                         {{"CLSID", KeyRule::Normal, {{"", "{790A8912-7E97-4347-9508-2A6B9F962E7C}"}}, {}}}};
        return RegistryScript{progId, ScriptKey{"CLSID", KeyRule::NoRemove, {}, {cls}}};
    }();
    return script;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto bytes = std::span(data, size);
    const auto path = fuzzing::writeScratchFile("components.reg", bytes).string();
    auto registry = ComponentRegistry::load(path);
    if (!registry) {
        // Nothing is written over a registry file that does not read.
        if (updateRegistryFile(path, [](ComponentRegistry&) {})) __builtin_trap();
        const auto kept = platform::readFile(path);
        if (!kept || !std::ranges::equal(*kept, bytes)) __builtin_trap();
        return 0;
    }
    const std::string text = registry->text();
    const auto again = ComponentRegistry::parse(text);
    if (!again || again->text() != text) __builtin_trap();

    walk(*registry, {}, 0);
    for (const char* name : {"Pipewell.ZaqDataSender", "Pipewell.ZaqDataListener", "Orvion.Telem",
                             "{790A8912-7E97-4347-9508-2A6B9F962E7C}"}) {
        Guid clsid{};
        (void)classIdFromName(*registry, name, &clsid);
    }

    const Replacements module{{"MODULE", "/usr/lib/libPipewell.so"}};
    registry->applyScript(componentScript(), module);
    Guid clsid{};
    if (classIdFromName(*registry, "Pipewell.ZaqDataSender", &clsid) != S_OK) __builtin_trap();
    if (registry->value("CLSID\\{790A8912-7E97-4347-9508-2A6B9F962E7C}\\InprocServer32") !=
        "/usr/lib/libPipewell.so")
        __builtin_trap();
    registry->removeScript(componentScript(), module);
    if (registry->keyExists("CLSID\\{790A8912-7E97-4347-9508-2A6B9F962E7C}")) __builtin_trap();
    return 0;
}
