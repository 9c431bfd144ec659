// Every load of an outing's data file on a share whose server stopped answering: the file is read
// off the window's thread, so the window's loop goes on while the load waits; past the bound the
// window says the share is not answering, naming it, and the slot keeps what it held. The follow of
// a loaded outing's file goes on beside such a share too.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <variant>

#include <QTimer>

#include "analysis/mainwindow/settings_values.h"
#include "analysis/mainwindow/ui/frmMDIForm.h"
#include "analysis/testsupport/sample_main_window.h"
#include "platform/core/cp1252.h"
#include "platform/core/file_util.h"
#include "platform/ui/message_box.h"
#include "main_window_fixture.h"
#include "tools/testsupport/gui_app.h"
#include "tools/testsupport/silent_share.h"
#include "tools/testsupport/silent_share_loop.h"

namespace analysis::mainwindow::ui {
namespace {

class OutingLoadShareTest : public test::MainWindowFixture {
protected:
    core::OutingRecord& slot(int n) {
        return form->session().Folders[0].Outings[static_cast<std::size_t>(n)];
    }
};

// What a slot holds, as far as a load would change it.
struct Held {
    std::int16_t Loaded;
    std::string DataFilePath;
    std::size_t Laps;
    bool operator==(const Held&) const = default;
};

TEST_F(OutingLoadShareTest, EachLoadFromASilentShareSaysItAndTheWindowGoesOn) {
    struct Place {
        const char* name;
        int slot;  // the slot the load goes to
        // Sets the place up over the file `onShare`, then loads it.
        std::function<void(const std::string&onShare)> setUp, load;
    };
    const auto openLocal = [this](const std::string&) {
        form->session().CurrentFolder = 0;
        form->session().CurrentOuting = 0;
        ASSERT_TRUE(form->OpenOutingFile(writeOuting("OWN00001.DAT")));
    };
    const Place places[] = {
        // The tree's Add Outing(s), replace and colour commands open through it.
        {"open an outing", 0, openLocal,
         [this](const std::string& onShare) { EXPECT_FALSE(form->OpenOutingFile(onShare)); }},
        {"restore the last state", 1,
         [this](const std::string& onShare) {
             ASSERT_TRUE(store->saveString(analysisSection("LastState\\F0\\Outing1"), "FileName", onShare));
         },
         [this](const std::string&) { form->ReadLastState(); }},
        {"restore the beacons", 0,
         [this, &openLocal](const std::string& onShare) {
             openLocal(onShare);
             slot(0).DataFilePath = onShare;
         },
         [this](const std::string&) { EXPECT_TRUE(form->actions().trigger("mnuEditBeacon(2)")); }},
    };
    int n = 0;
    for (const Place& place : places) {
        SCOPED_TRACE(place.name);
        // A share of its own per place: one known not to answer is not asked again.
        const std::string shareFolder = dir.file("Share" + std::to_string(n++));
        auto made = test_support::SilentShare::mount(shareFolder, std::chrono::seconds(10));
        if (auto* why = std::get_if<std::string>(&made)) GTEST_SKIP() << "no silent share here: " << *why;
        const auto share = std::move(std::get<0>(made));
        const std::string onShare = shareFolder + "/Car1/RUN7.DAT";
        place.setUp(onShare);
        const Held before{slot(place.slot).Loaded, slot(place.slot).DataFilePath,
                          slot(place.slot).Laps.size()};

        platform::ui::ScopedMessageHandler messages;
        int ticks = 0;
        QTimer tick;
        tick.setInterval(1);
        QObject::connect(&tick, &QTimer::timeout, [&ticks] { ++ticks; });
        tick.start();
        place.load(onShare);
        tick.stop();
        EXPECT_GT(ticks, 0) << "the window's loop went on while the load waited";
        EXPECT_FALSE(share->letGo()) << "the load waited on the share";

        ASSERT_EQ(messages.requests().size(), 1u);
        EXPECT_EQ(messages.requests()[0].title, "File Open");
        EXPECT_EQ(messages.requests()[0].text.toStdString(),
                  "The file " + onShare + " cannot be reached: the share " +
                      test_support::SilentShare::kSource + " mounted at " + shareFolder +
                      " is not answering.");
        const Held after{slot(place.slot).Loaded, slot(place.slot).DataFilePath,
                         slot(place.slot).Laps.size()};
        EXPECT_EQ(after, before);
    }
}

// An open whose other files stand on a share whose server stopped answering, the data file itself
// read: the conversion of an older outing's header, and the read of the setup folder's descriptor
// file, are each made off the window's thread within the bound. The window says the share is not
// answering, naming it, and goes on; the outing opens on what the window holds, and the file on the
// share is left as it was.
TEST_F(OutingLoadShareTest, AnOpenWhoseOtherFilesStandOnASilentShareSaysItAndTheWindowGoesOn) {
    struct Place {
        const char* name;
        // Writes the outing and gives the path that goes silent (a file, or a folder); then the
        // window is set up over that path once it is silent, and the outing's path is given.
        std::function<std::string()> write;
        std::function<std::string(const std::string& silent)> setUp;
        const char* title;
        // What the window says, given the silent path.
        std::function<std::string(const std::string& silent)> text;
    };
    const std::string words =
        std::string(" cannot be reached: the share ") + test_support::SilentShare::kSource + " mounted at ";
    std::unique_ptr<core::OpenedDataFileScope> readAlready;
    core::DataFileOpening opening;
    const Place places[] = {
        {"convert an older outing",
         [this, &opening] {
             testdata::LoggerDataWriter w;
             w.channel(300, 3, 2, testdata::samplesI16(std::vector<int>(500, 1)))
                 .loggedTime(5000)
                 .edit([](shared::CarConfig& c) {
                     platform::storeText(c.FileVersion, "7.3");
                     // The older entry head: channel byte, bytes per sample, rate code.
                     c.LoggingTable[0].ChannelId = static_cast<std::int16_t>(2 | (2 << 8));
                     c.LoggingTable[0].RateCode = 3;
                     c.LoggingTable[0].SampleBytes = 0;
                 });
             std::filesystem::create_directories(dir.path() / "Share0");
             EXPECT_TRUE(w.write(dir.path() / "Share0" / "RUN7.DAT").ok());
             // Read before its share went silent, as the window's read off its thread reads it.
             opening = core::OpenDataFile(dir.file("Share0/RUN7.DAT"));
             return dir.file("Share0/RUN7.DAT");
         },
         [this, &readAlready, &opening](const std::string& silent) {
             form->session().AlwaysConvert = true;
             readAlready = std::make_unique<core::OpenedDataFileScope>(silent, opening);
             return silent;
         },
         "Convert Setup",
         [&words](const std::string& silent) {
             return "Error writing converted setup to disk\n\nThe file " + silent + words + silent +
                    " is not answering.\n\n" + silent + " is as it was, in the older layout.";
         }},
        {"read the channel descriptors",
         [this] {
             std::filesystem::create_directories(dir.path() / "Share1");
             EXPECT_TRUE(testdata::DescriptorFileWriter()
                             .fillTo(1027)
                             .write(dir.path() / "Share1" / "CHANNEL.DSC")
                             .ok());
             return dir.file("Share1");
         },
         [this](const std::string& silent) {
             form->session().SetupDirectory = silent;
             return writeOuting("OWN00001.DAT");
         },
         "Read Channels",
         [&words](const std::string& silent) {
             return "The file " + silent + "/CHANNEL.DSC" + words + silent + " is not answering.";
         }},
    };
    for (const Place& place : places) {
        SCOPED_TRACE(place.name);
        const std::string silent = place.write();
        const auto before =
            platform::readFile(silent + (std::filesystem::is_directory(silent) ? "/CHANNEL.DSC" : ""));
        ASSERT_TRUE(before.ok());
        auto made = test_support::SilentShare::mount(silent, std::chrono::seconds(10));
        if (auto* why = std::get_if<std::string>(&made)) GTEST_SKIP() << "no silent share here: " << *why;
        auto share = std::move(std::get<0>(made));
        form->session().CurrentFolder = 0;
        form->session().CurrentOuting = 0;
        const std::string outing = place.setUp(silent);

        platform::ui::ScopedMessageHandler messages;
        EXPECT_TRUE(form->OpenOutingFile(outing));
        EXPECT_TRUE(test_support::timerFiresWhileSilent(*share)) << "the open waited on the share";
        ASSERT_EQ(messages.requests().size(), 1u);
        EXPECT_EQ(messages.requests()[0].title.toStdString(), place.title);
        EXPECT_EQ(messages.requests()[0].text.toStdString(), place.text(silent));
        EXPECT_TRUE(slot(0).Loaded);

        readAlready.reset();
        share.reset();
        EXPECT_EQ(*platform::readFile(silent + (std::filesystem::is_directory(silent) ? "/CHANNEL.DSC" : "")),
                  *before)
            << "the file on the share is as it was";
    }
}

// An outing whose share stopped answering after it was loaded: each tick's follow of its file looks
// at it off the window's thread, bounded, so the tick goes on and the outing stays as it was.
TEST_F(OutingLoadShareTest, TheFollowOfAnOutingOnASilentShareGoesOn) {
    form->session().CurrentFolder = 0;
    form->session().CurrentOuting = 0;
    ASSERT_TRUE(form->OpenOutingFile(writeOuting("OWN00001.DAT")));
    const std::string shareFolder = dir.file("Share");
    auto made = test_support::SilentShare::mount(shareFolder, std::chrono::seconds(10));
    if (auto* why = std::get_if<std::string>(&made)) GTEST_SKIP() << "no silent share here: " << *why;
    const auto share = std::move(std::get<0>(made));
    const std::string onShare = shareFolder + "/Car1/OWN00001.DAT";
    slot(0).DataFilePath = onShare;
    const std::vector<std::uint8_t> header = slot(0).HeaderRead;
    platform::ui::ScopedMessageHandler messages;
    for (int tick = 0; tick < 3; ++tick) form->Timer1_Timer();
    EXPECT_TRUE(test_support::timerFiresWhileSilent(*share));
    EXPECT_TRUE(messages.requests().empty());
    EXPECT_TRUE(slot(0).Loaded);
    EXPECT_EQ(slot(0).HeaderRead, header);
}

}  // namespace
}  // namespace analysis::mainwindow::ui
