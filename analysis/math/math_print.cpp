#include "analysis/math/math_print.h"

#include <ctime>
#include <filesystem>

#include <sys/stat.h>

#include "analysis/math/math_text.h"
#include "platform/core/cp1252.h"
#include "platform/ui/text_page.h"

namespace analysis::math {
namespace {

std::string fileNameOf(const std::string& path) { return std::filesystem::path(path).filename().string(); }

void startPrint(platform::ui::DrawSurface& printer) {
    auto font = printer.font();
    font.pointSize = 8;
    printer.setFont(font);
    printer.setForeColor(platform::ui::kBlack);
}

}  // namespace

platform::Result<std::string> FileDateText(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        return platform::Result<std::string>::fail(platform::ErrorCode::NotFound, "File not found: " + path);
    }
    const std::time_t t = info.st_mtime;
    std::tm local{};
    localtime_r(&t, &local);
    char text[32];
    std::strftime(text, sizeof text, "%d/%m/%Y %H:%M:%S", &local);
    return std::string(text);
}

platform::Status PrintDefinitionLines(platform::ui::DrawSurface& printer, const PrintPage& page,
                                      const std::string& filePath,
                                      const std::vector<std::string>& definitionLines) {
    auto date = FileDateText(filePath);
    if (!date) return platform::Status(date.error());
    startPrint(printer);
    platform::ui::TextPage lines(printer, page.topTwips, page.newPage);
    lines.at(5, "File :");
    lines.at(25, fileNameOf(filePath));
    lines.at(50, "Date :");
    lines.at(60, *date);
    lines.endLine();
    lines.endLine();
    for (const auto& line : definitionLines) {
        lines.at(5, platform::trimRight(line));
        lines.endLine();
        lines.endLine();
    }
    return {};
}

platform::Status PrintMath(platform::ui::DrawSurface& printer, const PrintPage& page,
                           std::string_view setupDirectory, const std::vector<MathDefinition>& saved) {
    std::vector<std::string> lines;
    for (const auto& d : saved) lines.push_back(d.DefinitionLine);
    return PrintDefinitionLines(printer, page, MathDefinitionPath(setupDirectory), lines);
}

platform::Status PrintConstants(platform::ui::DrawSurface& printer, const PrintPage& page,
                                const std::string& filePath, const std::vector<ConstantRecord>& constants) {
    auto date = FileDateText(filePath);
    if (!date) return platform::Status(date.error());
    startPrint(printer);
    platform::ui::TextPage lines(printer, page.topTwips, page.newPage);
    lines.at(5, "File :");
    lines.at(20, fileNameOf(filePath));
    lines.at(50, "Date :");
    lines.at(60, *date);
    lines.endLine();
    lines.endLine();
    for (const auto& c : constants) {
        lines.at(5, std::string(platform::trimRight(c.Name)) + " = " + c.Value);
        lines.endLine();
        lines.endLine();
    }
    return {};
}

}  // namespace analysis::math
