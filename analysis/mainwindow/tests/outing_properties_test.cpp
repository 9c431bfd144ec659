// The outing properties window's values: name and folder from the path, the outing's texts,
// session, lap range with the fast lap, logger, how filling stops, and which outing they show.

#include <gtest/gtest.h>

#include <cstring>
#include <optional>

#include "analysis/mainwindow/outing_properties.h"
#include "platform/core/cp1252.h"
#include "session_fixture.h"

namespace analysis::mainwindow {
namespace {

// An outing whose lap records begin at the given beacon times.
core::OutingRecord outingWithBeacons(std::vector<std::int32_t> beacons, std::int16_t lapCount) {
    core::OutingRecord o;
    o.Loaded = core::kTrue;
    o.DateText = "13/12/2026  10:15:00 AM";
    o.FileSizeText = "42KB";
    platform::storeText(o.Driver, "Ann");
    platform::storeText(o.Car, "Car 7");
    platform::storeText(o.Track, "Vantrel");
    platform::storeText(o.Comment1, "Dry");
    platform::storeText(o.Comment2, "New tyres");
    o.SessionNumber = 1;
    o.OutingNumber = 2;
    o.LapNumber = 1;
    o.CountedLaps = 1;
    o.LapCount = lapCount;
    o.LoggerSerial = 1234;
    o.FirmwareWord = 21;
    o.ChecksumWord = 0x0102;
    for (std::int32_t t : beacons) {
        core::LapRecord lap;
        lap.BeaconTime = t;
        o.Laps.push_back(lap);
    }
    return o;
}

// Beacon times from lap times, the first lap starting at 0.
std::vector<std::int32_t> beaconsOf(std::initializer_list<std::int32_t> lapTimes) {
    std::vector<std::int32_t> beacons{0};
    for (std::int32_t t : lapTimes) beacons.push_back(beacons.back() + t);
    return beacons;
}

TEST(OutingProperties, NameAndLocationComeFromThePathHandedOver) {
    const auto o = outingWithBeacons(beaconsOf({60000, 60000}), 2);
    const struct {
        const char* path;
        std::vector<std::string> first;
    } cases[] = {
        {"/home/q/Quorvane/Data/AB123456.DAT", {"AB123456.DAT", "/home/q/Quorvane/Data"}},
        // A longer name: its last 12 characters, and the folder runs into the name's start.
        {"/home/q/Data/RUN-0001234.DAT", {"-0001234.DAT", "/home/q/Data/RU"}},
        // Too short for a location: only the name is filled.
        {"/d/AB12.DAT", {"/d/AB12.DAT"}},
        {"/d/AB123.DAT", {"/d/AB123.DAT"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const auto texts = OutingPropertyTexts(c.path, &o, {});
        ASSERT_GE(texts.size(), c.first.size());
        if (c.first.size() == 1) {
            EXPECT_EQ(texts.size(), 1u);
        }
        for (std::size_t i = 0; i < c.first.size(); ++i) EXPECT_EQ(texts[i], c.first[i]);
    }
}

TEST(OutingProperties, EveryFieldOfAnOutingAsTheWindowShowsIt) {
    const auto o = outingWithBeacons(beaconsOf({95000, 81234, 80100, 14000, 80100, 90000, 70000}), 7);
    const auto texts = OutingPropertyTexts("/q/Data/AB123456.DAT", &o, {});
    const std::vector<std::string> expected{
        "AB123456.DAT", "/q/Data", "13/12/2026  10:15:00 AM", "42KB", "Ann" + std::string(13, ' '),
        "Car 7   ", "Vantrel" + std::string(9, ' '), "[001.002.001]",
        // Laps 1 to 4 are considered: lap 2's 80,100 ms wins over the equal lap 4 and the
        // short lap 3; the range is the tree's lap numbering.
        "1-7  (1:20.100 fast lap)", "Dry" + std::string(29, ' '), "New tyres" + std::string(23, ' '),
        "1234 : V21.0 - 0102H"};
    EXPECT_EQ(texts, expected);
}

TEST(OutingProperties, FastLapAndLoggerEdgeCases) {
    {
        SCOPED_TRACE("three lap records consider no lap: lap record 0 is shown");
        const auto o = outingWithBeacons(beaconsOf({95000, 81000}), 3);
        EXPECT_EQ(OutingPropertyTexts("/q/Data/AB123456.DAT", &o, {})[8], "1-3  (1:35.000 fast lap)");
    }
    {
        SCOPED_TRACE("fewer than two lap records: filling stops before the laps");
        const auto o = outingWithBeacons({0}, 1);
        EXPECT_EQ(OutingPropertyTexts("/q/Data/AB123456.DAT", &o, {}).size(), 8u);
    }
    const struct {
        std::int32_t serial;
        std::int16_t firmware, checksum;
        const char* text;
    } loggers[] = {
        {40000, 21, 0x0102, "40000 : V21.0 - 0102H"},
        {7, 5, 0x001A, "0007 : V5.0 - 001AH"},
        {1234, -3, -1, "1234 : V-3.0 - FFFFH"},
    };
    for (const auto& l : loggers) {
        SCOPED_TRACE(l.text);
        auto o = outingWithBeacons(beaconsOf({60000}), 1);
        o.LoggerSerial = l.serial;
        o.FirmwareWord = l.firmware;
        o.ChecksumWord = l.checksum;
        EXPECT_EQ(OutingPropertyTexts("/q/Data/AB123456.DAT", &o, {}).back(), l.text);
    }
}

class PropertiesOfAFile : public test::SessionFixture {};

TEST_F(PropertiesOfAFile, AFileOtherThanTheCurrentOutingShowsItsOwnHeader) {
    const std::string current = writeOuting("CURRENT1.DAT", 1);
    testdata::LoggerDataWriter other;
    other.channel(3, 3, 2, testdata::samplesI16(std::vector<int>(9000, 1)))
        .loggedTime(90000)
        .beacons({10000, 40000, 75000})
        .edit([](shared::CarConfig& h) {
            h.SessionNumber = 4;
            h.LoggerSerial = 4321;
            platform::storeText(h.DriverName, "Other Driver");
        });
    ASSERT_TRUE(other.write(dir.path() / "OTHER001.DAT").ok());
    ASSERT_TRUE(openInto(0, 0, current));

    core::OutingRecord scratch;
    const auto shown = PropertiesOutingFor(session, dir.file("OTHER001.DAT"), scratch);
    ASSERT_EQ(shown, &scratch);
    const auto texts = OutingPropertyTexts(dir.file("OTHER001.DAT"), *shown, {});
    ASSERT_EQ(texts.size(), 12u);
    EXPECT_EQ(texts[4], "Other Driver    ");
    EXPECT_EQ(texts[7].substr(0, 5), "[005.");
    // Of the laps between the beacons (30 s and 35 s) only the first is considered.
    EXPECT_EQ(texts[8].substr(texts[8].find('(')), "(0:30.000 fast lap)");
    EXPECT_EQ(texts[11].substr(0, 4), "4321");

    // The current outing's own file is shown from the outing as it is loaded.
    EXPECT_EQ(PropertiesOutingFor(session, current, scratch), &outing(0, 0));
    // A file without a readable header has nothing to show beyond its name and folder.
    EXPECT_EQ(PropertiesOutingFor(session, dir.file("MISSING1.DAT"), scratch),
              std::optional<const core::OutingRecord*>(nullptr));
}

}  // namespace
}  // namespace analysis::mainwindow
