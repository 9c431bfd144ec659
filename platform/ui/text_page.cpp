#include "platform/ui/text_page.h"

#include <utility>

namespace platform::ui {

TextPage::TextPage(DrawSurface& surface, double top, std::function<void()> newPage)
    : m_surface(surface), m_top(top), m_y(top), m_newPage(std::move(newPage)) {}

double TextPage::columnWidth() const { return m_surface.TextWidth("0"); }

void TextPage::at(int column, std::string_view text) {
    m_surface.setCurrentX(columnWidth() * (column > 0 ? column - 1 : 0));
    m_surface.setCurrentY(m_y);
    m_surface.Print(text, PrintEnd::StayOnLine);
}

void TextPage::endLine() {
    m_y += m_surface.TextHeight("0");
    if (m_y + m_surface.TextHeight("0") > m_surface.Height()) {
        if (m_newPage) m_newPage();
        m_y = m_top;
    }
}

}  // namespace platform::ui
