// The words a settings box names the analysis program's values in: the window, the caption there
// and the value as the window shows it, for values of every kind of section.

#include "analysis/mainwindow/settings_words.h"

#include <gtest/gtest.h>

namespace analysis::mainwindow {
namespace {

// A row is looked up by section and name alone. The stored text only passes through the wording's
// own show step, and window, caption and shown text are then compared as one string, so a mistake
// in any of the three fails the row.
TEST(AnalysisSettingsWords, NameEachValueAsItsWindowShowsIt) {
    struct Case {
        const char* section;
        const char* name;
        const char* stored;
        const char* words;  // "window, caption: shown"; empty for a value no window names
    };
    // Folder sections count from 0 but the words count from 1, so F12 reads as folder 13. The
    // statusbar caption speaks of hiding, so a stored False shows as ticked. ColorTheme 1 has a
    // name, while 7 has none and falls back to its number.
    const Case cases[] = {
        {"Analysis\\Print", "PrintTopLegend", "1440", "Options, Top Margin: 1440"},
        {"analysis\\userOPTIONS", "statusbar", "False", "Options, Hide Status Bar: ticked"},
        {"Analysis\\UserOptions", "ColorTheme", "1", "Options, Color Scheme: Classic Black"},
        {"Analysis\\UserOptions", "PrintGridColor", "255", "Options, Grid Line Color: red"},
        {"Analysis\\UserOptions", "ColorTheme", "7", "Options, Color Scheme: 7"},
        {"Analysis\\UserOptions\\F0", "TileGraphs", "True", "Data menu (folder 1), Tile Graphs: ticked"},
        {"Analysis\\UserOptions\\F12", "FolderName", "Wet             ",
         "Edit Name (folder 13), Folder name: Wet"},
        {"Analysis\\UserOptions\\F2", "LapsDisplayed", "255",
         "Group Laps (folder 3), Laps shown: Entire Outing"},
        {"Analysis\\Track\\F1", "TrackCorrection", "12", "Track Data (folder 2), Correction (%): 12"},
        {"Analysis\\Indicators\\F0", "OnColor\\B3", "65280",
         "Bit Indicators (folder 1), Bit 3 on color: dark lime"},
        {"Analysis\\Track", "CreateMode", "2", "Create Track, Mode: GPS Data"},
        {"Analysis\\TrackReport", "BandData2", "40", "Band Colors, Band 2 value: 40"},
        {"Analysis\\Groups", "Engine", "RPM,Oil Temp,", "Create Group, group Engine: RPM, Oil Temp"},
        {"Analysis\\UserOptions\\Segments", "S0", "120.5", "Qualifying Mode, User Distance 1: 120.5"},
        {"Paths", "FloppyDirectory", "/media/floppy", "Options, Floppy Folder: /media/floppy"},
        {"Analysis\\UserOptions", "NoSuchValue", "1", ""},
        {"Logpull\\Download", "File", "x", ""},
    };
    const platform::SettingsWording words = analysisSettingsWords();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.section) + " " + c.name);
        const auto w = words(c.section, c.name);
        // An unknown name in a known section and an unknown section must both give no wording at
        // all. The row ends here because there is nothing to dereference.
        if (std::string(c.words).empty()) {
            EXPECT_FALSE(w.has_value());
            continue;
        }
        ASSERT_TRUE(w.has_value());
        // The show step is optional. Without one, the stored text itself is what the window shows.
        const std::string shown = w->show ? w->show(c.stored) : std::string(c.stored);
        EXPECT_EQ(w->window + ", " + w->caption + ": " + shown, c.words);
    }
}

}  // namespace
}  // namespace analysis::mainwindow
