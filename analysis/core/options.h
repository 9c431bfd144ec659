#pragma once
// The analysis program's remembered options in memory: the program-wide user options and the
// per-folder options. The main window reads them at start-up and writes them at close; in
// between every window reads them here and the options dialog, menus and macros change them.
// Colours are 0x00BBGGRR.

#include <array>
#include <cstdint>
#include <string>

namespace analysis::core {

/// One of the 16 entries of a folder's bit indicator window.
struct BitIndicatorEntry {
    std::int16_t Active = -1;
    std::string Name;  // 16 characters, blank padded
    std::int32_t OnColor = 0x00FF00;
    std::int32_t OffColor = 0x005500;
};
inline constexpr int kBitIndicatorEntries = 16;

/// Per-folder options beyond the folder's view state (which holds LapsDisplayed, TileGraphs,
/// the folder name, the track and the update flags).
struct FolderOptions {
    std::int16_t GroupLaps = 1;
    std::int16_t HistoBins = 20;
    float HistoScale = 100.0f;
    std::string AxisXYChannel = "System Speed    ";
    std::int16_t XYConnected = -1;
    std::int16_t DoBanding = 0;
    std::string BandChannel = "0               ";
    std::int16_t XYLineFit = -1;
    std::int16_t XYCurveFit = 0;
    std::int16_t Connected3D = -1;
    std::string AxisX3DChannel = "RPM             ";
    std::string AxisY3DChannel = "System Speed    ";
    std::string AxisZ3DChannel = "Lateral G       ";
    std::int16_t GridLines = -1;
    std::int16_t PaintGrid = -1;
    std::int16_t ActiveSlice = -1;
    std::string IndicatorChannel = "RPM             ";
    std::array<BitIndicatorEntry, kBitIndicatorEntries> Indicators{};
};

/// Program-wide user options; booleans are 16-bit (-1 true).
struct UserOptions {
    std::array<float, 6> BandData{50, 100, 125, 150, 175, 200};
    std::array<std::int32_t, 5> BandColor{0x00FFFF, 0xFF00FF, 0x00FF00, 0xFF0000, 0x0000FF};
    std::int32_t PrintLeftLegend = 750;
    std::int32_t PrintRightLegend = 2100;
    std::int32_t PrintTopLegend = 500;
    std::int32_t PrintBottomLegend = 3000;
    std::int16_t PrintLegendCount = 4;
    std::int16_t PrintGridStyle = 2;
    std::int32_t PrintGridColor = 0;
    std::int16_t PrintGridCompact = 0;
    float ZoomPercent = 50;
    float ScrollPercent = 25;
    std::int16_t VerticalGrid = -1;
    std::int16_t HorizontalGrid = -1;
    std::int16_t TrackOnTop = -1;
    std::int16_t TurnMarkerOn = -1;
    std::int16_t VerticalCursor = -1;
    std::int16_t HorizontalCursor = -1;
    std::int16_t ShowStatistics = -1;
    std::int16_t NumericCursor = -1;
    std::int16_t StatusBar = -1;
    std::int16_t OnlyFastLaps = 0;
    std::int16_t EventMarkers = 0;
    std::int16_t ShowFastLap = 0;
    std::int16_t HideTrackButtons = 0;
    std::int16_t AutoSizeNumeric = -1;
    std::int16_t AutoMoveNumeric = 0;
    std::int16_t AutoMoveTrack = 0;
    std::int16_t ColorTheme = 0;
    std::int16_t HistoAutoScale = 0;
    std::int16_t HistoTimeScale = 0;
    std::int16_t HistoTotal = 0;
    std::int16_t AutoTileMode = -1;
    std::int16_t FreqPlotView = -1;
    std::int16_t AutoFilterET = -1;
    std::int32_t CustomBackground = 0xFFFFFF;
    std::int32_t CustomForeground = 0;
    // The channel type groups ticked in the channel list: Analog, Digital, Telltale, ECU,
    // OBM, GPS, PCU, Math.
    std::array<std::int16_t, 8> xSelect{-1, 0, 0, 0, 0, 0, 0, 0};
    std::int32_t ColorOfTurns = 0x0000FF;
    std::int32_t ColorOfStraights = 0xFF0000;
    /// The report template workbook; empty for none, when the reports start a new workbook.
    std::string Template;
    /// The spreadsheet program a report opens in: a program path started directly with the
    /// workbook as its one argument, never through a shell; empty for the desktop's program
    /// for ".xlsx" files.
    std::string AppPath;
};

}  // namespace analysis::core
