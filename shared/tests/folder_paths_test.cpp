#include "shared/folder_paths.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tools/testsupport/scratch_dir.h"

namespace fs = std::filesystem;

namespace {

// Each test gets its own install folder and settings store.
class FolderPathsTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = m_scratch.path();
        m_root = m_dir / "Quorvane";
        ::setenv("QUORVANE_HOME", m_root.c_str(), 1);
        auto opened = platform::SettingsStore::open((m_dir / "settings.db").string());
        ASSERT_TRUE(opened.ok()) << opened.message();
        m_store = std::move(opened.value());
    }
    void touch(const fs::path& p) {
        fs::create_directories(p.parent_path());
        std::ofstream(p) << "x";
    }

    test_support::ScratchDir m_scratch;
    fs::path m_dir;
    fs::path m_root;
    std::unique_ptr<platform::SettingsStore> m_store;
};

TEST_F(FolderPathsTest, NoStoredPathsGiveTheDefaultsAndCreateTheFolders) {
    shared::FolderPaths paths;
    ASSERT_TRUE(shared::LoadDirectorySettings(*m_store, paths).ok());
    const std::string r = m_root.string();
    EXPECT_EQ(paths.HexDirectory, r);
    EXPECT_EQ(paths.DataDirectory, r + "/Data");
    EXPECT_EQ(paths.SetupDirectory, r + "/Setup");
    EXPECT_EQ(paths.TrackDirectory, r + "/Track");
    EXPECT_EQ(paths.ReportDirectory, r + "/Reports");
    EXPECT_EQ(paths.MapDirectory, r + "/Maps");
    EXPECT_EQ(paths.LibsDirectory, r + "/Libs");
    EXPECT_EQ(paths.PathDirectory, r + "/Data");
    EXPECT_EQ(paths.MathDirectory, r + "/Math");
    EXPECT_EQ(paths.TelemDirectory, r + "/Data/Telem");
    EXPECT_EQ(paths, shared::DefaultFolderPaths());
    for (const char* sub :
         {"", "Data", "Setup", "Track", "Reports", "Sample", "Maps", "Libs", "Math", "Data/Telem"})
        EXPECT_TRUE(fs::is_directory(m_root / sub)) << sub;
}

TEST_F(FolderPathsTest, ConfiguredFolderIsNeitherTestedNorCreated) {
    const std::string other = (m_dir / "elsewhere" / "Setup").string();
    ASSERT_TRUE(m_store->saveString("Paths", "SetupDirectory", other).ok());
    ASSERT_TRUE(m_store->saveString("Paths", "MapDirectory", "").ok());
    shared::FolderPaths paths;
    ASSERT_TRUE(shared::LoadDirectorySettings(*m_store, paths).ok());
    EXPECT_EQ(paths.SetupDirectory, other);
    EXPECT_EQ(paths.MapDirectory, "");
    EXPECT_FALSE(fs::exists(other));
    EXPECT_TRUE(fs::is_directory(m_root / "Setup"));
}

TEST_F(FolderPathsTest, WindowsFormSettingIsReadAsAPathOfThisSystem) {
    ASSERT_TRUE(m_store->saveString("Paths", "TrackDirectory", "C:\\Quorvane\\Track\\Spa").ok());
    shared::FolderPaths paths;
    ASSERT_TRUE(shared::LoadDirectorySettings(*m_store, paths).ok());
    EXPECT_EQ(paths.TrackDirectory, m_root.string() + "/Track/Spa");
    // Written back at close, it stays stored in its own form; a folder the user sets replaces it.
    {
        platform::SettingsStore::ChangesOnly changesOnly(*m_store);
        ASSERT_TRUE(shared::SaveDirectorySettings(*m_store, paths).ok());
    }
    EXPECT_EQ(m_store->getString("Paths", "TrackDirectory"), "C:\\Quorvane\\Track\\Spa");
    paths.TrackDirectory = (m_dir / "Tracks").string();
    {
        platform::SettingsStore::ChangesOnly changesOnly(*m_store);
        ASSERT_TRUE(shared::SaveDirectorySettings(*m_store, paths).ok());
    }
    EXPECT_EQ(m_store->getString("Paths", "TrackDirectory"), paths.TrackDirectory);
}

TEST_F(FolderPathsTest, FileInPlaceOfTheDataFolderIsKept) {
    touch(m_root / "Data");
    shared::FolderPaths paths;
    auto status = shared::LoadDirectorySettings(*m_store, paths);
    EXPECT_TRUE(fs::is_regular_file(m_root / "Data"));
    // The telemetry folder inside it cannot be made; that is reported, the rest is created.
    EXPECT_FALSE(status.ok());
    EXPECT_NE(status.message().find("Telem"), std::string::npos) << status.message();
    EXPECT_TRUE(fs::is_directory(m_root / "Math"));
}

TEST_F(FolderPathsTest, SavingAfterLoadingKeepsStoredValuesAndAddsDefaults) {
    const std::string data = (m_dir / "MyData").string();
    ASSERT_TRUE(m_store->saveString("Paths", "DataDirectory", data).ok());
    shared::FolderPaths paths;
    ASSERT_TRUE(shared::LoadDirectorySettings(*m_store, paths).ok());
    ASSERT_TRUE(shared::SaveDirectorySettings(*m_store, paths).ok());
    EXPECT_EQ(m_store->getString("Paths", "DataDirectory"), data);
    EXPECT_EQ(m_store->getString("Paths", "SetupDirectory"), m_root.string() + "/Setup");
    EXPECT_EQ(m_store->getAllSettings("Paths").size(), 10u);
    EXPECT_EQ(m_store->getString("Paths", "PathDirectory"), m_root.string() + "/Data");
}

TEST_F(FolderPathsTest, FileAndFolderTests) {
    touch(m_root / "Setup" / "@LCU1.Cal");
    touch(m_root / "Setup" / ".hidden");
    touch(m_root / "Setup" / "run[1].DAT");
    fs::create_directories(m_root / "Setup" / "Old");
    const std::string setup = (m_root / "Setup").string();

    EXPECT_TRUE(shared::FileExists(setup + "/@LCU1.Cal"));
    EXPECT_TRUE(shared::FileExists(setup + "/@lcu1.cal"));  // names match without regard to case
    EXPECT_TRUE(shared::FileExists(setup + "/*.CAL"));
    EXPECT_TRUE(shared::FileExists(setup + "/@LCU?.Cal"));
    EXPECT_FALSE(shared::FileExists(setup + "/*.STP"));
    EXPECT_TRUE(shared::FileExists(setup + "/run[1]*"));
    EXPECT_FALSE(shared::FileExists(setup + "/run[0-9]*"));
    EXPECT_FALSE(shared::FileExists(setup + "/Old"));
    EXPECT_FALSE(shared::FileExists(setup + "/O*"));
    EXPECT_FALSE(shared::FileExists(setup + "/.hidden"));
    EXPECT_FALSE(shared::FileExists(setup + "/missing"));
    EXPECT_FALSE(shared::FileExists(""));

    EXPECT_TRUE(*shared::DirectoryExists(setup));
    EXPECT_TRUE(*shared::DirectoryExists(setup + "/"));
    EXPECT_TRUE(*shared::DirectoryExists(setup + "/old"));
    EXPECT_TRUE(*shared::DirectoryExists(setup + "/@LCU1.Cal"));
    EXPECT_FALSE(*shared::DirectoryExists(setup + "/.hidden"));
    EXPECT_FALSE(*shared::DirectoryExists(setup + "/missing"));
    EXPECT_FALSE(*shared::DirectoryExists(setup + "/@LCU1.Cal/x"));

    EXPECT_EQ(shared::FolderFile(setup + "   ", "@lcu1.CAL"), setup + "/@LCU1.Cal");
    EXPECT_EQ(shared::FolderFile(setup, "CHANNEL.DSC"), setup + "/CHANNEL.DSC");
}

TEST(StripPath, PartAfterTheLastSeparator) {
    EXPECT_EQ(shared::StripPath("C:\\Quorvane\\Setup\\@LCU3.Cal"), "@LCU3.Cal");
    EXPECT_EQ(shared::StripPath("/home/q/Quorvane/Data/run 12.DAT"), "run 12.DAT");
    EXPECT_EQ(shared::StripPath("@LCU3.Cal"), "");
    EXPECT_EQ(shared::StripPath("C:\\Quorvane\\Setup\\"), "");
    EXPECT_EQ(shared::StripPath(""), "");
}

TEST_F(FolderPathsTest, HelpFileByProgramTitle) {
    EXPECT_FALSE(shared::FindHelpFile("Configuration"));
    touch(m_root / "vantrel2.CHM");
    auto found = shared::FindHelpFile("Data Analysis");
    ASSERT_TRUE(found);
    EXPECT_EQ(*found, (m_root / "vantrel2.CHM").string());
    EXPECT_TRUE(shared::FindHelpFile("Configuration"));
    EXPECT_FALSE(shared::FindHelpFile("System Editor"));
    EXPECT_EQ(shared::HelpFileCandidate("System Editor"), m_root.string() + "/BranticHelp.chm");
}

TEST(SupportEmailLink, SubjectAndEmptyBody) {
    EXPECT_EQ(shared::SupportEmailLink("help@example.org"),
              "mailto:help@example.org?subject=support%20files&Body=");
}

// The mount table the rule reads, a file of the test's own, for the test's life.
class MountTable {
public:
    explicit MountTable(const fs::path& file, const std::string& text) {
        std::ofstream(file) << text;
        ::setenv("QUORVANE_FSTAB", file.c_str(), 1);
    }
    ~MountTable() { ::unsetenv("QUORVANE_FSTAB"); }
    MountTable(const MountTable&) = delete;
    MountTable& operator=(const MountTable&) = delete;
};

// A mount point the system has mounted now, other than "/".
std::string aMountedPoint() {
    std::ifstream in("/proc/self/mountinfo");
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string id, parent, device, root, point;
        fields >> id >> parent >> device >> root >> point;
        std::error_code ec;
        if (point != "/" && point.find('\\') == std::string::npos && fs::is_directory(point, ec))
            return point;
    }
    return {};
}

// A share's mount point with the share not mounted is an empty folder of the computer's own disk:
// it was taken as the folder itself, and what was written there was hidden once the share came
// back. A folder that is, or lies under, a mount point the mount table lists and the system has
// not mounted is said not reached, as a setup folder whose car file is gone; a mounted one, "/",
// commented, swap and unlisted folders are folders as any.
TEST_F(FolderPathsTest, AShareMountPointNotMountedCannotBeReached) {
    const fs::path share = m_dir / "Team Share";
    fs::create_directories(share / "Data");
    const std::string mounted = aMountedPoint();
    const MountTable table(m_dir / "fstab",
                           "# the team's share\n"
                           "//srv/team\\040data " +
                               (m_dir / "Team\\040Share").string() +
                               " cifs noauto,user 0 0\n"
                               "UUID=1 / ext4 defaults 0 1\n"
                               "/dev/sdb2 none swap sw 0 0\n"
                               "#//srv/old " +
                               m_dir.string() + " cifs 0 0\n" +
                               (mounted.empty() ? "" : "/dev/x " + mounted + " auto 0 0\n"));
    struct Case {
        fs::path folder;
        std::optional<std::string> said;
    };
    std::vector<Case> cases = {
        {share, "The data folder " + share.string() +
                    " cannot be reached: it is the mount point of //srv/team data, which is not mounted."},
        {share / "Data" / "", "The data folder " + (share / "Data" / "").string() +
                                  " cannot be reached: it lies under " + share.string() +
                                  ", the mount point of //srv/team data, which is not mounted."},
        {m_dir, std::nullopt},
    };
    if (!mounted.empty()) cases.push_back({mounted, std::nullopt});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        EXPECT_EQ(shared::folderUnreachable("The data folder", c.folder.string()), c.said);
    }
    EXPECT_EQ(shared::setupFolderUnreachable(share.string()),
              "The setup folder " + share.string() +
                  " cannot be reached: it is the mount point of //srv/team data, which is not mounted.");
}

// A mount point the table lists through a link is compared with the folder as the user wrote it,
// and only that mount point, an ancestor of the folder so written, is looked up: unmounted it is
// said, mounted (the link leads to a mount point the system has mounted) it is a folder as any.
TEST_F(FolderPathsTest, AListedMountPointReachedThroughALinkIsJudgedByTheFolderAsWritten) {
    fs::create_directories(m_dir / "Real" / "Car1");
    fs::create_directory_symlink(m_dir / "Real", m_dir / "Linked");
    const std::string mounted = aMountedPoint();
    if (!mounted.empty()) fs::create_directory_symlink(mounted, m_dir / "ToMounted");
    std::ofstream(m_dir / "fstab") << "//srv/car1 " << (m_dir / "Linked").string() << " cifs noauto 0 0\n"
                                   << "/dev/x " << (m_dir / "ToMounted").string() << " auto 0 0\n";
    const shared::MountSources sources{(m_dir / "fstab").string(), "", ""};
    EXPECT_EQ(shared::unmountedShare((m_dir / "Linked").string(), sources),
              "it is the mount point of //srv/car1, which is not mounted");
    EXPECT_EQ(shared::unmountedShare((m_dir / "Linked" / "Car1").string(), sources),
              "it lies under " + (m_dir / "Linked").string() +
                  ", the mount point of //srv/car1, which is not mounted");
    if (!mounted.empty()) {
        EXPECT_EQ(shared::unmountedShare((m_dir / "ToMounted").string(), sources), std::nullopt);
    }
}

// The file system a folder was chosen on against the one it stands on now. Only a mount point
// above the one it was chosen on (a share not mounted leaves its empty mount point on the disk above)
// refuses it; a folder chosen while its share was not mounted and now on the share (a mount point
// below) is used and its file system kept anew, as where none was kept. The same device, or the same
// mount point numbered anew (a share mounted again), is the same; a folder not there decides nothing.
TEST_F(FolderPathsTest, OnlyAFolderOnTheFileSystemAboveTheOneItWasChosenOnIsRefused) {
    const fs::path folder = m_dir / "Car1";
    fs::create_directories(folder);
    const std::string now = shared::fileSystemOf(folder.string());
    struct stat info {};
    ASSERT_EQ(::stat(folder.c_str(), &info), 0);
    const std::string mount = shared::mountPointHolding(folder.string());
    ASSERT_EQ(now, std::to_string(info.st_dev) + " " + mount);
    EXPECT_EQ(shared::fileSystemOf((m_dir / "Gone").string()), "");
    using Verdict = shared::FileSystemWeighed::Verdict;
    struct Case {
        std::string kept;
        std::string now;
        Verdict verdict;
        std::string keptMount;
    };
    const Case cases[] = {
        {"2050 /mnt/pits share", "2049 /", Verdict::Gone, "/mnt/pits share"},
        {"2050 /mnt/share/cars", "2049 /mnt/share", Verdict::Gone, "/mnt/share/cars"},
        {"2049 /", "2050 /mnt/pits share", Verdict::Moved, "/"},
        {"2049 /mnt", "2050 /mnt/share", Verdict::Moved, "/mnt"},
        {"2049 /mnt/share", "2050 /mnt/shares", Verdict::Moved, "/mnt/share"},
        {"2049 /mnt/shares", "2050 /mnt/share", Verdict::Moved, "/mnt/shares"},
        {now, now, Verdict::Kept, mount},
        {"2050 /mnt/share", "2051 /mnt/share", Verdict::Kept, "/mnt/share"},
        {"2049 /mnt/elsewhere", "2049 /", Verdict::Kept, "/mnt/elsewhere"},
        {"", now, Verdict::NotKept, ""},
        {"2049", now, Verdict::NotKept, ""},
        {"x1 /mnt/share", now, Verdict::NotKept, ""},
        {"2049 mnt/share", now, Verdict::NotKept, ""},
        {"2050 /mnt/pits share", "", Verdict::Kept, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kept + " against " + c.now);
        const auto weighed = shared::weighFileSystem(c.kept, c.now);
        EXPECT_EQ(weighed.verdict, c.verdict);
        EXPECT_EQ(weighed.keptMount, c.keptMount);
        if (c.verdict == Verdict::Gone) {
            EXPECT_EQ(shared::fileSystemGoneWords(weighed),
                      "it was registered on the file system mounted at " + c.keptMount +
                          ", and nothing is mounted there now");
        }
    }
}

// Shares the service manager mounts (mount and automount units) and the automounter mounts (its
// master map and the direct maps it names) leave an empty mount point as the mount table's do:
// each such mount point not mounted is said, with what is mounted there; a masked unit, a program
// map, a unit's other sections and an unlisted or mounted folder are folders as any.
TEST_F(FolderPathsTest, SharesOfMountUnitsAndTheAutomounterNotMountedCannotBeReached) {
    const fs::path units = m_dir / "units";
    const fs::path maps = m_dir / "maps";
    for (const char* f :
         {"Car1", "Car2", "Masked", "Direct", "Program", "Net/car3", "Other", "units", "maps"})
        fs::create_directories(m_dir / f);
    std::ofstream(units / "srv-car1.mount") << "[Unit]\nDescription=Car 1 share\n\n[Mount]\nWhat=//srv/car1\n"
                                               "Where = "
                                            << (m_dir / "Car1").string() << "\nType=cifs\n";
    std::ofstream(units / "srv-car2.automount") << "[Automount]\nWhere=" << (m_dir / "Car2").string() << "\n";
    std::ofstream(units / "srv-other.mount") << "[Unit]\nWhere=" << (m_dir / "Other").string() << "\n";
    fs::create_symlink("/dev/null", units / "srv-masked.mount");
    std::ofstream(maps / "auto.master")
        << "# maps\n/- auto.direct --timeout=60\n/- file:" << (maps / "auto.program").string() << "\n"
        << (m_dir / "Net").string() << " /etc/auto.net\n+auto.master\n";
    std::ofstream(maps / "auto.direct") << (m_dir / "Direct").string() << " -fstype=cifs ://srv/direct\n";
    std::ofstream(maps / "auto.program") << (m_dir / "Program").string() << " -fstype=nfs srv:/program\n";
    fs::permissions(maps / "auto.program", fs::perms::owner_exec, fs::perm_options::add);
    const shared::MountSources sources{"", units.string(), (maps / "auto.master").string()};
    const std::string mounted = aMountedPoint();
    if (!mounted.empty())
        std::ofstream(units / "mounted.mount") << "[Mount]\nWhat=/dev/x\nWhere=" << mounted << "\n";
    struct Case {
        fs::path folder;
        std::optional<std::string> said;
    };
    std::vector<Case> cases = {
        {m_dir / "Car1", "it is the mount point of //srv/car1, which is not mounted"},
        {m_dir / "Car2", "it is the mount point of srv-car2.automount, which is not mounted"},
        {m_dir / "Direct", "it is the mount point of ://srv/direct, which is not mounted"},
        {m_dir / "Net" / "car3",
         "it lies under " + (m_dir / "Net").string() +
             ", the mount point of the automounter map /etc/auto.net, which is not mounted"},
        {m_dir / "Masked", std::nullopt},
        {m_dir / "Program", std::nullopt},
        {m_dir / "Other", std::nullopt},
        {m_dir, std::nullopt},
    };
    if (!mounted.empty()) cases.push_back({mounted, std::nullopt});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        EXPECT_EQ(shared::unmountedShare(c.folder.string(), sources), c.said);
    }
    // The system's sources when a test names its own mount table: only those it names as well.
    const MountTable table(m_dir / "fstab", "");
    ::setenv("QUORVANE_MOUNT_UNITS", units.c_str(), 1);
    EXPECT_EQ(shared::folderUnreachable("The data folder", (m_dir / "Car1").string()),
              "The data folder " + (m_dir / "Car1").string() +
                  " cannot be reached: it is the mount point of //srv/car1, which is not mounted.");
    ::unsetenv("QUORVANE_MOUNT_UNITS");
    EXPECT_EQ(shared::folderUnreachable("The data folder", (m_dir / "Car1").string()), std::nullopt);
}

}  // namespace
