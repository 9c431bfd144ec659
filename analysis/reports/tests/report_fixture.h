#pragma once
// Outings made by the test-data writer for the report writers, opened into the session, and an
// open report workbook to run the reports into.

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "analysis/core/tests/outing_fixture.h"
#include "analysis/reports/report_writers.h"
#include "analysis/reports/workbook/report_output.h"
#include "platform/core/cp1252.h"
#include "shared/workbook/workbook.h"
#include "tools/testdata/logger_data_writer.h"

namespace analysis::reports::test {

// Rates a float holds exactly, so that every lap's first sample is the one at its beacon.
inline constexpr std::int16_t kDistanceId = 5;  // "DISTANCE", 500 a second, no decimals
inline constexpr std::int16_t kBrakeId = 6;     // "BRAKE P", 1000 a second, two decimals
inline constexpr std::int16_t kOilId = 7;       // "OIL T", 500 a second, one decimal

/// One lap of a report outing: how long it lasts, and the brake pressure peak in it.
struct LapPlan {
    std::int32_t Ms = 10000;
    float Peak = 2.0f;
    std::int32_t PeakAtMs = 3000;  // from the lap's beacon
};

/// An outing of laps driven over a lap of `lapMetres` each at a steady speed per lap: the
/// distance runs on from lap to lap, the brake pressure is 1 except for one sample per lap at
/// its peak, the oil temperature is 80 plus the lap index. The data run 500 ms past the last
/// lap, so the last lap closes at its end.
struct OutingPlan {
    std::vector<LapPlan> Laps;
    double LapMetres = 300.0;
    double StartMetres = 0.0;
    std::int16_t Session = 1;
    std::int16_t Outing = 1;
    std::int16_t LapNumber = 1;  // the first lap's number
    bool WithDistance = true;
    bool WithOil = true;
};

class ReportFixture : public core::test::OutingFixture {
protected:
    void SetUp() override {
        OutingFixture::SetUp();
        describe(kDistanceId, "DISTANCE", 0);
        describe(kBrakeId, "BRAKE P", 2);
        describe(kOilId, "OIL T", 1);
        folder().DatumOuting = -1;  // no datum
        context.emplace(*session, globals, palette);
        run.emplace(ReportRun{*context, output, table, memory});
        const auto opened = output.open("template.xlsx", [](const std::string&) {
            return platform::Result<shared::workbook::Workbook>::fail(platform::ErrorCode::Io, "unused");
        });
        ASSERT_EQ(opened.Step, workbook::OpenStep::Opened);
    }

    void describe(std::int16_t id, const char* name, std::int16_t decimals) {
        testdata::DescriptorSpec channel;
        channel.name = name;
        channel.dataLength = 4;
        channel.decimals = decimals;
        descriptors.replace(static_cast<std::size_t>(id), channel);
    }

    /// The lap's beacon times, in ms.
    static std::vector<std::int32_t> beaconTimes(const OutingPlan& plan) {
        std::vector<std::int32_t> times{0};
        for (const LapPlan& lap : plan.Laps) times.push_back(times.back() + lap.Ms);
        return times;
    }

    /// The distance at a time of the outing.
    static double distanceAt(const OutingPlan& plan, double ms) {
        const auto times = beaconTimes(plan);
        for (std::size_t i = 0; i + 1 < times.size(); ++i) {
            if (ms <= times[i + 1] || i + 2 == times.size())
                return plan.StartMetres + plan.LapMetres * (i + (ms - times[i]) / (times[i + 1] - times[i]));
        }
        return plan.StartMetres;
    }

    static testdata::LoggerDataWriter writer(const OutingPlan& plan) {
        const auto times = beaconTimes(plan);
        const std::int32_t logged = times.back() + 500;
        std::vector<float> distance;
        for (std::int32_t t = 0; t < logged; t += 2)
            distance.push_back(static_cast<float>(distanceAt(plan, t)));
        std::vector<float> brake(static_cast<std::size_t>(logged), 1.0f);
        std::vector<float> oil;
        for (std::int32_t t = 0; t < logged; t += 2) {
            std::size_t lap = 0;
            while (lap + 2 < times.size() && t >= times[lap + 1]) ++lap;
            oil.push_back(80.0f + static_cast<float>(lap));
        }
        for (std::size_t i = 0; i < plan.Laps.size(); ++i)
            brake[static_cast<std::size_t>(times[i] + plan.Laps[i].PeakAtMs)] = plan.Laps[i].Peak;
        testdata::LoggerDataWriter w;
        w.converted();
        w.tagId(static_cast<std::size_t>(kDistanceId), "DISTANCE");
        w.tagId(static_cast<std::size_t>(kBrakeId), "BRAKE P");
        w.tagId(static_cast<std::size_t>(kOilId), "OIL T");
        if (plan.WithDistance) w.channel(kDistanceId, 1, 4, testdata::samplesF32(distance));
        w.channel(kBrakeId, 0, 4, testdata::samplesF32(brake));
        if (plan.WithOil) w.channel(kOilId, 1, 4, testdata::samplesF32(oil));
        std::vector<std::int32_t> beacons(times.begin() + 1, times.end() - 1);
        w.loggedTime(logged).beacons(beacons);
        w.edit([plan](shared::CarConfig& c) {
            c.SessionNumber = plan.Session;
            c.OutingNumber = plan.Outing;
            c.LapNumber = static_cast<std::int16_t>(plan.LapNumber - 1);  // the first lap is one on
            c.PaceLaps = 0;
            platform::storeText(c.DriverName, "A. Driver");
            platform::storeText(c.TrackName, "Northfield");
            platform::storeText(c.CarName, "Car 7");
            platform::storeText(c.Comment1, "Dry, soft tyres");
        });
        return w;
    }

    /// Opens the outing of a plan into a slot of the current folder and sorts the folder's
    /// outings into display order.
    void openPlan(const OutingPlan& plan, std::int16_t slot = 0) {
        const auto outcome = open(writer(plan), slot, "RUN" + std::to_string(slot) + ".DAT");
        ASSERT_TRUE(outcome.Opened);
        workbook::SortFolderOutings(folder(), output.displayOrder(0));
    }

    /// A definition at the next position of the table, of a kind, with these entries.
    std::int16_t define(std::int16_t kind, std::vector<std::pair<std::string, std::int16_t>> entries,
                        const char* name = "Team report") {
        const std::int16_t at = table.ReportCount;
        const auto kept = table.Definitions;
        table.rebuild(static_cast<std::int16_t>(at + 1));
        std::copy(kept.begin(), kept.begin() + std::min<std::ptrdiff_t>(at, kept.size()),
                  table.Definitions.begin());
        ReportDefinition d = ReportDefinition::fresh();
        d.setName(name);
        d.ReportKind = kind;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            d.ChannelEntries[i].setChannelName(entries[i].first);
            d.ChannelEntries[i].StatisticKind = entries[i].second;
        }
        table.Definitions[static_cast<std::size_t>(at)] = d;
        return at;
    }

    const workbook::ReportSheet& sheet(std::size_t position) { return *output.workbook()->sheet(position); }

    /// The texts of a row of a sheet from column 1 to `columns`.
    std::vector<std::string> rowTexts(std::size_t position, std::int32_t row, std::int32_t columns) {
        std::vector<std::string> texts;
        for (std::int32_t c = 1; c <= columns; ++c) texts.push_back(sheet(position).text(row, c));
        return texts;
    }
    bool bold(std::size_t position, std::int32_t row, std::int32_t column) {
        const auto* cell = sheet(position).cell(row, column);
        return cell && cell->Bold;
    }

    plot::PlotGlobals globals;
    shared::Palette palette{};
    std::optional<plot::PlotContext> context;
    workbook::ReportOutput output;
    ReportDefinitionTable table;
    StatisticMemory memory;
    std::optional<ReportRun> run;
};

}  // namespace analysis::reports::test
