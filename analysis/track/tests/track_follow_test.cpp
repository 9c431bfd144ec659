// The loaded track follows another program's save of its map file: the track takes the file's
// header and outline, keeping the drawing's scale; a file that cannot be read leaves it as it is.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

#include "analysis/track/track_file.h"
#include "analysis/track/track_follow.h"
#include "platform/core/byte_io.h"
#include "platform/core/cp1252.h"
#include "platform/core/file_util.h"
#include "tools/testsupport/file_forms.h"
#include "tools/testsupport/scratch_dir.h"

namespace analysis::track {
namespace {

// A follow of the track file: read as a worker reads it, then taken.
std::optional<bool> followTrack(core::AnalysisSession& session) {
    return FollowTrackFile(session, trackFileNow(session)());
}

class TrackFollow : public ::testing::Test {
public:
    void SetUp() override {
        std::filesystem::remove(path);
        TrackHeaderRecord header;
        platform::storeText(header.TrackMagic, std::string(kTrackMagicText));
        header.TrackLength = 300;
        header.TrackSplitCount = 2;
        header.TrackSplits[1] = 100;
        header.TrackSplits[2] = 300;
        platform::storeText(header.TrackComment, "Dry");
        std::vector<core::TrackPoint> points(4);
        for (std::size_t k = 0; k < points.size(); ++k) {
            points[k].PointX = static_cast<float>(k);
            points[k].PointDistance = static_cast<std::int32_t>(100 * k);
        }
        ASSERT_TRUE(WriteTrackFile(platform::FileState::absent(path), header, points).ok());
        session.Folders[0].TrackFile = path;
        ASSERT_FALSE(LoadTrackFile(session, 0, path));
        session.Track.TrackScale = 2.5f;  // the drawing's, which a read keeps
    }
    // Another program's save of the file with `change` made to its bytes.
    void theySave(const std::function<void(std::vector<std::uint8_t>&)>& change) {
        auto bytes = platform::readFile(path);
        ASSERT_TRUE(bytes.ok());
        change(*bytes);
        test_support::saveMeanwhile(path, *bytes);
    }

    test_support::ScratchDir dir;
    const std::string path = dir.file("CIRCLE.MAP");
    core::AnalysisSession session;
};

TEST_F(TrackFollow, TheTrackTakesAnotherProgramsSaveOfItsSplitsCommentAndOutline) {
    EXPECT_EQ(followTrack(session), false) << "the file as the track read it";
    theySave([](std::vector<std::uint8_t>& b) {
        platform::ByteWriter(b, kTrackSplitFieldsOffset + 2 + 4).i32(150);  // split 1
        b[0x456] = 'W';                                                     // the comment
        platform::ByteWriter(b, kTrackHeaderSize + 30).f32(7.0f);           // point 1's x
    });
    EXPECT_EQ(followTrack(session), true);
    EXPECT_EQ(session.Track.TrackSplits.at(1), 150);
    EXPECT_EQ(platform::fetchText(session.Track.TrackComment).substr(0, 3), "Wry");
    EXPECT_EQ(session.Track.TrackPoints.at(1).PointX, 7.0f);
    EXPECT_EQ(session.Track.TrackScale, 2.5f);
    EXPECT_EQ(followTrack(session), false) << "taken once";
}

TEST_F(TrackFollow, ATrackWhoseFileCannotBeReadNowOrThatIsNotLoadedStaysAsItIs) {
    const struct {
        const char* what;
        std::function<void(TrackFollow&)> meanwhile;
        std::optional<bool> followed;
    } cases[] = {
        {"the file cut inside its header",
         [](TrackFollow& t) { t.theySave([](std::vector<std::uint8_t>& b) { b.resize(100); }); },
         std::nullopt},
        {"the file removed", [](TrackFollow& t) { std::filesystem::remove(t.path); }, std::nullopt},
        {"no track loaded",
         [](TrackFollow& t) {
             t.theySave([](std::vector<std::uint8_t>& b) { b[0x456] = 'W'; });
             t.session.Track.Loaded = core::kFalse;
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        const auto before = session.Track.TrackHeader;
        c.meanwhile(*this);
        EXPECT_EQ(followTrack(session), c.followed);
        EXPECT_TRUE(session.Track.TrackHeader == before);
    }
}

}  // namespace
}  // namespace analysis::track
