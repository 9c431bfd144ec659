#include "analysis/core/data_file_header.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>

#include "platform/core/cp1252.h"
#include "platform/core/file_util.h"
#include "tools/testdata/car_file_writer.h"
#include "tools/testdata/logger_data_writer.h"
#include "tools/testsupport/scratch_dir.h"

namespace analysis::core {
namespace {

std::array<char, 16> magicOf(const char* text) {
    std::array<char, 16> m{};
    platform::storeText(m, text);
    return m;
}

std::vector<std::uint8_t> loggerFile() {
    testdata::LoggerDataWriter w;
    return w.channel(0, 3, 2, testdata::samplesI16(std::vector<int>(40, 9))).loggedTime(4000).bytes();
}

std::vector<std::uint8_t> withMagic(const char* magic) {
    testdata::LoggerDataWriter w;
    w.channel(0, 3, 2, testdata::samplesI16(std::vector<int>(40, 9))).loggedTime(4000);
    w.edit([magic](shared::CarConfig& h) { platform::storeText(h.FileMagic, magic); });
    return w.bytes();
}

std::vector<std::uint8_t> olderLayout() {
    auto image = testdata::oldCarImage("7.2.0");
    image.resize(shared::CarConfig::kSize + 64, 0x55);
    return image;
}

std::vector<std::uint8_t> shortFile() {
    auto bytes = loggerFile();
    bytes.resize(shared::CarConfig::kSize - 1);
    return bytes;
}

struct FileCase {
    const char* what;
    std::function<std::optional<std::vector<std::uint8_t>>()> bytes;  // none: no file
    HeaderFault fault;
};

// Every way a file can fail to offer a header that may be rewritten, with the fault both the
// reader (asking for the logger magic and the current layout) and the writer report.
const FileCase kRefusedFiles[] = {
    {"missing", [] { return std::nullopt; }, HeaderFault::Unreadable},
    {"shorter than a header", [] { return shortFile(); }, HeaderFault::Short},
    {"empty", [] { return std::vector<std::uint8_t>{}; }, HeaderFault::Short},
    {"another magic", [] { return withMagic("ZAQ ECU"); }, HeaderFault::WrongMagic},
    {"the older layout", [] { return olderLayout(); }, HeaderFault::OlderLayout},
};

TEST(DataFileHeader, ReadAndWriteRefuseEveryUnfitFileWithItsFault) {
    test_support::ScratchDir dir;
    const std::string path = dir.file("RUN.DAT");
    auto header = *shared::CarConfig::fromBytes(loggerFile());
    header.BeaconCount = 3;
    for (const auto& c : kRefusedFiles) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(path);
        const auto bytes = c.bytes();
        if (bytes) {
            ASSERT_TRUE(platform::writeFileAt(path, 0, *bytes).ok());
        }

        const auto read = ReadDataFileHeader(path, magicOf("ZAQ LCU"), HeaderLayout::Current);
        EXPECT_FALSE(read.ok());
        EXPECT_EQ(read.Problem.Fault, c.fault);
        EXPECT_NE(read.Problem.Error.code, platform::ErrorCode::None);
        EXPECT_FALSE(read.Problem.Error.message.empty());

        const auto written = WriteDataFileHeader(path, header);
        EXPECT_EQ(written.Fault, c.fault);
        if (bytes) {
            EXPECT_EQ(*platform::readFile(path), *bytes) << "the file is left byte for byte";
        } else {
            EXPECT_FALSE(std::filesystem::exists(path)) << "a missing file is not made";
        }
    }
}

TEST(DataFileHeader, ReadsWhatTheCallerAccepts) {
    test_support::ScratchDir dir;
    const std::string path = dir.file("RUN.DAT");
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        std::optional<std::array<char, 16>> magic;
        HeaderLayout layout;
        HeaderFault fault;
    } cases[] = {
        {"the current layout, expected magic", loggerFile(), magicOf("ZAQ LCU"), HeaderLayout::Current,
         HeaderFault::None},
        {"any magic", withMagic("ZAQ ECU"), std::nullopt, HeaderLayout::Current, HeaderFault::None},
        {"the older layout where any is taken", olderLayout(), std::nullopt, HeaderLayout::Any,
         HeaderFault::None},
        {"the older layout where the current is asked", olderLayout(), std::nullopt, HeaderLayout::Current,
         HeaderFault::OlderLayout},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(path);
        ASSERT_TRUE(platform::writeFileAt(path, 0, c.bytes).ok());
        const auto read = ReadDataFileHeader(path, c.magic, c.layout);
        EXPECT_EQ(read.Problem.Fault, c.fault);
        if (c.fault == HeaderFault::None) {
            const std::vector<std::uint8_t> head(c.bytes.begin(), c.bytes.begin() + shared::CarConfig::kSize);
            EXPECT_EQ(read.Header.toBytes(), head);
        }
    }
}

TEST(DataFileHeader, WritesTheHeaderInPlaceAndKeepsTheSamples) {
    test_support::ScratchDir dir;
    const std::string path = dir.file("RUN.DAT");
    const auto before = loggerFile();
    ASSERT_TRUE(platform::writeFileAt(path, 0, before).ok());
    auto header = *shared::CarConfig::fromBytes(before);
    header.BeaconCount = 2;
    header.BeaconTimes[0] = 1500;

    EXPECT_EQ(WriteDataFileHeader(path, header).Fault, HeaderFault::None);
    const auto after = *platform::readFile(path);
    ASSERT_EQ(after.size(), before.size()) << "never extended or truncated";
    EXPECT_TRUE(std::equal(after.begin() + shared::CarConfig::kSize, after.end(),
                           before.begin() + shared::CarConfig::kSize));
    const auto read = ReadDataFileHeader(path, magicOf("ZAQ LCU"));
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(read.Header.toBytes(), header.toBytes());

    // A header carrying another magic is not written over the file's.
    auto foreign = header;
    platform::storeText(foreign.FileMagic, "ZAQ ECU");
    EXPECT_EQ(WriteDataFileHeader(path, foreign).Fault, HeaderFault::WrongMagic);
    EXPECT_EQ(*platform::readFile(path), after);
}

}  // namespace
}  // namespace analysis::core
