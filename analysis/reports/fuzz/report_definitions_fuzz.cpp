// Reading any file as the report definition file: a file without the magic leaves the table as
// it was; any other file gives one definition per whole 684-byte record, each record written
// back byte for byte, and nothing reads past the file.
#include <algorithm>
#include <cstdint>
#include <span>
#include <string_view>

#include "analysis/reports/report_definitions.h"
#include "tools/fuzzing/scratch_folder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace analysis::reports;
    const std::span<const std::uint8_t> bytes(data, size);
    const auto path = fuzzing::writeScratchFile("EXCEL.RPT", bytes);
    const ReportFileSite site{path.parent_path().string(), "8.1.0"};

    ReportDefinitionTable table;
    table.rebuild(1);
    table.Definitions[0].setName("kept");
    const auto state = ReadReportDefinitions(table, site);
    const bool magic = size >= kReportFileHeaderSize &&
                       std::string_view(reinterpret_cast<const char*>(data), 32).find(kReportFileMagic) !=
                           std::string_view::npos;
    if (size < kReportFileHeaderSize) {
        if (state.ok()) __builtin_trap();
        return 0;
    }
    if (!state) __builtin_trap();
    if (!magic) {
        if (*state != DefinitionFileState::Foreign || table.ReportCount != 0 ||
            table.Definitions.size() != 2 || table.Definitions[0].name() != "kept")
            __builtin_trap();
        return 0;
    }
    const std::size_t records = (size - kReportFileHeaderSize) / ReportDefinition::kSize;
    if (*state != DefinitionFileState::Read || static_cast<std::size_t>(table.ReportCount) != records ||
        table.Definitions.size() != records + 1)
        __builtin_trap();
    const auto written = encodeReportDefinitions(table, site.VersionText);
    if (written.size() != kReportFileHeaderSize + records * ReportDefinition::kSize) __builtin_trap();
    if (!std::equal(written.begin() + 40, written.end(), bytes.begin() + 40)) __builtin_trap();
    for (const ReportDefinition& d : table.Definitions)
        if (d.OpenFlag || d.LabelPositionsFlag) __builtin_trap();
    return 0;
}
