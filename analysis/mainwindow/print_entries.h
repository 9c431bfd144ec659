#pragma once
// The print entries of the folder window kinds. A window family gives its kind an entry that
// draws the folder's window on one printed page (twips, the same surface the windows draw on);
// the print commands take the active window's kind, and its print code (the window kinds
// table) chooses the entry. Kinds that share a print code print through the one entry that
// owns the code; a code that no entry owns prints nothing.

#include <array>
#include <cstdint>
#include <functional>

#include "analysis/mainwindow/folder_windows.h"
#include "platform/ui/draw_surface.h"

namespace analysis::mainwindow {

/// Draws folder `folder`'s window of a kind on `page`, from what the session holds for it. A
/// failure the printout does not handle itself is thrown (a std::exception): the print command
/// then sends what was drawn and shows the failure's text under "Printing".
using PrintEntry = std::function<void(platform::ui::DrawSurface& page, int folder)>;

/// The printer font every printout starts with unless it sets its own (points).
inline constexpr double kPrintFontPoints = 6;

class PrintEntryTable {
public:
    void set(WindowKind kind, PrintEntry entry);
    /// Whether any kind prints at all.
    bool any() const;
    /// The entry that prints a window of this print code; null when the code prints nothing.
    const PrintEntry* find(std::int16_t printCode) const;
    /// The entry that prints a window of this kind, by the kind's print code.
    const PrintEntry* forKind(WindowKind kind) const { return find(windowKindInfo(kind).PrintCode); }

private:
    std::array<PrintEntry, kWindowKinds> m_entries{};
};

/// Draws a window of `kind` of folder `folder` on `page`: the printer font set to its
/// starting size, then the entry of the kind's print code. False, with nothing drawn, when
/// that code prints nothing.
bool printWindow(const PrintEntryTable& entries, WindowKind kind, int folder,
                 platform::ui::DrawSurface& page);

}  // namespace analysis::mainwindow
