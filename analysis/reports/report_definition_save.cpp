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

// Why a file as it is now is no file to lay definitions over; nothing when it is one.
std::optional<std::string> shapeProblem(std::span<const std::uint8_t> now) {
    if (now.size() < kReportFileHeaderSize) return "it is shorter than a report definition file's header";
    const std::string_view magic(reinterpret_cast<const char*>(now.data()), 32);
    if (magic.find(kReportFileMagic) == std::string_view::npos) return "it is not a report definition file";
    if ((now.size() - kReportFileHeaderSize) % ReportDefinition::kSize != 0)
        return "it ends inside a report definition";
    return std::nullopt;
}

// The file as it is now with the user's changes laid over it: its header with this program's
// version text, its definitions with the user's edits and deletions at the positions read, then
// those the user added. Under the program's own intent a position the user touched that the file
// no longer holds as read fails as changed meanwhile.
platform::Result<std::vector<std::uint8_t>> merged(const ReportDefinitionTable& table, const Changes& changes,
                                                   std::span<const std::uint8_t> now, const std::string& path,
                                                   std::string_view versionText,
                                                   platform::WriteIntent intent) {
    const std::span<const std::uint8_t> read(table.BytesRead);
    const std::size_t nowCount = wholeRecords(now);
    if (intent == platform::WriteIntent::Own) {
        for (std::size_t p = 0; p < changes.kept.size(); ++p) {
            const DefinitionRecord asRead = *recordOf(read, p);
            if (!changes.touched(p, asRead)) continue;
            const auto there = recordOf(now, p);
            if (!there || !same(*there, asRead))
                return platform::Error{ErrorCode::Changed,
                                       "The file " + path + " was not written over: " + recordName(asRead) +
                                           " changed since it was read."};
        }
    }
    std::vector<std::uint8_t> out(now.begin(), now.begin() + kReportFileHeaderSize);
    std::array<char, kVersionTextSize> version{};
    platform::storeText(version, versionText);
    std::copy(version.begin(), version.end(), out.begin() + kVersionTextAt);
    for (std::size_t p = 0; p < nowCount; ++p) {
        DefinitionRecord record = *recordOf(now, p);
        if (p < changes.kept.size() && changes.touched(p, *recordOf(read, p))) {
            if (!changes.kept[p]) continue;  // deleted
            record = *changes.kept[p];
        }
        out.insert(out.end(), record.begin(), record.end());
    }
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

std::string definitionsChangedMeanwhile(const ReportDefinitionTable& table, const ReportFileSite& site) {
    const std::string path = ReportDefinitionPath(site);
    if (table.FileRead.path != path) return {};
    auto now = platform::readFile(path);
    if (!now) return {};
    const Changes changes = changesOf(table);
    std::string names;
    for (std::size_t p = 0; p < changes.kept.size(); ++p) {
        const DefinitionRecord asRead = *recordOf(table.BytesRead, p);
        if (!changes.touched(p, asRead)) continue;
        const auto there = recordOf(*now, p);
        if (there && same(*there, asRead)) continue;
        if (!names.empty()) names += ", ";
        names += recordName(asRead);
    }
    return names;
}

bool hasDefinitionChanges(const ReportDefinitionTable& table) {
    return anyChange(changesOf(table), table.BytesRead);
}

Status SaveReportDefinitions(const ReportDefinitionTable& table, const ReportFileSite& site,
                             platform::WriteIntent intent) {
    if (site.ReportDirectory.empty()) return Status::fail(ErrorCode::NotFound, "No reports folder is set");
    const std::string path = ReportDefinitionPath(site);
    // Definition by definition only over a file this table was read from whole, or in part.
    if (table.FileRead.path != path || !table.FileRead.isLoaded() ||
        table.BytesRead.size() < kReportFileHeaderSize)
        return WriteReportDefinitions(table, site, intent);
    if (auto kept = platform::mayWriteOver(table.FileRead, intent); !kept && table.FileRead.isPartial())
        return kept;
    const Changes changes = changesOf(table);
    if (!anyChange(changes, table.BytesRead)) return Status::success();
    for (int attempt = 0; attempt < kMergeAttempts; ++attempt) {
        auto now = readNow(path);
        if (!now) return now.error();
        if (!*now) {
            if (intent == platform::WriteIntent::Own)
                return Status::fail(
                    ErrorCode::Changed,
                    "The file " + path + " was not written over: it was removed since it was read.");
            return WriteReportDefinitions(table, site, intent);
        }
        const auto& file = **now;
        if (auto why = shapeProblem(file.bytes)) {
            if (intent == platform::WriteIntent::Own)
                return Status::fail(ErrorCode::Refused,
                                    "The file " + path + " was not written over: " + *why + ".");
            // The user confirmed: a file of another kind is replaced by the table, and what a
            // definition file holds beyond its whole records goes.
            if (file.bytes.size() < kReportFileHeaderSize ||
                std::string_view(reinterpret_cast<const char*>(file.bytes.data()), 32)
                        .find(kReportFileMagic) == std::string_view::npos)
                return WriteReportDefinitions(table, site, intent);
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
