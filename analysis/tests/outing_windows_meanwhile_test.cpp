// The windows that write into the sample outing's data file, reached through the program's
// menus, while another program changes the same file: what the other program changed stays,
// whether the window saves nothing or one change of its own, and a change to the very field
// the window writes is asked about (No writes nothing and leaves the window open, Yes writes only
// the window's own field and closes it).

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <sys/stat.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QDialog>
#include <QFocusEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

#include "analysis/analysis_program.h"
#include "analysis/tests/analysis_on_the_sample.h"
#include "analysis/core/outing_constants_block.h"
#include "analysis/mainwindow/ui/frmMDIForm.h"
#include "platform/core/cp1252.h"
#include "platform/core/file_stamp.h"
#include "platform/core/file_util.h"
#include "platform/core/raw_write.h"
#include "platform/core/settings_store.h"
#include "platform/ui/message_box.h"
#include "tools/sampledata/sample_install.h"
#include "tools/testsupport/gui_app.h"
#include "tools/testsupport/user_input.h"
#include "tools/testsupport/next_dialog.h"
#include "tools/testsupport/ordinary_user.h"
#include "tools/testsupport/scratch_dir.h"

namespace outing_windows_meanwhile {

namespace fs = std::filesystem;

constexpr std::size_t kDriver = 0x118;  // a field none of the windows below writes

std::vector<std::uint8_t> text16(std::string_view text) {
    std::array<char, 16> field{};
    platform::storeText(field, text);
    return {field.begin(), field.end()};
}

template <class T>
T& control(QWidget& window, const char* name) {
    T* c = window.findChild<T*>(name);
    if (c == nullptr) ADD_FAILURE() << window.objectName().toStdString() << " has no " << name;
    return *c;
}

void pressOK(QDialog& window) { control<QPushButton>(window, "cmdOK").click(); }

// A box the user typed into and left, so the window took the value.
void typeAndLeave(QLineEdit& box, const QString& text) {
    test_support::typeOver(&box, text);
    QFocusEvent out(QEvent::FocusOut);
    QCoreApplication::sendEvent(&box, &out);
}

struct WindowCase {
    const char* name;
    const char* command;     // the menu entry that opens the window
    const char* windowName;  // its form
    std::function<void(QDialog&)> save = pressOK;
    // One change made in the window; none: only the nothing-changed rows.
    std::function<void(QDialog&)> change = {};
    // Where the change lands in the data file ([from, to)), and what another program writes
    // there meanwhile for the same-field rows (given the outing's constants block position; again:
    // something other than the first time), and what the box then says of that field.
    std::size_t from = 0, to = 0;
    std::function<std::pair<std::size_t, std::vector<std::uint8_t>>(std::size_t block, bool again)>
        sameField = {};
    std::vector<std::string> asks = {};
    // Another field of the record the window changes, which another program writes meanwhile
    // ([offset, bytes]); none where the window's field is a record of its own.
    std::optional<std::pair<std::size_t, std::vector<std::uint8_t>>> sameRecord = {};
};

const std::vector<WindowCase>& windowCases() {
    static const std::vector<WindowCase> cases = {
        {"Outing Info",
         "mnuEditOuting",
         "frmComments",
         pressOK,
         [](QDialog& w) { test_support::typeOver(&control<QLineEdit>(w, "txtComment(0)"), "New rear wing"); },
         0x140,
         0x160,
         [](std::size_t, bool again) {
             return std::pair{std::size_t{0x140}, text16(again ? "Their 2nd comment" : "Their comment")};
         },
         {"the header, the first comment: the file now holds Their", ", this window New rear wing"}},
        {"Current Calibration", "mnuCalEdit", "frmCalibration",
         [](QDialog& w) { control<QAction>(w, "mnuSave").trigger(); }},
        {"ECU Calibration",
         "mnuECUCal(0)",
         "frmEditECUCal",
         pressOK,
         [](QDialog& w) { typeAndLeave(control<QLineEdit>(w, "txtScale"), "2.5"); },
         0x3C00,
         0x3C10,
         [](std::size_t, bool again) {
             return std::pair{std::size_t{0x3C00},
                              std::vector<std::uint8_t>{static_cast<std::uint8_t>(again), 0, 0x80, 0x3F}};
         },
         {"the header, the calibration of channel 128, scale: the file now holds 1", ", this window 2.5"},
         std::pair{std::size_t{0x3C04}, std::vector<std::uint8_t>{0, 0, 0x20, 0x41}}},  // offset 10
        {"Setup Sheet",
         "mnuEditSetup",
         "frmSetup",
         pressOK,
         [](QDialog& w) {
             // The wind, typed in the grid's editor.
             auto& grid = control<QTableWidget>(w, "grdProperties");
             QTest::mouseClick(grid.viewport(), Qt::LeftButton, {},
                               grid.visualItemRect(grid.item(12, 1)).center());
             test_support::typeOver(&control<QLineEdit>(w, "txtEdit"), "NW 5");
             QTest::keyClick(&control<QLineEdit>(w, "txtEdit"), Qt::Key_Return);
         },
         0x3B78,
         0x3BB8,
         [](std::size_t, bool again) {
             auto wind = text16(again ? "SE 3" : "SE 2");
             wind.resize(8);
             return std::pair{std::size_t{0x3B78 + 32}, wind};
         },
         {"the header, the setup conditions, wind: the file now holds SE ", ", this window NW 5"},
         std::pair{std::size_t{0x3B78 + 40}, std::vector<std::uint8_t>{0x66, 0x08}}},  // 21.50 C
        {"Insert/Delete Beacon",
         "mnuEditBeacon(1)",
         "frmInsertBeacon",
         pressOK,
         [](QDialog& w) {
             control<QListWidget>(w, "lstLaps").setCurrentRow(1);
             control<QPushButton>(w, "cmdDelete").click();
         },
         0x4A,
         0x900,
         [](std::size_t, bool again) {
             return std::pair{std::size_t{0x500 + 4 * 200},
                              std::vector<std::uint8_t>{again ? std::uint8_t{2} : std::uint8_t{1}, 2, 3, 4}};
         },
         {"the header, the beacon table"}},
        {"Define Constants",
         "mnuDefineConst",
         "frmConstants",
         pressOK,
         [](QDialog& w) {
             control<QRadioButton>(w, "optOuting").click();
             QApplication::clipboard()->setText("Wing_Gain\t1.5\r\n");
             control<QAction>(w, "mnuPaste").trigger();
         },
         0,
         0,
         // The block is merged by constant name: the other program saves the constant the window
         // pastes, the first time where the window adds it to the block it read, the second time
         // (over that block) where the window changes it.
         [](std::size_t block, bool again) {
             using analysis::core::EncodeOutingConstantsBlock;
             return std::pair{block, EncodeOutingConstantsBlock(
                                         {{"Their_Gain", 3.0f}, {"Wing_Gain", again ? 4.0f : 2.0f}})};
         },
         {"the outing constants block, Wing_Gain, value: the file now holds ", ", this window 1.5"}},
    };
    return cases;
}

class OutingWindowsMeanwhile : public analysis_test::AnalysisOnTheSample {
protected:
    void SetUp() override {
        AnalysisOnTheSample::SetUp();
        if (HasFatalFailure()) return;
        const auto& outing = program->main().session().currentFolder().Outings[0];
        outingPath = outing.DataFilePath;
        blockAt = static_cast<std::size_t>(outing.SampleDataEnd - 1);
    }

    std::vector<std::uint8_t> outingBytes() const { return *platform::readFile(outingPath); }

    // Another program's write into the outing's file, in place, an hour back in time so that
    // any later write shows.
    void writeMeanwhile(std::size_t at, const std::vector<std::uint8_t>& bytes) {
        ASSERT_TRUE(platform::writeFileAt(outingPath, at, bytes).ok());
        fs::last_write_time(outingPath, fs::last_write_time(outingPath) - std::chrono::hours(1));
    }

    void openAndRun(const WindowCase& c, const std::function<void(QDialog&)>& inside) {
        AnalysisOnTheSample::openAndRun(c.command, c.windowName, inside);
    }

    std::string lastMessage() const {
        return messages.requests().empty() ? "" : messages.requests().back().text.toStdString();
    }

    std::string outingPath;
    std::size_t blockAt = 0;
};

TEST_F(OutingWindowsMeanwhile, ASaveKeepsAFieldAnotherProgramChangedWhileTheWindowWasOpen) {
    int round = 0;
    for (const WindowCase& c : windowCases()) {
        SCOPED_TRACE(c.name);
        const std::size_t seen = messages.requests().size();
        // Nothing changed in the window: the file stays as the other program left it, untouched.
        std::vector<std::uint8_t> theirs;
        std::optional<platform::FileStamp> theirStamp;
        openAndRun(c, [&](QDialog& w) {
            writeMeanwhile(kDriver, text16("Other " + std::to_string(++round)));
            theirs = outingBytes();
            theirStamp = platform::fileStampOf(outingPath);
            c.save(w);
        });
        EXPECT_TRUE(outingBytes() == theirs) << "the other program's driver was written over";
        EXPECT_TRUE(platform::fileStampOf(outingPath) == theirStamp)
            << "the file was written with nothing changed";
        EXPECT_EQ(messages.requests().size(), seen) << lastMessage();
        if (!c.change) continue;

        // One change in the window: it lands beside the other program's, also beside its change
        // to another field of the same record.
        openAndRun(c, [&](QDialog& w) {
            writeMeanwhile(kDriver, text16("Other " + std::to_string(++round)));
            if (c.sameRecord) writeMeanwhile(c.sameRecord->first, c.sameRecord->second);
            theirs = outingBytes();
            c.change(w);
            c.save(w);
        });
        const auto after = outingBytes();
        EXPECT_TRUE(
            std::equal(theirs.begin() + kDriver, theirs.begin() + kDriver + 16, after.begin() + kDriver))
            << "the other program's driver was written over";
        EXPECT_FALSE(after == theirs) << "the window's change was not saved";
        if (c.sameRecord) {
            const auto& [at, bytes] = *c.sameRecord;
            EXPECT_TRUE(
                std::equal(bytes.begin(), bytes.end(), after.begin() + static_cast<std::ptrdiff_t>(at)))
                << "the other program's field of the same record was written over";
        }
        for (std::size_t i = 0; i < std::min(after.size(), theirs.size()); ++i) {
            const bool own = c.to > c.from ? i >= c.from && i < c.to : i >= blockAt;
            if (!own) {
                ASSERT_EQ(after[i], theirs[i]) << "byte " << i;
            }
        }
        EXPECT_EQ(messages.requests().size(), seen) << lastMessage();
    }
}

TEST_F(OutingWindowsMeanwhile, TheSameFieldChangedMeanwhileIsAskedAndNoWritesNothing) {
    for (const WindowCase& c : windowCases()) {
        if (!c.sameField) continue;
        SCOPED_TRACE(c.name);
        for (const auto answer : {platform::ui::Answer::No, platform::ui::Answer::Yes}) {
            SCOPED_TRACE(answer == platform::ui::Answer::No ? "No" : "Yes");
            const std::size_t seen = messages.requests().size();
            std::vector<std::uint8_t> theirs;
            bool openAfter = false;
            openAndRun(c, [&](QDialog& w) {
                // Each round's write differs from what the round before left there.
                const auto [at, bytes] = c.sameField(blockAt, answer == platform::ui::Answer::Yes);
                writeMeanwhile(at, bytes);
                writeMeanwhile(kDriver, text16("Other driver"));
                theirs = outingBytes();
                c.change(w);
                messages.queueAnswer(answer);
                c.save(w);
                openAfter = w.isVisible();
            });
            // No leaves the window open with the user's values; Yes writes and closes it.
            EXPECT_EQ(openAfter, answer == platform::ui::Answer::No);
            ASSERT_GT(messages.requests().size(), seen) << "no box asked";
            const std::string asked = messages.requests()[seen].text.toStdString();
            EXPECT_NE(asked.find(outingPath), std::string::npos) << asked;
            for (const std::string& part : c.asks) EXPECT_NE(asked.find(part), std::string::npos) << asked;
            const auto after = outingBytes();
            if (answer == platform::ui::Answer::No) {
                EXPECT_TRUE(after == theirs) << "No wrote over the other program's change";
                continue;
            }
            EXPECT_FALSE(after == theirs) << "Yes wrote nothing";
            EXPECT_TRUE(
                std::equal(theirs.begin() + kDriver, theirs.begin() + kDriver + 16, after.begin() + kDriver))
                << "Yes wrote over another field of the other program";
            for (std::size_t i = 0; i < std::min(after.size(), theirs.size()); ++i) {
                const bool own = c.to > c.from ? i >= c.from && i < c.to : i >= blockAt;
                if (!own) {
                    ASSERT_EQ(after[i], theirs[i]) << "Yes wrote byte " << i;
                }
            }
        }
    }
}

// The outing's header through Outing Info, merged at the field. Another program writes the driver,
// after the program read the outing and before the window opened (the program's copy of the header
// then older than the file) or while the window is open; the window changes the first comment: both
// stand, and no box asks. The other program writes the first comment too: the box names it and both
// values; Yes writes only it; No writes nothing and the window stays open with the user's comment.
TEST_F(OutingWindowsMeanwhile, OutingInfoEachAnswerCoversExactlyWhatItsBoxShowed) {
    using platform::ui::Answer;
    const WindowCase& info = windowCases().front();
    ASSERT_STREQ(info.name, "Outing Info");
    constexpr std::size_t kComment = 0x140;
    const struct {
        const char* name;
        bool beforeOpen;  // the other program wrote before the window opened, else while it is open
        bool comment;     // it writes the first comment as well as the driver
        std::optional<Answer> asked;  // the answer to the box, none where no box may ask
    } cases[] = {
        {"the driver, written before the window opened", true, false, std::nullopt},
        {"the driver, written while the window is open", false, false, std::nullopt},
        {"the comment too, written before the window opened, Yes", true, true, Answer::Yes},
        {"the comment too, written while the window is open, Yes", false, true, Answer::Yes},
        {"the comment too, written while the window is open, No", false, true, Answer::No},
    };
    int round = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string driver = "Driver " + std::to_string(++round);
        const std::string comment = "Their comment " + std::to_string(round);
        const std::string mine = "My comment " + std::to_string(round);  // each round a change of its own
        std::vector<std::uint8_t> theirs;
        const auto otherProgramWrites = [&] {
            writeMeanwhile(kDriver, text16(driver));
            if (c.comment) writeMeanwhile(kComment, text16(comment));
            theirs = outingBytes();
        };
        const std::size_t seen = messages.requests().size();
        bool openAfter = false;
        QString kept;
        if (c.beforeOpen) otherProgramWrites();
        openAndRun(info, [&](QDialog& w) {
            if (!c.beforeOpen) otherProgramWrites();
            test_support::typeOver(&control<QLineEdit>(w, "txtComment(0)"), QString::fromStdString(mine));
            if (c.asked) messages.queueAnswer(*c.asked);
            info.save(w);
            openAfter = w.isVisible();
            kept = control<QLineEdit>(w, "txtComment(0)").text();
        });
        const auto after = outingBytes();
        const auto textAt = [&](std::size_t at) {
            return platform::fetchText(std::span(reinterpret_cast<const char*>(after.data()) + at, 16));
        };
        EXPECT_EQ(textAt(kDriver), driver) << "the other program's driver stands";
        for (std::size_t i = 0; i < std::min(after.size(), theirs.size()); ++i) {
            if (i >= kComment && i < kComment + 0x20) continue;
            ASSERT_EQ(after[i], theirs[i]) << "byte " << i;
        }
        EXPECT_EQ(textAt(kComment), c.asked == Answer::No ? comment : mine);
        if (!c.asked) {
            EXPECT_EQ(messages.requests().size(), seen) << lastMessage();
            EXPECT_FALSE(openAfter);
            continue;
        }
        ASSERT_GT(messages.requests().size(), seen);
        EXPECT_EQ(messages.requests()[seen].text.toStdString(),
                  "In the file " + outingPath +
                      ", another program changed what this window changed too:\n\nthe header, the first "
                      "comment: the file now holds " +
                      comment + ", this window " + mine + "\n\nWrite this window's value?");
        EXPECT_EQ(openAfter, c.asked == Answer::No);
        if (c.asked == Answer::No) {
            EXPECT_EQ(kept.toStdString(), mine) << "the window keeps the user's comment";
        }
    }
}

// Track Data closed when the user answered No to the box about a comment another program
// changed in the track map meanwhile, and the edits were gone; Return did not press its OK.
// Now Return presses OK, No keeps the window open with the edits and writes nothing, and Yes
// then writes them and closes it, as Outing Info does.
TEST_F(OutingWindowsMeanwhile, TrackDataKeepsItsEditsAfterNoAndReturnPressesOK) {
    const std::string map = program->main().session().currentFolder().TrackFile;
    ASSERT_FALSE(map.empty()) << "the sample's folder has its track";
    constexpr std::size_t kComment = 0x450 + 6;  // 32 characters after the flag and the length
    std::array<char, 32> theirComment{};
    platform::storeText(theirComment, "Their comment");
    std::vector<std::uint8_t> theirs;
    bool openAfterNo = false;
    QString keptText;
    std::string askedText;
    openAndRun({"Track Data", "mnuTrackData", "frmTrackData"}, [&](QDialog& w) {
        ASSERT_TRUE(platform::writeFileAt(map, kComment,
                                          std::vector<std::uint8_t>(theirComment.begin(), theirComment.end()))
                        .ok());
        theirs = *platform::readFile(map);
        auto& comment = control<QLineEdit>(w, "txtComment");
        comment.setFocus();
        test_support::typeOver(&comment, "Dry, 24 C");
        const std::size_t seen = messages.requests().size();
        messages.queueAnswer(platform::ui::Answer::No);
        QTest::keyClick(&comment, Qt::Key_Return);
        if (messages.requests().size() > seen) askedText = messages.requests()[seen].text.toStdString();
        openAfterNo = w.isVisible();
        keptText = comment.text();
        if (!openAfterNo) return;
        messages.queueAnswer(platform::ui::Answer::Yes);
        QTest::keyClick(&comment, Qt::Key_Return);
        EXPECT_FALSE(w.isVisible()) << "Yes writes and closes";
    });
    EXPECT_NE(askedText.find(map), std::string::npos)
        << "Return pressed OK and the box named the map: " << askedText;
    EXPECT_TRUE(openAfterNo) << "No closed the window";
    EXPECT_EQ(keptText, "Dry, 24 C");
    const auto after = *platform::readFile(map);
    std::array<char, 32> mine{};
    platform::storeText(mine, "Dry, 24 C");
    EXPECT_TRUE(std::equal(mine.begin(), mine.end(), after.begin() + kComment)) << "Yes wrote the comment";
    for (std::size_t i = 0; i < std::min(after.size(), theirs.size()); ++i) {
        if (i >= kComment && i < kComment + 32) continue;
        ASSERT_EQ(after[i], theirs[i]) << "byte " << i;
    }
}

// An ordinary user whose settings folder cannot be written (a read-only settings file is a state
// the suite supports) saves Outing Info into the outing and Track Data into the track map, their
// own files, and hears of no lock or settings file.
TEST_F(OutingWindowsMeanwhile, AnOrdinaryUserSavesWithoutAWritableSettingsFolder) {
    const auto user = test_support::ordinaryUser();
    if (!user) GTEST_SKIP() << "there is no ordinary user to run as";
    const std::string map = program->main().session().currentFolder().TrackFile;
    ASSERT_FALSE(map.empty()) << "the sample's folder has its track";
    test_support::giveToUser(home, *user);
    // The program's settings, which every part of it finds by the environment, in a folder
    // the user may not write.
    const std::string sandboxSettings = std::getenv("QUORVANE_SETTINGS");
    ::setenv("QUORVANE_SETTINGS", settingsPath.c_str(), 1);
    const std::string settingsFolder = fs::path(settingsPath).parent_path().string();
    ASSERT_EQ(::chmod(settingsFolder.c_str(), 0555), 0);
    const std::size_t seen = messages.requests().size();
    {
        test_support::ActingAsUser acting(*user);
        ASSERT_TRUE(acting.acting());
        const WindowCase& outingInfo = windowCases().front();
        openAndRun(outingInfo, [&](QDialog& w) {
            outingInfo.change(w);
            outingInfo.save(w);
        });
        openAndRun({"Track Data", "mnuTrackData", "frmTrackData"}, [&](QDialog& w) {
            test_support::typeOver(&control<QLineEdit>(w, "txtComment"), "Dry, 24 C");
            pressOK(w);
        });
    }
    ::chmod(settingsFolder.c_str(), 0755);
    ::setenv("QUORVANE_SETTINGS", sandboxSettings.c_str(), 1);
    EXPECT_EQ(messages.requests().size(), seen) << lastMessage();
    const auto outing = outingBytes();
    EXPECT_EQ(std::string(outing.begin() + 0x140, outing.begin() + 0x140 + 13), "New rear wing");
    const auto track = *platform::readFile(map);
    EXPECT_EQ(std::string(track.begin() + 0x450 + 6, track.begin() + 0x450 + 6 + 9), "Dry, 24 C");
}

// Another program's save of the outing's file reaches the program's copy at the main window's
// tick, and the outing tree names the outing by the driver the file holds now.
TEST_F(OutingWindowsMeanwhile, TheOutingTreeNamesTheOutingAsAnotherProgramSavedIt) {
    auto* tree = program->main().findChild<QTreeWidget*>("tvwChannels");
    ASSERT_NE(tree, nullptr);
    const auto named = [tree](const char* driver) {
        return !tree->findItems(driver, Qt::MatchContains | Qt::MatchRecursive).isEmpty();
    };
    ASSERT_FALSE(named("Their Driver"));
    writeMeanwhile(kDriver, text16("Their Driver"));
    program->main().Timer1_Timer();
    const auto& outing = program->main().session().currentFolder().Outings[0];
    EXPECT_EQ(platform::trimRight(platform::fetchText(outing.Driver)), "Their Driver");
    EXPECT_TRUE(named("Their Driver"));
}

}  // namespace outing_windows_meanwhile
