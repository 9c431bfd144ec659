#pragma once
// The printer as a text page printer: items printed at character columns of the current line,
// in the surface's font, with a new page when a line would pass the bottom. An item at a
// column the line has already passed goes to that column of the next line, so a long text
// pushes the next item of its row down instead of over it.

#include <functional>
#include <string_view>

#include "platform/ui/draw_surface.h"

namespace platform::ui {

class TextPage {
public:
    /// Prints on `surface` from `top` twips; `newPage` ends the page and starts the next one,
    /// on which printing goes on at `top` again.
    TextPage(DrawSurface& surface, double top, std::function<void()> newPage);

    /// Prints `text` at character column `column` (from 1): on the current line when the
    /// position has not passed the column, else on the next line.
    void at(int column, std::string_view text);
    /// Prints `text` where the position stands.
    void here(std::string_view text);
    /// Ends the current line: the next item starts at the left edge of the next line.
    void endLine();
    /// Moves to column 5 and ends the line: one empty line after any printed item.
    void blankLine();
    /// The width of one print column: the font's average character width.
    double columnWidth() const;

    double y() const { return m_y; }
    /// Moves the position to `y` twips from the top, keeping its column.
    void setY(double y) { m_y = y; }
    /// The number of the page being printed, from 1.
    int pageNumber() const { return m_page; }

private:
    void nextLine();

    DrawSurface& m_surface;
    double m_top;
    double m_x = 0;
    double m_y;
    int m_page = 1;
    std::function<void()> m_newPage;
};

}  // namespace platform::ui
