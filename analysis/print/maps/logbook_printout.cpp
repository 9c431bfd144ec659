#include "analysis/print/maps/logbook_printout.h"

#include "platform/ui/text_page.h"

namespace analysis::print::maps {

void PrintLogBook(platform::ui::DrawSurface& page, const logbook::LogbookTexts& texts, double topMargin) {
    platform::ui::SurfaceFont font = page.font();
    font.pointSize = 8;
    page.setFont(font);
    // Each item at its column; an item its line has passed goes to that column of the next
    // line, so a long caption pushes the rest down instead of over it.
    platform::ui::TextPage lines(page, topMargin + 500, nullptr);
    lines.at(5, "Engine Log Book Report");
    lines.blankLine();
    lines.at(5, texts.Name);
    lines.blankLine();
    lines.at(5, texts.Start);
    lines.at(55, texts.End);
    lines.blankLine();
    lines.at(5, "Channels :");
    lines.at(30, "Limits :");
    lines.at(50, "Maximum :");
    lines.at(70, "Longest :");
    lines.at(90, "Total :");
    lines.blankLine();
    for (const logbook::LogbookRow& row : texts.Rows) {
        lines.at(5, row.Channel);
        lines.at(30, row.Limit);
        lines.at(50, row.Maximum);
        lines.at(70, row.Longest);
        lines.at(90, row.Total);
    }
    lines.blankLine();
    lines.at(5, texts.Time);
    lines.blankLine();
    lines.at(5, texts.Distance);
}

}  // namespace analysis::print::maps
