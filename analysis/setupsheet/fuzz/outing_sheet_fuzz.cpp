// The setup sheet over any data file: a header is taken only whole and with a logger's
// magic; saving the values it shows changes no byte outside the sheet's fields; and writing
// the header back leaves the file's length and every byte behind the header as they were. A
// header of the older layout is shown, but never written back: the file stays as it was.
#include <algorithm>
#include <cstdint>
#include <span>
#include <variant>
#include <vector>

#include "analysis/core/data_file_header.h"
#include "analysis/setupsheet/outing_sheet.h"
#include "platform/core/file_util.h"
#include "tools/fuzzing/scratch_folder.h"

namespace {

// The bytes of the sheet's fields: a record with only those fields filled with ones.
std::vector<bool> sheetFieldBytes() {
    shared::CarConfig marked{};
    for (const auto& row : analysis::setupsheet::sheetRows()) {
        if (row.kind == shared::SheetRow::Kind::Section) continue;
        const shared::SheetField field = row.field(marked);
        if (const auto* chars = std::get_if<std::span<char>>(&field)) std::ranges::fill(*chars, '\xFF');
        if (row.kind != shared::SheetRow::Kind::Text) shared::storeSheetWord(marked, row, -1);
    }
    const auto bytes = marked.toBytes();
    std::vector<bool> inside(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) inside[i] = bytes[i] != 0;
    return inside;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace analysis::setupsheet;
    const std::span<const std::uint8_t> bytes(data, size);
    const std::string path = fuzzing::writeScratchFile("RUN.DAT", bytes).string();
    // The outing opened from these bytes carries their own mark.
    const auto image = shared::CarConfig::fromBytes(bytes);
    const auto mark = image ? analysis::core::OutingMarkOf(*image, size) : std::nullopt;
    auto header = ReadSheetHeader(path, mark.value_or(analysis::core::DataFileMark{}));
    if (header.ok() != (image.ok() && shared::hasLoggerMagic(*image) && mark.has_value())) __builtin_trap();
    if (!header) return 0;

    const shared::CarConfig asRead = *header;
    const auto before = header->toBytes();
    const auto shown = UpdateProperties2(*header);
    SaveProperties2(std::vector<std::string>(shown.values.begin(), shown.values.begin() + kSheetRows),
                    *header);
    const auto after = header->toBytes();
    static const std::vector<bool> inside = sheetFieldBytes();
    for (std::size_t i = 0; i < after.size(); ++i)
        if (after[i] != before[i] && !inside[i]) __builtin_trap();

    const bool olderLayout = analysis::core::ReadDataFileHeader(path, std::nullopt).Problem.Fault ==
                             analysis::core::HeaderFault::OlderLayout;
    const auto wrote = WriteSheetHeader(path, *mark, asRead, *header);
    if (wrote.ok() == olderLayout) __builtin_trap();
    const auto written = platform::readFile(path);
    if (olderLayout) {
        if (!written || !std::ranges::equal(*written, bytes)) __builtin_trap();
        return 0;
    }
    if (!written || written->size() != size) __builtin_trap();
    if (!std::equal(after.begin(), after.end(), written->begin())) __builtin_trap();
    if (!std::equal(bytes.begin() + shared::CarConfig::kSize, bytes.end(),
                    written->begin() + shared::CarConfig::kSize))
        __builtin_trap();
    return 0;
}
