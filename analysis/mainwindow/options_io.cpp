/*
 * Carries the analysis options between the settings store and the records in memory, for one
 * folder or for the whole session. The read side fills the records by section and name, giving a
 * default for each value. The write side first turns a record into lists of section, name and
 * text, and the save functions then pass those lists to the store. Following another program's
 * changes uses both sides: it reads into copies, turns them into the same lists and compares
 * texts. A setting therefore has to carry the same section and name in its reader and in its list
 * builder.
 */
#include "analysis/mainwindow/options_io.h"

#include <algorithm>
#include <string>

#include "analysis/mainwindow/plot_popups.h"
#include "analysis/mainwindow/settings_values.h"
#include "platform/core/number_rules.h"

namespace analysis::mainwindow {
namespace {

// The position of a name is the index into xSelect, both when reading and when writing, so
// reordering the names would attach stored choices to other channel groups. The loops run to
// xSelect.size(), which must not exceed the eight names here.
constexpr const char* kXSelectNames[8] = {"xSelectAnalog", "xSelectDigital", "xSelectTelltale",
                                          "xSelectECU",    "xSelectOBM",     "xSelectGPS",
                                          "xSelectPCU",    "xSelectMath"};

// Callers pass i + 1, so the stored names count from 1 while the arrays count from 0: element 0 of
// BandData is "BandData1".
std::string indexed(const char* name, int i) { return std::string(name) + std::to_string(i); }

// Collects the first failure of a run of writes and goes on with none after it.
class Writes {
public:
    // The status passed in belongs to a write already attempted, so a failure does not end the
    // caller's loop. Once one failure is held, later ones are dropped and a later success does not
    // clear it.
    void operator()(platform::Status st) {
        if (m_status.ok() && !st.ok()) m_status = std::move(st);
    }
    platform::Status result() const { return m_status; }

private:
    platform::Status m_status;
};

}  // namespace

// Fills the stored part of a folder record from the sections of folder n. The defaults of the
// option fields come from a freshly built FolderOptions, not from what f held before, so reading
// over a used record does not let its old options show through. Record fields that are not named
// here are left alone.
void readFolderOptions(const platform::SettingsStore& store, int n, core::FolderRecord& f) {
    core::FolderOptions& o = f.Options;
    const core::FolderOptions d;
    SectionReader u(store, folderSection("UserOptions", n));
    o.GroupLaps = u.getInt16("GroupLaps", d.GroupLaps);
    // Has to follow the read of GroupLaps, which is its default: with GroupLaps stored as 3 and no
    // LapsDisplayed, both become 3.
    f.LapsDisplayed = u.getInt16("LapsDisplayed", o.GroupLaps);
    // The histogram's bins and Y scale are kept within the limits its pop-up menu keeps.
    o.HistoBins = u.getInt16Within("HistoBins", d.HistoBins, static_cast<std::int16_t>(kMinHistoBins),
                                   static_cast<std::int16_t>(kMaxHistoBins));
    o.HistoScale = histoScaleFor(u.getFloat("HistoScale", d.HistoScale));
    o.AxisXYChannel = u.getFixed("AxisXYChannel", d.AxisXYChannel, kChannelNameLength);
    o.XYConnected = u.getBool("XYConnected", d.XYConnected);
    f.UpdateOnNewData = u.getBool("UpdateOnNewData", core::kFalse);
    f.UpdateOnTelemetry = u.getBool("UpdateOnTelemData", core::kFalse);
    o.DoBanding = u.getBool("DoBanding", d.DoBanding);
    o.BandChannel = u.getFixed("BandChannel", d.BandChannel, kChannelNameLength);
    o.XYLineFit = u.getBool("XYLineFit", d.XYLineFit);
    o.XYCurveFit = u.getBool("XYCurveFit", d.XYCurveFit);
    // The stored name differs from the field, as it does for UpdateOnTelemetry above.
    // folderOptionValues writes the same "TileGraphs", and changing it on one side alone would
    // lose the setting at the next read.
    f.StackedBands = u.getBool("TileGraphs", core::kFalse);
    o.Connected3D = u.getBool("Connected3D", d.Connected3D);
    o.AxisX3DChannel = u.getFixed("AxisX3DChannel", d.AxisX3DChannel, kChannelNameLength);
    o.AxisY3DChannel = u.getFixed("AxisY3DChannel", d.AxisY3DChannel, kChannelNameLength);
    o.AxisZ3DChannel = u.getFixed("AxisZ3DChannel", d.AxisZ3DChannel, kChannelNameLength);
    o.GridLines = u.getBool("GridLines", d.GridLines);
    o.PaintGrid = u.getBool("PaintGrid", d.PaintGrid);
    o.ActiveSlice = u.getBool("ActiveSlice", d.ActiveSlice);
    f.FolderName = u.getFixed("FolderName", "Folder", kFolderNameLength);

    SectionReader t(store, folderSection("Track", n));
    // The track values lie in the record itself and not in its Options, so their defaults are
    // given here instead of being taken from d.
    f.TrackFile = t.getText("CurrentTrack", "");
    f.TrackCorrectionPercent = t.getInt16("TrackCorrection", 10);
    f.MinimumLapTime = t.getInt("MinimumLaptime", 15);

    SectionReader ind(store, folderSection("Indicators", n));
    o.IndicatorChannel = ind.getFixed("IndicatorChannel", d.IndicatorChannel, kChannelNameLength);
    // Each bit has four settings of its own. With nothing stored, bit 3 is active and named "Bit
    // 3", and its name is looked up under "Name\B3".
    for (int b = 0; b < core::kBitIndicatorEntries; ++b) {
        core::BitIndicatorEntry& e = o.Indicators[static_cast<std::size_t>(b)];
        e.Active = ind.getBool(indicatorBitSetting("Active", b), core::kTrue);
        e.Name = ind.getFixed(indicatorBitSetting("Name", b), "Bit " + std::to_string(b), kChannelNameLength);
        e.OnColor = ind.getInt(indicatorBitSetting("OnColor", b), 0x00FF00);
        e.OffColor = ind.getInt(indicatorBitSetting("OffColor", b), 0x005500);
    }
}

// Lists the UserOptions section of folder n as texts, without touching the store. The section name
// goes through analysisSection here because the list is saved directly, while the reader hands
// SectionReader the name without it.
platform::SettingsValues folderOptionValues(int n, const core::FolderRecord& f) {
    const core::FolderOptions& o = f.Options;
    platform::SettingsValues u{analysisSection(folderSection("UserOptions", n)), {}};
    // Every entry is added with a text, which is what lets saveFolderOptions dereference the value
    // without testing it.
    const auto text = [&](const char* name, std::string value) {
        u.values.emplace_back(name, std::move(value));
    };
    const auto number = [&](const char* name, std::int32_t value) { text(name, std::to_string(value)); };
    // The flags are 16-bit integers, and any nonzero value counts as true, so 1 and -1 are stored
    // as the same text.
    const auto boolean = [&](const char* name, std::int16_t value) {
        text(name, std::string(platform::boolSettingText(value != 0)));
    };
    number("GroupLaps", o.GroupLaps);
    number("LapsDisplayed", f.LapsDisplayed);
    number("HistoBins", o.HistoBins);
    text("HistoScale", platform::cstr(o.HistoScale));
    // Channel names are cut out with the same length constant that the reader gives getFixed; the
    // two have to change together.
    text("AxisXYChannel", fixedText(o.AxisXYChannel, kChannelNameLength));
    boolean("XYConnected", o.XYConnected);
    boolean("UpdateOnNewData", f.UpdateOnNewData);
    boolean("UpdateOnTelemData", f.UpdateOnTelemetry);
    boolean("DoBanding", o.DoBanding);
    text("BandChannel", fixedText(o.BandChannel, kChannelNameLength));
    boolean("XYLineFit", o.XYLineFit);
    boolean("XYCurveFit", o.XYCurveFit);
    boolean("TileGraphs", f.StackedBands);
    boolean("Connected3D", o.Connected3D);
    text("AxisX3DChannel", fixedText(o.AxisX3DChannel, kChannelNameLength));
    text("AxisY3DChannel", fixedText(o.AxisY3DChannel, kChannelNameLength));
    text("AxisZ3DChannel", fixedText(o.AxisZ3DChannel, kChannelNameLength));
    boolean("GridLines", o.GridLines);
    boolean("PaintGrid", o.PaintGrid);
    boolean("ActiveSlice", o.ActiveSlice);
    text("FolderName", fixedText(f.FolderName, kFolderNameLength));
    return u;
}

// Lists everything readFolderOptions reads for folder n, as three sections in the order
// UserOptions, Indicators, Track. A setting added to the reader also needs an entry here or in
// folderOptionValues, or it would never be saved.
std::vector<platform::SettingsValues> folderSettingsValues(int n, const core::FolderRecord& f) {
    const core::FolderOptions& o = f.Options;
    std::vector<platform::SettingsValues> sections{folderOptionValues(n, f)};
    platform::SettingsValues ind{analysisSection(folderSection("Indicators", n)), {}};
    ind.values.emplace_back("IndicatorChannel", fixedText(o.IndicatorChannel, kChannelNameLength));
    for (int b = 0; b < core::kBitIndicatorEntries; ++b) {
        const core::BitIndicatorEntry& e = o.Indicators[static_cast<std::size_t>(b)];
        ind.values.emplace_back(indicatorBitSetting("Active", b),
                                std::string(platform::boolSettingText(e.Active != 0)));
        ind.values.emplace_back(indicatorBitSetting("Name", b), fixedText(e.Name, kChannelNameLength));
        ind.values.emplace_back(indicatorBitSetting("OnColor", b), std::to_string(e.OnColor));
        ind.values.emplace_back(indicatorBitSetting("OffColor", b), std::to_string(e.OffColor));
    }
    sections.push_back(std::move(ind));
    platform::SettingsValues t{analysisSection(folderSection("Track", n)), {}};
    t.values.emplace_back("CurrentTrack", f.TrackFile);
    t.values.emplace_back("TrackCorrection", std::to_string(f.TrackCorrectionPercent));
    t.values.emplace_back("MinimumLaptime", std::to_string(f.MinimumLapTime));
    sections.push_back(std::move(t));
    return sections;
}

// Passes each value of the three sections to the store and returns the first failure, or success
// when there was none. It is not all or nothing: values before and after a failed one may have
// been stored.
platform::Status saveFolderOptions(platform::SettingsStore& store, int n, const core::FolderRecord& f) {
    Writes w;
    for (const platform::SettingsValues& section : folderSettingsValues(n, f)) {
        for (const auto& [name, text] : section.values) w(store.saveString(section.section, name, *text));
    }
    return w.result();
}

// Copies just the fields that folderSettingsValues lists; all others keep the values of a new
// record. The copy thus gives the same setting texts as f without carrying the rest of its
// contents. A newly stored record field outside Options has to be added here too.
core::FolderRecord folderSettingsOf(const core::FolderRecord& f) {
    core::FolderRecord settings;
    settings.Options = f.Options;
    settings.LapsDisplayed = f.LapsDisplayed;
    settings.StackedBands = f.StackedBands;
    settings.FolderName = f.FolderName;
    settings.TrackFile = f.TrackFile;
    settings.UpdateOnNewData = f.UpdateOnNewData;
    settings.UpdateOnTelemetry = f.UpdateOnTelemetry;
    settings.MinimumLapTime = f.MinimumLapTime;
    settings.TrackCorrectionPercent = f.TrackCorrectionPercent;
    return settings;
}

namespace {

// The user options and the two the session keeps beside them, as the settings hold them.
void readOptions(const platform::SettingsStore& store, core::UserOptions& o, bool& processBeacon,
                 bool& alwaysConvert) {
    // Defaults come from a new UserOptions, not from the values o arrives with. A field of o that
    // is not read below keeps what the caller put in it.
    const core::UserOptions d;
    SectionReader tr(store, "TrackReport");
    // Six band values but only five band colours are stored, so the two loops have different
    // bounds: BandData1 to BandData6, then BandColor1 to BandColor5.
    for (int i = 0; i < 6; ++i)
        o.BandData[static_cast<std::size_t>(i)] =
            tr.getFloat(indexed("BandData", i + 1), d.BandData[static_cast<std::size_t>(i)]);
    for (int i = 0; i < 5; ++i)
        o.BandColor[static_cast<std::size_t>(i)] =
            tr.getInt(indexed("BandColor", i + 1), d.BandColor[static_cast<std::size_t>(i)]);
    SectionReader pr(store, "Print");
    o.PrintLeftLegend = pr.getInt("PrintLeftLegend", d.PrintLeftLegend);
    o.PrintRightLegend = pr.getInt("PrintRightLegend", d.PrintRightLegend);
    o.PrintTopLegend = pr.getInt("PrintTopLegend", d.PrintTopLegend);
    o.PrintBottomLegend = pr.getInt("PrintBottomLegend", d.PrintBottomLegend);
    SectionReader u(store, "UserOptions");
    // The legend count, the two percentages and the colour theme are read with limits; the other
    // numbers here are requested without any.
    o.PrintLegendCount = u.getInt16("PrintLegendCount", d.PrintLegendCount, 1, kMaxLegendCount);
    o.PrintGridStyle = u.getInt16("PrintGridStyle", d.PrintGridStyle);
    o.PrintGridColor = u.getInt("PrintGridColor", d.PrintGridColor);
    o.PrintGridCompact = u.getBool("PrintGridCompact", d.PrintGridCompact);
    o.ZoomPercent = u.getFloat("ZoomPercent", d.ZoomPercent, kMinPercent, kMaxPercent);
    o.ScrollPercent = u.getFloat("ScrollPercent", d.ScrollPercent, kMinPercent, kMaxPercent);
    o.VerticalGrid = u.getBool("VerticalGrid", d.VerticalGrid);
    o.HorizontalGrid = u.getBool("HorizontalGrid", d.HorizontalGrid);
    o.TrackOnTop = u.getBool("TrackOnTop", d.TrackOnTop);
    o.TurnMarkerOn = u.getBool("TurnMarkerOn", d.TurnMarkerOn);
    o.VerticalCursor = u.getBool("VerticalCursor", d.VerticalCursor);
    o.HorizontalCursor = u.getBool("HorizontalCursor", d.HorizontalCursor);
    o.ShowStatistics = u.getBool("ShowStatistics", d.ShowStatistics);
    o.NumericCursor = u.getBool("NumericCursor", d.NumericCursor);
    o.StatusBar = u.getBool("StatusBar", d.StatusBar);
    // This flag and AlwaysConvert are not part of UserOptions, so their defaults are written out
    // here: true for this one, false for the other. The comparison turns the 16-bit flag into a
    // bool.
    processBeacon = u.getBool("ProcessBeacon", core::kTrue) != 0;
    o.OnlyFastLaps = u.getBool("OnlyFastLaps", d.OnlyFastLaps);
    o.EventMarkers = u.getBool("EventMarkers", d.EventMarkers);
    o.ShowFastLap = u.getBool("ShowFastLap", d.ShowFastLap);
    o.HideTrackButtons = u.getBool("HideTrackButtons", d.HideTrackButtons);
    o.AutoSizeNumeric = u.getBool("AutoSizeNumeric", d.AutoSizeNumeric);
    o.AutoMoveNumeric = u.getBool("AutoMoveNumeric", d.AutoMoveNumeric);
    o.AutoMoveTrack = u.getBool("AutoMoveTrack", d.AutoMoveTrack);
    o.ColorTheme = u.getInt16("ColorTheme", d.ColorTheme, 0, kMaxColorTheme);
    o.HistoAutoScale = u.getBool("HistoAutoScale", d.HistoAutoScale);
    o.HistoTimeScale = u.getBool("HistoTimeScale", d.HistoTimeScale);
    o.HistoTotal = u.getBool("HistoTotal", d.HistoTotal);
    o.AutoTileMode = u.getBool("AutoTileMode", d.AutoTileMode);
    o.FreqPlotView = u.getBool("FreqPlotView", d.FreqPlotView);
    o.AutoFilterET = u.getBool("AutoFilterET", d.AutoFilterET);
    o.CustomBackground = u.getInt("CustomBackground", d.CustomBackground);
    o.CustomForeground = u.getInt("CustomForeground", d.CustomForeground);
    SectionReader ch(store, "Channels");
    for (std::size_t i = 0; i < o.xSelect.size(); ++i)
        o.xSelect[i] = ch.getBool(kXSelectNames[i], d.xSelect[i]);
    // Read through u, so from UserOptions, although the Channels reader was opened just above. The
    // list builder puts both colours in UserOptions as well.
    o.ColorOfTurns = u.getInt("ColorOfTurns", d.ColorOfTurns);
    o.ColorOfStraights = u.getInt("ColorOfStraights", d.ColorOfStraights);
    SectionReader rp(store, "Reports");
    o.Template = rp.getText("Template", d.Template);
    o.AppPath = rp.getText("AppPath", d.AppPath);
    alwaysConvert = u.getBool("AlwaysConvert", core::kFalse) != 0;
}

// Compares in order, so the same values listed in another order would count as different. Both
// lists come from userOptionValues, which keeps the order fixed. Since texts are compared, two
// numbers that are written alike count as equal.
bool sameValues(const std::vector<platform::SettingsValues>& one,
                const std::vector<platform::SettingsValues>& other) {
    return std::equal(one.begin(), one.end(), other.begin(), other.end(),
                      [](const platform::SettingsValues& a, const platform::SettingsValues& b) {
                          return a.section == b.section && a.values == b.values;
                      });
}

}  // namespace

// Shared by the reader and the list builder so that the names cannot drift apart: "OnColor" and 2
// give "OnColor\B2".
std::string indicatorBitSetting(const char* name, int b) {
    return std::string(name) + "\\B" + std::to_string(b);
}

// Overwrites the session's options whatever they held, with defaults for what is not stored.
// followUserOptions is the variant that first checks that the settings can be read and reports
// whether anything changed.
void readUserOptions(const platform::SettingsStore& store, core::AnalysisSession& session) {
    readOptions(store, session.Options, session.ProcessBeacon, session.AlwaysConvert);
}

// Takes in options stored since the session last read them, and returns true only when the session
// was changed. The values are read into copies and compared as texts before the session is
// touched, so a false return leaves its options as they were.
bool followUserOptions(const platform::SettingsStore& store, core::AnalysisSession& session) {
    // Settings that cannot be read now leave the copy as it is: no value is taken as its default.
    if (!store.lookUp(analysisSection("UserOptions"), "StatusBar")) return false;
    // Starts from the session's own options instead of an empty set, so a field that readOptions
    // does not fill survives the assignment at the end.
    core::UserOptions stored = session.Options;
    bool processBeacon = session.ProcessBeacon;
    bool alwaysConvert = session.AlwaysConvert;
    readOptions(store, stored, processBeacon, alwaysConvert);
    // These are the texts this program would write for the values just read. They can differ from
    // what the store holds, for instance where a default filled in for a missing value, which is
    // why the loop below hands over both.
    const auto followed = userOptionValues(stored, processBeacon, alwaysConvert);
    // Every option the copy now holds as the settings hold it is the copy's as stored: a close
    // writes none of them again over what another program stores later, whichever window
    // followed them in.
    for (const platform::SettingsValues& section : followed)
        for (const auto& [name, text] : section.values)
            if (text) store.adopted(section.section, name, *text, store.find(section.section, name));
    // Compared only after the loop above, so the values are marked as adopted even when the
    // session already agrees with them. It must also come before the assignments below, which
    // would make both sides equal.
    if (sameValues(followed, userOptionValues(session.Options, session.ProcessBeacon, session.AlwaysConvert)))
        return false;
    session.Options = std::move(stored);
    session.ProcessBeacon = processBeacon;
    session.AlwaysConvert = alwaysConvert;
    return true;
}

// Lists every option that readOptions reads, grouped by section in the order in which sections are
// first named: TrackReport, Print, UserOptions, Channels, Reports. It serves both saving and the
// comparison in followUserOptions, so an option left out here would be neither saved nor noticed
// as changed.
std::vector<platform::SettingsValues> userOptionValues(const core::UserOptions& o, bool processBeacon,
                                                       bool alwaysConvert) {
    std::vector<platform::SettingsValues> sections;
    // The section's values, made the first time it is named.
    const auto in = [&](std::string_view section) -> platform::SettingsValues& {
        const std::string path = analysisSection(section);
        for (auto& s : sections)
            if (s.section == path) return s;
        // The returned reference holds only until another section is added, since growing the
        // vector can move its elements. The text helper uses it at once and does not keep it.
        return sections.emplace_back(platform::SettingsValues{path, {}});
    };
    const auto text = [&](std::string_view section, std::string name, std::string value) {
        in(section).values.emplace_back(std::move(name), std::move(value));
    };
    const auto number = [&](std::string_view section, std::string name, std::int32_t value) {
        text(section, std::move(name), std::to_string(value));
    };
    const auto boolean = [&](std::string_view section, std::string name, std::int16_t value) {
        text(section, std::move(name), std::string(platform::boolSettingText(value != 0)));
    };
    for (int i = 0; i < 6; ++i)
        text("TrackReport", indexed("BandData", i + 1),
             platform::cstr(o.BandData[static_cast<std::size_t>(i)]));
    for (int i = 0; i < 5; ++i)
        number("TrackReport", indexed("BandColor", i + 1), o.BandColor[static_cast<std::size_t>(i)]);
    number("Print", "PrintLeftLegend", o.PrintLeftLegend);
    number("Print", "PrintRightLegend", o.PrintRightLegend);
    number("Print", "PrintTopLegend", o.PrintTopLegend);
    number("Print", "PrintBottomLegend", o.PrintBottomLegend);
    constexpr std::string_view u = "UserOptions";
    number(u, "PrintLegendCount", o.PrintLegendCount);
    number(u, "PrintGridStyle", o.PrintGridStyle);
    number(u, "PrintGridColor", o.PrintGridColor);
    boolean(u, "PrintGridCompact", o.PrintGridCompact);
    text(u, "ZoomPercent", platform::cstr(o.ZoomPercent));
    text(u, "ScrollPercent", platform::cstr(o.ScrollPercent));
    boolean(u, "VerticalGrid", o.VerticalGrid);
    boolean(u, "HorizontalGrid", o.HorizontalGrid);
    boolean(u, "TurnMarkerOn", o.TurnMarkerOn);
    boolean(u, "ShowStatistics", o.ShowStatistics);
    boolean(u, "NumericCursor", o.NumericCursor);
    boolean(u, "VerticalCursor", o.VerticalCursor);
    boolean(u, "HorizontalCursor", o.HorizontalCursor);
    boolean(u, "TrackOnTop", o.TrackOnTop);
    boolean(u, "StatusBar", o.StatusBar);
    // The session keeps this as a bool, so it is turned into the 16-bit flag form that the helper
    // takes.
    boolean(u, "ProcessBeacon", processBeacon ? core::kTrue : core::kFalse);
    boolean(u, "OnlyFastLaps", o.OnlyFastLaps);
    boolean(u, "EventMarkers", o.EventMarkers);
    boolean(u, "ShowFastLap", o.ShowFastLap);
    boolean(u, "HideTrackButtons", o.HideTrackButtons);
    boolean(u, "AutoSizeNumeric", o.AutoSizeNumeric);
    boolean(u, "AutoMoveNumeric", o.AutoMoveNumeric);
    boolean(u, "AutoMoveTrack", o.AutoMoveTrack);
    boolean(u, "HistoAutoScale", o.HistoAutoScale);
    number(u, "ColorTheme", o.ColorTheme);
    boolean(u, "HistoTimeScale", o.HistoTimeScale);
    boolean(u, "HistoTotal", o.HistoTotal);
    boolean(u, "AutoTileMode", o.AutoTileMode);
    boolean(u, "FreqPlotView", o.FreqPlotView);
    boolean(u, "AutoFilterET", o.AutoFilterET);
    number(u, "CustomBackground", o.CustomBackground);
    number(u, "CustomForeground", o.CustomForeground);
    for (std::size_t i = 0; i < o.xSelect.size(); ++i) boolean("Channels", kXSelectNames[i], o.xSelect[i]);
    // Naming UserOptions again after Channels finds the section made earlier, so these values join
    // it and no second section of that name appears.
    number(u, "ColorOfTurns", o.ColorOfTurns);
    number(u, "ColorOfStraights", o.ColorOfStraights);
    text("Reports", "Template", o.Template);
    text("Reports", "AppPath", o.AppPath);
    boolean(u, "AlwaysConvert", alwaysConvert ? core::kTrue : core::kFalse);
    return sections;
}

// Saves the session's options and the two flags kept beside them. Each value is passed on even
// after an earlier one failed, and the first failure is what the caller gets.
platform::Status saveUserOptions(platform::SettingsStore& store, const core::AnalysisSession& session) {
    Writes w;
    for (const auto& section :
         userOptionValues(session.Options, session.ProcessBeacon, session.AlwaysConvert)) {
        for (const auto& [name, text] : section.values) w(store.saveString(section.section, name, *text));
    }
    return w.result();
}

}  // namespace analysis::mainwindow
