// Seeds of the track file reader: a current-layout map with points and a part record, one cut
// inside its header, one cut to half its size inside its points, one cut between two records to
// half its lap, one with a split count out of range, one with a point that is no number, and an
// older-layout map.
#include <cmath>
#include <vector>

#include "analysis/track/track_file.h"
#include "platform/core/byte_io.h"
#include "platform/core/cp1252.h"
#include "tools/fuzzing/seed_corpus.h"

namespace fuzzing {

namespace {

std::vector<std::uint8_t> currentMap(std::int16_t splitCount, std::size_t points) {
    analysis::track::TrackHeaderRecord h;
    platform::storeText(h.TrackMagic, "ZAQ Track Header");
    platform::storeText(h.TrackVersion, "8.1.0");
    h.TrackLength = 1000;
    h.TrackMaxX = 200.0f;
    h.TrackMaxY = 150.0f;
    h.TrackSegmentCount = 2;
    h.TrackSegmentBounds[1] = 400;
    h.TrackSegmentBounds[2] = 1000;
    h.TrackSplitCount = splitCount;
    h.TrackSplits[1] = 1000;
    platform::storeText(h.TrackName, "Seed");
    std::vector<analysis::core::TrackPoint> pts(points);
    for (std::size_t i = 0; i < points; ++i) {
        pts[i].PointX = static_cast<float>(i);
        pts[i].PointDistance = static_cast<std::int32_t>(i * 20);
    }
    return analysis::track::TrackFileBytes(h, pts);
}

}  // namespace

void writeSeeds(SeedCorpus& corpus) {
    auto map = currentMap(1, 5);
    map.resize(map.size() + 12, 0x33);
    corpus.add("current.map", map);
    auto cut = currentMap(1, 0);
    cut.resize(2000);
    corpus.add("cut-inside-header.map", cut);
    corpus.add("split-count-128.map", currentMap(128, 1));
    auto half = currentMap(1, 300);
    half.resize(half.size() / 2);
    corpus.add("cut-to-half.map", half);
    auto halfOfTheLap = currentMap(1, 50);
    halfOfTheLap.resize(analysis::core::kTrackHeaderSize + 25 * analysis::track::kTrackPointSize);
    corpus.add("cut-between-records.map", halfOfTheLap);
    auto nanPoint = currentMap(1, 5);
    platform::ByteWriter at(nanPoint,
                            analysis::core::kTrackHeaderSize + 3 * analysis::track::kTrackPointSize);
    at.f32(std::nanf(""));
    corpus.add("nan-point.map", nanPoint);
    std::vector<std::uint8_t> old;
    platform::ByteWriter w(old);
    w.i32(1000);
    w.f32(3.1415927f);
    for (std::int16_t v : {0, 0, 200, 150, 0, 1}) w.i16(v);
    w.zeros(1024 - old.size());
    for (int i = 0; i < 45; ++i) {
        w.f32(static_cast<float>(i));
        w.f32(1.0f);
        w.zeros(10);
    }
    corpus.add("older-layout.map", old);
}

}  // namespace fuzzing
