/*
 * Checks how the install root is chosen, how Windows paths are mapped onto it, and how a path
 * written in another case is matched to the names on disk. Before each test the fixture points
 * QUORVANE_HOME at a new scratch folder, so a test may change or unset the variable without
 * upsetting the next. Mapping is checked on text alone, while resolving needs real files, which
 * the tests create first.
 */
#include "platform/core/install_paths.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tools/testsupport/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

class InstallPathsTest : public ::testing::Test {
protected:
    void SetUp() override { ::setenv("QUORVANE_HOME", m_dir.c_str(), 1); }
    // The path must be relative: joining an absolute one would drop the scratch folder and write
    // outside it. The stream is a temporary, so the file is closed when the statement ends.
    void touch(const fs::path& relative) {
        fs::create_directories((m_dir / relative).parent_path());
        std::ofstream(m_dir / relative) << "x";
    }

    // Must stay declared before m_dir, which is initialized from it.
    test_support::ScratchDir m_scratch;
    fs::path m_dir = m_scratch.path();
};

TEST_F(InstallPathsTest, RootComesFromTheEnvironmentOrTheHomeFolder) {
    EXPECT_EQ(platform::installRoot(), m_dir.string());
    ::setenv("QUORVANE_HOME", (m_dir.string() + "/").c_str(), 1);
    // A trailing slash is dropped, so paths built as root + "/Data" don't get two.
    EXPECT_EQ(platform::installRoot(), m_dir.string());
    ::unsetenv("QUORVANE_HOME");
    ::setenv("HOME", "/home/driver", 1);
    EXPECT_EQ(platform::installRoot(), "/home/driver/Quorvane");
}

TEST_F(InstallPathsTest, WindowsPathsMapOntoTheInstallRoot) {
    const std::string root = m_dir.string();
    // The prefix matches in any case and with either slash, but only as a whole folder name:
    // QuorvaneOld stays outside the root. Paths elsewhere keep their drive and only have their
    // backslashes turned.
    const struct {
        const char* windows;
        std::string expected;
    } cases[] = {
        {"C:\\Quorvane\\Data\\", root + "/Data/"},
        {"C:\\Quorvane", root},
        {"c:\\QUORVANE\\Setup\\@LCU1.Cal", root + "/Setup/@LCU1.Cal"},
        {"C:/Quorvane/Track", root + "/Track"},
        {"C:\\QuorvaneOld\\Data", "C:/QuorvaneOld/Data"},
        {"D:\\Logs\\run.dat", "D:/Logs/run.dat"},
        {"Data\\Telem", "Data/Telem"},
        {"/srv/outings/a.dat", "/srv/outings/a.dat"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.windows);
        EXPECT_EQ(platform::mapWindowsPath(c.windows), c.expected);
    }
}

TEST_F(InstallPathsTest, ResolveFindsNamesWrittenInAnotherCase) {
    touch("Setup/CHANNEL.DSC");
    touch("Data/Run1.DAT");
    const std::string root = m_dir.string();
    // Every part of the path is matched, and a trailing slash is kept. If any part is missing, the
    // path comes back exactly as asked: in setup/missing.dsc even the folder that exists keeps its
    // small s.
    const struct {
        std::string asked;
        std::string expected;
    } cases[] = {
        {root + "/setup/channel.dsc", root + "/Setup/CHANNEL.DSC"},
        {root + "/Setup/CHANNEL.DSC", root + "/Setup/CHANNEL.DSC"},
        {root + "/DATA/run1.dat", root + "/Data/Run1.DAT"},
        {root + "/data/", root + "/Data/"},
        {root + "/setup/missing.dsc", root + "/setup/missing.dsc"},
        {root + "/Nowhere/CHANNEL.DSC", root + "/Nowhere/CHANNEL.DSC"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asked);
        EXPECT_EQ(platform::resolveExisting(c.asked), c.expected);
    }
}

// Names are matched upper-cased as Windows-1252 text, as every case-blind name of the suite:
// accented letters in either case, no letter without a capital turned into two.
TEST_F(InstallPathsTest, ResolveFindsAccentedNamesWrittenInAnotherCase) {
    touch("\xC3\x89t\xC3\xA9/\xC3\x96LDRUCK.DAT");  // Été/ÖLDRUCK.DAT
    // The literal is split because e is a hex digit: written together, \x9F would take it in as
    // part of the escape.
    touch(
        "Stra\xC3\x9F"
        "e.DAT");  // Straße.DAT
    const std::string root = m_dir.string();
    // STRASSE.DAT must not find Straße.DAT, so it comes back unchanged.
    const struct {
        std::string asked;
        std::string expected;
    } cases[] = {
        {root + "/\xC3\xA9T\xC3\xA9/\xC3\xB6ldruck.dat", root + "/\xC3\x89t\xC3\xA9/\xC3\x96LDRUCK.DAT"},
        {root + "/STRA\xC3\x9F"
                "E.dat",
         root + "/Stra\xC3\x9F"
                "e.DAT"},
        {root + "/STRASSE.DAT", root + "/STRASSE.DAT"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asked);
        EXPECT_EQ(platform::resolveExisting(c.asked), c.expected);
    }
}

// Needs a file system that tells case apart, so that both files exist. Asking for each name in
// turn shows that the answer doesn't depend on which one the folder lists first.
TEST_F(InstallPathsTest, ResolvePrefersTheExactName) {
    touch("Setup/car.cal");
    touch("Setup/CAR.CAL");
    const std::string root = m_dir.string();
    EXPECT_EQ(platform::resolveExisting(root + "/Setup/CAR.CAL"), root + "/Setup/CAR.CAL");
    EXPECT_EQ(platform::resolveExisting(root + "/Setup/car.cal"), root + "/Setup/car.cal");
}

}  // namespace
