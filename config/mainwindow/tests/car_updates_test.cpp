// On-board constants and compiled math written into every car file of the setup folder.

#include "config/mainwindow/car_updates.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/core/byte_io.h"
#include "platform/core/file_util.h"
#include "platform/core/raw_write.h"
#include "shared/car_convert.h"
#include "shared/car_files.h"
#include "tools/testdata/car_file_writer.h"
#include "tools/testsupport/scratch_dir.h"

namespace {

using namespace config::mainwindow;
using shared::CarConfig;

// Compiled math of one channel of one token.
shared::math::CompiledOnboardMath oneToken() {
    // A single token pair (1, 1) in channel 0 and nothing else set, enough to tell whether a math
    // update reached a file.
    shared::math::CompiledOnboardMath math;
    math.channels[0] = {{1, 1}};
    return math;
}

// Every test starts with files for cars 1, 2 and 4 and none for car 3. The constants hold the car
// number and the token words a fixed pattern, so a value the update left alone can be told from
// one it wrote.
struct CarUpdates : ::testing::Test {
    void SetUp() override {
        for (int car : {1, 2, 4}) {
            testdata::CarFileWriter writer;
            writer.edit([car](CarConfig& r) {
                for (auto& c : r.CarConstants) c = static_cast<float>(car);
                for (auto& slot : r.OnboardMathCode) {
                    // Both bytes start non-zero so that a test can see them reset to 0 in a slot
                    // whose channel has no tokens.
                    slot.Defined = 1;
                    slot.TokenCount = 15;
                    slot.Tokens.fill(0x7777);
                }
            });
            ASSERT_TRUE(writer.write(path(car)).ok());
        }
    }
    std::filesystem::path path(int car) const { return shared::carFilePath(dir.path(), car); }
    std::vector<std::uint8_t> bytes(int car) const { return platform::readFile(path(car).string()).value(); }
    CarConfig record(int car) const { return CarConfig::fromBytes(bytes(car)).value(); }

    test_support::ScratchDir dir;
};

TEST_F(CarUpdates, ConstantsGoIntoEveryCarUpToTheSixtyFourth) {
    const struct {
        std::size_t count;
        float expected63;
    } cases[] = {{70, 63.5f}, {10, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        // The framework has already run SetUp once. Running it again per case rewrites the three
        // files; otherwise the 63.5 stored by the 70-value case would still stand at index 63 in
        // the 10-value case.
        SetUp();
        std::vector<std::string> values;
        // The values are texts with a unit behind the number: "9.5 units" has to arrive as 9.5.
        for (std::size_t k = 0; k < c.count; ++k) values.push_back(std::to_string(k) + ".5 units");
        ASSERT_TRUE(writeConstantsToCars(dir.path(), values).ok());
        for (int car : {1, 2, 4}) {
            const auto r = record(car);
            EXPECT_EQ(r.CarConstants[0], 0.5f);
            EXPECT_EQ(r.CarConstants[9], 9.5f);
            // With 70 values index 63 receives 63.5; with 10 values it lies past the list and
            // keeps the car number from SetUp.
            EXPECT_EQ(r.CarConstants[63], c.count > 63 ? c.expected63 : static_cast<float>(car));
        }
        EXPECT_FALSE(std::filesystem::exists(path(3)));
    }
}

TEST_F(CarUpdates, MathMarksItsSlotsAndKeepsTheWordsBehind) {
    shared::math::CompiledOnboardMath math;
    math.channels[0] = {{1, 5}, {2, 1023}};
    math.literals = {1.5f};
    ASSERT_TRUE(writeMathToCars(dir.path(), math).ok());
    const auto image = bytes(2);
    // A slot takes 32 bytes, two single bytes and fifteen 16-bit words, so slot 1 starts at
    // 0x1220. Thirty-two slots fill 0x400 bytes and end at 0x1600, where the first literal is
    // read.
    platform::ByteReader slot0(image, 0x1200);
    EXPECT_EQ(slot0.u8(), 1);
    EXPECT_EQ(slot0.u8(), 2);
    // A token pair is packed into one word as first * 1024 + second: (1, 5) gives 1029 and (2,
    // 1023) gives 3071.
    EXPECT_EQ(slot0.u16(), 1 * 1024 + 5);
    EXPECT_EQ(slot0.u16(), 2 * 1024 + 1023);
    EXPECT_EQ(slot0.u16(), 0x7777);  // behind the last token
    platform::ByteReader slot1(image, 0x1220);
    EXPECT_EQ(slot1.u8(), 0);
    EXPECT_EQ(slot1.u8(), 0);
    EXPECT_EQ(slot1.u16(), 0x7777);  // a channel without tokens keeps its old words
    EXPECT_EQ(platform::ByteReader(image, 0x1600).f32(), 1.5f);
    // The last slot, in another car, also loses the Defined mark that SetUp gave it.
    EXPECT_EQ(record(4).OnboardMathCode[31].Defined, 0);
}

// An older-layout car file is converted, not written over raw; a damaged one stops the
// update before any car is written, naming the file.
TEST_F(CarUpdates, CarFilesAreReadThroughTheSharedLoader) {
    const auto old = testdata::oldCarImage("7.0.0");
    ASSERT_TRUE(platform::writeFileAtomically(path(3).string(), old).ok());
    ASSERT_TRUE(writeConstantsToCars(dir.path(), {"2"}).ok());
    // The expected file is the converted image with one constant changed, so the byte comparison
    // also covers the fields the update must leave alone.
    auto expected = shared::ConvertOldCarFile(old).value();
    expected.CarConstants[0] = 2;
    EXPECT_EQ(bytes(3), expected.toBytes());

    auto cut = bytes(1);
    // 5000 bytes is shorter than a full image. The damage sits in car 4, the highest number
    // present, so writing while still checking would already have changed car 2.
    cut.resize(5000);
    ASSERT_TRUE(platform::writeFileAtomically(path(4).string(), cut).ok());
    const auto before = bytes(2);
    const auto st = writeMathToCars(dir.path(), oneToken());
    ASSERT_FALSE(st.ok());
    // Searching backwards from position 0 can match at the very start alone, which makes this a
    // prefix check.
    EXPECT_EQ(st.message().rfind("Error updating Onboard Math\n", 0), 0u) << st.message();
    EXPECT_NE(st.message().find("@LCU4.Cal"), std::string::npos);
    EXPECT_EQ(bytes(2), before);
}

// The on-board constants and math go into every car file without cutting what a file holds
// after its 16,384-byte image.
TEST_F(CarUpdates, BytesAfterTheImageStayInEveryCarFile) {
    auto longer = bytes(2);
    longer.insert(longer.end(), 100, 0xA5);
    ASSERT_TRUE(platform::writeFileAtomically(path(2).string(), longer).ok());
    ASSERT_TRUE(writeConstantsToCars(dir.path(), {"2"}).ok());
    ASSERT_TRUE(writeMathToCars(dir.path(), oneToken()).ok());
    const auto after = bytes(2);
    ASSERT_EQ(after.size(), CarConfig::kSize + 100);
    EXPECT_EQ(std::vector<std::uint8_t>(after.begin() + CarConfig::kSize, after.end()),
              std::vector<std::uint8_t>(100, 0xA5));
    // The new values show that both updates really wrote this file, so the tail did not survive
    // merely because the car was skipped.
    EXPECT_EQ(record(2).CarConstants[0], 2.0f);
    EXPECT_EQ(record(2).OnboardMathCode[0].Defined, 1);
}

}  // namespace
