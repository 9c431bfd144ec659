#pragma once
// The printer as a text page printer: lines of items at character columns, in the surface's
// font, with a new page when a line would pass the bottom.

#include <functional>
#include <string_view>

#include "platform/ui/draw_surface.h"

namespace platform::ui {

class TextPage {
public:
    /// Prints on `surface` from `top` twips; `newPage` ends the page and starts the next one.
    TextPage(DrawSurface& surface, double top, std::function<void()> newPage);

    /// Prints `text` at character column `column` (from 1) of the current line.
    void at(int column, std::string_view text);
    /// Ends the current line.
    void endLine();
    /// The width of one print column: the font's average character width.
    double columnWidth() const;

private:
    DrawSurface& m_surface;
    double m_top;
    double m_y;
    std::function<void()> m_newPage;
};

}  // namespace platform::ui
