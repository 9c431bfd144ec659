// The track map file: its layout byte for byte, both readers, and a load that replaces the
// loaded track only when the whole file has been read.

#include "analysis/track/track_file.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <bit>
#include <cmath>
#include <limits>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/byte_io.h"
#include "platform/core/cp1252.h"
#include "platform/core/file_util.h"
#include "platform/core/raw_write.h"
#include "tools/testsupport/file_forms.h"
#include "tools/testsupport/scratch_dir.h"

namespace analysis::track {
namespace {

std::int32_t i32At(const std::vector<std::uint8_t>& b, std::size_t at) {
    platform::ByteReader r(b, at);
    return r.i32();
}
std::int16_t i16At(const std::vector<std::uint8_t>& b, std::size_t at) {
    platform::ByteReader r(b, at);
    return r.i16();
}
float f32At(const std::vector<std::uint8_t>& b, std::size_t at) {
    platform::ByteReader r(b, at);
    return r.f32();
}
std::string textAt(const std::vector<std::uint8_t>& b, std::size_t at, std::size_t n) {
    return {reinterpret_cast<const char*>(b.data() + at), n};
}

TrackHeaderRecord sampleHeader() {
    TrackHeaderRecord h;
    platform::storeText(h.TrackMagic, std::string(kTrackMagicText));
    platform::storeText(h.TrackVersion, "8.1.0");
    h.CreateMode = 1;
    h.TrackLength = 3712;
    h.TrackRotation = 3.1415927f;
    h.TrackMinX = -12.5f;
    h.TrackMinY = -7.25f;
    h.TrackMaxX = 640.0f;
    h.TrackMaxY = 1.0f;
    h.TrackStartsInTurn = 1;
    h.TrackSegmentCount = 3;
    h.TrackSegmentBounds = {0, 0, 410, 3712};
    h.TrackSplitCount = 2;
    h.TrackSplits = {0, 1800, 3712};
    h.TrackLapTimeOption = -1;
    h.TrackLengthDisplay = 4.5f;
    platform::storeText(h.TrackComment, "Dry");
    platform::storeText(h.TrackName, "Vantrel");
    return h;
}

core::TrackPoint point(float x, float y, std::int32_t distance) {
    core::TrackPoint p;
    p.PointX = x;
    p.PointY = y;
    p.SensorValue = -2;
    p.InTurn = 65535;
    p.PointDistance = distance;
    p.PointLatitude = 515000000.0f;
    p.PointLongitude = -11000000.0f;
    p.PointAltitude = 88.5f;
    return p;
}

// The points of a whole lap of the sample header as the builder's Save button keeps them: every
// 20th, from the start line to the lap's end.
std::vector<core::TrackPoint> wholeLap() {
    std::vector<core::TrackPoint> points;
    for (std::int32_t d = 0; d < sampleHeader().TrackLength; d += 20) points.push_back(point(0, 0, d));
    return points;
}

TEST(TrackFileLayout, HeaderAndPointsLieAtTheirOffsets) {
    const std::vector<core::TrackPoint> points{point(1.5f, -2.0f, 0), point(3.0f, 4.0f, 20)};
    const auto b = TrackFileBytes(sampleHeader(), points);
    ASSERT_EQ(b.size(), 4096u + 60u);
    EXPECT_EQ(textAt(b, 0, 32), "ZAQ Track Header                ");
    EXPECT_EQ(textAt(b, 32, 16), "8.1.0           ");
    EXPECT_EQ(i16At(b, 48), 1);
    EXPECT_EQ(i32At(b, 50), 3712);
    EXPECT_EQ(f32At(b, 54), 3.1415927f);
    EXPECT_EQ(f32At(b, 58), -12.5f);
    EXPECT_EQ(f32At(b, 62), -7.25f);
    EXPECT_EQ(f32At(b, 66), 640.0f);
    EXPECT_EQ(f32At(b, 70), 1.0f);
    EXPECT_EQ(i16At(b, 74), 1);
    EXPECT_EQ(i16At(b, 76), 3);
    EXPECT_EQ(i32At(b, 78 + 2 * 4), 410);
    EXPECT_EQ(i32At(b, 78 + 3 * 4), 3712);
    EXPECT_EQ(i16At(b, 590), 2);
    EXPECT_EQ(i32At(b, 592 + 4), 1800);
    EXPECT_EQ(i16At(b, 1104), -1);
    EXPECT_EQ(f32At(b, 1106), 4.5f);
    EXPECT_EQ(textAt(b, 1110, 32), "Dry" + std::string(29, ' '));
    EXPECT_EQ(textAt(b, 1142, 32), "Vantrel" + std::string(25, ' '));
    for (std::size_t i = 1174; i < 4096; ++i) ASSERT_EQ(b[i], 0) << "reserved byte " << i;
    // The second point, 30 bytes after the first.
    const std::size_t p = 4096 + 30;
    EXPECT_EQ(f32At(b, p + 0), 3.0f);
    EXPECT_EQ(f32At(b, p + 4), 4.0f);
    EXPECT_EQ(i16At(b, p + 8), -2);
    EXPECT_EQ(i16At(b, p + 10), -1);
    EXPECT_EQ(i32At(b, p + 12), 20);
    EXPECT_EQ(i16At(b, p + 16), 0);
    EXPECT_EQ(f32At(b, p + 18), 515000000.0f);
    EXPECT_EQ(f32At(b, p + 22), -11000000.0f);
    EXPECT_EQ(f32At(b, p + 26), 88.5f);
}

TEST(TrackFileLayout, HeaderReadsBackToTheSameBytes) {
    auto head = sampleHeader();
    for (std::size_t i = 0; i < head.TrackTexts.size(); ++i)
        head.TrackTexts[i] = static_cast<std::uint8_t>(i);
    head.TrackSpare.back() = 0x5A;
    const auto bytes = head.toBytes();
    EXPECT_EQ(TrackHeaderRecord::fromBytes(bytes).toBytes(), bytes);
}

class TrackFileRead : public ::testing::Test {
protected:
    std::string write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        const auto path = (m_dir.path() / name).string();
        EXPECT_TRUE(platform::writeFileAtomically(path, bytes).ok());
        return path;
    }
    test_support::ScratchDir m_dir;
};

TEST_F(TrackFileRead, ATrackReadsBackAsWritten) {
    const std::vector<core::TrackPoint> points{point(1.5f, -2.0f, 0), point(3.0f, 4.0f, 20), point(5, 6, 40)};
    auto t = ReadTrackFile(write("A.MAP", TrackFileBytes(sampleHeader(), points)), {});
    ASSERT_TRUE(t.ok()) << t.message();
    EXPECT_EQ(t->Loaded, core::kTrue);
    EXPECT_EQ(t->TrackLength, 3712);
    EXPECT_EQ(t->TrackLengthDisplay, 4.5f);
    EXPECT_EQ(t->TrackLapTimeOption, -1);
    EXPECT_EQ(t->TrackName, sampleHeader().TrackName);
    EXPECT_EQ(t->TrackSegmentBounds, (std::vector<std::int32_t>{0, 0, 410, 3712}));
    EXPECT_EQ(t->TrackSplits, (std::vector<std::int32_t>{0, 1800, 3712}));
    EXPECT_EQ(t->TrackStartsInTurn, 1);
    EXPECT_EQ(t->TrackMinX, -12.5f);
    EXPECT_EQ(t->TrackMaxY, 1.0f);
    ASSERT_EQ(t->TrackPointCount, 3);
    ASSERT_EQ(t->TrackPoints.size(), 4u);  // one spare element
    EXPECT_EQ(t->TrackPoints[2].PointX, 5.0f);
    EXPECT_EQ(t->TrackPoints[1].PointAltitude, 88.5f);
    EXPECT_EQ(t->TrackHeader, sampleHeader().toBytes());
}

TEST_F(TrackFileRead, OnlyWholePointRecordsAreRead) {
    // A part record at the end is never read as a point: the count is the whole records.
    struct Case {
        std::size_t extra;
        std::int32_t count;
    } cases[] = {{0, 0}, {29, 0}, {45, 1}, {75, 2}, {90, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.extra);
        auto bytes = TrackFileBytes(sampleHeader(), {});
        bytes.resize(4096 + c.extra, 0x7F);
        auto t = ReadTrackFile(write("P.MAP", bytes), {});
        ASSERT_TRUE(t.ok());
        EXPECT_EQ(t->TrackPointCount, c.count);
        EXPECT_EQ(t->TrackPoints.size(), static_cast<std::size_t>(c.count) + 1);
        EXPECT_EQ(t->Loaded, core::kTrue);
    }
}

TEST_F(TrackFileRead, TheMagicIsFoundAnywhereInTheFirst32BytesInItsOwnCase) {
    auto bytes = TrackFileBytes(sampleHeader(), {});
    std::memset(bytes.data(), ' ', 32);
    std::memcpy(bytes.data() + 10, "ZAQ Track Header", 16);
    auto t = ReadTrackFile(write("M.MAP", bytes), {});
    ASSERT_TRUE(t.ok());
    EXPECT_EQ(t->TrackLength, 3712);
    std::memcpy(bytes.data() + 10, "ZAQ TRACK HEADER", 16);
    // Valid as an older header: its segment count (byte 18) and split count (276) both 0.
    for (std::size_t at : {18u, 19u, 276u, 277u}) bytes[at] = 0;
    core::TrackState before;
    before.TrackHeader[0] = 'Q';
    auto old = ReadTrackFile(write("M.MAP", bytes), before);
    ASSERT_TRUE(old.ok());  // read as the older layout: its length is the first four bytes
    EXPECT_EQ(old->TrackLength, i32At(bytes, 0));
    EXPECT_EQ(old->TrackHeader[0], 'Q');  // the held header is not touched by the older reader
}

TEST_F(TrackFileRead, OlderLayoutKeepsEveryTwentiethPoint) {
    struct Case {
        std::size_t n;
        std::int32_t count;
        std::size_t kept;
    } cases[] = {{1005, 50, 51}, {1010, 50, 51}, {1030, 52, 52}, {0, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.n);
        std::vector<std::uint8_t> bytes;
        platform::ByteWriter w(bytes);
        w.i32(1234);
        w.f32(1.5f);
        for (std::int16_t v : {-3, -4, 300, 200, 0, 2}) w.i16(v);
        for (int k = 0; k < 64; ++k) w.i32(k * 10);
        w.i16(1);
        for (int k = 0; k < 64; ++k) w.i32(k * 100);
        w.i16(-1);
        w.f32(2.75f);
        w.zeros(1024 - bytes.size());
        for (std::size_t i = 0; i < c.n; ++i) {
            w.f32(static_cast<float>(i));
            w.f32(0.5f);
            w.i16(0);
            w.u16(0);
            w.i32(static_cast<std::int32_t>(i));
            w.i16(0);
        }
        bytes.resize(bytes.size() + 7);  // a part record
        auto t = ReadTrackFile(write("OLD.MAP", bytes), {});
        ASSERT_TRUE(t.ok()) << t.message();
        EXPECT_EQ(t->TrackPointCount, c.count);
        EXPECT_EQ(t->TrackMinX, -3.0f);
        EXPECT_EQ(t->TrackMaxX, 300.0f);
        EXPECT_EQ(t->TrackSegmentBounds, (std::vector<std::int32_t>{0, 10, 20}));
        EXPECT_EQ(t->TrackSplits, (std::vector<std::int32_t>{0, 100}));
        EXPECT_EQ(t->TrackLengthDisplay, 2.75f);
        for (std::size_t k = 0; k < c.kept; ++k) ASSERT_EQ(t->TrackPoints[k].PointDistance, k * 20);
        if (c.kept > 0) {
            EXPECT_EQ(t->TrackPoints[c.kept - 1].PointLatitude, 0.0f);
        }
    }
}

TEST_F(TrackFileRead, ALoadReplacesTheTrackOnlyWhenTheWholeFileWasRead) {
    core::AnalysisSession session;
    const auto good = write("GOOD.MAP", TrackFileBytes(sampleHeader(), wholeLap()));
    EXPECT_FALSE(LoadTrackFile(session, good));
    ASSERT_EQ(session.Track.Loaded, core::kTrue);
    session.Track.TrackScale = 2.5f;
    const core::TrackState before = session.Track;

    auto badHeader = sampleHeader();
    platform::storeText(badHeader.TrackName, "Other");
    badHeader.TrackLength = 99;
    const auto nanExtent = [&](float TrackHeaderRecord::*bound) {
        auto h = badHeader;
        h.*bound = std::nanf("");
        return TrackFileBytes(h, std::vector<core::TrackPoint>{point(1, 2, 0)});
    };
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* reason;
    } cases[] = {
        {"minimum x not a number", nanExtent(&TrackHeaderRecord::TrackMinX), "not a number"},
        {"maximum y not a number", nanExtent(&TrackHeaderRecord::TrackMaxY), "not a number"},
        {"maximum x infinite",
         [&] {
             auto h = badHeader;
             h.TrackMaxX = std::numeric_limits<float>::infinity();
             return TrackFileBytes(h, {});
         }(),
         "not a number"},
        // Points that are no number inside a finite extent: the first one is named.
        {"point 2 x not a number",
         TrackFileBytes(badHeader, std::vector<core::TrackPoint>{point(1, 2, 0), point(3, 4, 10),
                                                                 point(std::nanf(""), 5, 20),
                                                                 point(6, std::nanf(""), 30)}),
         "Point 2 of the track is not a number"},
        {"point 0 y infinite",
         TrackFileBytes(badHeader,
                        std::vector<core::TrackPoint>{point(1, -std::numeric_limits<float>::infinity(), 0)}),
         "Point 0 of the track is not a number"},
        {"older layout, record 20 not a number",
         [] {
             std::vector<std::uint8_t> b;
             platform::ByteWriter w(b);
             w.i32(1000);
             w.f32(0);
             for (std::int16_t v : {0, 0, 200, 150, 0, 0}) w.i16(v);
             w.zeros(kOldTrackHeaderSize - b.size());
             for (int i = 0; i < 45; ++i) {
                 w.f32(i == 20 ? std::nanf("") : static_cast<float>(i));
                 w.f32(1.0f);
                 w.zeros(kOldTrackPointSize - 8);
             }
             return b;
         }(),
         "Point 20 of the track is not a number"},
        {"segment count 128",
         [&] {
             auto h = badHeader;
             h.TrackSegmentCount = 128;
             return TrackFileBytes(h, {});
         }(),
         "segment count"},
        {"split count -1",
         [&] {
             auto h = badHeader;
             h.TrackSplitCount = -1;
             return TrackFileBytes(h, {});
         }(),
         "split count"},
        {"cut inside the header",
         [&] {
             auto b = TrackFileBytes(badHeader, {});
             b.resize(4000);
             return b;
         }(),
         "shorter than a track header"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        session.currentFolder().TrackFile = good;
        const auto message = LoadTrackFile(session, write("BAD.MAP", c.bytes));
        ASSERT_TRUE(message);
        EXPECT_EQ(message->Title, "Load Track");
        EXPECT_TRUE(message->Text.starts_with("Error loading track map\n\n")) << message->Text;
        EXPECT_NE(message->Text.find(c.reason), std::string::npos) << message->Text;
        EXPECT_EQ(session.Track.Loaded, core::kTrue);
        EXPECT_EQ(session.Track.TrackLength, before.TrackLength);
        EXPECT_EQ(session.Track.TrackName, before.TrackName);
        EXPECT_EQ(session.Track.TrackHeader, before.TrackHeader);
        EXPECT_EQ(session.currentFolder().TrackFile, good);
    }
    // A fresh load keeps the drawing scale.
    EXPECT_FALSE(LoadTrackFile(session, good));
    EXPECT_EQ(session.Track.TrackScale, 2.5f);
}

// A map's size says how many points it holds before any is read: one larger than any track
// map can be is refused with the limit and never read (a sparse file of that size costs
// nothing on disk); the largest map taken loads. A FIFO at the path is refused at once.
TEST_F(TrackFileRead, AMapTooLargeOrNoRegularFileIsRefusedBeforeItIsRead) {
    const auto sized = [&](const char* name, std::size_t points, bool current) {
        const auto path =
            write(name, current ? TrackFileBytes(sampleHeader(), {}) : std::vector<std::uint8_t>(1024));
        std::filesystem::resize_file(path, (current ? 4096 : 1024) + points * (current ? 30 : 18));
        return path;
    };
    for (bool current : {true, false}) {
        SCOPED_TRACE(current ? "current layout" : "older layout");
        auto largest = ReadTrackFile(sized("LARGEST.MAP", 1'000'000, current), {});
        ASSERT_TRUE(largest.ok()) << largest.message();
        EXPECT_EQ(largest->TrackPointCount, current ? 1'000'000 : 50'000);
        auto larger = ReadTrackFile(sized("LARGER.MAP", 1'000'001, current), {});
        ASSERT_FALSE(larger.ok());
        EXPECT_NE(larger.message().find("1,000,001 track points"), std::string::npos) << larger.message();
        EXPECT_NE(larger.message().find("at most 1,000,000"), std::string::npos) << larger.message();
    }

    core::AnalysisSession session;
    const auto fifo = (m_dir.path() / "PIPE.MAP").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const auto message = LoadTrackFile(session, fifo);  // would wait for a writer if opened as a file
    ASSERT_TRUE(message);
    EXPECT_NE(message->Text.find("not a regular file"), std::string::npos) << message->Text;
}

TEST_F(TrackFileRead, AMissingFileUnloadsTheTrackAndForgetsTheFolderPath) {
    core::AnalysisSession session;
    const auto good = write("GOOD.MAP", TrackFileBytes(sampleHeader(), wholeLap()));
    ASSERT_FALSE(LoadTrackFile(session, good));
    const auto gone = (m_dir.path() / "GONE.MAP").string();
    session.currentFolder().TrackFile = gone;
    const auto message = LoadTrackFile(session, gone);
    ASSERT_TRUE(message);
    EXPECT_EQ(*message, (core::UserMessage{"Load Track", "Can't open file: " + gone}));
    EXPECT_EQ(session.Track.Loaded, core::kFalse);
    EXPECT_TRUE(session.currentFolder().TrackFile.empty());
    EXPECT_EQ(session.Track.TrackLength, 3712);  // the earlier track's values stay in memory
}

// A map that is there but cannot be used (a link to a share that is offline, empty, garbage, a
// folder, one the user may not read) keeps the folder's track path and says the file and why; one
// cut short inside its points (to half its size) is shown with the points it holds, and what it
// lacks is said.
TEST_F(TrackFileRead, AMapThatIsThereButCannotBeReadWholeIsKeptAndSaidWithItsFileAndReason) {
    std::vector<core::TrackPoint> points(400);
    for (std::size_t i = 0; i < points.size(); ++i) points[i] = point(0, 0, static_cast<std::int32_t>(i * 9));
    const auto good = TrackFileBytes(sampleHeader(), points);
    const auto path = m_dir.path() / "KEPT.MAP";
    for (const auto& form : test_support::unusableFileForms()) {
        SCOPED_TRACE(form.name);
        const test_support::MadeFileForm made(path, form, good);
        if (!made) continue;  // said as a skipped case
        core::AnalysisSession session;
        session.currentFolder().TrackFile = path.string();
        const TrackLoad load = LoadTrackMap(session, session.CurrentFolder, path.string());
        ASSERT_TRUE(load.message);
        const std::string& text = load.message->Text;
        EXPECT_EQ(load.message->Title, "Load Track");
        EXPECT_NE(text.find(path.string()), std::string::npos) << text;
        EXPECT_EQ(session.currentFolder().TrackFile, path.string());
        if (form.form == test_support::FileForm::CutShort) {
            // 4,096 + 12,000 bytes cut to 8,048: 131 whole points and 22 bytes of the next.
            EXPECT_EQ(text, "The track map " + path.string() +
                                " is cut short: it ends 22 bytes into track point 132 of 30 bytes, so the "
                                "points of the lap after point 131 are missing.");
            EXPECT_TRUE(load.read);
            EXPECT_EQ(session.Track.Loaded, core::kTrue);
            EXPECT_EQ(session.Track.TrackPointCount, 131);
            continue;
        }
        EXPECT_FALSE(load.read);
        EXPECT_EQ(session.Track.Loaded, core::kFalse);
        if (form.form == test_support::FileForm::Garbage) {
            // Bytes without the magic are read as a map of the older layout, which they are not.
            EXPECT_TRUE(text.starts_with("Error loading track map\n\n")) << text;
            continue;
        }
        EXPECT_TRUE(text.starts_with("Error loading track map\n\n")) << text;
        EXPECT_GT(text.size(), std::string("Error loading track map\n\n").size() + path.string().size() + 4)
            << text;
        if (form.form == test_support::FileForm::LinkToNothing) {
            EXPECT_NE(text.find("cannot be reached"), std::string::npos) << text;
        }
    }
}

// What a map lacks, in either layout: an end inside a point record, and whole records whose
// points stop short of the lap length the header gives (a cut between two records, which the
// file's length alone does not show). A whole lap, thinned or one point a unit, says nothing.
TEST_F(TrackFileRead, AMapCutShortSaysWhatItLacks) {
    const auto current = [](std::int32_t lap, std::int32_t step, std::int32_t upTo) {
        auto h = sampleHeader();
        h.TrackLength = lap;
        std::vector<core::TrackPoint> points;
        for (std::int32_t d = 0; d < upTo; d += step) points.push_back(point(0, 0, d));
        return TrackFileBytes(h, points);
    };
    const auto older = [](std::int32_t lap, std::size_t records) {
        std::vector<std::uint8_t> b;
        platform::ByteWriter w(b);
        w.i32(lap);
        w.zeros(kOldTrackHeaderSize - b.size());
        for (std::size_t i = 0; i < records; ++i) {
            w.zeros(12);
            w.i32(static_cast<std::int32_t>(i));
            w.zeros(2);
        }
        return b;
    };
    const auto withTail = [](std::vector<std::uint8_t> b, std::size_t extra) {
        b.resize(b.size() + extra, 0x11);
        return b;
    };
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* said;
    } cases[] = {
        {"a thinned whole lap", current(3712, 20, 3712), ""},
        {"one point a unit, the whole lap", current(3712, 1, 3712), ""},
        {"a GPS lap, rows 60 apart", current(3712, 60, 3712), ""},
        {"no lap length", current(0, 20, 400), ""},
        {"a lap of 15 units, one point", current(15, 20, 1), ""},
        {"cut between two records at half its points", current(3712, 20, 1856),
         "its last whole track point, point 93, lies 1840 along a lap of 3712, so the points of the lap after "
         "it are missing"},
        {"cut after its header", current(3712, 20, 0),
         "it ends after its header, so every point of the lap is missing"},
        {"cut inside a point record", withTail(current(3712, 20, 100), 1),
         "it ends 1 bytes into track point 6 of 30 bytes, so the points of the lap after point 5 are missing"},
        {"older layout, the whole lap", older(40, 40), ""},
        {"older layout, cut inside a point record", withTail(older(40, 40), 17),
         "it ends 17 bytes into track point 41 of 18 bytes"},
        {"older layout, cut between two records", older(1000, 400),
         "its last whole track point, point 400, lies 399 along a lap of 1000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string said = trackMapShortfall(c.bytes);
        EXPECT_EQ(said.substr(0, std::string(c.said).size()), c.said);
        EXPECT_EQ(said.empty(), std::string(c.said).empty()) << said;
    }
}

// A map cut between two point records (to half its points) loaded the half without a word, and
// the track windows drew half a lap as the track. It is shown with the points it holds, and
// what it lacks is said, as a map cut inside a record is.
TEST_F(TrackFileRead, AMapCutBetweenTwoRecordsIsShownWithItsPointsAndSaid) {
    auto bytes = TrackFileBytes(sampleHeader(), wholeLap());
    bytes.resize(core::kTrackHeaderSize + kTrackPointSize * (wholeLap().size() / 2));
    const auto path = write("HALF.MAP", bytes);
    core::AnalysisSession session;
    const TrackLoad load = LoadTrackMap(session, session.CurrentFolder, path);
    EXPECT_TRUE(load.read);
    EXPECT_EQ(session.Track.Loaded, core::kTrue);
    EXPECT_EQ(session.Track.TrackPointCount, 93);
    ASSERT_TRUE(load.message);
    EXPECT_EQ(load.message->Title, "Load Track");
    EXPECT_EQ(load.message->Text,
              "The track map " + path +
                  " is cut short: its last whole track point, point 93, lies 1840 along a "
                  "lap of 3712, so the points of the lap after it are missing.");
    EXPECT_EQ(*platform::readFile(path), bytes);
}

// A new map goes only where nothing was made meanwhile; a map the user chose to replace is
// replaced whole.
TEST_F(TrackFileRead, AWriteMakesANewMapOrReplacesOneTheUserChoseToReplace) {
    const auto path = (m_dir.path() / "W.MAP").string();
    const auto asRead = platform::FileState::absent(path);
    const std::vector<std::uint8_t> theirs(9000, 0xEE);
    write("W.MAP", theirs);
    const auto refused = WriteTrackFile(asRead, sampleHeader(), std::vector<core::TrackPoint>(500));
    EXPECT_EQ(refused.code(), platform::ErrorCode::Changed);
    EXPECT_NE(refused.message().find(path), std::string::npos) << refused.message();
    EXPECT_EQ(*platform::readFile(path), theirs);
    ASSERT_TRUE(WriteTrackFile(asRead, sampleHeader(), std::vector<core::TrackPoint>(500),
                               platform::WriteIntent::Own.confirming(refused.error()))
                    .ok());
    auto bytes = platform::readFile(path);
    ASSERT_TRUE(bytes.ok());
    EXPECT_EQ(bytes->size(), 4096u + 15000u);
    auto t = ReadTrackFile(path, {});
    ASSERT_TRUE(t.ok());
    EXPECT_EQ(t->TrackPointCount, 500);
}

}  // namespace
}  // namespace analysis::track
