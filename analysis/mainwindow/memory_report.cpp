/*
 * Lists how logger memory is shared out among the channels an outing logged, and prints the list.
 * CurrentOutingMemoryRows finds the outing, has its file header read on a worker and hands both to
 * PartitionRows, which lays the regions end to end after the reserved page. DrawMemoryReport takes
 * the finished texts and works out only where they go, so the rows can be made and checked without
 * a surface.
 */
#include "analysis/mainwindow/memory_report.h"

#include <cstdio>
#include <string_view>

#include "analysis/mainwindow/outing_header.h"
#include "platform/core/cp1252.h"
#include "platform/core/number_rules.h"
#include "shared/channel_ids.h"
#include "shared/logger_memory.h"
#include "shared/share_answer.h"

namespace analysis::mainwindow {
namespace {

// The first page of logger memory is given to no channel.
constexpr std::int64_t kReservedBytes = shared::kMemoryPageSize;
constexpr std::int64_t kChipBytes = 1048576;
constexpr double kFirstRowTop = 500;
constexpr double kRowStep = 200;
constexpr double kBottomMargin = 750;
constexpr double kBlockGap = 350;

std::int64_t byteRate(const shared::LoggingTableEntry& e) {
    return static_cast<std::int64_t>(shared::RateHz(e.RateCode)) * e.SampleBytes;
}

std::string hexText(std::int64_t value) {
    char buffer[24];
    std::snprintf(buffer, sizeof buffer, "%llX", static_cast<unsigned long long>(value));
    return buffer;
}

}  // namespace

std::vector<MemoryReportRow> PartitionRows(const shared::CarConfig& header,
                                           const core::OutingRecord& outing) {
    const int count = header.LoggingTableCount;
    // The count comes from the file header, so it is checked before it indexes the table. A count
    // of 0 or less passes, but leaves the total at 0 and returns below, before the division.
    if (count > static_cast<int>(shared::CarConfig::kLoggingTableEntries)) return {};
    std::int64_t total = 0;
    for (int i = 0; i < count; ++i) total += byteRate(header.LoggingTable[static_cast<std::size_t>(i)]);
    if (total == 0) return {};
    const std::int64_t memory =
        static_cast<std::int64_t>(static_cast<std::int16_t>(header.MemorySizeCode)) * shared::kMemoryUnit;
    const std::int64_t available = memory - kReservedBytes;
    std::int64_t start = kReservedBytes;
    std::vector<MemoryReportRow> rows;
    for (int i = 0; i < count; ++i) {
        const shared::LoggingTableEntry& e = header.LoggingTable[static_cast<std::size_t>(i)];
        const std::int64_t offset = start % shared::kMemoryPageSize;
        const std::int64_t page = (start - offset) / shared::kMemoryPageSize;
        // Multiplies before dividing, so that the share is not rounded to 0. With a rate of 100
        // out of 300 and 1000 bytes available this gives 333, cut to 332 on the next line to keep
        // sizes at multiples of 4.
        std::int64_t size = byteRate(e) * available / total;
        size -= size % 4;
        // Chips count from 1 with the fraction showing the position inside: a start of 1572864
        // prints as 2.50.
        const double chip = static_cast<double>(start) / kChipBytes + 1.0;
        MemoryReportRow row{std::to_string(e.ChannelId)};
        // Without the entry's channel record the listing ends after its id.
        if (outing.Loaded == core::kFalse || static_cast<std::size_t>(i) >= outing.Channels.size()) {
            rows.push_back(std::move(row));
            break;
        }
        const auto& name = outing.Channels[static_cast<std::size_t>(i)].ChannelName;
        row.push_back(platform::toUtf8(std::string_view(name.data(), name.size())));
        row.push_back(platform::cstr(shared::RateHz(e.RateCode)));
        row.push_back(hexText(offset + shared::kOffsetBit));
        row.push_back(std::to_string(page));
        row.push_back(std::to_string(start));
        row.push_back(std::to_string(size));
        row.push_back(platform::Format(chip, "0.00"));
        rows.push_back(std::move(row));
        start += size;
    }
    return rows;
}

std::optional<std::vector<MemoryReportRow>> CurrentOutingMemoryRows(const core::AnalysisSession& session) {
    using Rows = std::vector<MemoryReportRow>;
    const core::FolderRecord& folder = session.currentFolder();
    if (session.CurrentOuting < 0 || session.CurrentOuting >= core::kOutingSlots) return Rows{};
    const core::OutingRecord& outing = folder.Outings[static_cast<std::size_t>(session.CurrentOuting)];
    if (outing.Loaded == core::kFalse) return Rows{};
    // The file call, off the caller's thread: the worker owns the path it reads.
    const auto header = shared::askWithin(outing.DataFilePath,
                                          [path = outing.DataFilePath] { return readOutingHeader(path); });
    // Two levels of absence: the outer one means the share did not answer in time, the inner one
    // that the header could not be read. Only the first is passed on as nothing.
    if (!header) return std::nullopt;
    if (!*header) return Rows{};
    return PartitionRows(**header, outing);
}

void DrawMemoryReport(platform::ui::DrawSurface& surface, const std::vector<MemoryReportRow>& rows) {
    surface.Cls();
    double y = kFirstRowTop;
    double x = 0;
    for (const MemoryReportRow& row : rows) {
        for (std::size_t c = 0; c < row.size() && c < kMemoryColumnLefts.size(); ++c) {
            surface.setCurrentX(kMemoryColumnLefts[c] + x);
            surface.setCurrentY(y);
            surface.Print(row[c]);
        }
        y += kRowStep;
        // With a height of 2000 the limit is 1250: rows go to 500, 700, 900 and 1100, and the
        // fifth starts a new block 7430 twips to the right.
        if (y > surface.Height() - kBottomMargin) {
            y = kFirstRowTop;
            x += kMemoryColumnLefts.back() + kBlockGap;
        }
    }
}

}  // namespace analysis::mainwindow
