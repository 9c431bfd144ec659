/*
 * Turns window layout records into settings rows and back, one section per window. The section's
 * name alone picks the defaults, which serve both sides: loading falls back on them, and saving
 * leaves out a value that equals its default and has no row yet. Both saves share one routine and
 * differ only in the Active value they pass.
 */
#include "analysis/mainwindow/window_layout.h"

#include "analysis/mainwindow/settings_values.h"

namespace analysis::mainwindow {

// The names stand in the order of LayoutKind, whose value is the index, so a new kind needs its
// name at the same position.
std::string_view layoutName(LayoutKind kind) {
    static constexpr std::array<std::string_view, kLayoutCount> kNames{
        "Channels",  "ChannelData", "Properties", "Selection", "Graph",       "Distance",
        "Frequency", "XYPlot",      "Histo",      "Contour",   "TrackReport", "Logbook",
        "Plot3D",    "TrackMap",    "Indicator",  "Macros",    "Numeric"};
    return kNames[static_cast<std::size_t>(kind)];
}

// The values follow the record's fields, Width before Height: "Graph\F3" matches no special case
// and gets Left 4000, Width 14700, Height 13000. "ChannelData" also ends there, as "Channels" must
// match whole.
WindowLayout defaultLayout(std::string_view section) {
    if (section == "Channels") return {-1, 0, 0, 4000, 13000, 0, 0.5f, 0.5f};
    if (section.find("TrackMap") != std::string_view::npos) return {0, 0, 4000, 5000, 4000, 0, 0.5f, 0.5f};
    if (section.find("Indicator") != std::string_view::npos) return {0, 0, 4000, 1500, 6000, 0, 0.85f, 0.85f};
    return {0, 0, 4000, 14700, 13000, 0, 0.85f, 0.85f};
}

void LoadWindowLayout(const platform::SettingsStore& store, std::string_view section, WindowLayout& layout) {
    const WindowLayout d = defaultLayout(section);
    SectionReader v(store, section);
    layout.Active = v.getBool("Active", d.Active);
    layout.Top = v.getInt("Top", d.Top);
    layout.Left = v.getInt("Left", d.Left);
    layout.Height = v.getInt("Height", d.Height);
    layout.Width = v.getInt("Width", d.Width);
    layout.State = v.getInt16("State", d.State, 0, 2);
    layout.vDivider = v.getFloat("vDivider", d.vDivider, 0.0f, 1.0f);
    layout.hDivider = v.getFloat("hDivider", d.hDivider, 0.0f, 1.0f);
}

namespace {
platform::Status saveLayout(platform::SettingsStore& store, std::string_view section,
                            const WindowLayout& layout, std::int16_t active) {
    SectionValues v(store, section);
    const WindowLayout d = defaultLayout(section);
    // A field at its default where no row holds it reads back the same: no row is made for it,
    // so a window opened and closed where it was put writes nothing.
    const auto kept = [&](std::string_view name, bool atDefault) {
        // A default still has to be written over an existing row: if Left was stored as 6000 and
        // the window is back at 4000, skipping it would bring 6000 back at the next load.
        return atDefault && !store.find(v.section(), name).has_value();
    };
    const auto save = [&](std::string_view name, bool atDefault, auto write) {
        return kept(name, atDefault) ? platform::Status::success() : write();
    };
    // The list is built in full before the loop starts, so all eight saves are tried in this order
    // even when an early one fails. Active is compared as true or false, so 1 equals a default of
    // -1.
    for (auto st :
         {save("Active", (active != 0) == (d.Active != 0), [&] { return v.saveBool("Active", active); }),
          save("Top", layout.Top == d.Top, [&] { return v.saveInt("Top", layout.Top); }),
          save("Left", layout.Left == d.Left, [&] { return v.saveInt("Left", layout.Left); }),
          save("Height", layout.Height == d.Height, [&] { return v.saveInt("Height", layout.Height); }),
          save("Width", layout.Width == d.Width, [&] { return v.saveInt("Width", layout.Width); }),
          save("State", layout.State == d.State, [&] { return v.saveInt("State", layout.State); }),
          save("vDivider", layout.vDivider == d.vDivider,
               [&] { return v.saveFloat("vDivider", layout.vDivider); }),
          save("hDivider", layout.hDivider == d.hDivider,
               [&] { return v.saveFloat("hDivider", layout.hDivider); })}) {
        // The first failure in that order is the one reported.
        if (!st) return st;
    }
    return {};
}
}  // namespace

platform::Status SaveWindowLayout(platform::SettingsStore& store, std::string_view section,
                                  const WindowLayout& layout) {
    return saveLayout(store, section, layout, layout.Active);
}

// Passes -1 for true and leaves the caller's record unchanged. For "Channels", open by default,
// this adds no Active row where none exists; the other sections get one.
platform::Status SaveActiveWindowLayout(platform::SettingsStore& store, std::string_view section,
                                        const WindowLayout& layout) {
    return saveLayout(store, section, layout, -1);
}

}  // namespace analysis::mainwindow
