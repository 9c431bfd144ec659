// The on-board math files as the configuration program reads them for a car: the input is
// written as "OBMATH.DEF" and as the car's constant file, and both are read; the math file is
// saved over as a window would.
#include <cstdint>
#include <span>

#include "config/obmath/onboard_math_compiler.h"
#include "config/obmath/onboard_math_file.h"
#include "platform/core/cp1252.h"
#include "platform/core/file_util.h"
#include "tools/fuzzing/scratch_folder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto bytes = std::span(data, size);
    (void)fuzzing::writeScratchFile("OBMATH.DEF", bytes);
    (void)fuzzing::writeScratchFile("OBCONST1.DEF", bytes);
    const auto folder = fuzzing::scratchFolder().string();

    const auto math = config::ReadMathFile(folder);
    if (math.definitions.lines.size() > config::kOnboardMathChannels) __builtin_trap();
    if (math.definitions.names.size() != math.definitions.lines.size()) __builtin_trap();
    // Only a definition line names a channel.
    for (const auto& line : math.definitions.lines) {
        if (!config::isDefinitionLine(line)) __builtin_trap();
    }
    // A file that cannot be used is said; nothing at the path is the only fresh start.
    if (math.state.isUnusable() == math.status.ok() || math.state.isAbsent()) __builtin_trap();
    // A name holds at most 32 characters of the file's code page; in UTF-8 one may take more
    // than a byte.
    for (const auto& name : math.definitions.names) {
        if (platform::fromUtf8(name).size() > 32) __builtin_trap();
    }
    // Every definition compiles or fails on its own: no channel exceeds the token limit.
    std::vector<std::string> strings;
    for (const auto& line : math.definitions.lines) strings.push_back(config::mathStringOf(line));
    std::vector<std::string> channels(1024);
    channels[5] = "Speed";
    channels[6] = "Map";
    const auto compiled = config::CompileAllMath(strings, channels, {"Gain"});
    for (const auto& tokens : compiled.channels) {
        if (tokens.size() > config::kOnboardMaxTokens) __builtin_trap();
    }
    if (compiled.literals.size() > config::kOnboardMaxLiterals) __builtin_trap();
    // A save over the file as read: nothing changed writes nothing, and a change to the first
    // channel leaves every other channel as it was read.
    if (math.status && !math.definitions.lines.empty()) {
        const std::string path = folder + "/OBMATH.DEF";
        const auto before = platform::readFile(path);
        const platform::FileChange partRead{platform::FileChange::Kind::PartRead,
                                            math.state.path,
                                            {},
                                            0,
                                            true,
                                            {},
                                            false,
                                            0,
                                            0,
                                            math.state.notKept};
        const platform::WriteIntent intent =
            math.state.isPartial() ? platform::WriteIntent::Own.confirming(std::span(&partRead, 1))
                                   : platform::WriteIntent::Own;
        platform::FileState state = math.state;
        if (!config::WriteMathFile(folder, math.definitions, math.definitions, state, intent).ok())
            __builtin_trap();
        if (platform::readFile(path).value() != before.value()) __builtin_trap();
        auto changed = math.definitions;
        changed.lines[0] = config::definitionLine(changed.names[0], 0, "1 + 2");
        state = math.state;
        if (config::WriteMathFile(folder, math.definitions, changed, state, intent).ok()) {
            const auto again = config::ReadMathFile(folder);
            if (again.definitions.lines.size() != math.definitions.lines.size()) __builtin_trap();
            if (config::mathStringOf(again.definitions.lines[0]) != "1 + 2") __builtin_trap();
            for (std::size_t j = 1; j < again.definitions.lines.size(); ++j) {
                if (again.definitions.lines[j] != math.definitions.lines[j]) __builtin_trap();
            }
        }
    }
    // A car holds 64 constants, as many as a save writes: the reader takes that many back.
    const auto constants = config::ReadCarConstants(folder, 1);
    if (constants.constants.size() > config::kCarConstants) __builtin_trap();
    return 0;
}
