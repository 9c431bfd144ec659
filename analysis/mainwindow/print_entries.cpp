/*
 * Keeps one print entry per window kind and draws a window through the entry of its print code.
 * printWindow looks the entry up, sets the starting font and calls it.
 */
#include "analysis/mainwindow/print_entries.h"

#include <algorithm>

namespace analysis::mainwindow {

void PrintEntryTable::set(WindowKind kind, PrintEntry entry) {
    m_entries[static_cast<std::size_t>(kind)] = std::move(entry);
}

bool PrintEntryTable::any() const {
    return std::any_of(m_entries.begin(), m_entries.end(), [](const PrintEntry& e) { return bool(e); });
}

const PrintEntry* PrintEntryTable::find(std::int16_t printCode) const {
    const auto owner = windowKindOfPrintCode(printCode);
    if (!owner) return nullptr;
    const PrintEntry& entry = m_entries[static_cast<std::size_t>(*owner)];
    // An unset slot counts as no entry, so printWindow never calls an empty function, which would
    // throw.
    return entry ? &entry : nullptr;
}

bool printWindow(const PrintEntryTable& entries, WindowKind kind, int folder,
                 platform::ui::DrawSurface& page) {
    const PrintEntry* entry = entries.forKind(kind);
    if (!entry) return false;
    // Changes just the size of the page's font, before the entry runs, so the entry can still set
    // its own.
    platform::ui::SurfaceFont font = page.font();
    font.pointSize = kPrintFontPoints;
    page.setFont(font);
    (*entry)(page, folder);
    return true;
}

}  // namespace analysis::mainwindow
