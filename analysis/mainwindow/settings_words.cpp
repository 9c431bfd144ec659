/*
 * Puts a stored setting into the words of the window that sets it: a section and a value name go
 * in, and a window, a caption and a function that words the value come out. The lookup cuts the
 * program's branch and a trailing folder number off the section, tries the names that carry a
 * number or a group name of their own, and turns to the fixed table last. The first hit stands,
 * and the folder is added to its window name at the end. The value itself is worded later, when
 * the returned function is given a stored text.
 */
#include "analysis/mainwindow/settings_words.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

#include "analysis/core/outing_records.h"
#include "analysis/mainwindow/settings_values.h"
#include "platform/core/cp1252.h"
#include "platform/core/number_rules.h"
#include "platform/core/settings_store.h"
#include "shared/folder_paths.h"
#include "shared/palette.h"

namespace analysis::mainwindow {
namespace {

// How a window shows a stored text.
enum class Shown {
    Text,       // as stored, blanks after it dropped
    Tick,       // a check box or a menu entry's check mark: "ticked" or "not ticked"
    Untick,     // the same for a box that shows the opposite of the stored value
    Colour,     // a colour swatch: the colour's name
    Scheme,     // the colour scheme list
    LineType,   // the grid's line type list
    LapsShown,  // the laps a folder shows: a number, or Entire Outing
    TrackMode,  // the track builder's mode buttons
};

// A row matches when both Section and Name do. A per-folder row keeps the "\F" in its Section,
// because the lookup cuts off only the digits after it.
struct Words {
    const char* Section;  // under "Analysis\", a per-folder one without its "\F<n>"
    const char* Name;
    const char* Window;
    const char* Caption;
    // Has to fit the caption as well as the value: "Mask Lap Beacons" says the opposite of
    // ProcessBeacon, so that row needs Untick.
    Shown How;
};

// The values, each beside the window and caption the user sets it with.
constexpr Words kWords[] = {
    {"Print", "PrintLeftLegend", "Options", "Left Margin", Shown::Text},
    {"Print", "PrintRightLegend", "Options", "Right Margin", Shown::Text},
    {"Print", "PrintTopLegend", "Options", "Top Margin", Shown::Text},
    {"Print", "PrintBottomLegend", "Options", "Bottom Margin", Shown::Text},
    {"UserOptions", "PrintLegendCount", "Options", "Legends", Shown::Text},
    {"UserOptions", "PrintGridStyle", "Options", "Grid Line Type", Shown::LineType},
    {"UserOptions", "PrintGridColor", "Options", "Grid Line Color", Shown::Colour},
    {"UserOptions", "PrintGridCompact", "Options", "Compact Style", Shown::Tick},
    {"UserOptions", "ZoomPercent", "Options", "Zoom Percent", Shown::Text},
    {"UserOptions", "ScrollPercent", "Options", "Scroll Percent", Shown::Text},
    {"UserOptions", "VerticalGrid", "Options", "Show Vertical Grid", Shown::Tick},
    {"UserOptions", "HorizontalGrid", "Options", "Show Horizonal Grid", Shown::Tick},
    {"UserOptions", "VerticalCursor", "Options", "X axis Cursor - On", Shown::Tick},
    {"UserOptions", "HorizontalCursor", "Options", "Y axis Cursor - On", Shown::Tick},
    {"UserOptions", "ProcessBeacon", "Options", "Mask Lap Beacons", Shown::Untick},
    {"UserOptions", "TrackOnTop", "Options", "Track Map always on top", Shown::Tick},
    {"UserOptions", "AutoMoveTrack", "Options", "Floating Track Map", Shown::Tick},
    {"UserOptions", "AutoTileMode", "Options", "Automatic Tile mode", Shown::Tick},
    {"UserOptions", "ShowFastLap", "Options", "Default to Fastest Lap", Shown::Tick},
    {"UserOptions", "TurnMarkerOn", "Options", "Show Turn Markers", Shown::Tick},
    {"UserOptions", "ShowStatistics", "Options", "Show Channel Statistics", Shown::Tick},
    {"UserOptions", "NumericCursor", "Options", "Numeric Cursor - On", Shown::Tick},
    {"UserOptions", "AutoFilterET", "Options", "Auto Filter Compare ET", Shown::Tick},
    {"UserOptions", "StatusBar", "Options", "Hide Status Bar", Shown::Untick},
    {"UserOptions", "ColorTheme", "Options", "Color Scheme", Shown::Scheme},
    {"UserOptions", "CustomBackground", "Options", "Custom Background", Shown::Colour},
    {"UserOptions", "CustomForeground", "Options", "Custom Foreground", Shown::Colour},
    {"UserOptions", "EventMarkers", "View menu", "Event Markers", Shown::Tick},
    {"UserOptions", "HistoTimeScale", "Histogram menu", "Y Axis in Time", Shown::Tick},
    {"UserOptions", "HistoTotal", "Histogram menu", "Combine Outings", Shown::Tick},
    {"UserOptions", "HistoAutoScale", "Set Y Scale", "Auto", Shown::Tick},
    {"UserOptions", "OnlyFastLaps", "Report Setup", "Only show fastest laps", Shown::Tick},
    {"UserOptions", "ChannelOffset", "Zero Channels", "New Zero Value", Shown::Text},
    {"UserOptions", "AlwaysConvert", "Convert Outing", "Don't warn me about this again.", Shown::Tick},
    {"Reports", "Template", "Report Setup", "Template", Shown::Text},
    {"Reports", "AppPath", "Report Setup", "Application", Shown::Text},
    {"Track", "CreateMode", "Create Track", "Mode", Shown::TrackMode},
    {"Track", "Closed", "Create Track", "Close Ends", Shown::Tick},
    {"Track", "Invert", "Create Track", "Change Direction", Shown::Tick},
    {"Track", "FigureOfEight", "Create Track", "Figure of 8", Shown::Tick},
    {"Track", "InvertCalibration", "Create Track", "Invert Calibration", Shown::Tick},
    {"Track", "LatGOffset", "Create Track", "Cal Offset (G)", Shown::Text},
    {"Track", "LatGIncrement", "Create Track", "Resolution (G)", Shown::Text},
    {"Track", "LatGStartLimit", "Create Track", "Start Turn (G)", Shown::Text},
    {"Track", "LatGEndLimit", "Create Track", "End Turn (G)", Shown::Text},
    {"Track", "GlobalAngle", "Create Track", "Angle (deg)", Shown::Text},
    {"UserOptions\\F", "GroupLaps", "Group Laps", "Number of Laps", Shown::Text},
    {"UserOptions\\F", "LapsDisplayed", "Group Laps", "Laps shown", Shown::LapsShown},
    {"UserOptions\\F", "HistoBins", "Histogram Bins", "Histogram Bins", Shown::Text},
    {"UserOptions\\F", "HistoScale", "Set Y Scale", "Y Scale", Shown::Text},
    {"UserOptions\\F", "AxisXYChannel", "XY Plot", "X Axis", Shown::Text},
    {"UserOptions\\F", "XYConnected", "XY Plot menu", "Points Connected", Shown::Tick},
    {"UserOptions\\F", "XYLineFit", "XY Plot menu", "y = ax + b", Shown::Tick},
    {"UserOptions\\F", "XYCurveFit", "XY Plot menu", "y = ax\xC2\xB2 + bx + c", Shown::Tick},
    {"UserOptions\\F", "UpdateOnNewData", "Auto Update menu", "On New Data", Shown::Tick},
    {"UserOptions\\F", "UpdateOnTelemData", "Auto Update menu", "On Telemetry Data", Shown::Tick},
    {"UserOptions\\F", "DoBanding", "Track Report menu", "Banding", Shown::Tick},
    {"UserOptions\\F", "BandChannel", "Track Report", "Band Channel", Shown::Text},
    {"UserOptions\\F", "TileGraphs", "Data menu", "Tile Graphs", Shown::Tick},
    {"UserOptions\\F", "Connected3D", "3D Plot menu", "Points Connected", Shown::Tick},
    {"UserOptions\\F", "AxisX3DChannel", "3D Plot", "X - Axis", Shown::Text},
    {"UserOptions\\F", "AxisY3DChannel", "3D Plot", "Y - Axis", Shown::Text},
    {"UserOptions\\F", "AxisZ3DChannel", "3D Plot", "Z - Axis", Shown::Text},
    {"UserOptions\\F", "GridLines", "3D Plot menu", "Grid Lines", Shown::Tick},
    {"UserOptions\\F", "PaintGrid", "3D Plot menu", "Paint Grid", Shown::Tick},
    {"UserOptions\\F", "ActiveSlice", "3D Plot menu", "Active Slice", Shown::Tick},
    {"UserOptions\\F", "FolderName", "Edit Name", "Folder name", Shown::Text},
    {"Track\\F", "CurrentTrack", "Load Track", "Track map", Shown::Text},
    {"Track\\F", "TrackCorrection", "Track Data", "Correction (%)", Shown::Text},
    {"Track\\F", "MinimumLaptime", "Track Data", "Min Laptime (sec)", Shown::Text},
    {"Indicators\\F", "IndicatorChannel", "Bit Indicators", "Channel", Shown::Text},
};

// The place in the list is the stored number, counted from 0, so 1 reads "Classic Black".
// Reordering the entries, here or in the two lists below, would give values already stored another
// name.
constexpr std::array<const char*, 3> kSchemes{"Classic White", "Classic Black", "Custom"};
constexpr std::array<const char*, 4> kLineTypes{"Solid", "Dash", "Dot", "Dash-Dot"};
constexpr std::array<const char*, 3> kTrackModes{"Lateral G", "Gyro", "GPS Data"};

// Compares by the settings store's own key for a name, so the lookup does not hang on the exact
// spelling used in the table.
bool same(std::string_view a, std::string_view b) {
    return platform::SettingsStore::nameKey(a) == platform::SettingsStore::nameKey(b);
}

// The stored text as a whole number, or none.
std::optional<long long> wholeOf(const std::string& text) {
    const auto n = platform::parseNumberSetting(text);
    if (!n) return std::nullopt;
    // Any fraction is dropped here, so that the result can serve as a list index or be compared
    // with a marker value.
    return static_cast<long long>(*n);
}

// N comes from the array, so the range check follows the list when an entry is added. With the
// three schemes "2" gives "Custom", while "3", "-1" and a text that is no number come back as
// stored.
template <std::size_t N>
std::string listed(const std::array<const char*, N>& items, const std::string& text) {
    const auto n = wholeOf(text);
    if (n && *n >= 0 && static_cast<std::size_t>(*n) < N) return items[static_cast<std::size_t>(*n)];
    return text;
}

// Words one value by its kind. The kinds that expect a number or a truth value return the stored
// text unchanged when it does not parse; only Text leaves the switch and reaches the trimming
// after it.
std::string shownText(Shown how, const std::string& text) {
    const auto tick = [&](bool inverted) -> std::string {
        const auto on = platform::parseBoolSetting(text);
        if (!on) return text;
        // With inverted set the two answers swap: a stored true under "Hide Status Bar" compares
        // true with true, finds no difference and gives "not ticked".
        return *on != inverted ? "ticked" : "not ticked";
    };
    switch (how) {
    case Shown::Tick: return tick(false);
    case Shown::Untick: return tick(true);
    case Shown::Colour: {
        const auto n = wholeOf(text);
        return n ? shared::GetColorName(static_cast<shared::ColorValue>(*n)) : text;
    }
    case Shown::Scheme: return listed(kSchemes, text);
    case Shown::LineType: return listed(kLineTypes, text);
    case Shown::TrackMode: return listed(kTrackModes, text);
    case Shown::LapsShown: {
        const auto n = wholeOf(text);
        // Only the marker for the whole outing has words of its own; a lap count is shown as it
        // stands.
        if (n && *n == core::kEntireOuting) return "Entire Outing";
        return text;
    }
    case Shown::Text: break;
    }
    const std::string trimmed(platform::trimRight(text));
    // A text of blanks alone is empty once trimmed, and gets words too so that the reader does not
    // face a gap where the value belongs.
    return trimmed.empty() ? std::string("an empty text") : trimmed;
}

// "\F<n>" at the end of a per-folder section: the folder, counted from 1 as its tab shows it.
std::optional<int> folderOf(std::string_view& section) {
    // The last "\F" counts, and only digits may follow it: "UserOptions\F12" gives 12, built up as
    // 1 and then 1 * 10 + 2. "Track", or a section with other characters after its "\F", gives
    // nothing.
    const auto at = section.rfind("\\F");
    if (at == std::string_view::npos || at + 2 >= section.size()) return std::nullopt;
    int folder = 0;
    for (char c : section.substr(at + 2)) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
        folder = folder * 10 + (c - '0');
    }
    // Shortened only after all the digits have passed, so a section that gives no folder stays
    // whole. The "\F" is kept because the per-folder rows are matched with it.
    section = section.substr(0, at + 2);
    // The number goes out as stored; the lookup adds 1 when it writes the folder into the window's
    // name.
    return folder;
}

// A bit of the indicator ("Active\B3"): the bit and what of it.
std::optional<platform::SettingWords> bitWords(std::string_view name) {
    // "Active\B3" splits into "Active" and "3". A name without "\B", such as IndicatorChannel,
    // gives nothing and is left to the table.
    const auto at = name.find("\\B");
    if (at == std::string_view::npos) return std::nullopt;
    const std::string what(name.substr(0, at));
    const std::string bit(name.substr(at + 2));
    // The bit keeps the number it is stored under, unlike a folder, so "OnColor\B3" becomes "Bit 3
    // on color".
    const std::string caption = "Bit " + bit;
    // The caption can be held by reference because this helper runs only inside bitWords. The kind
    // is copied into the returned function, which is called after bitWords has ended.
    const auto words = [&caption](const char* what, Shown how) {
        return platform::SettingWords{"Bit Indicators", caption + what,
                                      [how](const std::string& t) { return shownText(how, t); }};
    };
    if (same(what, "Active")) return words("", Shown::Tick);
    if (same(what, "Name")) return words(" label", Shown::Text);
    if (same(what, "OnColor")) return words(" on color", Shown::Colour);
    if (same(what, "OffColor")) return words(" off color", Shown::Colour);
    return std::nullopt;
}

// The band values of Band Colors ("BandData3", "BandColor2").
std::optional<platform::SettingWords> bandWords(std::string_view name) {
    for (const std::string_view prefix : {"BandData", "BandColor"}) {
        // A bare prefix names no band, so at least one character must follow it. What follows is
        // taken over as it stands: "BandData3" gives "Band 3 value" and "BandColor2" gives "Band 2
        // color".
        if (name.size() <= prefix.size() || !same(name.substr(0, prefix.size()), prefix)) continue;
        const std::string band(name.substr(prefix.size()));
        // Tests the loop's own prefix and not the name, so plain equality is enough however the
        // name is spelled.
        const bool colour = prefix == "BandColor";
        return platform::SettingWords{
            "Band Colors", "Band " + band + (colour ? " color" : " value"),
            [colour](const std::string& t) { return shownText(colour ? Shown::Colour : Shown::Text, t); }};
    }
    return std::nullopt;
}

}  // namespace

// The returned function captures nothing, so it can be kept and called long after this one has
// returned. It shortens its own copy of the section view step by step, which leaves the caller's
// view as it was.
platform::SettingsWording analysisSettingsWords() {
    return [](std::string_view section, std::string_view name) -> std::optional<platform::SettingWords> {
        // Looked for ahead of the branch check, so its section need not lie under the program's
        // branch. The empty braces mean that no wording function comes with this value.
        if (same(section, shared::kPathsSection) && same(name, shared::kFloppyDirectoryName))
            return platform::SettingWords{"Options", "Floppy Folder", {}};
        const std::string branch = analysisSection("");
        // The section has to go on past the branch, since the branch alone is no section that a
        // row could match.
        if (section.size() <= branch.size() || !same(section.substr(0, branch.size()), branch))
            return std::nullopt;
        section.remove_prefix(branch.size());
        // Must come before the comparisons below, because it shortens the section in place: they
        // then see "Indicators\F" and not "Indicators\F1".
        const std::optional<int> folder = folderOf(section);
        std::optional<platform::SettingWords> words;
        const auto asText = [](const std::string& t) { return shownText(Shown::Text, t); };
        // Names with a band number cannot be listed as fixed rows, so they are worked out here.
        // When this yields nothing, the table still gets its turn.
        if (same(section, "TrackReport")) words = bandWords(name);
        // A channel group by its name, its channels one after another as the list shows them.
        if (same(section, "Groups")) {
            // Empty entries are skipped: "A,,B" gives "A, B". A missing last comma counts as one
            // at the end of the text, and stepping past it ends the loop, also for an empty text.
            const auto channels = [](const std::string& t) {
                std::string shown;
                std::size_t from = 0;
                while (from <= t.size()) {
                    const std::size_t comma = std::min(t.find(',', from), t.size());
                    if (comma > from) shown += (shown.empty() ? "" : ", ") + t.substr(from, comma - from);
                    from = comma + 1;
                }
                return shown.empty() ? std::string("no channels") : shown;
            };
            words = platform::SettingWords{"Create Group", "group " + std::string(name), channels};
        }
        // A user distance of Qualifying Mode ("S0", the first).
        if (same(section, "UserOptions\\Segments") && name.size() > 1 && (name[0] == 'S' || name[0] == 's')) {
            const std::string index(name.substr(1));
            // Only digits may follow the S, since the number is converted next. Stored indexes
            // start at 0 and the window counts from 1, so "S4" becomes "User Distance 5".
            if (std::all_of(index.begin(), index.end(),
                            [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
                words = platform::SettingWords{
                    "Qualifying Mode", "User Distance " + std::to_string(std::stoi(index) + 1), asText};
        }
        if (folder && same(section, "Indicators\\F")) words = bitWords(name);
        for (const Words& w : kWords) {
            // Words found by the steps above end the search before a row is compared, and a
            // matching row ends it on the next turn.
            if (words) break;
            if (!same(section, w.Section) || !same(name, w.Name)) continue;
            const Shown how = w.How;
            words = platform::SettingWords{w.Window, w.Caption,
                                           [how](const std::string& t) { return shownText(how, t); }};
        }
        // Folders are stored from 0 and shown from 1: MinimumLaptime under "Track\F1" gets the
        // window "Track Data (folder 2)". Done last, so it serves bits and table rows alike.
        if (words && folder) words->window += " (folder " + std::to_string(*folder + 1) + ")";
        return words;
    };
}

}  // namespace analysis::mainwindow
