// A car's download folder on a share: the file system it stood on when the user registered it is
// kept (at the OK, or at the first download for a registration saved before), and a download
// refuses the folder once it stands on the file system above (the empty mount point of a share
// mounted by any means, not mounted now), before any file and with the logger kept; a share mounted
// since the folder was chosen is downloaded into and kept anew. An outing downloaded again into the
// data folder while the car's share was away is the one file of it once the share is back. A
// download looks up no file system it does not use.

#include <gtest/gtest.h>

#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "logpull/config_upload.h"
#include "logpull/download_record.h"
#include "logpull/logpull_settings.h"
#include "logpull/outing_download.h"
#include "logpull/tests/engine_fixture.h"
#include "shared/car_registration.h"
#include "shared/folder_paths.h"
#include "tools/testsupport/case_table.h"
#include "tools/testsupport/forked_child.h"
#include "tools/testsupport/mount_touches.h"

namespace logpull::test {
namespace {

namespace fs = std::filesystem;

class ShareDownload : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        logThreeChannelOuting();
        goOnLine();
    }
    bool download() { return DownloadOuting(*device, prompts, progress, *store, carRecord, path, {0}); }

    // Car 1's logger and download folder, as the registration window's OK writes them.
    static bool registerCarOne(platform::SettingsStore& settings, const std::string& folder) {
        const auto read = shared::readLcuSettings(settings);
        const shared::LcuRows shown = shared::loadLcuRows(settings, "");
        shared::LcuRows rows = shown;
        rows[0] = {"1234", folder};
        return shared::saveChangedLcuRows(settings, read, rows, shown).ok();
    }
    std::string refused(const fs::path& folder, const std::string& why) const {
        return "Failed to open output file\nThe download folder " + folder.string() +
               " cannot be reached: " + why +
               ".\nMount that file system there again, then download.\nThe logger was not reset and still "
               "holds the outing.";
    }
    // A download into `folder`, the mount point of a share not mounted now: refused before any
    // file, the logger kept.
    void expectRefusedAsGone(const fs::path& folder) {
        EXPECT_FALSE(download());
        EXPECT_EQ(prompts.messages, std::vector<std::string>{refused(
                                        folder, "it was registered on the file system mounted at " +
                                                    folder.string() + ", and nothing is mounted there now")});
        expectNothingDone(folder);
    }
    // Car 1's registration saved by `save` while a tmpfs is mounted at `share` by hand (in a child
    // process), then its download once the share is not mounted: refused. Why the case cannot be
    // made here, else empty.
    std::string refusedOnceTheShareIsGone(const fs::path& share,
                                          const std::function<bool(platform::SettingsStore&)>& save) {
        const std::string settingsFile = store->path();
        const int code = withShareMounted(share, [&] {
            auto opened = platform::SettingsStore::open(settingsFile);
            return opened && save(**opened) ? 0 : 1;
        });
        if (code == kCannotMount) return kCannotMountWords;
        EXPECT_EQ(code, 0) << "the registration saved in the child";
        const std::string kept = store->getString(shared::lcuSection(1), shared::kDownloadFileSystemName, "");
        EXPECT_TRUE(kept.ends_with(" " + share.string())) << kept;
        expectRefusedAsGone(share);
        return {};
    }
    void expectNothingDone(const fs::path& folder) {
        EXPECT_TRUE(fs::is_empty(folder)) << "written under the folder";
        EXPECT_TRUE(fs::is_empty(dir / "Data")) << "written into the data folder";
        EXPECT_EQ(logger.headerCopy().LoggedTime, 2000) << "the logger was reset";
        EXPECT_FALSE(store->find(settings::kDownload, settings::kNew).has_value());
        EXPECT_TRUE(readDownloadSteps(*store).empty());
    }

    // Runs `work` in a child process with a tmpfs mounted at `share` by hand (no table entry), in a
    // mount namespace of its own, which ends with the child: its exit code, or kCannotMount.
    static constexpr int kCannotMount = 99;
    static constexpr const char* kCannotMountWords =
        "this process may not mount a file system in a namespace of its own";
    static int withShareMounted(const fs::path& share, const std::function<int()>& work) {
        auto child = test_support::ForkedChild::start([&] {
            if (::unshare(CLONE_NEWNS) != 0) return kCannotMount;
            if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return kCannotMount;
            if (::mount("quorvane-test", share.c_str(), "tmpfs", 0, "size=1m") != 0) return kCannotMount;
            return work();
        });
        const auto status = child.wait();
        return status ? test_support::exitCodeOf(*status) : -1;
    }
    // The ten registrations as stored, value by value.
    std::vector<std::vector<std::pair<std::string, std::string>>> registrations() const {
        std::vector<std::vector<std::pair<std::string, std::string>>> all;
        for (int car = 1; car <= shared::kCarCount; ++car) {
            auto values = store->getAllSettings(shared::lcuSection(car));
            all.emplace_back(values.begin(), values.end());
        }
        return all;
    }

    FakeProgress progress;
    CarFile carRecord;
    std::string path;
};

// Car 1's registration set again to the folder it names, and OK, as the registration window does.
bool okWithTheSameFolder(platform::SettingsStore& settings) {
    const auto read = shared::readLcuSettings(settings);
    const shared::LcuRows shown = shared::loadLcuRows(settings, "");
    shared::LcuRows rows = shown;
    rows[0].path = settings.getString(shared::lcuSection(1), shared::kDownloadName, "");
    return shared::saveChangedLcuRows(settings, read, rows, shown).ok();
}

// A registration saved before the file system was kept stayed without it when set again to the
// same folder: a download then took a share that was not mounted. Now an OK keeps it wherever the
// folder is there and none is kept, and writes nothing else; a kept one, a folder not there or a
// registration naming none stay as they are.
TEST_F(ShareDownload, AnOkKeepsTheFileSystemOfARegistrationThatHasNone) {
    const fs::path car1 = dir / "Car1";
    fs::create_directories(car1);
    const std::string now = shared::fileSystemOf(car1.string());
    struct Case {
        const char* name;
        std::optional<std::string> download;
        std::optional<std::string> kept;
        std::optional<std::string> written;  // none: the registration stays as it is
    };
    const Case cases[] = {
        {"none kept", car1.string(), std::nullopt, now},
        {"an empty one kept", car1.string(), std::string(), now},
        {"one kept", car1.string(), std::string("2049 /mnt/share"), std::nullopt},
        {"a folder not there", (dir / "Stick").string(), std::nullopt, std::nullopt},
        {"no folder", std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(store->deleteSection(shared::lcuSection(1)));
        ASSERT_TRUE(store->saveString(shared::lcuSection(1), shared::kSerialName, "1234"));
        if (c.download) {
            ASSERT_TRUE(store->saveString(shared::lcuSection(1), shared::kDownloadName, *c.download));
        }
        if (c.kept) {
            ASSERT_TRUE(store->saveString(shared::lcuSection(1), shared::kDownloadFileSystemName, *c.kept));
        }
        auto expected = registrations();
        if (c.written) {
            auto& car = expected[0];
            std::erase_if(car, [](const auto& v) { return v.first == shared::kDownloadFileSystemName; });
            car.emplace_back(shared::kDownloadFileSystemName, *c.written);
            std::sort(car.begin(), car.end());
        }
        ASSERT_TRUE(okWithTheSameFolder(*store));
        auto after = registrations();
        for (auto& car : after) std::sort(car.begin(), car.end());
        for (auto& car : expected) std::sort(car.begin(), car.end());
        EXPECT_EQ(after, expected);
    }
}

// The same registration, its folder the mount point of a share mounted by hand: set again while
// mounted and OK, its download is refused once the share is not mounted, the logger kept.
TEST_F(ShareDownload, ARegistrationSetAgainWhileItsShareIsMountedIsRefusedOnceTheShareIsGone) {
    const fs::path share = dir / "Share";
    fs::create_directories(share);
    test_support::runEachCaseThatCanBeMade({"a tmpfs mounted by hand"}, [&](std::size_t) -> std::string {
        // Registered before file systems were kept: a serial and a folder.
        EXPECT_TRUE(store->saveString(shared::lcuSection(1), shared::kSerialName, "1234"));
        EXPECT_TRUE(store->saveString(shared::lcuSection(1), shared::kDownloadName, share.string()));
        return refusedOnceTheShareIsGone(share, okWithTheSameFolder);
    });
}

// A folder registered while its share was not mounted kept the computer's own disk: once the share
// was mounted, the download was refused, saying the folder "now stands on another". The share
// mounted where there was none is taken now: the outing goes into it, the logger is reset, the
// registration keeps the share, and it is said. Once the share is not mounted again, the download
// is refused.
TEST_F(ShareDownload, AFolderRegisteredBeforeItsShareWasMountedIsDownloadedIntoTheShare) {
    const fs::path share = dir / "Share";
    fs::create_directories(share);
    ASSERT_TRUE(registerCarOne(*store, share.string()));
    const std::string disk = shared::mountPointHolding(share.string());
    ASSERT_EQ(store->getString(shared::lcuSection(1), shared::kDownloadFileSystemName, ""),
              shared::fileSystemOf(share.string()));
    test_support::runEachCaseThatCanBeMade({"a tmpfs mounted by hand"}, [&](std::size_t) -> std::string {
        const std::string settingsFile = store->path();
        const fs::path said = dir / "said in the child";
        const int code = withShareMounted(share, [&] {
            auto opened = platform::SettingsStore::open(settingsFile);
            if (!opened) return 1;
            const bool downloaded =
                DownloadOuting(*device, prompts, progress, **opened, carRecord, path, {0});
            std::ofstream out(said);
            out << downloaded << '\n'
                << fs::path(path).parent_path().string() << '\n'
                << fs::is_regular_file(path) << '\n'
                << logger.headerCopy().LoggedTime << '\n'
                << shared::fileSystemOf(share.string()) << '\n';
            for (const std::string& m : prompts.messages) out << m << '\x1e';
            return out ? 0 : 2;
        });
        if (code == kCannotMount) return kCannotMountWords;
        EXPECT_EQ(code, 0) << "the download in the child";
        std::ifstream in(said);
        std::string downloaded, folder, isFile, loggedTime, shareFileSystem, messages;
        std::getline(in, downloaded);
        std::getline(in, folder);
        std::getline(in, isFile);
        std::getline(in, loggedTime);
        std::getline(in, shareFileSystem);
        std::getline(in, messages, '\0');
        EXPECT_EQ(downloaded, "1") << messages;
        EXPECT_EQ(folder, share.string());
        EXPECT_EQ(isFile, "1") << "the outing in the share";
        EXPECT_EQ(loggedTime, "0") << "the logger was not reset";
        EXPECT_EQ(messages,
                  "The download folder " + share.string() +
                      " registered for car 1 now stands on the file system mounted at " + share.string() +
                      ", not on the one mounted at " + disk +
                      " that it was registered on: the outing was saved there, and the registration "
                      "keeps the new one.\x1e");
        EXPECT_TRUE(fs::is_empty(share)) << "written onto the disk under the share's mount point";
        EXPECT_EQ(store->getString(shared::lcuSection(1), shared::kDownloadFileSystemName, ""),
                  shareFileSystem);

        // The share not mounted again: the logger, which this process's download did not reset, is kept.
        EXPECT_TRUE(store->deleteValue(settings::kDownload, settings::kNew));  // the child's notice
        expectRefusedAsGone(share);
        return {};
    });
}

// The folder's own file system against the one kept when it was chosen: a folder that was a mount
// point, now on the file system above it, is refused; the same mount point under another device
// number (a share mounted again) is downloaded into, and so is a folder registered before file
// systems were kept, whose file system is kept at that first download and said once.
TEST_F(ShareDownload, AFolderOnTheFileSystemAboveTheOneItWasChosenOnIsRefused) {
    const fs::path car1 = dir / "Car1";
    fs::create_directories(car1);
    ASSERT_TRUE(registerCarOne(*store, car1.string()));
    const std::string kept = store->getString(shared::lcuSection(1), shared::kDownloadFileSystemName, "");
    struct stat info {};
    ASSERT_EQ(::stat(car1.c_str(), &info), 0);
    const std::string mount = shared::mountPointHolding(car1.string());
    EXPECT_EQ(kept, std::to_string(info.st_dev) + " " + mount) << "kept as the user chose the folder";
    ASSERT_TRUE(store->saveString(shared::lcuSection(1), shared::kDownloadFileSystemName,
                                  std::to_string(info.st_dev + 1) + " " + car1.string()));
    expectRefusedAsGone(car1);

    struct Case {
        std::optional<std::string> kept;
        std::vector<std::string> said;
    };
    const Case cases[] = {
        {std::to_string(info.st_dev + 1) + " " + mount, {}},
        {std::nullopt,
         {"The download folder " + car1.string() +
          " registered for car 1 stands on the file system mounted at " + mount +
          ": the registration keeps it now."}},
        {std::nullopt, {}},  // said once: kept by the download before
        {std::string(),
         {"The download folder " + car1.string() +
          " registered for car 1 stands on the file system mounted at " + mount +
          ": the registration keeps it now."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kept.value_or("none kept"));
        if (&c != &cases[2]) {
            ASSERT_TRUE(
                c.kept ? store->saveString(shared::lcuSection(1), shared::kDownloadFileSystemName, *c.kept)
                       : store->deleteValue(shared::lcuSection(1), shared::kDownloadFileSystemName));
        }
        logger.logOuting(2000);
        editHeader(logger, [&c, &cases](shared::CarConfig& h) {
            h.OutingNumber = static_cast<std::int16_t>(&c - cases);
        });
        goOnLine();
        prompts.messages.clear();
        EXPECT_TRUE(download()) << (prompts.messages.empty() ? "" : prompts.messages[0]);
        EXPECT_EQ(fs::path(path).parent_path(), car1);
        EXPECT_EQ(prompts.messages, c.said);
        EXPECT_EQ(logger.headerCopy().LoggedTime, 0) << "the logger was reset";
        if (c.kept && !c.kept->empty()) continue;
        EXPECT_EQ(store->getString(shared::lcuSection(1), shared::kDownloadFileSystemName, ""),
                  std::to_string(info.st_dev) + " " + mount);
    }
}

// A share mounted without any table entry (by hand, a login script, the desktop), registered while
// mounted and not mounted now: its empty mount point is a folder on the computer's own disk, which
// took the outing and reset the logger. Mounted for real, in a mount namespace of a child process,
// which ends with the mount.
TEST_F(ShareDownload, AShareMountedWithoutATableEntryAndNotMountedNowTakesNothing) {
    const fs::path share = dir / "Share";
    fs::create_directories(share);
    test_support::runEachCaseThatCanBeMade({"a tmpfs mounted by hand"}, [&](std::size_t) -> std::string {
        return refusedOnceTheShareIsGone(share, [&share](platform::SettingsStore& settings) {
            return registerCarOne(settings, share.string());
        });
    });
}

// A car's download folder on a share that drops during a download, the user pressing Download
// again: the outing goes to the data folder (the car's folder is not there). Once the share is
// back, the start named the file the first download left there as a second file of the outing. Now
// it is set aside, and said: one file of the outing. The start said "The logger was not reset" also
// when the download tried again had reset it: it now says what became of the logger's data.
TEST_F(ShareDownload, AnOutingDownloadedAgainWhileTheCarsShareWasAwayIsOneFile) {
    enum class Then { ResetByTheDownload, KeptByTheDownload, ClearedBySending };
    struct Case {
        const char* name;
        Then then;
    };
    const Case cases[] = {
        {"the download tried again resets the logger", Then::ResetByTheDownload},
        {"the download tried again keeps the logger's data", Then::KeptByTheDownload},
        {"that download keeps it, a configuration sent afterwards clears it", Then::ClearedBySending},
    };
    const fs::path car1 = dir / "Share" / "Car1";
    fs::create_directories(car1);
    ASSERT_TRUE(registerCarOne(*store, car1.string()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const fs::path& folder : {dir / "Data", car1})
            for (const auto& entry : fs::directory_iterator(folder)) fs::remove(entry.path());
        logger.logOuting(2000);
        editHeader(logger, [&c, &cases](shared::CarConfig& h) {
            h.OutingNumber = static_cast<std::int16_t>(&c - cases);
        });
        goOnLine();
        ASSERT_TRUE(store->saveString(settings::kSettings, settings::kPreserveBuffer,
                                      c.then == Then::ResetByTheDownload ? "0" : "1"));
        progress.onPump = [&] {
            if (fs::exists(dir / "Share")) fs::rename(dir / "Share", dir / "Away");
        };
        EXPECT_FALSE(download()) << "the share dropped";
        progress.onPump = {};
        prompts.messages.clear();
        ASSERT_TRUE(download()) << (prompts.messages.empty() ? "" : prompts.messages[0]);
        const std::string saved = path;
        EXPECT_EQ(fs::path(saved).parent_path(), dir / "Data");
        EXPECT_EQ(logger.headerCopy().LoggedTime == 0, c.then == Then::ResetByTheDownload);
        if (c.then == Then::ClearedBySending) {
            ASSERT_TRUE(OnSendConfig(*device, prompts, *store, carRecord));
            ASSERT_EQ(logger.headerCopy().LoggedTime, 0);
        }
        fs::rename(dir / "Away", dir / "Share");

        const std::string said = keepAbandonedDownloads(*store);

        std::vector<fs::path> outings, aside;
        for (const fs::path& folder : {dir / "Data", car1}) {
            for (const auto& entry : fs::directory_iterator(folder)) {
                if (entry.path().extension() == ".DAT") outings.push_back(entry.path());
                if (entry.path().filename().string().ends_with(".partial download"))
                    aside.push_back(entry.path());
            }
        }
        EXPECT_EQ(outings, std::vector<fs::path>{saved});
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(aside[0].parent_path(), car1);
        const std::string logger =
            c.then == Then::ResetByTheDownload
                ? "The logger was reset afterwards, by the download that saved " + saved + "."
            : c.then == Then::KeptByTheDownload
                ? "The logger was not reset, so it may still hold this outing: the next download brings it again, "
                  "and says so when it is already saved."
                : "The logger's data was cleared afterwards, when a configuration was sent to it.";
        EXPECT_EQ(
            said,
            "A download could not be finished because its folder failed (No such file or directory); it "
            "left the whole outing of LCU# 1234 under a temporary name.\nThe data folder already holds this "
            "outing as " +
                saved + ": no second file of it was made; the file left was set aside as " +
                aside[0].string() + ".\n" + logger);
    }
}

// A download into a folder of its own looks up no mount point of the computer besides the folder's
// ancestors: a share that is away elsewhere holds nothing up.
TEST_F(ShareDownload, ADownloadLooksUpNoOtherMountPoint) {
    if (!test_support::inTracedRun()) return test_support::expectNoOtherMountPointTouched("a download");
    const fs::path car1 = dir / "Car1";
    fs::create_directories(car1);
    ASSERT_TRUE(registerCarOne(*store, car1.string()));
    test_support::TracedWork work;
    EXPECT_TRUE(download());
}

}  // namespace
}  // namespace logpull::test
