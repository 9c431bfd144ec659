/*
 * Runs the setup export and import and the car file's load and save against real files in a
 * scratch folder, with no real file dialog or message box. The fixture writes car 1's file, loads
 * it into a store and supplies a chooser that records what it was asked and returns a fixed path.
 * A ScopedMessageHandler put up before the call collects the message boxes and can supply their
 * answers. The tests then compare the return value, the boxes, the bytes on disk and the store's
 * record, since a failed import or a refused question must leave the car file as it was.
 */
#include "shared/ui/setup_files.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>

#include "platform/core/cp1252.h"
#include "platform/core/file_util.h"
#include "platform/core/raw_write.h"
#include "platform/ui/message_box.h"
#include "tools/testdata/car_file_writer.h"
#include "tools/testsupport/file_forms.h"
#include "tools/testsupport/gui_app.h"
#include "tools/testsupport/scratch_dir.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using shared::ui::SetupFileDialog;

class SetupFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // Qt needs its application object before a widget is made, so this comes ahead of the code
        // under test.
        test_support::guiApp();
        root = scratch.path();
        setupDir = root / "Setup";
        libsDir = root / "Libs";
        fs::create_directories(setupDir);
        fs::create_directories(libsDir);
        // The file has to be on disk before the load below. "Current" is the driver name later
        // tests look for to tell that the record was not replaced.
        ASSERT_TRUE(testdata::CarFileWriter().names("Current", "", "").write(carFile()).ok());
        ASSERT_TRUE(store.LoadCarFile(setupDir, 1).ok());
    }
    fs::path carFile() const { return setupDir / shared::carFileName(1); }
    // A file that can't be read comes back as no bytes, so comparing it with a file that has
    // content fails the expectation instead of stopping the test here.
    Bytes bytesOf(const fs::path& path) const {
        auto bytes = platform::readFile(path.string());
        return bytes.ok() ? bytes.value() : Bytes{};
    }
    // A chooser that records the dialog and answers with a path (empty = cancel).
    shared::ui::SetupFileChooser answer(const fs::path& path) {
        // The path is copied into the closure, but asked is reached through this, so the chooser
        // must not outlive the fixture.
        return [this, path](QWidget*, const SetupFileDialog& d) {
            asked.push_back(d);
            return QString::fromStdString(path.string());
        };
    }

    test_support::ScratchDir scratch;
    fs::path root, setupDir, libsDir;
    shared::CarStore store{"8.1.0"};
    // Gets one entry per call of the chooser, so its size also tells how often the user was asked.
    // The fixture is made anew for each test, so it starts empty.
    std::vector<SetupFileDialog> asked;
};

TEST_F(SetupFiles, ExportAsksForASetupFileInTheLibsFolderAndCopiesTheCar) {
    platform::ui::ScopedMessageHandler messages;
    const fs::path target = libsDir / "race.STP";
    ASSERT_TRUE(shared::ui::ExportSetupFile(nullptr, store, libsDir, answer(target)));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].mode, SetupFileDialog::Mode::Save);
    EXPECT_EQ(asked[0].title, "Export Setup");
    EXPECT_EQ(asked[0].filter, "Setup Files (*.STP)");
    EXPECT_EQ(asked[0].directory, QString::fromStdString(libsDir.string()));
    EXPECT_EQ(bytesOf(target), bytesOf(carFile()));
    EXPECT_TRUE(messages.requests().empty());
    // The progress window is gone afterwards.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        // Matches on name and visibility together, because a hidden window may still be listed
        // among the top-level widgets.
        EXPECT_FALSE(w->objectName() == "frmMessage" && w->isVisible());
    }
}

TEST_F(SetupFiles, CancelledExportCopiesAndShowsNothing) {
    platform::ui::ScopedMessageHandler messages;
    // An empty path is the chooser's cancel: the call returns false, yet asked still gains its one
    // entry.
    EXPECT_FALSE(shared::ui::ExportSetupFile(nullptr, store, libsDir, answer({})));
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_TRUE(messages.requests().empty());
    EXPECT_TRUE(fs::is_empty(libsDir));
}

TEST_F(SetupFiles, ExportCreatesTheDefaultLibsFolderWhenTheConfiguredOneIsMissing) {
    const fs::path home = root / "home";
    // Points the default home into the scratch folder, so the Libs folder made as a fallback lands
    // where the test can see it.
    ASSERT_EQ(::setenv("QUORVANE_HOME", home.c_str(), 1), 0);
    platform::ui::ScopedMessageHandler messages;
    // The chooser cancels here, so the folder checked below is made whatever the user answers. The
    // missing configured folder is not created.
    EXPECT_FALSE(shared::ui::ExportSetupFile(nullptr, store, root / "elsewhere", answer({})));
    EXPECT_TRUE(fs::is_directory(home / "Libs"));
    EXPECT_FALSE(fs::exists(root / "elsewhere"));
}

TEST_F(SetupFiles, FailedExportIsReported) {
    platform::ui::ScopedMessageHandler messages;
    // The parent folder no-folder does not exist, so the copy has nowhere to go and the export
    // must fail after a path was chosen.
    EXPECT_FALSE(shared::ui::ExportSetupFile(nullptr, store, libsDir, answer(root / "no-folder" / "x.STP")));
    ASSERT_EQ(messages.requests().size(), 1u);
    EXPECT_EQ(messages.requests()[0].title, "Export Setup");
    EXPECT_TRUE(messages.requests()[0].text.startsWith("Error : "));
}

TEST_F(SetupFiles, ImportReplacesTheCarFileAndLoadsIt) {
    const fs::path source = libsDir / "other.STP";
    ASSERT_TRUE(testdata::CarFileWriter().names("Imported", "", "").write(source).ok());
    platform::ui::ScopedMessageHandler messages;
    ASSERT_TRUE(shared::ui::ImportSetupFile(nullptr, store, libsDir, answer(source)));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].mode, SetupFileDialog::Mode::Open);
    EXPECT_EQ(asked[0].title, "Import Setup");
    EXPECT_EQ(asked[0].filter, "Setup Files (*.STP)");
    EXPECT_EQ(bytesOf(carFile()), bytesOf(source));
    // Checks the store as well as the disk: the import has to load the copied file, not only put
    // it in place.
    EXPECT_EQ(platform::fetchText(store.record().DriverName), "Imported");
    EXPECT_TRUE(messages.requests().empty());
}

TEST_F(SetupFiles, FailedImportIsReportedAndKeepsTheCarFile) {
    const Bytes before = bytesOf(carFile());
    const fs::path source = libsDir / "broken.STP";
    {
        // The inner scope closes the stream, which flushes the text to disk before the import
        // reads the file.
        std::ofstream out(source, std::ios::binary);
        out << "not a car";
    }
    platform::ui::ScopedMessageHandler messages;
    EXPECT_FALSE(shared::ui::ImportSetupFile(nullptr, store, libsDir, answer(source)));
    ASSERT_EQ(messages.requests().size(), 1u);
    EXPECT_EQ(messages.requests()[0].title, "Import Setup");
    EXPECT_EQ(messages.requests()[0].icon, platform::ui::Icon::Exclamation);
    EXPECT_EQ(bytesOf(carFile()), before);
    // The record in memory must survive a refused file too, so that store and car file still
    // agree.
    EXPECT_EQ(platform::fetchText(store.record().DriverName), "Current");
}

// Another program cuts the car file after it was loaded: the import asks before it replaces the cut
// file; No keeps it as it is, and Yes, the user's choice, replaces it with the copy and loads it.
TEST_F(SetupFiles, ImportOverACarFileCutSinceItWasLoadedAsksAndYesReplacesIt) {
    const fs::path source = libsDir / "other.STP";
    ASSERT_TRUE(testdata::CarFileWriter().names("Imported", "", "").write(source).ok());
    Bytes cut = bytesOf(carFile());
    // Half the bytes remain on disk while the store still holds the record read from the whole
    // file.
    cut.resize(cut.size() / 2);
    ASSERT_TRUE(platform::writeFileAtomically(carFile().string(), cut).ok());
    // No has to come first: it leaves the cut file in place for the second round. After Yes the
    // file is whole again, and there would be nothing left to ask about.
    for (const auto answer_ : {platform::ui::Answer::No, platform::ui::Answer::Yes}) {
        const bool yes = answer_ == platform::ui::Answer::Yes;
        SCOPED_TRACE(yes ? "Yes" : "No");
        platform::ui::ScopedMessageHandler messages;
        messages.queueAnswer(answer_);
        EXPECT_EQ(shared::ui::ImportSetupFile(nullptr, store, libsDir, answer(source)), yes);
        ASSERT_EQ(messages.requests().size(), 1u) << messages.requests().back().text.toStdString();
        EXPECT_EQ(messages.requests()[0].title, "Import Setup");
        EXPECT_TRUE(messages.requests()[0].text.endsWith("Replace it with a copy of " +
                                                         QString::fromStdString(source.string()) + "?"))
            << messages.requests()[0].text.toStdString();
        EXPECT_EQ(bytesOf(carFile()), yes ? bytesOf(source) : cut);
        EXPECT_EQ(platform::fetchText(store.record().DriverName), yes ? "Imported" : "Current");
    }
}

TEST_F(SetupFiles, CancelledImportChangesNothing) {
    const Bytes before = bytesOf(carFile());
    platform::ui::ScopedMessageHandler messages;
    EXPECT_FALSE(shared::ui::ImportSetupFile(nullptr, store, libsDir, answer({})));
    EXPECT_TRUE(messages.requests().empty());
    EXPECT_EQ(bytesOf(carFile()), before);
}

TEST_F(SetupFiles, LoadAndSaveShowTheirMessages) {
    platform::ui::ScopedMessageHandler messages;
    fs::remove(carFile());
    // SetUp wrote a file for car 1 only, so car 5 has none. The number passed in shows up in the
    // reported name, @LCU5.Cal.
    EXPECT_FALSE(shared::ui::LoadCarFile(store, setupDir, 5));
    ASSERT_EQ(messages.requests().size(), 1u);
    EXPECT_EQ(messages.requests()[0].title, "File Create");
    EXPECT_EQ(messages.requests()[0].text,
              QString::fromStdString("Can't create file: " + (setupDir / "@LCU5.Cal").string()));
    EXPECT_EQ(messages.requests()[0].icon, platform::ui::Icon::Exclamation);

    // With its folder gone the car file can't be written. The same handler is still collecting, so
    // this box is the second request, at index 1.
    fs::remove_all(setupDir);
    EXPECT_FALSE(shared::ui::SaveCarFile(store));
    ASSERT_EQ(messages.requests().size(), 2u);
    EXPECT_EQ(messages.requests()[1].title, "Save File");
    EXPECT_TRUE(messages.requests()[1].text.startsWith("Error : "));
}

// A save over a car file another program changed since it was read, in the field the user
// changed too, asks first, naming the car, the field and both values; No writes nothing.
TEST_F(SetupFiles, ASaveOverAChangedCarFileAsksNamingTheCarWhoseSetupItWrites) {
    ASSERT_TRUE(testdata::CarFileWriter().names("Theirs", "", "").write(carFile()).ok());
    const Bytes theirs = bytesOf(carFile());
    // Answers No to whatever is asked, in place of a queued answer.
    platform::ui::ScopedMessageHandler messages([](const platform::ui::MessageRequest&) {
        return platform::ui::MessageReply{platform::ui::Answer::No, {}};
    });
    // Three values now differ: Current as loaded, Theirs on disk and Mine in the window. That
    // makes it a conflict rather than a plain change.
    platform::storeText(store.record().DriverName, "Mine");
    EXPECT_FALSE(shared::ui::SaveCarFile(store));
    ASSERT_EQ(messages.requests().size(), 1u);
    EXPECT_EQ(messages.requests()[0].title, "Save File");
    const std::string text = messages.requests()[0].text.toStdString();
    EXPECT_NE(text.find("car 1, driver name: the file now holds Theirs, this window Mine"), std::string::npos)
        << text;
    EXPECT_NE(text.find(carFile().string()), std::string::npos) << text;
    EXPECT_EQ(bytesOf(carFile()), theirs);
}

// What a save of a car-file editor does over the file as another program left it: with nothing
// changed in the window it writes nothing and asks nothing; a change to a field the other program
// changed too asks, naming it with both values (No writes nothing, Yes writes the user's value); a
// change to another field is written beside theirs, asking nothing; a file that is no car file now
// is never written over, and the reason is said.
TEST_F(SetupFiles, ASaveWritesOnlyWhatTheUserChangedOverTheFileAsRead) {
    using platform::ui::Answer;
    // One row is a save: what the user and the other program did since the load, the answer given,
    // and the result, box count and file content expected.
    struct Case {
        const char* name;
        bool userChanges;
        // A plain function pointer, so the lambdas below can't capture anything and get the car
        // file's path as their argument.
        void (*meanwhile)(const fs::path& carFile);
        Answer answer;
        bool saved;
        int boxes;
        const char* fileHolds;  // the driver's name in the file afterwards; empty: the bytes it held
        const char* says;
    } cases[] = {
        {"nothing changed, nothing meanwhile", false, [](const fs::path&) {}, Answer::Yes, true, 0, "", ""},
        {"nothing changed, the other program saved meanwhile", false,
         [](const fs::path& f) {
             ASSERT_TRUE(testdata::CarFileWriter().names("Theirs", "", "").write(f).ok());
         },
         Answer::Yes, true, 0, "", ""},
        {"changed, nothing meanwhile", true, [](const fs::path&) {}, Answer::Yes, true, 0, "Mine", ""},
        {"changed, the other program saved meanwhile, No", true,
         [](const fs::path& f) {
             ASSERT_TRUE(testdata::CarFileWriter().names("Theirs", "", "").write(f).ok());
         },
         Answer::No, false, 1, "", "driver name: the file now holds Theirs, this window Mine"},
        {"changed, the other program saved meanwhile, Yes", true,
         [](const fs::path& f) {
             ASSERT_TRUE(testdata::CarFileWriter().names("Theirs", "", "").write(f).ok());
         },
         Answer::Yes, true, 1, "Mine", "driver name: the file now holds Theirs, this window Mine"},
        {"changed, the other program saved another field meanwhile", true,
         [](const fs::path& f) {
             // The driver name stays Current, as loaded, so only the user changed that field and
             // the save goes through without a question.
             ASSERT_TRUE(testdata::CarFileWriter().names("Current", "Their Track", "").write(f).ok());
         },
         Answer::Yes, true, 0, "Mine", ""},
        {"changed, replaced by a file of another shape, Yes", true,
         [](const fs::path& f) { test_support::saveMeanwhile(f, Bytes(20000, 'x')); }, Answer::Yes, false, 1,
         "", "not \"ZAQ LCU\", the heading of a car file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh file and a fresh load, because the one before may have
        // left Mine, Theirs or filler bytes behind.
        ASSERT_TRUE(testdata::CarFileWriter().names("Current", "", "").write(carFile()).ok());
        ASSERT_TRUE(store.LoadCarFile(setupDir, 1).ok());
        c.meanwhile(carFile());
        // Dates the file a day back, after the other program's write, which would otherwise reset
        // the time. A save that rewrote identical bytes would then still show as a newer time.
        const auto old = fs::file_time_type::clock::now() - std::chrono::hours(24);
        fs::last_write_time(carFile(), old);
        const Bytes before = bytesOf(carFile());
        if (c.userChanges) platform::storeText(store.record().DriverName, "Mine");
        platform::ui::ScopedMessageHandler messages;
        // Queued even where no box is expected; the count checked below is what proves that
        // nothing was asked.
        messages.queueAnswer(c.answer);
        EXPECT_EQ(shared::ui::SaveCarFile(store), c.saved);
        ASSERT_EQ(messages.requests().size(), static_cast<std::size_t>(c.boxes));
        for (const auto& request : messages.requests())
            EXPECT_NE(request.text.toStdString().find(carFile().string()), std::string::npos);
        if (c.boxes > 0) {
            const std::string said = messages.requests().back().text.toStdString();
            // Looks for a part of the text only, and only when a box is expected, so rows without
            // one leave says empty.
            EXPECT_NE(said.find(c.says), std::string::npos) << said;
        }
        // An empty name stands for an untouched file: same bytes and same backdated time, as in
        // the row answered No.
        if (*c.fileHolds == '\0') {
            EXPECT_EQ(bytesOf(carFile()), before);
            EXPECT_EQ(fs::last_write_time(carFile()), old);
        } else {
            // Parses the bytes on disk instead of asking the store, whose record holds Mine
            // whether or not the save wrote it.
            auto record = shared::CarConfig::fromBytes(bytesOf(carFile()));
            ASSERT_TRUE(record.ok());
            EXPECT_EQ(platform::fetchText(record->DriverName), c.fileHolds);
        }
    }
}

}  // namespace
