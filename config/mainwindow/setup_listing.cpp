/*
 * Prints a car's whole setup as a text listing, section by section, onto a page. PrintSetupListing
 * prints the header, then has a Listing run its sections in a fixed order, each reading the car
 * record and turning channel ids into names through the car channel table. The first id outside
 * that table, or a logging count above its limit, stops the run, and the reason travels back
 * through m_cut to be printed as the closing line. What was printed before the stop stays on the
 * page, and the page number follows in either case.
 */
#include "config/mainwindow/setup_listing.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "config/mainwindow/report_text.h"
#include "platform/core/cp1252.h"
#include "platform/core/number_rules.h"
#include "shared/channel_ids.h"
#include "shared/format_helpers.h"

namespace config::mainwindow {

namespace {

using platform::Format;
using platform::ui::TextPage;

// The code is matched whole, not bit by bit: 3 gives an empty text, and the row still prints with
// its other columns.
std::string digitalType(std::int16_t code) {
    switch (code) {
    case 1: return "System RPM";
    case 2: return "System Speed";
    case 4: return "RPM";
    case 8: return "Speed";
    case 16: return "Frequency";
    case 32: return "Pulse Count";
    case 64: return "Fuel Used";
    default: return "";
    }
}

/// The rate text of a rate code: samples a second without blanks ("1000", "0").
std::string rateText(std::uint8_t code) {
    return platform::cstr(shared::RateHz(static_cast<std::int16_t>(code)));
}

// Holds references only, so the page and the sources must outlive it. The record and channel table
// pointers are followed at once in the constructor and the packet table pointer in telemetry(), so
// all three must be set.
class Listing {
public:
    Listing(TextPage& page, const ReportSources& sources)
        : p(page), s(sources), r(*sources.record), car(*sources.car) {}

    /// Prints every section; the reason the listing stopped, or none.
    std::optional<std::string> sections() {
        using Section = bool (Listing::*)();
        // The order of this list is the order on paper; a new section is a bool method added here.
        for (Section section :
             {&Listing::setup, &Listing::enableValues, &Listing::digitalChannels, &Listing::shiftLamps,
              &Listing::dashDisplay, &Listing::dashConfig, &Listing::fuelData, &Listing::gearData,
              &Listing::alarms, &Listing::loggingTable, &Listing::telemetry, &Listing::logbook,
              &Listing::telltales}) {
            // A section that returns false must have set m_cut first, or the empty reason would
            // make a cut listing look complete.
            if (!(this->*section)()) return m_cut;
            p.blankLine();
        }
        return std::nullopt;
    }

private:
    // On a bad id this records the reason in m_cut and leaves `out` untouched, so a caller only
    // has to return false.
    bool name(int id, std::string_view where, std::string& out) {
        auto found = channelNameOf(car, id);
        if (!found) {
            m_cut = badChannelReason(id, where);
            return false;
        }
        out = *found;
        return true;
    }
    // The value stands 20 columns right of its label: a label at 5 has its value at 25, one at 45
    // has it at 65.
    void pair(int column, std::string_view label, const std::string& value) {
        p.at(column, label);
        p.at(column + 20, value);
    }

    bool setup() {
        p.at(5, "Setup :");
        pair(5, "Driver", fieldText(r.DriverName));
        pair(5, "Car Name", fieldText(r.CarName));
        pair(5, "Comment1", fieldText(r.Comment1));
        pair(5, "Comment2", fieldText(r.Comment2));
        pair(5, "Track Name", fieldText(r.TrackName));
        // Stored in thousandths of the printed unit: 2500 prints as 2.50.
        pair(5, "Track Length", Format(r.TrackLength / 1000.0, "0.00"));
        pair(45, "Beacon Mask", Format(static_cast<double>(r.BeaconMask), "0.0"));
        return true;
    }
    bool enableValues() {
        p.at(5, "Enable Values :");
        pair(5, "Start RPM", printedNumber(r.StartRPM));
        pair(45, "Stop RPM", printedNumber(r.StopRPM));
        // Speeds are stored in tenths. Dividing by 10.0 rather than 10 keeps the fraction, so 455
        // prints as 45.5.
        pair(5, "Start Speed", printedNumber(r.StartSpeed / 10.0));
        pair(45, "Stop Speed", printedNumber(r.StopSpeed / 10.0));
        pair(5, "Start Switch", printedNumber(r.StartSwitch));
        return true;
    }
    bool digitalChannels() {
        p.at(5, "Digital Channels :");
        printColumns(p, {{5, "Type:"}, {25, "No. Teeth :"}, {45, "Tire Circ :"}});
        for (const auto& input : r.DigitalChannels) {
            // ColumnText holds views, not copies. The strings made here live until the whole call
            // ends, which is long enough for printColumns; a ColumnText kept past the statement
            // would dangle.
            printColumns(p, {{5, digitalType(input.DigitalType)},
                             {25, printedNumber(input.Teeth)},
                             {45, printedNumber(input.TyreCircumference)}});
        }
        return true;
    }
    bool shiftLamps() {
        p.at(5, "Shift Lamps :");
        const std::array<std::pair<int, const char*>, 6> headings = {
            {{5, "Gear :"}, {15, "RPM 1 "}, {30, "RPM 2 "}, {45, "RPM 3"}, {60, "RPM 4 "}, {75, "RPM 5 "}}};
        for (const auto& [column, heading] : headings) p.at(column, heading);
        for (std::size_t gear = 0; gear < 7; ++gear) {
            p.at(5, printedNumber(static_cast<int>(gear)));
            for (std::size_t lamp = 0; lamp < 5; ++lamp) {
                // The table is stored lamp first but printed with one row per gear, hence the
                // swapped indexes. headings[0] is the gear column, so lamp 3 uses headings[4]: for
                // gear 2, ShiftLamps[3][2] prints at column 60.
                p.at(headings[lamp + 1].first, printedNumber(r.ShiftLamps[lamp][gear]));
            }
        }
        return true;
    }
    bool dashDisplay() {
        p.at(5, "Dash Display :");
        static constexpr std::array<const char*, 4> titles = {
            "Race : ", "Warm Up : ", "System : ", "Qualify : "};
        // Top row left to right, then the bottom row: the dash's six positions.
        static constexpr std::array<std::size_t, 6> order = {2, 1, 3, 5, 0, 4};
        for (std::size_t screen = 0; screen < 4; ++screen) {
            p.at(5, titles[screen]);
            // `k` is the printed position and order[k] the stored one. Three channels fill a row
            // at columns 20, 40 and 60, so k = 4 takes stored channel 0 and prints it at column 40
            // of the second row.
            for (std::size_t k = 0; k < order.size(); ++k) {
                std::string channel;
                if (!name(r.DashScreens[screen][order[k]], "the dash display", channel)) return false;
                p.at(20 + 20 * static_cast<int>(k % 3), channel);
            }
        }
        return true;
    }
    // The maximum is a code in steps of 100 above 6000, so code 0 prints 6000 and code 85 prints
    // 14500. The shift pointer has the same step without the base: 85 prints 8500.
    bool dashConfig() {
        p.at(5, "Dash Config :");
        // In 32 bits: a code of 300 is 36,000 RPM, past a 16-bit word.
        pair(5, "Max RPM", printedNumber(static_cast<std::int32_t>(r.MaxRpmCode) * 100 + 6000));
        pair(45, "Shift Pointer", printedNumber(static_cast<std::int32_t>(r.ShiftPointer) * 100));
        return true;
    }
    bool fuelData() {
        p.at(5, "Fuel Data :");
        // Fuel amounts are stored in hundredths, so 1250 prints as 12.50; the correction below is
        // printed unscaled.
        pair(5, "Total Fuel", Format(r.TotalFuel / 100.0, "0.00"));
        pair(45, "Tank Size", Format(r.TankSize / 100.0, "0.00"));
        pair(5, "Gals/Seg", Format(r.GalsPerSegment / 100.0, "0.0"));
        pair(45, "Correction", Format(r.FuelCorrection, "0.00"));
        std::string fuel;
        // The lookup comes after the four values above, so a bad fuel channel still leaves those
        // on the page before the listing stops.
        if (!name(r.FuelChannel, "the fuel channel", fuel)) return false;
        pair(5, "Fuel Channel", fuel);
        pair(45, "Count Mode", printedNumber(r.FuelCountMode));
        return true;
    }
    bool gearData() {
        p.at(5, "Gear Data :");
        std::string gear;
        if (!name(r.GearChannel, "the gear channel", gear)) return false;
        pair(5, "Gear Channel", gear);
        pair(45, "Neutral Lamp", printedNumber(r.NeutralLamp));
        p.endLine();
        return true;
    }
    bool alarms() {
        p.at(5, "Alarms :");
        pair(5, "Alarm RPM", printedNumber(r.AlarmRPM));
        pair(45, "Alarm Speed", printedNumber(r.AlarmSpeed / 10.0));
        pair(5, "Alarm Delay", Format(static_cast<double>(r.AlarmDelay), "0.0"));
        p.blankLine();
        printColumns(p, {{5, "Channel"},
                         {25, "Limit"},
                         {35, "Adjust"},
                         {45, "Mode"},
                         {55, "Message"},
                         {70, "Active"},
                         {80, "RPM"},
                         {90, "Mask"}});
        // No entry is skipped, so one id outside the table ends the whole listing here, with the
        // rows above it already printed.
        for (const auto& alarm : r.Alarms) {
            std::string channel;
            if (!name(alarm.ChannelId, "the alarms", channel)) return false;
            printColumns(p, {{5, channel},
                             {25, printedNumber(alarm.Threshold)},
                             {35, printedNumber(alarm.AdjustStep)},
                             {45, printedNumber(alarm.Flags)},
                             {55, fieldText(alarm.Message)},
                             {70, printedNumber(alarm.Flags)},
                             {80, printedNumber(alarm.RpmValue)},
                             {90, Format(alarm.MaskTime / 1000.0, "0.00")}});
        }
        return true;
    }
    void channelRateHeadings() {
        printColumns(p, {{5, "Channel"}, {35, "Rate"}, {45, "Channel"}, {75, "Rate"}});
    }
    /// Rows two to a line: the first at columns 5 and 35, the second at 45 and 75.
    bool channelRateRow(int row, int id, std::uint8_t rate, std::string_view where) {
        std::string channel;
        if (!name(id, where, channel)) return false;
        const int x = row % 2 == 0 ? 0 : 40;
        printColumns(p, {{x + 5, channel}, {x + 35, rateText(rate)}});
        return true;
    }
    bool loggingTable() {
        p.at(5, "Logging Table :");
        channelRateHeadings();
        // Limited to the table's size before it is used as an index bound. A count of zero or
        // below prints no rows and is not reported.
        const int count =
            std::min<int>(r.LoggingTableCount, static_cast<int>(shared::CarConfig::kLoggingTableEntries));
        for (int e = 0; e < count; ++e) {
            const auto& entry = r.LoggingTable[static_cast<std::size_t>(e)];
            if (!channelRateRow(e, entry.ChannelId, entry.RateCode, "the logging table")) return false;
        }
        // Tested after the loop so that the entries the table does hold are printed first: a count
        // of 130 prints 128 rows and then stops the listing with its reason.
        if (r.LoggingTableCount > static_cast<int>(shared::CarConfig::kLoggingTableEntries)) {
            m_cut = "the logging table count " + std::to_string(r.LoggingTableCount) + " is above 128";
            return false;
        }
        return true;
    }
    // The count comes from the car record but the rows from the separate packet table, so it is
    // clamped to 0 to kTelemetryPacketElements before it bounds the scan; a negative count prints
    // no rows.
    bool telemetry() {
        p.at(5, "Telemetry :");
        channelRateHeadings();
        // The rows are the packet table's entries in use that carry a rate, in table order.
        const int inUse =
            std::clamp<int>(r.TelemetryChannelCount, 0, static_cast<int>(shared::kTelemetryPacketElements));
        const auto& elements = s.packets->Elements;
        const auto rows = std::count_if(elements.begin(), elements.begin() + inUse,
                                        [](const auto& e) { return e.RateCode < 10; });
        for (int row = 0; row < rows; ++row) {
            const auto& e = elements[static_cast<std::size_t>(row)];
            if (!channelRateRow(row, e.ChannelId, e.RateCode, "the telemetry table")) return false;
        }
        return true;
    }
    bool logbook() {
        p.at(5, "Logbook :");
        printColumns(p, {{5, "Channel"}, {25, "Limit"}, {35, "Mode"}});
        for (const auto& entry : r.LogbookEntries) {
            std::string channel;
            // The id goes through ClampChannelId before the lookup, as in telltales(), whereas the
            // alarms, the dash and both rate tables look up the stored id directly.
            if (!name(shared::ClampChannelId(entry.ChannelId), "the log book", channel)) return false;
            printColumns(p, {{5, channel},
                             {25, printedNumber(entry.LogbookLimit)},
                             {35, printedNumber(entry.LogbookMode)}});
        }
        return true;
    }
    bool telltales() {
        p.at(5, "Telltales :");
        pair(5, "Telltale RPM", printedNumber(r.TelltaleRPM));
        pair(45, "Telltale Speed", printedNumber(r.TelltaleSpeed / 10.0));
        pair(5, "Telltale Delay", Format(static_cast<double>(r.TelltaleDelay), "0.0"));
        pair(5, "Reset Mode", printedNumber(r.TelltaleReset));
        p.blankLine();
        printColumns(p, {{5, "Channel"}, {25, "Mode"}, {35, "RPM"}, {45, "Mask"}});
        for (const auto& t : r.Telltales) {
            std::string channel;
            if (!name(shared::ClampChannelId(t.ChannelId), "the tell-tales", channel)) return false;
            // The mask time is stored in thousandths, as for the alarms: 500 prints as 0.50.
            printColumns(p, {{5, channel},
                             {25, printedNumber(t.Flags)},
                             {35, printedNumber(t.RpmValue)},
                             {45, Format(t.MaskTime / 1000.0, "0.00")}});
        }
        return true;
    }

    TextPage& p;
    const ReportSources& s;
    const shared::CarConfig& r;
    const shared::CarChannelTable& car;
    // Empty until a section fails; sections() returns it as the reason.
    std::optional<std::string> m_cut;
};

/// The page header; false when the car file's date cannot be had.
bool PrintSetupHeader(TextPage& page, const ReportSources& sources) {
    page.setY(100);
    printColumns(page, {{5, "File :"}, {30, "Date :"}, {55, "SID : "}});
    // The headings are already on the page at this point, so a report without a car file date
    // still shows them above its closing line. The test also guards the dereference below.
    if (!sources.carFileDate) return false;
    printColumns(
        page,
        {{5, sources.carFileName}, {30, *sources.carFileDate}, {55, fieldText(sources.record->FileVersion)}});
    page.endLine();
    return true;
}

}  // namespace

void PrintSetupListing(TextPage& page, platform::ui::DrawSurface& printer, const ReportSources& sources) {
    printer.setForeColor(platform::ui::kBlack);
    std::optional<std::string> cut;
    if (PrintSetupHeader(page, sources)) {
        // The body starts at a set height below the header, whatever height the header rows took.
        page.setY(1200);
        cut = Listing(page, sources).sections();
    } else {
        cut = "the car file " + sources.carFileName + " cannot be found";
    }
    // Printed before the move to the foot of the page, so that the reason follows the last printed
    // row.
    if (cut) printIncomplete(page, *cut);
    // The listing's one page number, on the page where it ends.
    page.setY(printer.Height() - 1000);
    page.here(printedNumber(page.pageNumber()));
    page.endLine();
}

}  // namespace config::mainwindow
