// Saving the report definitions the user changed, definition by definition, over the report
// definition file as another program may have left it since it was read.

#include <algorithm>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/reports/report_definitions.h"
#include "platform/core/cp1252.h"
#include "platform/core/field_merge.h"
#include "platform/core/file_stamp.h"
#include "platform/core/file_util.h"
#include "platform/core/install_paths.h"
#include "platform/core/versioned_write.h"

namespace analysis::reports {

using platform::ErrorCode;
using platform::Status;

namespace {

using DefinitionRecord = std::span<const std::uint8_t>;

// The header's version text: 8 characters at 32.
constexpr std::size_t kVersionTextAt = 32;
constexpr std::size_t kVersionTextSize = 8;

// Record k of a file's bytes; none past its last whole record.
std::optional<DefinitionRecord> recordOf(std::span<const std::uint8_t> file, std::size_t k) {
    const std::size_t at = kReportFileHeaderSize + ReportDefinition::kSize * k;
    if (file.size() < at + ReportDefinition::kSize) return std::nullopt;
    return file.subspan(at, ReportDefinition::kSize);
}

std::size_t wholeRecords(std::span<const std::uint8_t> file) {
    return file.size() < kReportFileHeaderSize
               ? 0
               : (file.size() - kReportFileHeaderSize) / ReportDefinition::kSize;
}

bool same(DefinitionRecord a, DefinitionRecord b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

// What the user did to the definitions as read: per position read, the record the table now
// holds for it (none: deleted), and the definitions made since, in table order.
struct Changes {
    std::vector<std::optional<std::array<std::uint8_t, ReportDefinition::kSize>>> kept;
    std::vector<std::array<std::uint8_t, ReportDefinition::kSize>> added;

    bool touched(std::size_t p, DefinitionRecord read) const { return !kept[p] || !same(*kept[p], read); }
};

Changes changesOf(const ReportDefinitionTable& table) {
    Changes changes;
    const std::size_t readCount = wholeRecords(table.BytesRead);
    changes.kept.resize(readCount);
    const int count = std::clamp<int>(table.ReportCount, 0, static_cast<int>(table.Definitions.size()));
    for (int t = 0; t < count; ++t) {
        const ReportDefinition& d = table.Definitions[static_cast<std::size_t>(t)];
        const auto bytes = encodeDefinition(d);
        if (d.ReadPosition >= 0 && static_cast<std::size_t>(d.ReadPosition) < readCount &&
            !changes.kept[static_cast<std::size_t>(d.ReadPosition)]) {
            changes.kept[static_cast<std::size_t>(d.ReadPosition)] = bytes;
        } else {
            changes.added.push_back(bytes);
        }
    }
    return changes;
}

bool anyChange(const Changes& changes, std::span<const std::uint8_t> read) {
    if (!changes.added.empty()) return true;
    for (std::size_t p = 0; p < changes.kept.size(); ++p)
        if (changes.touched(p, *recordOf(read, p))) return true;
    return false;
}

// "the report definition "Brakes"".
std::string recordName(const std::string& name) { return "the report definition \"" + name + "\""; }

constexpr const char* kEndsInsideADefinition = "it ends inside a report definition";

// Why a file as it is now is no file to lay definitions over; nothing when it is one.
std::optional<std::string> shapeProblem(std::span<const std::uint8_t> now) {
    if (now.size() < kReportFileHeaderSize) return "it is shorter than a report definition file's header";
    const std::string_view magic(reinterpret_cast<const char*>(now.data()), 32);
    if (magic.find(kReportFileMagic) == std::string_view::npos) return "it is not a report definition file";
    if ((now.size() - kReportFileHeaderSize) % ReportDefinition::kSize != 0) return kEndsInsideADefinition;
    return std::nullopt;
}

// The name of a record as the file holds it, trimmed as the table shows it.
std::string nameOf(DefinitionRecord record) {
    ReportDefinition d;
    std::copy_n(record.begin(), d.Name.size(), reinterpret_cast<std::uint8_t*>(d.Name.data()));
    return d.name();
}

// A 2-byte kind as the dialogs name it ("Lap", "Max"), or as its number where they name none.
std::function<std::string(std::span<const std::uint8_t>)> kindShown(std::string (*name)(std::int16_t),
                                                                    std::string_view unnamed) {
    return [name, unnamed](std::span<const std::uint8_t> b) {
        const auto kind = static_cast<std::int16_t>(b[0] | b[1] << 8);
        const std::string text = name(kind);
        return text == unnamed ? std::to_string(kind) : text;
    };
}

// A definition's fields, which a save merges one by one: its name, kind and reserved bytes, and
// each channel entry's name, statistic and segments.
std::shared_ptr<const platform::RecordLayout> definitionLayout() {
    static const auto layout = [] {
        platform::RecordLayout definition;
        definition.size = ReportDefinition::kSize;
        definition.fields = {{"the name", 0, 40, {}},
                             {"the report kind", 0x28, 2, kindShown(ReportKindName, "")}};
        for (std::size_t k = 0; k < static_cast<std::size_t>(kChannelEntries); ++k) {
            const std::size_t at = 0x2C + ChannelEntry::kSize * k;
            const std::string entry = "channel " + std::to_string(k + 1);
            definition.fields.push_back({entry, at, 16, {}});
            definition.fields.push_back(
                {entry + "'s statistic", at + 16, 2, kindShown(StatisticName, " --- ")});
            definition.fields.push_back(
                {entry + "'s segments", at + 18, 2, kindShown(SegmentKindName, " --- ")});
        }
        return std::make_shared<const platform::RecordLayout>(definition.covered());
    }();
    return layout;
}

// The whole definitions of a file's bytes as records, each keyed by its name and which of that
// name it is (the n-th of a name read is the n-th of that name now), never by position, so one
// another program deleted or moved is not taken for its neighbour.
std::vector<platform::Record> definitionRecords(std::span<const std::uint8_t> file) {
    std::vector<platform::Record> records;
    std::vector<std::string> names;
    for (std::size_t k = 0; k < wholeRecords(file); ++k) {
        const DefinitionRecord bytes = *recordOf(file, k);
        const std::string name = nameOf(bytes);
        const auto namesakes = std::count(names.begin(), names.end(), name);
        names.push_back(name);
        platform::Record record = definitionLayout()->split(recordName(name), 0, bytes);
        record.key = name + "#" + std::to_string(namesakes);
        records.push_back(std::move(record));
    }
    return records;
}

// The table's definitions as records: each read one under the key and the name it was read with
// (a renamed one is the same definition with another name, and a box names it as the file knew
// it), each made since under a key and a name of its own.
std::vector<platform::Record> windowRecords(const ReportDefinitionTable& table,
                                            std::span<const platform::Record> read) {
    std::vector<platform::Record> records;
    std::vector<bool> claimed(read.size(), false);
    const int count = std::clamp<int>(table.ReportCount, 0, static_cast<int>(table.Definitions.size()));
    for (int t = 0; t < count; ++t) {
        const ReportDefinition& d = table.Definitions[static_cast<std::size_t>(t)];
        const auto bytes = encodeDefinition(d);
        platform::Record record = definitionLayout()->split(recordName(d.name()), 0, bytes);
        const auto p = static_cast<std::size_t>(d.ReadPosition);
        if (d.ReadPosition >= 0 && p < read.size() && !claimed[p]) {
            claimed[p] = true;
            record.key = read[p].key;
            record.name = read[p].name;
        } else {
            record.key = "made " + std::to_string(t);
        }
        records.push_back(std::move(record));
    }
    return records;
}

// The file's definitions now, merged: the header as it stands with this program's version text,
// then the merged definitions in the file's order, those made here at the end.
platform::RecordFamily definitionFamily(const std::string& path, const ReportDefinitionTable& table,
                                        std::string_view versionText, const platform::WriteIntent& intent) {
    platform::RecordFamily family;
    family.parse = [&path, &table, &intent](
                       std::span<const std::uint8_t> now) -> platform::Result<std::vector<platform::Record>> {
        if (now.empty() && !platform::hasEntry(path))
            return platform::changedError(path, {{platform::FileChange::Kind::File,
                                                  path,
                                                  {},
                                                  0,
                                                  false,
                                                  {},
                                                  false,
                                                  0,
                                                  0,
                                                  "it was removed since it was read"}});
        // A file read in part ends inside a definition: the part-read box said replacing it loses
        // that part; the whole definitions are merged as ever.
        auto why = shapeProblem(now);
        if (why && *why == kEndsInsideADefinition && table.FileRead.isPartial() &&
            intent.confirmed(platform::FileChange::Kind::PartRead, path))
            why.reset();
        if (why)
            return platform::Error{ErrorCode::Refused,
                                   "The file " + path + " was not written over: " + *why + "."};
        return definitionRecords(now);
    };
    family.compose =
        [versionText](
            std::span<const std::uint8_t> now,
            std::span<const platform::Record> merged) -> platform::Result<std::vector<std::uint8_t>> {
        std::vector<std::uint8_t> out(now.begin(), now.begin() + kReportFileHeaderSize);
        std::array<char, kVersionTextSize> version{};
        platform::storeText(version, versionText);
        std::copy(version.begin(), version.end(), out.begin() + kVersionTextAt);
        for (const platform::Record& record : merged) {
            const auto bytes = definitionLayout()->join(record, {});
            out.insert(out.end(), bytes.begin(), bytes.end());
        }
        return out;
    };
    family.show = definitionLayout()->show();
    return family;
}

// The file's bytes now, with the version they are: the stamp is taken before the read, so a save
// landing during the read shows as a change at the write.
struct FileNow {
    std::vector<std::uint8_t> bytes;
    platform::FileState state;
};

platform::Result<std::optional<FileNow>> readNow(const std::string& path) {
    if (!platform::hasEntry(path)) return std::optional<FileNow>();
    auto read = platform::readVersioned(path);
    if (!read) return read.error();
    FileNow now{std::move(read->bytes), std::move(read->state)};
    return std::optional<FileNow>(std::move(now));
}

}  // namespace

bool hasDefinitionChanges(const ReportDefinitionTable& table) {
    return anyChange(changesOf(table), table.BytesRead);
}

Status SaveReportDefinitions(const ReportDefinitionTable& table, const ReportFileSite& site,
                             const platform::WriteIntent& intent) {
    if (site.ReportDirectory.empty()) return Status::fail(ErrorCode::NotFound, "No reports folder is set");
    const std::string path = ReportDefinitionPath(site);
    // Definition by definition only over a file this table was read from whole, or in part.
    if (table.FileRead.path != path || !table.FileRead.isLoaded() ||
        table.BytesRead.size() < kReportFileHeaderSize)
        return WriteReportDefinitions(table, site, intent);
    // A part-read answer waives that refusal only: the definitions are still compared.
    if (table.FileRead.isPartial() && !intent.confirmed(platform::FileChange::Kind::PartRead, path))
        return platform::mayWriteOver(table.FileRead, platform::WriteIntent::Own);
    const Changes changes = changesOf(table);
    if (!anyChange(changes, table.BytesRead)) return Status::success();
    auto now = readNow(path);
    if (!now) return now.error();
    if (!*now) {
        const auto* shown = intent.confirmed(platform::FileChange::Kind::File, path);
        if (!(shown && !shown->there))
            return platform::changedError(path, {{platform::FileChange::Kind::File,
                                                  path,
                                                  {},
                                                  0,
                                                  false,
                                                  {},
                                                  false,
                                                  0,
                                                  0,
                                                  "it was removed since it was read"}});
        return WriteReportDefinitions(table, site, platform::WriteIntent::Own);
    }
    const auto& file = **now;
    auto why = shapeProblem(file.bytes);
    if (why && *why == kEndsInsideADefinition && table.FileRead.isPartial() &&
        intent.confirmed(platform::FileChange::Kind::PartRead, path))
        why.reset();
    if (why) {
        const platform::FileChange shape{platform::FileChange::Kind::Unusable,
                                         path,
                                         {},
                                         0,
                                         true,
                                         {},
                                         true,
                                         static_cast<std::int64_t>(file.bytes.size()),
                                         platform::contentHashOf(file.bytes),
                                         *why};
        const auto* shown = intent.confirmed(platform::FileChange::Kind::Unusable, path);
        if (!(shown && *shown == shape)) return platform::changedError(path, {shape}, ErrorCode::Refused);
        // The user confirmed: a file of another kind is replaced by the table, and what a
        // definition file holds beyond its whole records goes.
        if (file.bytes.size() < kReportFileHeaderSize ||
            std::string_view(reinterpret_cast<const char*>(file.bytes.data()), 32).find(kReportFileMagic) ==
                std::string_view::npos) {
            platform::FileChange asShown = shape;
            asShown.kind = platform::FileChange::Kind::File;
            return WriteReportDefinitions(table, site, intent.confirming(std::span(&asShown, 1)));
        }
    }
    // Merged at the field over the file as it stands, read again under the write lock.
    const auto read = definitionRecords(table.BytesRead);
    return platform::writeMerged(path, read, windowRecords(table, read),
                                 definitionFamily(path, table, site.VersionText, intent), intent);
}

}  // namespace analysis::reports
