/*
 * Prints definition lines or constants under a heading with the file's name and last-change date.
 * Both public functions pass their list, a name column and a function that words one item to
 * printFileLines, which lays out the page through a TextPage. The items come from the caller; the
 * file itself is only asked for its date.
 */
#include "shared/math/math_print.h"

#include <ctime>
#include <filesystem>

#include <sys/stat.h>

#include "shared/math/math_text.h"
#include "platform/core/cp1252.h"
#include "platform/ui/text_page.h"

namespace shared::math {
namespace {

std::string fileNameOf(const std::string& path) { return std::filesystem::path(path).filename().string(); }

void startPrint(platform::ui::DrawSurface& printer) {
    // Changes the size of the printer's current font and keeps its other settings. Size and colour
    // stay set after the printout.
    auto font = printer.font();
    font.pointSize = 8;
    printer.setFont(font);
    printer.setForeColor(platform::ui::kBlack);
}

// The file's name (at `nameColumn`) and date, an empty line, then each item's line and an
// empty line. Fails, with nothing printed, when the file's date cannot be read.
template <typename Item, typename LineOf>
platform::Status printFileLines(platform::ui::DrawSurface& printer, const PrintPage& page,
                                const std::string& filePath, int nameColumn, const std::vector<Item>& items,
                                LineOf lineOf) {
    // The date comes before any drawing, so a failure leaves the page and the printer's font
    // untouched.
    auto date = FileDateText(filePath);
    if (!date) return platform::Status(date.error());
    startPrint(printer);
    platform::ui::TextPage lines(printer, page.topTwips, page.newPage);
    lines.at(5, "File :");
    lines.at(nameColumn, fileNameOf(filePath));
    lines.at(50, "Date :");
    lines.at(60, *date);
    lines.endLine();
    lines.endLine();
    // An empty list still prints the heading line.
    for (const auto& item : items) {
        lines.at(5, lineOf(item));
        lines.endLine();
        lines.endLine();
    }
    return {};
}

}  // namespace

platform::Result<std::string> FileDateText(const std::string& path) {
    struct stat info {};
    // Whatever makes stat fail, a missing file or a folder that may not be searched, is reported
    // as NotFound.
    if (::stat(path.c_str(), &info) != 0) {
        return platform::Result<std::string>::fail(platform::ErrorCode::NotFound, "File not found: " + path);
    }
    const std::time_t t = info.st_mtime;
    std::tm local{};
    localtime_r(&t, &local);
    // A date with a four-digit year takes 19 characters and the terminator, well within 32.
    char text[32];
    std::strftime(text, sizeof text, "%d/%m/%Y %H:%M:%S", &local);
    return std::string(text);
}

platform::Status PrintDefinitionLines(platform::ui::DrawSurface& printer, const PrintPage& page,
                                      const std::string& filePath,
                                      const std::vector<std::string>& definitionLines) {
    return printFileLines(printer, page, filePath, 25, definitionLines,
                          [](const std::string& line) { return std::string(platform::trimRight(line)); });
}

platform::Status PrintConstants(platform::ui::DrawSurface& printer, const PrintPage& page,
                                const std::string& filePath, const std::vector<ConstantRecord>& constants) {
    return printFileLines(printer, page, filePath, 20, constants, [](const ConstantRecord& c) {
        // The value is printed as stored, so a link appears as its "source!item" text and not as
        // the number it stands for.
        return std::string(platform::trimRight(c.Name)) + " = " + c.Value;
    });
}

}  // namespace shared::math
