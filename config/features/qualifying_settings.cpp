/*
 * Converts the qualifying values of a car record to box texts and back, and reads the same texts
 * from an exported file. loadQualifying fills the fields, applySplitCount and the OnLeave
 * functions adjust them during editing, and importQualifying replaces the comment, the splits and
 * their count. storeQualifying then writes the values marked in a QualifyingSet, after its range
 * checks. The record holds split times in hundredths of a second and the lamp time in tenths,
 * while the texts are in seconds, so load and store must keep using the same factors.
 */
#include "config/features/qualifying_settings.h"

#include <algorithm>
#include <cmath>

#include "platform/core/cp1252.h"
#include "platform/core/number_rules.h"
#include "shared/format_helpers.h"

namespace config::features {

namespace {

constexpr std::string_view kHeading = "Qualifying Mode V2";
// Entry k is the flag bit of Lamps[k]. Load and store both index this table, so its order must
// match that array.
constexpr int kLampBits[4] = {1, 2, 4, 8};

// Forces the number into 0 to `high`: a split time of "400" comes back as "320.00", a negative one
// as "00.00".
std::string limited(std::string_view text, double high, std::string_view pattern) {
    return platform::Format(std::clamp(platform::Val(text), 0.0, high), pattern);
}

// Reads the text up to the end of its line; the line end (CR LF or LF) is passed over.
std::string_view takeLine(std::string_view& rest) {
    // Without a line feed `end` is npos: the line is then all that remains and `rest` becomes
    // empty, which ends the import loop.
    const auto end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

// One delimited field: blanks before it skipped, a quoted field read whole, else up to a comma
// or the line end; the delimiter is used up.
std::string takeField(std::string_view& rest) {
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    std::string field;
    // A quoted field may hold commas and line ends. Without a closing quote it runs to the end of
    // the text.
    if (!rest.empty() && rest.front() == '"') {
        const auto close = rest.find('"', 1);
        field =
            std::string(rest.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
        rest = close == std::string_view::npos ? std::string_view{} : rest.substr(close + 1);
        // Whatever stands between the closing quote and the next delimiter, such as a carriage
        // return, is dropped.
        const auto next = rest.find_first_of(",\n");
        if (next == std::string_view::npos) return field;
        rest = rest.substr(next + 1);
        return field;
    }
    const auto end = rest.find_first_of(",\n");
    field = std::string(rest.substr(0, end));
    if (!field.empty() && field.back() == '\r') field.pop_back();
    rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
    return field;
}

}  // namespace

QualifyingFields loadQualifying(const shared::CarConfig& record) {
    QualifyingFields f;
    // A count outside 1 to 8 shows as 1.
    f.SplitCount = record.SplitCount >= 1 && record.SplitCount <= 8 ? record.SplitCount : 1;
    f.Lamp = (record.QualifyingFlags & 128) != 0;
    f.SelfLearning = (record.QualifyingFlags & 64) != 0;
    f.DistanceBased = (record.QualifyingFlags & 32) != 0;
    for (std::size_t k = 0; k < 4; ++k) f.Lamps[k] = (record.QualifyingFlags & kLampBits[k]) != 0;
    for (std::size_t i = 0; i < kQualifyingSplits; ++i) {
        f.Times[i] = platform::Format(record.SplitTimes[i] / 100.0, "0.00");
        f.Distances[i] = platform::Format(record.SplitDistances[i], "0");
    }
    f.LampOn = platform::Format(record.QualifyingLed / 10.0, "0.00");
    applySplitCount(f, f.SplitCount);
    // Loading shows every stored split, also those above the count.
    for (std::size_t i = 0; i < kQualifyingSplits; ++i) {
        f.Times[i] = platform::Format(record.SplitTimes[i] / 100.0, "0.00");
        f.Distances[i] = platform::Format(record.SplitDistances[i], "0");
    }
    return f;
}

void applySplitCount(QualifyingFields& fields, int count) {
    fields.SplitCount = count;
    // A negative count clears all eight splits; a count of 8 or more clears none.
    for (std::size_t i = static_cast<std::size_t>(std::max(count, 0)); i < kQualifyingSplits; ++i) {
        fields.Times[i] = "0.00";
        fields.Distances[i] = "00";
    }
}

std::string qualifyingLapText(const QualifyingFields& fields) {
    double seconds = 0;
    // Adds the splits up to the count, whereas storeQualifying sums all eight. The second bound
    // keeps the index inside the array.
    for (int i = 0; i < fields.SplitCount && i < static_cast<int>(kQualifyingSplits); ++i)
        seconds += platform::Val(fields.Times[static_cast<std::size_t>(i)]);
    // Limited before the cast, because converting a double outside the 32-bit range is undefined.
    const double ms = std::clamp(platform::roundHalfEven(seconds * 1000.0), -2147483648.0, 2147483647.0);
    return shared::FormatMinutesSeconds(static_cast<std::int32_t>(ms));
}

std::string splitTimeOnLeave(std::string_view text) { return limited(text, 320, "00.00"); }
std::string splitDistanceOnLeave(std::string_view text) { return limited(text, 32000, "0"); }
std::string lampOnLeave(std::string_view text) { return limited(text, 25, "0.00"); }

// The fields come in by value, so a refusal leaves the caller's own untouched, and the lamp
// settings pass through an import unchanged.
std::variant<Refusal, QualifyingFields> importQualifying(std::string_view fileText, QualifyingFields fields) {
    std::string_view rest = fileText;
    const std::string_view first = takeLine(rest);
    if (first.find(kHeading) == std::string_view::npos)
        return Refusal{kQualifyTitle, "Invalid Qualifying mode file"};
    fields.Comment = platform::toUtf8(takeField(rest));
    for (std::size_t i = 0; i < kQualifyingSplits; ++i) {
        fields.Times[i] = "00.00";
        fields.Distances[i] = "00";
    }
    int lines = 0;
    for (std::size_t i = 0; i < kQualifyingSplits && !rest.empty(); ++i) {
        const std::string_view line = takeLine(rest);
        // Counted before the line is checked, so a line that is blank or has no comma still takes
        // its position and keeps its zeros: three lines with an empty second one give a count of
        // 3.
        ++lines;
        const auto comma = line.find(',');
        if (line.empty() || comma == std::string_view::npos) continue;
        // No limit is applied here; a number too large for the record is caught by
        // storeQualifying.
        fields.Times[i] = platform::Format(platform::Val(line.substr(0, comma)), "00.00");
        fields.Distances[i] = platform::Format(platform::Val(line.substr(comma + 1)), "0");
    }
    applySplitCount(fields, lines);
    return fields;
}

QualifyingSet QualifyingSet::everything() {
    QualifyingSet set;
    set.Times.fill(true);
    set.Distances.fill(true);
    set.SplitCount = set.LampOn = set.Lamp = set.SelfLearning = set.DistanceBased = true;
    set.Lamps.fill(true);
    return set;
}

std::optional<Refusal> storeQualifying(const QualifyingFields& fields, const QualifyingSet& set,
                                       shared::CarConfig& record) {
    std::array<double, kQualifyingSplits> times{}, distances{};
    double lap = 0;
    bool timeSet = false;
    for (std::size_t i = 0; i < kQualifyingSplits; ++i) {
        // The rounding matters: 0.29 * 100 is slightly below 29 as a double, and the cast further
        // down would cut it to 28. A split that is not set enters with its stored word, so it
        // still counts in the lap sum.
        times[i] = set.Times[i] ? platform::roundHalfEven(platform::Val(fields.Times[i]) * 100.0)
                                : record.SplitTimes[i];
        distances[i] = set.Distances[i] ? platform::roundHalfEven(platform::Val(fields.Distances[i]))
                                        : record.SplitDistances[i];
        const std::string split = "S" + std::to_string(i + 1);
        // The checks run on doubles, before any value is narrowed to 16 bits, and the record is
        // written only after all eight splits have passed.
        if (times[i] < -32768 || times[i] > 32767)
            return Refusal{kQualifyTitle, "The time of " + split + " does not fit: at most 327.67 seconds"};
        if (distances[i] < -32768 || distances[i] > 32767)
            return Refusal{kQualifyTitle, "The distance of " + split + " does not fit: at most 32767"};
        lap += times[i];
        timeSet = timeSet || set.Times[i];
    }
    if (timeSet && lap > 32767)
        return Refusal{kQualifyTitle,
                       "The splits add up to a lap time above 327.67 seconds, which the logger cannot hold"};
    for (std::size_t i = 0; i < kQualifyingSplits; ++i) {
        record.SplitTimes[i] = static_cast<std::int16_t>(times[i]);
        record.SplitDistances[i] = static_cast<std::int16_t>(distances[i]);
    }
    // The sum is of rounded hundredths: 10.00 and 20.50 seconds give 1000 + 2050 = 3050.
    if (timeSet) record.QualifyingTarget = static_cast<std::int16_t>(lap);
    // The check boxes stand for their own bits; the others of the word stay as stored.
    shared::FlagBits flags;
    flags.take(set.Lamp, 128, fields.Lamp ? 128 : 0);
    flags.take(set.SelfLearning, 64, fields.SelfLearning ? 64 : 0);
    flags.take(set.DistanceBased, 32, fields.DistanceBased ? 32 : 0);
    for (std::size_t k = 0; k < 4; ++k)
        flags.take(set.Lamps[k], kLampBits[k], fields.Lamps[k] ? kLampBits[k] : 0);
    record.QualifyingFlags = flags.over(record.QualifyingFlags);
    if (set.LampOn) {
        const double led = platform::roundHalfEven(platform::Val(fields.LampOn) * 10.0);
        // A lamp time out of range is limited, not refused; "2.5" is stored as 25.
        record.QualifyingLed = static_cast<std::int16_t>(std::clamp(led, -32768.0, 32767.0));
    }
    if (set.SplitCount) record.SplitCount = static_cast<std::int16_t>(std::clamp(fields.SplitCount, 0, 8));
    return std::nullopt;
}

}  // namespace config::features
