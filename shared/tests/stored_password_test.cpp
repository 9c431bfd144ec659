#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/core/file_util.h"
#include "shared/car_config.h"
#include "shared/stored_password.h"
#include "tools/testsupport/scratch_dir.h"

namespace {

constexpr const char* kKey = "K3y!abcdEFGHIJKL";

void writeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::uint8_t> readBytes(const std::string& path) {
    auto r = platform::readFile(path);
    EXPECT_TRUE(r.ok()) << path;
    return r.ok() ? *r : std::vector<std::uint8_t>{};
}

TEST(StoredPassword, ShortPasswordIsPaddedAndScrambled) {
    const auto bytes = shared::scramblePassword("ABCDE", kKey);
    const std::string plain = "ABCDE   ";
    for (std::size_t i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(bytes[i], static_cast<std::uint8_t>(plain[i] ^ kKey[i]));
    }
    shared::CarConfig record{};
    shared::SetStoredPassword(record, "ABCDE", kKey);
    EXPECT_EQ(record.StoredPassword, bytes);
    EXPECT_EQ(shared::GetStoredPassword(record, kKey), "ABCDE   ");
}

TEST(StoredPassword, LongPasswordIsCutAndOnlyEightKeyCharactersCount) {
    EXPECT_EQ(shared::unscramblePassword(shared::scramblePassword("ABCDEFGHIJ", kKey), kKey), "ABCDEFGH");
    EXPECT_EQ(shared::scramblePassword("PW", "12345678abc"), shared::scramblePassword("PW", "12345678xyz"));
    EXPECT_NE(shared::scramblePassword("PW", "12345678"), shared::scramblePassword("PW", "02345678"));
    // Letters outside ASCII go through the code page of the files.
    EXPECT_EQ(shared::unscramblePassword(shared::scramblePassword("\xc3\x89T\xc3\x89", kKey), kKey),
              "\xc3\x89T\xc3\x89     ");
}

TEST(StoredPassword, UpdateAllWritesEveryExistingCarFileOnly) {
    test_support::ScratchDir dir;
    std::vector<std::uint8_t> image(shared::CarConfig::kSize, 0x5A);
    for (int car : {1, 4, 10}) writeBytes(dir.file("@LCU" + std::to_string(car) + ".Cal"), image);

    const shared::PasswordBytes stored{1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_TRUE(shared::UpdateAllPasswords(dir.str(), stored).empty());

    for (int car : {1, 4, 10}) {
        SCOPED_TRACE(car);
        auto bytes = readBytes(dir.file("@LCU" + std::to_string(car) + ".Cal"));
        ASSERT_EQ(bytes.size(), image.size());
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            const bool inField = i >= 0x2F6 && i < 0x2FE;
            ASSERT_EQ(bytes[i], inField ? stored[i - 0x2F6] : 0x5A) << i;
        }
    }
    for (int car : {2, 3, 5, 6, 7, 8, 9}) {
        EXPECT_FALSE(std::filesystem::exists(dir.file("@LCU" + std::to_string(car) + ".Cal"))) << car;
    }
}

TEST(StoredPassword, FailedCarsAreReportedAndKeepTheirFile) {
    test_support::ScratchDir dir;
    std::vector<std::uint8_t> image(shared::CarConfig::kSize, 0x5A);
    writeBytes(dir.file("@LCU1.Cal"), image);
    const std::vector<std::uint8_t> truncated(100, 0x33);
    writeBytes(dir.file("@LCU2.Cal"), truncated);
    writeBytes(dir.file("@LCU3.Cal"), image);

    const shared::PasswordBytes stored{9, 9, 9, 9, 9, 9, 9, 9};
    EXPECT_EQ(shared::UpdateAllPasswords(dir.str(), stored), std::vector<int>{2});
    EXPECT_EQ(readBytes(dir.file("@LCU2.Cal")), truncated);
    EXPECT_EQ(readBytes(dir.file("@LCU1.Cal"))[0x2F6], 9);
    EXPECT_EQ(readBytes(dir.file("@LCU3.Cal"))[0x2FD], 9);
}

}  // namespace
