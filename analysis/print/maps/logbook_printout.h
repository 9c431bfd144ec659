#pragma once
// The engine log book printout: the texts of an engine log book window as lines at text
// columns, in the 8-point font: a title, the engine, the outing's start and stop, column
// headings, the eight entries, the running time and the distance.

#include "analysis/logbook/logbook_texts.h"
#include "platform/ui/draw_surface.h"

namespace analysis::print::maps {

/// PrintLogBook: prints `texts` (the captions the window shows) from `topMargin` + 500 twips.
void PrintLogBook(platform::ui::DrawSurface& page, const logbook::LogbookTexts& texts, double topMargin);

}  // namespace analysis::print::maps
