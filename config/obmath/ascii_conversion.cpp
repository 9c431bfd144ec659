/*
 * Turns a text file of timed rows into a converted data file. ConvertAsciiFile reads the header
 * and column names, maps each column to a channel descriptor from the stored map or the user's
 * answer, and works out the row count from the header's times and the first two rows. It then
 * reads the needed columns into memory, resamples them to their own periods and writes the result.
 * Descriptors and map entries are saved as the user answers, so they remain even if a later step
 * fails. A failure ends the run with a message, and only a completed write sets outcome.written.
 */
#include "config/obmath/ascii_conversion.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>

#include "config/obmath/ascii_input.h"
#include "config/obmath/convert_map.h"
#include "config/obmath/converted_file.h"
#include "platform/core/cp1252.h"
#include "platform/core/file_util.h"
#include "platform/core/number_rules.h"
#include "platform/core/settings_store.h"
#include "shared/logger_memory.h"

namespace config {

namespace {

// The top value the progress bar is given; ImportAsciiFiles sets the bar's maximum to the same 21.
constexpr int kProgressSteps = 21;

// What one column of the input becomes.
struct ColumnMapping {
    // With both flags false the column is skipped. Such an entry still takes its place in the
    // list, because the position in mappings is the column's position in the file.
    bool converted = false;
    bool elapsedTime = false;
    std::string name;
    std::int32_t descriptorIndex = 0;
    float period = 0.0f;
};

// Compares without regard to case or trailing blanks and returns the position of the first match
// in the table.
std::optional<std::int32_t> findDescriptor(const shared::ChannelDescriptorTable& table,
                                           std::string_view name) {
    const std::string_view wanted = platform::trimRight(name);
    for (std::size_t i = 0; i < table.Descriptors.size(); ++i) {
        const std::string stored = platform::fetchText(table.Descriptors[i].ChannelName);
        if (platform::equalNoCase(platform::trimRight(stored), wanted)) return static_cast<std::int32_t>(i);
    }
    return std::nullopt;
}

// The mapping of a column to a descriptor of that name: none when no descriptor bears it;
// "Elapsed Time" gives the laps, "Lap Distance" and "Inline Accel" are never converted.
ColumnMapping SetConvertColumn(const shared::ChannelDescriptorTable& table, std::string_view name,
                               float period) {
    // Returned as it is, this stands for a column that is not converted.
    ColumnMapping m;
    const auto index = findDescriptor(table, name);
    if (!index) return m;
    // This comes after the lookup, so the elapsed time column too is recognised only if the table
    // has a descriptor of that name.
    if (name == "Elapsed Time") {
        m.elapsedTime = true;
        m.period = period;
        return m;
    }
    if (name == "Lap Distance" || name == "Inline Accel") return m;
    // The name is taken from the table, so the output carries the descriptor's spelling and not
    // the one in the text file.
    m.name = platform::trimRight(
        platform::fetchText(table.Descriptors[static_cast<std::size_t>(*index)].ChannelName));
    m.descriptorIndex = *index;
    m.period = period;
    // A period of 0 switches the column off, which also keeps 0 from being used as a divisor when
    // the samples are counted.
    m.converted = period != 0.0f;
    return m;
}

// Past this many rows or samples a count stands for no file that can be read or written.
constexpr double kMostCount = 1e15;

std::string seconds(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.10g s", value);
    return text;
}

// A number of steps of `step` in `span`, rounded half to even; none when it is no count.
std::optional<std::uint64_t> roundedCount(double span, double step) {
    // A tie goes to the even neighbour: a span of 5 with a step of 2 gives 2.5 and so 2, while a
    // span of 7 gives 3.5 and so 4.
    const double count = platform::roundHalfEven(span / step);
    // Written as a negated range so that NaN fails it as well. Negative, infinite and huge values
    // must be stopped before the cast, which is undefined for a value the integer cannot hold.
    if (!(count >= 0.0 && count <= kMostCount)) return std::nullopt;
    return static_cast<std::uint64_t>(count);
}

}  // namespace

platform::Result<std::int32_t> AddColumnDescriptor(ConversionServices& services, std::string_view column) {
    shared::ChannelDescriptor buffer{};
    platform::storeText(buffer.ChannelName, platform::trimRight(column));
    auto st = shared::AddDefaultChannelDescriptor(services.setupDirectory, services.descriptors, buffer,
                                                  [](shared::ChannelDescriptor& d) {
                                                      // The new descriptor starts from zero and takes over
                                                      // only the name and the index from d; the other
                                                      // values are the defaults set here.
                                                      shared::ChannelDescriptor fresh{};
                                                      fresh.ChannelName = d.ChannelName;
                                                      platform::storeText(fresh.ChannelUnits, "");
                                                      fresh.UpperScale = 5.0f;
                                                      fresh.GraphDecimals = 1;
                                                      fresh.FftDecimals = 1;
                                                      fresh.DataLength = 2;
                                                      fresh.SpareValue = 5.0f;
                                                      fresh.FftAutoScale = -1;
                                                      fresh.LowCutoff = 500;
                                                      fresh.HighCutoff = 1000;
                                                      fresh.ScreenMax = 100;
                                                      fresh.FftScaleMax = 100.0f;
                                                      fresh.DescriptorIndex = d.DescriptorIndex;
                                                      d = fresh;
                                                  });
    if (!st) return st.error();
    return static_cast<std::int32_t>(buffer.DescriptorIndex);
}

ConversionOutcome ConvertAsciiFile(const std::string& path, ConversionServices& services) {
    ConversionOutcome outcome;
    // Adds the text to the messages already gathered and returns a copy of the outcome, so earlier
    // notes about single columns are not lost.
    const auto fail = [&outcome](std::string text) {
        outcome.messages.push_back(std::move(text));
        return outcome;
    };
    auto file = platform::openForReading(path);
    if (!file) return fail(convertError(file.message()).message);
    AsciiReader reader(std::move(*file), path);
    auto header = reader.readHeader();
    if (!header) return fail(header.message());
    auto names = reader.readColumnNames();
    if (!names) return fail(names.message());

    // Map every column; answers for unknown columns go into the map at once.
    std::vector<ColumnMapping> mappings;
    for (const std::string& name : *names) {
        // The column's value as read before the user is asked: what the answer is weighed against.
        const auto read = services.settings.find(kConvertSection, platform::trimRight(name));
        // A stored mapping is used without a question. If its descriptor is no longer in the
        // table, SetConvertColumn returns a skipped column.
        if (auto mapped = ReadConvertMap(services.settings, name)) {
            mappings.push_back(SetConvertColumn(services.descriptors, mapped->descriptor, mapped->period));
            continue;
        }
        const ColumnChoice choice = services.chooseColumn(name);
        // Cancel ends the whole file without a message of its own; map entries saved for earlier
        // columns stay.
        if (choice.kind == ColumnChoice::Kind::Cancel) return outcome;
        if (choice.kind == ColumnChoice::Kind::Skip) {
            // The empty entry keeps the later columns at their own positions.
            mappings.emplace_back();
            continue;
        }
        const float period = PeriodOfRateCode(choice.rateCode);
        std::string descriptor;
        if (choice.kind == ColumnChoice::Kind::NewDefinition) {
            // The descriptor must be in the table before SetConvertColumn looks it up below. If
            // adding it fails, the column is skipped, nothing is stored in the map and the other
            // columns go on.
            if (auto added = AddColumnDescriptor(services, name); !added) {
                outcome.messages.push_back(added.message());
                mappings.emplace_back();
                continue;
            }
            // The test for a negative index comes first, since the cast to an unsigned type would
            // turn it into a huge one.
            descriptor = name;
        } else if (choice.descriptorIndex >= 0 && static_cast<std::size_t>(choice.descriptorIndex) <
                                                      services.descriptors.Descriptors.size()) {
            descriptor = platform::trimRight(platform::fetchText(
                services.descriptors.Descriptors[static_cast<std::size_t>(choice.descriptorIndex)]
                    .ChannelName));
        } else {
            outcome.messages.emplace_back("Error finding channel definition");
            mappings.emplace_back();
            continue;
        }
        // A No to another program's mapping of the column meanwhile leaves it stored; this file
        // is converted as the user answered.
        const auto write = [&](const platform::WriteIntent& intent) {
            return WriteChosenConvertEntry(services.settings, read, name, descriptor, period, intent);
        };
        // Without a saveAsking callback the entry is written directly with the Own intent.
        const auto saved = services.saveAsking
                               ? services.saveAsking(write)
                               : std::optional<platform::Status>(write(platform::WriteIntent::Own));
        // An empty result is the user's No and is not reported; a failed write is. Either way the
        // column is mapped for this file.
        if (saved && !*saved)
            outcome.messages.push_back("Unable to save the conversion of " + name + "\n" + saved->message());
        mappings.push_back(SetConvertColumn(services.descriptors, descriptor, period));
    }
    // If several columns are mapped to the elapsed time, the first one counts.
    const auto elapsed =
        std::find_if(mappings.begin(), mappings.end(), [](const auto& m) { return m.elapsedTime; });
    if (elapsed == mappings.end()) return fail(std::string(kNoElapsedTimeText));
    const std::size_t elapsedColumn = static_cast<std::size_t>(elapsed - mappings.begin());
    // Elapsed Time gives the laps but is never converted: a file of no channel holds no sample to
    // back its times, and would be refused when opened.
    if (std::none_of(mappings.begin(), mappings.end(), [](const auto& m) { return m.converted; }))
        return fail(convertError(std::string(kNoChannelToConvertText)).message);

    // Times are worked out in double precision: rows 1 and 2 of a file that starts far from 0
    // differ by a row interval that single precision would not hold exactly.
    const double span = header->endTime - header->startTime;
    const auto times = reader.firstTwoTimes(elapsedColumn, mappings.size());
    if (!times) return fail(times.message());
    const double interval = times->second - times->first;
    // Comparing NaN with 0 by != gives true, so isfinite is needed to catch it. A negative
    // interval passes here and is stopped by the row count: times 0.2 and 0.1 with a span of 10
    // give about -100, which roundedCount rejects.
    if (!(interval != 0.0) || !std::isfinite(interval))
        return fail(convertError("Rows 1 and 2 give no row interval: their times are " +
                                 seconds(times->first) + " and " + seconds(times->second))
                        .message);
    // The negated form also turns away a span that is NaN.
    if (!(span > 0.0)) {
        return fail(convertError("The end time (" + seconds(header->endTime) +
                                 ") is not after the start time (" + seconds(header->startTime) + ")")
                        .message);
    }
    // The number of rows the header promises: from 0 to 10 s with a row every 0.1 s it is 100. A
    // span of less than half an interval rounds to 0 and is refused.
    const auto expected = roundedCount(span, interval);
    if (!expected || *expected < 1) {
        return fail(convertError("The start and end times (" + seconds(header->startTime) + " and " +
                                 seconds(header->endTime) + ") with a row every " + seconds(interval) +
                                 " give no count of rows")
                        .message);
    }
    const auto rows = *expected;

    // Read the rows; only the columns that are used are kept.
    std::vector<std::vector<float>> input(mappings.size());
    // A null target marks a column whose values are not kept. The others point into input, so
    // input must not be resized while the rows are read.
    std::vector<std::vector<float>*> targets(mappings.size(), nullptr);
    for (std::size_t c = 0; c < mappings.size(); ++c) {
        if (mappings[c].converted || c == elapsedColumn) targets[c] = &input[c];
    }
    const std::string fileName = std::filesystem::path(path).filename().string();
    const std::string processing = "Processing file - " + fileName;
    if (services.progress && !services.progress(processing, 0)) return outcome;
    // One twentieth of the expected rows, and at least 1: 1000 rows give a step of 50, while 5
    // rows give 0.25, which rounds to 0 and is raised to 1.
    const auto step = static_cast<std::size_t>(
        std::max<double>(1.0, platform::roundHalfEven(static_cast<double>(rows) / 20.0)));
    int bar = 0;
    auto read = reader.readRows(
        static_cast<std::size_t>(rows), targets, {elapsedColumn, interval},
        [&](std::size_t) {
            // The cap is needed because a file may hold more rows than its header promises, which
            // brings more calls than the bar has steps.
            bar = std::min(bar + 1, kProgressSteps);
            return !services.progress || services.progress(processing, bar);
        },
        step);
    if (!read) {
        // Refused ends the run quietly, as a Cancel does; other errors are shown with their text.
        if (read.code() == platform::ErrorCode::Refused) return outcome;
        return fail(read.message());
    }
    // Too few rows is an error, while an equal or greater number goes on. A nonzero endLine means
    // that reading stopped at a line that is not a row, and the message then quotes that line and
    // the reason.
    if (read->rows < rows) {
        std::string reason = "The file holds " + std::to_string(read->rows) + " rows";
        if (read->endLine != 0) {
            reason = "Line " + std::to_string(read->endLine) + " is not a row of the data (" +
                     read->endReason + "):\n" + read->endText + "\n" + reason + " before it";
        }
        return fail(convertError(reason + "; its start and end times (" + seconds(header->startTime) +
                                 " and " + seconds(header->endTime) + ", a row every " + seconds(interval) +
                                 ") call for " + std::to_string(rows))
                        .message);
    }
    // Rows past the end time the header gives are converted too: the data runs on to the end
    // of its last row.
    const double duration = read->rows > rows ? static_cast<double>(read->rows) * interval : span;
    if (!(duration * 1000.0 <= kLongestConvertedSeconds * 1000.0)) {
        return fail(convertError("The file's rows run for " + seconds(duration) + ", longer than the " +
                                 seconds(kLongestConvertedSeconds) + " a converted file's times can hold")
                        .message);
    }
    // The -1 changes the text only: the callback in ImportAsciiFiles moves the bar for values from
    // 0 up.
    if (services.progress && !services.progress("Converting data format", -1)) return outcome;

    // Resample each converted column from the row interval to its period. Every sample is
    // counted first: the samples of one file are addressed in 16,384-byte pages of a 16-bit
    // page number.
    std::uint64_t samples = 0;
    for (const ColumnMapping& m : mappings) {
        if (!m.converted) continue;
        // A column with a period of 0.02 s over 10 s counts 500 samples. Adding up the columns
        // before any output is allocated lets an oversized file fail without claiming that memory.
        const auto count = roundedCount(duration, m.period);
        if (!count) {
            return fail(convertError("The column " + m.name + " with a sample every " + seconds(m.period) +
                                     " over " + seconds(duration) + " gives no count of samples")
                            .message);
        }
        samples += *count;
    }
    if (samples > kMostConvertedSamples) {
        return fail(convertError("The converted samples would not fit a data file: " +
                                 std::to_string(samples) + " samples")
                        .message);
    }
    std::vector<ConvertedColumn> columns;
    for (std::size_t c = 0; c < mappings.size(); ++c) {
        const ColumnMapping& m = mappings[c];
        if (!m.converted) continue;
        // Never empty here, since the same call with the same values gave a count in the loop
        // above.
        const std::uint64_t count = *roundedCount(duration, m.period);
        // Rows per sample. The value of the row at or before the sample's time is taken, with no
        // interpolation: with rows every 0.1 s, a period of 0.05 s gives ratio 0.5 and rows 0, 0,
        // 1, 1, while 0.2 s gives ratio 2 and rows 0, 2, 4.
        const float ratio = m.period / static_cast<float>(interval);
        // The interval was checked in double precision; narrowed to float it can become 0 or
        // infinite, and the ratio with it.
        if (!(ratio > 0.0f) || !std::isfinite(ratio)) {
            return fail(convertError("The column " + m.name + " with a sample every " + seconds(m.period) +
                                     " cannot be taken from rows every " + seconds(interval))
                            .message);
        }
        ConvertedColumn out{m.name, m.descriptorIndex, m.period, {}};
        out.samples.resize(static_cast<std::size_t>(count));
        const std::vector<float>& in = input[c];
        for (std::uint64_t j = 0; j < count; ++j) {
            const double at = std::floor(static_cast<double>(j) * static_cast<double>(ratio));
            // The row count is rounded, so the duration can reach past the last row. A span of
            // 10.4 s with a row every second expects 10 rows; a period of 0.1 s then wants 104
            // samples, and sample 100 would need row 10, one past the end.
            if (at < 0 || at >= static_cast<double>(in.size())) {
                return fail(convertError("The column " + m.name + " holds " + std::to_string(in.size()) +
                                         " values, fewer than its " + std::to_string(count) + " samples need")
                                .message);
            }
            out.samples[static_cast<std::size_t>(j)] = in[static_cast<std::size_t>(at)];
        }
        // Swapping with an empty vector releases the column's memory, which clear() would not have
        // to do. The elapsed time column is never converted, so its values are still there for the
        // header below.
        std::vector<float>().swap(input[c]);
        columns.push_back(std::move(out));
    }

    std::vector<std::string> refused;
    // This comes before the data is written because writeConvertedFile needs the record it
    // returns. The names of channels left without an id come back in refused; they are reported,
    // and the conversion goes on.
    auto record = WriteConvertedHeader(*header, input[elapsedColumn], {interval, duration}, columns,
                                       services.programVersion, refused);
    if (!record) return fail(std::string(kHeaderErrorText));
    if (!refused.empty()) {
        std::string list;
        for (const std::string& name : refused) list += "\n" + name;
        outcome.messages.push_back(
            "No analog channel id is left for these channels; they are not converted:" + list);
    }
    // The path is set before the write and stays set if the write fails, so a caller must go by
    // written to know whether there is a file.
    outcome.outputPath = convertedPath(path);
    if (auto st = writeConvertedFile(outcome.outputPath, *record, columns); !st)
        return fail(std::string(kConvertErrorText) + "\n" + st.message());
    outcome.written = true;
    // Reached only when the rows before the odd line were at least as many as the header promised,
    // so this is a note and not a failure.
    if (read->endLine != 0) {
        outcome.messages.push_back("Line " + std::to_string(read->endLine) +
                                   " is not a row of the data; the rows before it are converted:\n" +
                                   read->endText);
    }
    return outcome;
}

}  // namespace config
