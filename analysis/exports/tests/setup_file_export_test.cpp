// The setup file export: the data file's header copied whole, its refusals and the libraries
// folder.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "analysis/exports/setup_file_export.h"
#include "export_fixture.h"
#include "platform/core/cp1252.h"
#include "platform/core/file_util.h"
#include "platform/core/raw_write.h"

namespace analysis::exports {
namespace {

namespace fs = std::filesystem;

class SetupFileExportTest : public test::DataExportTest {
protected:
    void SetUp() override {
        DataExportTest::SetUp();
        libs = path("Libs/Team");
        target = path("CAR.STP");
    }
    std::string libs;
};

// A setup file written over a longer file used to keep the old file's tail, and the libraries
// folder made was always the default one: the file now holds exactly the header, and the
// configured folder is the one created.
TEST_F(SetupFileExportTest, TheSetupFileIsExactlyTheDataFilesHeader) {
    ASSERT_TRUE(platform::writeFileAtomically(target, std::vector<std::uint8_t>(20000, 0xEE)));
    session->LoadedHeader = {};
    auto header = ReadSetupForExport(*session, libs);
    ASSERT_TRUE(header) << header.message();
    EXPECT_TRUE(fs::is_directory(libs));
    ASSERT_TRUE(WriteSetupFile(*header, target));

    auto written = platform::readFile(target);
    auto data = platform::readFile(outing().DataFilePath);
    ASSERT_TRUE(written && data);
    ASSERT_EQ(written->size(), 16384u);
    EXPECT_TRUE(std::equal(written->begin(), written->end(), data->begin()));
    // The session's loaded header holds what was exported.
    EXPECT_EQ(platform::fetchText(session->LoadedHeader.DriverName), "A. Driver");
    EXPECT_EQ(CreatedMessage(target), target + " has been created");
}

// Whatever the header holds (another magic, an older version text, any padding) the setup file
// carries the same bytes.
TEST_F(SetupFileExportTest, AnyHeaderIsCopiedByteForByte) {
    std::vector<std::uint8_t> file(16384 + 700);
    for (std::size_t i = 0; i < file.size(); ++i)
        file[i] = static_cast<std::uint8_t>((i * 37 + i / 251) % 256);
    const std::string odd = path("ODD.DAT");
    ASSERT_TRUE(platform::writeFileAtomically(odd, file));
    outing().DataFilePath = odd;
    auto header = ReadSetupForExport(*session, libs);
    ASSERT_TRUE(header) << header.message();
    ASSERT_EQ(header->size(), 16384u);
    EXPECT_TRUE(std::equal(header->begin(), header->end(), file.begin()));
}

TEST_F(SetupFileExportTest, RefusalsComeBeforeAnyFolderOrFile) {
    const struct {
        const char* what;
        std::function<void()> change;
        std::string message;
    } cases[] = {
        {"current slot empty", [&] { session->CurrentOuting = 1; }, "No Outing Loaded"},
        {"converted data file", [&] { outing().LoggerSerial = core::kConvertedSerial; },
         std::string(kConvertedSetupText)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        c.change();
        auto header = ReadSetupForExport(*session, libs);
        EXPECT_EQ(header.code(), platform::ErrorCode::Refused);
        EXPECT_EQ(header.message(), c.message);
        EXPECT_FALSE(fs::exists(libs));
    }
}

TEST_F(SetupFileExportTest, AShortDataFileIsReportedAndNothingIsWritten) {
    const std::string shortFile = path("SHORT.DAT");
    ASSERT_TRUE(platform::writeFileAtomically(shortFile, std::vector<std::uint8_t>(1000, 1)));
    outing().DataFilePath = shortFile;
    EXPECT_FALSE(ReadSetupForExport(*session, libs));
    EXPECT_FALSE(WriteSetupFile(std::vector<std::uint8_t>(1000, 1), target));
    EXPECT_FALSE(fs::exists(target));
}

TEST(SetupFileInitialNameTest, TakesTheFirstEightCharactersOfTheFileName) {
    EXPECT_EQ(SetupFileInitialName("/data/RUN.DAT"), "RUN.DAT");
    EXPECT_EQ(SetupFileInitialName("/data/LONGNAME01.DAT"), "LONGNAME");
    EXPECT_EQ(SetupFileInitialName("RUN.DAT"), "");
}

}  // namespace
}  // namespace analysis::exports
