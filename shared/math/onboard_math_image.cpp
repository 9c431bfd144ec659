/*
 * Builds a car's on-board math from its saved files and brings a car record into line with it.
 * readSavedOnboardMath gathers definitions and constants, compileForCar compiles them against
 * channel names indexed by id, and the two lay functions copy the result into the fixed arrays of
 * a CarConfig. remakeOnboardMath runs the compiling and laying on a copy, so the record changes
 * only once the result is accepted. The name list must be built first, by channelNamesOf or
 * carChannelNames, and nothing is kept between calls.
 */
#include "shared/math/onboard_math_image.h"

#include <algorithm>

#include "platform/core/cp1252.h"
#include "platform/core/number_rules.h"

namespace shared::math {

// Walks the record's slots rather than the compiled channels, so a slot past the end of the
// compiled list is cleared and no longer counts as defined.
void layCompiledMath(CarConfig& record, const CompiledOnboardMath& math) {
    for (std::size_t i = 0; i < record.OnboardMathCode.size(); ++i) {
        auto& slot = record.OnboardMathCode[i];
        const auto* tokens = i < math.channels.size() ? &math.channels[i] : nullptr;
        if (!tokens || tokens->empty()) {
            slot.Defined = 0;
            slot.TokenCount = 0;
            continue;
        }
        // Capped at the slot's capacity, so neither the copy nor the stored count runs past the
        // token array.
        const std::size_t count = std::min(tokens->size(), slot.Tokens.size());
        slot.Defined = 1;
        slot.TokenCount = static_cast<std::uint8_t>(count);
        for (std::size_t g = 0; g < count; ++g) slot.Tokens[g] = (*tokens)[g].word();
    }
    const std::size_t n = std::min(math.literals.size(), record.OnboardMathConstants.size());
    std::copy_n(math.literals.begin(), n, record.OnboardMathConstants.begin());
}

// Value k must belong to the constant whose name is k in compileForCar; both lists are built from
// the same constants in the same order.
void layConstantValues(CarConfig& record, const std::vector<std::string>& valueTexts) {
    const std::size_t n = std::min(valueTexts.size(), record.CarConstants.size());
    for (std::size_t k = 0; k < n; ++k)
        record.CarConstants[k] = static_cast<float>(platform::Val(valueTexts[k]));
}

std::vector<std::string> constantValueTexts(const std::vector<OnboardConstant>& constants) {
    std::vector<std::string> values;
    for (const OnboardConstant& c : constants) values.push_back(c.value);
    return values;
}

std::vector<std::string> channelNamesOf(const CarChannelTable& car) {
    std::vector<std::string> names;
    for (const auto& entry : car.Entries)
        names.emplace_back(platform::trimRight(platform::fetchText(entry.ChannelName)));
    return names;
}

// The first 64 ids go through their tag id, the rest index the descriptor table directly: id 5
// takes the descriptor found for tagIds[5], id 70 takes descriptor 70.
std::vector<std::string> carChannelNames(const ChannelDescriptorTable& table,
                                         std::span<const std::array<char, 16>, 64> tagIds) {
    std::vector<std::string> names(kChannelIdCount);
    for (std::size_t id = 0; id < kChannelIdCount; ++id) {
        std::int32_t index = static_cast<std::int32_t>(id);
        if (id < tagIds.size()) {
            index = FindAnalogDescriptor(table, tagIds[id]);
            if (index < 0) {
                names[id] = std::string(platform::trimRight(platform::fetchText(tagIds[id])));
                continue;
            }
        }
        // An index beyond the table leaves the name empty, so the list keeps its full length and
        // each later name stays at its id.
        if (static_cast<std::size_t>(index) < table.Descriptors.size())
            names[id] = std::string(platform::trimRight(
                platform::fetchText(table.Descriptors[static_cast<std::size_t>(index)].ChannelName)));
    }
    return names;
}

// Works on its own copy of the names, so the caller's list keeps the table's names. Definition 2
// renames id 194; definitions whose id lies past the end of the list are skipped.
std::vector<std::string> compileNames(std::vector<std::string> channelNames,
                                      const OnboardMathDefinitions& definitions) {
    // A math channel is named as the definitions name it: a channel another program added is
    // compiled against the name it has there.
    for (std::size_t j = 0; j < definitions.names.size() && kFirstOnboardMathId + j < channelNames.size();
         ++j)
        channelNames[kFirstOnboardMathId + j] = std::string(platform::trimRight(definitions.names[j]));
    return channelNames;
}

// One string goes in for each definition line, even one that will not compile, so that result j
// can be matched to line j in remakeOnboardMath.
CompiledOnboardMath compileForCar(const OnboardMathDefinitions& definitions,
                                  const std::vector<std::string>& channelNames,
                                  const std::vector<OnboardConstant>& constants) {
    std::vector<std::string> strings;
    for (const std::string& line : definitions.lines) strings.push_back(mathStringOf(line));
    std::vector<std::string> constantNames;
    for (const OnboardConstant& c : constants) constantNames.push_back(c.name);
    return CompileAllMath(strings, compileNames(channelNames, definitions), constantNames);
}

platform::Result<SavedOnboardMath> readSavedOnboardMath(std::string_view mathDirectory, int car) {
    SavedOnboardMath saved;
    const auto notWhole = [](const platform::FileState& state) {
        return platform::Error{platform::ErrorCode::BadFormat,
                               state.isPartial() ? state.describePartial() : state.describe()};
    };
    OnboardMathRead math = ReadMathFile(mathDirectory);
    saved.definitionsPath = math.state.path;
    // No definitions file at all is no saved math to hold a car file to (a car file copied from
    // another install keeps what it carries).
    if (math.state.isAbsent())
        return platform::Error{platform::ErrorCode::NotFound, "There is no file " + math.state.path + "."};
    // The state is asked as well as the status, because a file read only in part must also stop
    // here.
    if (!math.status || math.state.isUnusable() || math.state.isPartial()) return notWhole(math.state);
    CarConstantsRead constants = ReadCarConstants(mathDirectory, car);
    // A car without a constant file is named by no file of constants.
    if (!constants.state.isAbsent()) saved.constantsPath = constants.state.path;
    if (!constants.status || constants.state.isUnusable() || constants.state.isPartial())
        return notWhole(constants.state);
    saved.definitions = std::move(math.definitions);
    saved.constants = std::move(constants.constants);
    return saved;
}

std::optional<std::string> remakeOnboardMath(CarConfig& record, const std::string& carFilePath,
                                             const SavedOnboardMath& saved,
                                             const std::vector<std::string>& channelNames) {
    const CompiledOnboardMath compiled = compileForCar(saved.definitions, channelNames, saved.constants);
    // Tried on a copy, because the record must stay untouched if a channel turns out to be lost
    // below.
    CarConfig remade = record;
    layCompiledMath(remade, compiled);
    layConstantValues(remade, constantValueTexts(saved.constants));
    // The copy differs only where the lay functions wrote, so comparing whole records compares
    // just the math and constants. Words behind a channel's last token are carried over and cannot
    // cause a difference.
    if (remade.toBytes() == record.toBytes()) return std::nullopt;
    const std::string files =
        saved.constantsPath.empty()
            ? "the math definitions " + saved.definitionsPath + " (the car has no constant file)"
            : "the math definitions " + saved.definitionsPath + " and the car's constants " +
                  saved.constantsPath;
    // A channel the car carries that does not compile against this car's names and constants is
    // no math to send in its place: the car file stays as it is.
    std::string lost;
    for (std::size_t j = 0; j < saved.definitions.lines.size() && j < compiled.channels.size(); ++j) {
        // Lost means defined in the record, still having a definition line, but compiling to
        // nothing. A channel that was already undefined loses nothing, and one past the last
        // definition line is cleared without being reported.
        if (!compiled.channels[j].empty() || record.OnboardMathCode[j].Defined == 0) continue;
        // Position 2 named Boost is reported as "194 (Boost)", with a comma before each further
        // channel.
        lost += (lost.empty() ? "" : ", ") + std::to_string(kFirstOnboardMathId + j);
        if (j < saved.definitions.names.size())
            lost += " (" + std::string(platform::trimRight(saved.definitions.names[j])) + ")";
    }
    if (!lost.empty()) {
        std::string said = "The on-board math in the car file " + carFilePath + " is not what " + files +
                           " make, and they do not compile for this car (channel " + lost +
                           "); the car file is left as it is.";
        if (!compiled.failures.empty()) said += "\n\n" + compiled.failureMessage();
        return said;
    }
    // Text is returned here and in the refusal above, so having a message does not by itself tell
    // a caller that the record changed.
    record = remade;
    return "The on-board math in the car file " + carFilePath + " was not what " + files +
           " make (a save of them may not have reached every car file). It is made again from them.";
}

}  // namespace shared::math
