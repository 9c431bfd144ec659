// The on-board math files as the configuration program reads them for a car: the input is
// written as "OBMATH.DEF" and as the car's constant file, and both are read.
#include <cstdint>
#include <span>

#include "config/obmath/onboard_math_compiler.h"
#include "config/obmath/onboard_math_file.h"
#include "platform/core/cp1252.h"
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
    // A car holds 64 constants, as many as a save writes: the reader takes that many back.
    const auto constants = config::ReadCarConstants(folder, 1);
    if (constants.constants.size() > config::kCarConstants) __builtin_trap();
    return 0;
}
