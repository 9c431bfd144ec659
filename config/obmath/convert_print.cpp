/*
 * Prints the conversion map as a table in 8 point black type, through a TextPage set up with the
 * caller's top position and page callback.
 */
#include "config/obmath/convert_print.h"

#include "platform/core/cp1252.h"
#include "platform/ui/text_page.h"

namespace config {

void PrintConverts(platform::ui::DrawSurface& printer, const shared::math::PrintPage& page,
                   const std::vector<ConvertEntry>& entries) {
    auto font = printer.font();
    font.pointSize = 8;
    printer.setFont(font);
    printer.setForeColor(platform::ui::kBlack);
    platform::ui::TextPage lines(printer, page.topTwips, page.newPage);
    lines.at(5, "Channel :");
    lines.at(25, "ZAQ Name :");
    lines.at(45, "Rate :");
    lines.endLine();
    lines.endLine();
    for (const ConvertEntry& e : entries) {
        lines.at(5, platform::trimRight(e.column));
        lines.at(25, platform::trimRight(e.descriptor));
        // The period may still carry the blank after the comma, as in " 0.1"; trimming the left
        // side too keeps it under its heading.
        lines.at(45, platform::trimRight(platform::trimLeft(e.period)));
        lines.endLine();
    }
}

}  // namespace config
