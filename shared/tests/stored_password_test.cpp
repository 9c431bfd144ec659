/*
 * Checks how a car password becomes eight stored bytes and how those bytes reach the car files of
 * a folder. The first two tests stay in memory: they scramble, store and read back a password and
 * compare the result with values worked out by hand. The other two write car images into a scratch
 * folder, run the update over that folder, then read the files back and compare them byte by byte.
 * The update takes bytes that are already scrambled, so those tests need no key.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/core/file_util.h"
#include "shared/car_config.h"
#include "shared/stored_password.h"
#include "tools/testdata/car_file_writer.h"
#include "tools/testsupport/scratch_dir.h"

namespace {

constexpr const char* kKey = "K3y!abcdEFGHIJKL";

// The stream closes on return, so the bytes are in the file before a test runs the update on it.
void writeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A failed read is recorded without ending the test, and the caller goes on with an empty vector.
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
        // Worked by hand: 'A' (0x41) with 'K' (0x4B) gives 0x0A, and the padding space at index 5
        // (0x20) with 'b' (0x62) gives 0x42.
        EXPECT_EQ(bytes[i], static_cast<std::uint8_t>(plain[i] ^ kKey[i]));
    }
    shared::CarConfig record{};
    shared::SetStoredPassword(record, "ABCDE", kKey);
    EXPECT_EQ(record.StoredPassword, bytes);
    // The padding is not stripped on the way back, so a caller comparing with typed text has to
    // allow for trailing spaces.
    EXPECT_EQ(shared::GetStoredPassword(record, kKey), "ABCDE   ");
}

// The accented case counts characters after conversion: each two-byte UTF-8 letter takes one
// stored byte, so three letters leave room for five spaces.
TEST(StoredPassword, LongPasswordIsCutAndOnlyEightKeyCharactersCount) {
    EXPECT_EQ(shared::unscramblePassword(shared::scramblePassword("ABCDEFGHIJ", kKey), kKey), "ABCDEFGH");
    EXPECT_EQ(shared::scramblePassword("PW", "12345678abc"), shared::scramblePassword("PW", "12345678xyz"));
    EXPECT_NE(shared::scramblePassword("PW", "12345678"), shared::scramblePassword("PW", "02345678"));
    // Letters outside ASCII go through the code page of the files.
    EXPECT_EQ(shared::unscramblePassword(shared::scramblePassword("\xc3\x89T\xc3\x89", kKey), kKey),
              "\xc3\x89T\xc3\x89     ");
}

// A car image as the configuration program writes it, with bytes after it.
std::vector<std::uint8_t> carImage() {
    auto bytes = testdata::CarFileWriter().names("Driver", "Track", "Car").build().toBytes();
    // The tail shows whether an update cuts the file to the record's length or changes bytes
    // behind it.
    bytes.insert(bytes.end(), 100, 0xA5);
    return bytes;
}

TEST(StoredPassword, UpdateAllWritesEveryExistingCarFileOnly) {
    test_support::ScratchDir dir;
    const auto image = carImage();
    for (int car : {1, 4, 10}) writeBytes(dir.file("@LCU" + std::to_string(car) + ".Cal"), image);

    // Eight different values, so a shifted or reversed field cannot pass.
    const shared::PasswordBytes stored{1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_TRUE(shared::UpdateAllPasswords(dir.str(), stored).empty());

    for (int car : {1, 4, 10}) {
        SCOPED_TRACE(car);
        auto bytes = readBytes(dir.file("@LCU" + std::to_string(car) + ".Cal"));
        // Must stop the test on a mismatch, because the loop below indexes the image by the file's
        // length.
        ASSERT_EQ(bytes.size(), image.size());
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            // The field is the eight bytes 0x2F6 to 0x2FD; offset 0x2F8, for example, must hold
            // stored[2], which is 3.
            const bool inField = i >= 0x2F6 && i < 0x2FE;
            ASSERT_EQ(bytes[i], inField ? stored[i - 0x2F6] : image[i]) << i;
        }
    }
    // Cars without a file are neither reported as failures nor given a new file.
    for (int car : {2, 3, 5, 6, 7, 8, 9}) {
        EXPECT_FALSE(std::filesystem::exists(dir.file("@LCU" + std::to_string(car) + ".Cal"))) << car;
    }
}

// Only car images are written: every file at a car's name that is there and not updated (cut
// short, bytes that are no car image, a newer version, a link to nothing, a folder) is listed
// with its path and reason, and keeps its bytes; the good ones are updated.
TEST(StoredPassword, EveryCarFileNotUpdatedIsListedWithItsReason) {
    test_support::ScratchDir dir;
    const auto image = carImage();
    auto newer = testdata::CarFileWriter().version("99.0.0").build().toBytes();
    const std::vector<std::uint8_t> truncated(100, 0x33);
    // Longer than a record, so it gets past the length check and is turned down for its heading
    // instead.
    const std::vector<std::uint8_t> garbage(shared::CarConfig::kSize + 10, 0x5A);
    writeBytes(dir.file("@LCU1.Cal"), image);
    writeBytes(dir.file("@LCU2.Cal"), truncated);
    writeBytes(dir.file("@LCU3.Cal"), garbage);
    writeBytes(dir.file("@LCU4.Cal"), newer);
    // The link's target lies in a folder that does not exist, so a write that followed the link
    // and made the folder would show up below.
    std::filesystem::create_symlink(dir.file("offline/@LCU5.Cal"), dir.file("@LCU5.Cal"));
    std::filesystem::create_directory(dir.file("@LCU6.Cal"));
    // A good file behind the five bad ones shows that a failure does not end the run.
    writeBytes(dir.file("@LCU7.Cal"), image);

    const shared::PasswordBytes stored{9, 9, 9, 9, 9, 9, 9, 9};
    const auto failed = shared::UpdateAllPasswords(dir.str(), stored);
    ASSERT_EQ(failed.size(), 5u);
    // In ascending car order, since the loop pairs entries with the failures by index.
    const struct {
        int car;
        const char* reason;
    } expected[] = {
        {2, "fewer than"}, {3, "heading"}, {4, "newer"}, {5, "cannot be used"}, {6, "cannot be used"}};
    for (std::size_t i = 0; i < failed.size(); ++i) {
        SCOPED_TRACE(failed[i].car);
        EXPECT_EQ(failed[i].car, expected[i].car);
        EXPECT_EQ(failed[i].path, dir.file("@LCU" + std::to_string(expected[i].car) + ".Cal"));
        EXPECT_NE(failed[i].reason.find(failed[i].path), std::string::npos) << failed[i].reason;
        EXPECT_NE(failed[i].reason.find(expected[i].reason), std::string::npos) << failed[i].reason;
    }
    const std::string text = shared::describePasswordFailures(failed);
    for (int car : {2, 3, 4, 5, 6}) {
        EXPECT_NE(text.find("Car " + std::to_string(car) + " keeps its old password"), std::string::npos)
            << text;
    }
    EXPECT_EQ(readBytes(dir.file("@LCU2.Cal")), truncated);
    EXPECT_EQ(readBytes(dir.file("@LCU3.Cal")), garbage);
    EXPECT_EQ(readBytes(dir.file("@LCU4.Cal")), newer);
    EXPECT_TRUE(std::filesystem::is_symlink(dir.file("@LCU5.Cal")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("offline")));
    // First and last byte of the field: 0x2F6 + 7 = 0x2FD.
    EXPECT_EQ(readBytes(dir.file("@LCU1.Cal"))[0x2F6], 9);
    EXPECT_EQ(readBytes(dir.file("@LCU7.Cal"))[0x2FD], 9);
}

}  // namespace
