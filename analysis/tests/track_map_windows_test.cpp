// The window of the analysis program that writes the folder's track map (Track Data; the other
// track writers are off in the edition the program runs), on the sample install, reached through
// its menu while another program changes the map: its change to another field stands, one to the
// field the user changed is asked about (No writes nothing, Yes writes the user's field alone),
// and a map cut short is said and keeps the points it holds.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>

#include "analysis/analysis_program.h"
#include "analysis/tests/analysis_on_the_sample.h"
#include "analysis/mainwindow/ui/frmMDIForm.h"
#include "analysis/track/track_file.h"
#include "platform/core/byte_io.h"
#include "platform/core/cp1252.h"
#include "platform/core/file_util.h"
#include "platform/core/settings_store.h"
#include "platform/ui/message_box.h"
#include "tools/sampledata/sample_install.h"
#include "tools/sampledata/sample_track.h"
#include "tools/testsupport/file_forms.h"
#include "tools/testsupport/gui_app.h"
#include "tools/testsupport/next_dialog.h"
#include "tools/testsupport/scratch_dir.h"
#include "tools/testsupport/user_input.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Fields of the track header the windows write, as [offset, offset + size).
constexpr std::size_t kCommentAt = 0x456;
constexpr std::size_t kNameAt = 0x476;
constexpr std::size_t kTextSize = 32;

// A blank-padded text field of the header set to `text`.
void putText(Bytes& map, std::size_t at, const std::string& text) {
    for (std::size_t i = 0; i < kTextSize; ++i) map[at + i] = i < text.size() ? text[i] : ' ';
}

Bytes slice(const Bytes& bytes, std::size_t at, std::size_t size) {
    return {bytes.begin() + static_cast<std::ptrdiff_t>(at),
            bytes.begin() + static_cast<std::ptrdiff_t>(at + size)};
}

template <class T>
T& control(QWidget& window, const char* name) {
    T* c = window.findChild<T*>(name);
    if (c == nullptr) ADD_FAILURE() << window.objectName().toStdString() << " has no " << name;
    return *c;
}

class TrackMapWindowsOnTheSample : public analysis_test::AnalysisOnTheSample {
protected:
    void SetUp() override {
        AnalysisOnTheSample::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_EQ(program->main().session().currentFolder().TrackFile, map);
        ASSERT_EQ(program->main().session().Track.Loaded, analysis::core::kTrue);
        sample = mapNow();
    }

    Bytes mapNow() const { return *platform::readFile(map); }

    // The map as `bytes`, loaded again as the folder's track.
    void placeAndLoad(const Bytes& bytes) {
        test_support::saveMeanwhile(map, bytes);
        program->main().loadTrackFile(program->main().session().CurrentFolder);
    }

    // Opens the window of a menu entry and runs `inside` on it while it is open.
    void throughMenu(const char* command, const std::function<void(QDialog&)>& inside) {
        openAndRun(command, nullptr, inside);
    }

    const std::string map = home + "/Track/" + std::string(sampledata::kSampleTrackFile);
    Bytes sample;
};

// Another program saves the map while the window is open: with nothing changed nothing is
// written; a comment changed goes over the comment alone, and where the comment changed there
// too the box asks first (No writes nothing, Yes the user's comment alone).
TEST_F(TrackMapWindowsOnTheSample, TrackDataChangedMeanwhileByTheOtherProgram) {
    const auto theirComment = [](Bytes& b) { putText(b, kCommentAt, "Theirs"); };
    const auto theirName = [](Bytes& b) { putText(b, kNameAt, "Theirs"); };
    const struct {
        const char* name;
        std::function<void(Bytes&)> theirs;
        bool changed;
        std::optional<platform::ui::Answer> answer;  // none: no box
    } cases[] = {
        {"nothing changed, the comment changed there", theirComment, false, std::nullopt},
        {"the comment changed, the name changed there", theirName, true, std::nullopt},
        {"the comment changed here and there, No", theirComment, true, platform::ui::Answer::No},
        {"the comment changed here and there, Yes",
         [&](Bytes& b) {
             theirComment(b);
             theirName(b);
         },
         true, platform::ui::Answer::Yes},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        placeAndLoad(sample);
        const std::size_t said = messages.requests().size();
        Bytes theirs = sample;
        c.theirs(theirs);
        throughMenu("mnuTrackData", [&](QDialog& w) {
            test_support::saveMeanwhile(map, theirs);
            if (c.changed) test_support::typeOver(&control<QLineEdit>(w, "txtComment"), "Dry, 24 C");
            if (c.answer) messages.queueAnswer(*c.answer);
            control<QPushButton>(w, "cmdOK").click();
        });
        const Bytes now = mapNow();
        ASSERT_EQ(now.size(), theirs.size());
        // Every byte but the comment is the other program's.
        for (std::size_t i = 0; i < now.size(); ++i) {
            if (i >= kCommentAt && i < kCommentAt + kTextSize) continue;
            ASSERT_EQ(now[i], theirs[i]) << "byte " << i;
        }
        Bytes comment = theirs;
        if (c.changed && c.answer != platform::ui::Answer::No) putText(comment, kCommentAt, "Dry, 24 C");
        EXPECT_EQ(slice(now, kCommentAt, kTextSize), slice(comment, kCommentAt, kTextSize));
        ASSERT_EQ(messages.requests().size(), said + (c.answer ? 1 : 0))
            << messages.requests().back().text.toStdString();
        if (c.answer) {
            const std::string text = messages.requests().back().text.toStdString();
            EXPECT_NE(text.find(map), std::string::npos) << text;
            EXPECT_NE(text.find("the comment"), std::string::npos) << text;
        }
    }
}

// Track Data went over the header the loaded track was read with, and its box said only that
// "the comment" changed. Now OK merges the track data at the field against what the window opened
// on: another program's change to another field (the name) stands without a box, made before the
// window opened or while it is open; the comment changed there to another value is asked, the box
// naming the field and both values; Yes writes the user's comment alone, No writes nothing and
// leaves the window open with the user's comment. The loaded track then holds what the file holds.
TEST_F(TrackMapWindowsOnTheSample, TrackDataMergesAtTheField) {
    const auto theirComment = [](Bytes& b) { putText(b, kCommentAt, "Theirs"); };
    const auto theirName = [](Bytes& b) { putText(b, kNameAt, "Their track"); };
    enum class When { BeforeOpening, WhileOpen };
    const struct {
        const char* name;
        When when;
        std::vector<std::function<void(Bytes&)>> theirs;
        std::optional<platform::ui::Answer> answer;  // none: no box
    } rows[] = {
        {"the name changed there before the window opened", When::BeforeOpening, {theirName}, std::nullopt},
        {"the name changed there while the window is open", When::WhileOpen, {theirName}, std::nullopt},
        {"the comment changed on both sides, No",
         When::WhileOpen,
         {theirComment, theirName},
         platform::ui::Answer::No},
        {"the comment changed on both sides, Yes",
         When::BeforeOpening,
         {theirComment, theirName},
         platform::ui::Answer::Yes},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        placeAndLoad(sample);
        const std::size_t said = messages.requests().size();
        Bytes theirs = sample;
        for (const auto& change : row.theirs) change(theirs);
        if (row.when == When::BeforeOpening) test_support::saveMeanwhile(map, theirs);
        const bool declined = row.answer == platform::ui::Answer::No;
        throughMenu("mnuTrackData", [&](QDialog& w) {
            if (row.when == When::WhileOpen) test_support::saveMeanwhile(map, theirs);
            test_support::typeOver(&control<QLineEdit>(w, "txtComment"), "Dry, 24 C");
            if (row.answer) messages.queueAnswer(*row.answer);
            control<QPushButton>(w, "cmdOK").click();
            EXPECT_EQ(w.isVisible(), declined);
            if (declined) {
                EXPECT_EQ(control<QLineEdit>(w, "txtComment").text(), "Dry, 24 C") << "the user's comment";
                control<QPushButton>(w, "cmdCancel").click();
            }
        });
        ASSERT_EQ(messages.requests().size(), said + (row.answer ? 1 : 0))
            << (messages.requests().empty() ? "" : messages.requests().back().text.toStdString());
        if (row.answer) {
            const std::string text = messages.requests().back().text.toStdString();
            EXPECT_NE(text.find(map), std::string::npos) << text;
            EXPECT_NE(text.find("the comment: the file now holds Theirs, this window Dry, 24 C"),
                      std::string::npos)
                << text;
            EXPECT_EQ(text.find("the track name"), std::string::npos) << text;
        }
        // The other program's fields stand; of the user's, the comment alone is written.
        Bytes expected = theirs;
        if (!declined) putText(expected, kCommentAt, "Dry, 24 C");
        EXPECT_EQ(mapNow(), expected);
        if (!declined) {
            const auto& track = program->main().session().Track;
            EXPECT_EQ(std::string(platform::trimRight(platform::fetchText(track.TrackName))), "Their track");
            EXPECT_EQ(std::string(platform::trimRight(platform::fetchText(track.TrackComment))), "Dry, 24 C");
        }
    }
}

// The sample's map cut between two point records, to half its points: the load said nothing and
// the track was taken for the whole lap. The load says what is missing and shows the points the
// map holds, and the Track Data window writes its field alone, leaving the map as long as it was.
TEST_F(TrackMapWindowsOnTheSample, AMapCutShortIsSaidAndKeepsThePointsItHolds) {
    const std::size_t points =
        (sample.size() - analysis::core::kTrackHeaderSize) / analysis::track::kTrackPointSize;
    ASSERT_GT(points, 10u);
    Bytes cut = sample;
    cut.resize(analysis::core::kTrackHeaderSize + analysis::track::kTrackPointSize * (points / 2));
    const std::size_t said = messages.requests().size();
    placeAndLoad(cut);
    ASSERT_EQ(messages.requests().size(), said + 1);
    const std::string text = messages.requests().back().text.toStdString();
    EXPECT_EQ(messages.requests().back().title, "Load Track");
    EXPECT_NE(text.find(map), std::string::npos) << text;
    EXPECT_NE(text.find("is cut short"), std::string::npos) << text;
    EXPECT_NE(text.find("point " + std::to_string(points / 2) + ","), std::string::npos) << text;
    EXPECT_EQ(program->main().session().Track.TrackPointCount, static_cast<std::int32_t>(points / 2));

    throughMenu("mnuTrackData", [](QDialog& w) {
        test_support::typeOver(&control<QLineEdit>(w, "txtComment"), "Dry, 24 C");
        control<QPushButton>(w, "cmdOK").click();
    });
    Bytes expected = cut;
    putText(expected, kCommentAt, "Dry, 24 C");
    EXPECT_EQ(mapNow(), expected);
    EXPECT_EQ(messages.requests().size(), said + 1) << messages.requests().back().text.toStdString();
}

}  // namespace
