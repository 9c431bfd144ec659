/*
 * Keeps one print position, moved right by each printed text's width and down by the line height;
 * at and endLine both advance through nextLine, which alone decides on a new page.
 */
#include "platform/ui/text_page.h"

#include <utility>

namespace platform::ui {

TextPage::TextPage(DrawSurface& surface, double top, std::function<void()> newPage)
    : m_surface(surface), m_top(top), m_y(top), m_newPage(std::move(newPage)) {}

double TextPage::columnWidth() const { return m_surface.TextWidth("0"); }

void TextPage::at(int column, std::string_view text) {
    const double x = columnWidth() * (column > 0 ? column - 1 : 0);
    if (m_x > x) nextLine();
    m_x = x;
    here(text);
}

void TextPage::here(std::string_view text) {
    if (!text.empty()) {
        m_surface.setCurrentX(m_x);
        m_surface.setCurrentY(m_y);
        m_surface.Print(text, PrintEnd::StayOnLine);
    }
    m_x += m_surface.TextWidth(text);
}

void TextPage::endLine() {
    nextLine();
    m_x = 0;
}

void TextPage::blankLine() {
    // Past column 5 this already moves to the next line, and endLine leaves that one empty;
    // otherwise only the current line ends.
    at(5, "");
    endLine();
}

void TextPage::nextLine() {
    m_y += m_surface.TextHeight("0");
    if (m_y + m_surface.TextHeight("0") > m_surface.Height()) {
        if (m_newPage) m_newPage();
        ++m_page;
        m_y = m_top;
    }
}

}  // namespace platform::ui
