// Saving the report definitions the user changed, definition by definition, over the report
// definition file as another program may have left it since it was read.

#include <algorithm>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "analysis/reports/report_definitions.h"
#include "platform/core/cp1252.h"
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

// "the report definition "Brakes"" (the name as read).
std::string recordName(DefinitionRecord read) {
    ReportDefinition d;
    std::copy_n(read.begin(), d.Name.size(), reinterpret_cast<std::uint8_t*>(d.Name.data()));
    return "the report definition \"" + d.name() + "\"";
}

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

// Where a definition the user touched stands in the file now: definitions are matched by name
// (the n-th of that name read is the n-th of that name now), never by position, so one another
// program deleted or moved is not taken for its neighbour.
struct Match {
    std::size_t occurrence = 0;      // how many of the same name come before it in the read
    std::optional<std::size_t> now;  // its position in the file now; none: not there
};

Match matchOf(std::span<const std::uint8_t> read, std::size_t p, std::span<const std::uint8_t> now) {
    const std::string name = nameOf(*recordOf(read, p));
    Match match;
    for (std::size_t q = 0; q < p; ++q)
        if (nameOf(*recordOf(read, q)) == name) ++match.occurrence;
    std::size_t seen = 0;
    for (std::size_t q = 0; q < wholeRecords(now); ++q) {
        if (nameOf(*recordOf(now, q)) != name) continue;
        if (seen++ == match.occurrence) {
            match.now = q;
            break;
        }
    }
    return match;
}

// The definition as the file holds it now, as a refused save names it and a box shows it.
platform::FileChange definitionNow(const std::string& path, std::span<const std::uint8_t> read, std::size_t p,
                                   const Match& match, std::span<const std::uint8_t> now) {
    platform::FileChange change{platform::FileChange::Kind::Record,
                                path,
                                recordName(*recordOf(read, p)),
                                match.occurrence,
                                match.now.has_value(),
                                {},
                                false,
                                0,
                                0,
                                "it changed since it was read"};
    if (match.now) {
        const DefinitionRecord there = *recordOf(now, *match.now);
        change.bytes.assign(there.begin(), there.end());
    }
    return change;
}

// The definitions the user touched that the file no longer holds as read, nor as the user
// confirmed them.
std::vector<platform::FileChange> changedMeanwhile(const ReportDefinitionTable& table, const Changes& changes,
                                                   std::span<const std::uint8_t> now, const std::string& path,
                                                   const platform::WriteIntent& intent) {
    const std::span<const std::uint8_t> read(table.BytesRead);
    std::vector<platform::FileChange> found;
    for (std::size_t p = 0; p < changes.kept.size(); ++p) {
        const DefinitionRecord asRead = *recordOf(read, p);
        if (!changes.touched(p, asRead)) continue;
        const Match match = matchOf(read, p, now);
        if (match.now && same(*recordOf(now, *match.now), asRead)) continue;
        auto change = definitionNow(path, read, p, match, now);
        const auto* shown =
            intent.confirmed(platform::FileChange::Kind::Record, path, change.name, change.offset);
        if (shown && *shown == change) continue;
        found.push_back(std::move(change));
    }
    return found;
}

// The file as it is now with the user's changes laid over it: its header with this program's
// version text, its definitions with the user's edits and deletions laid over the definitions
// of the same name, then those the user added (and those the user edited that another program
// deleted, where the user confirmed that). A definition the user touched that the file no longer
// holds as read (nor as the user confirmed it) fails the save as changed meanwhile, naming all.
platform::Result<std::vector<std::uint8_t>> merged(const ReportDefinitionTable& table, const Changes& changes,
                                                   std::span<const std::uint8_t> now, const std::string& path,
                                                   std::string_view versionText,
                                                   const platform::WriteIntent& intent) {
    const std::span<const std::uint8_t> read(table.BytesRead);
    if (auto meanwhile = changedMeanwhile(table, changes, now, path, intent); !meanwhile.empty())
        return platform::changedError(path, std::move(meanwhile));
    const std::size_t nowCount = wholeRecords(now);
    // Per position now: the user's record for it, or none where the user deleted it.
    std::vector<std::optional<std::optional<DefinitionRecord>>> laid(nowCount);
    std::vector<DefinitionRecord> appended;
    for (std::size_t p = 0; p < changes.kept.size(); ++p) {
        if (!changes.touched(p, *recordOf(read, p))) continue;
        const Match match = matchOf(read, p, now);
        std::optional<DefinitionRecord> mine;
        if (changes.kept[p]) mine = DefinitionRecord(*changes.kept[p]);
        if (match.now)
            laid[*match.now] = mine;
        else if (mine)
            appended.push_back(*mine);
    }
    std::vector<std::uint8_t> out(now.begin(), now.begin() + kReportFileHeaderSize);
    std::array<char, kVersionTextSize> version{};
    platform::storeText(version, versionText);
    std::copy(version.begin(), version.end(), out.begin() + kVersionTextAt);
    for (std::size_t q = 0; q < nowCount; ++q) {
        DefinitionRecord record = *recordOf(now, q);
        if (laid[q]) {
            if (!*laid[q]) continue;  // deleted
            record = **laid[q];
        }
        out.insert(out.end(), record.begin(), record.end());
    }
    for (const DefinitionRecord record : appended) out.insert(out.end(), record.begin(), record.end());
    for (const auto& record : changes.added) out.insert(out.end(), record.begin(), record.end());
    return out;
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

// How often a save merges again when another program's save lands between its read and its write.
constexpr int kMergeAttempts = 50;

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
    for (int attempt = 0; attempt < kMergeAttempts; ++attempt) {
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
        // A file read in part ends inside a definition: the part-read box said replacing it loses
        // that part, and Yes to it covers the cut end; the whole definitions are merged as ever.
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
                std::string_view(reinterpret_cast<const char*>(file.bytes.data()), 32)
                        .find(kReportFileMagic) == std::string_view::npos) {
                platform::FileChange asShown = shape;
                asShown.kind = platform::FileChange::Kind::File;
                return WriteReportDefinitions(table, site, intent.confirming(std::span(&asShown, 1)));
            }
        }
        auto laid = merged(table, changes, file.bytes, path, site.VersionText, intent);
        if (!laid) return laid.error();
        // Checked again under the lock: a save that landed since the read above is merged anew.
        auto written = platform::replaceFile(file.state, *laid, platform::WriteIntent::Own);
        if (written) return Status::success();
        if (written.code() != ErrorCode::Changed) return written.error();
    }
    return Status::fail(ErrorCode::Changed,
                        "The file " + path + " was not written over: it kept changing while it was saved.");
}

}  // namespace analysis::reports
