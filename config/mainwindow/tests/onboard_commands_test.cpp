// The "&Onboard Math" and "&Constants" commands around their editors: the car is saved before,
// the compiled math or the constant values go into every car file, and the car is loaded after.

#include <gtest/gtest.h>

#include <bit>
#include <filesystem>

#include "config/mainwindow/config_session.h"
#include "platform/core/cp1252.h"
#include "platform/core/file_util.h"
#include "platform/core/raw_write.h"
#include "shared/car_files.h"
#include "tools/testdata/car_file_writer.h"
#include "tools/testsupport/scratch_dir.h"

namespace {

// Runs the session commands on real car files in a scratch directory. The save, load and show
// steps are replaced by lambdas that log to order, so a test can check both the sequence of calls
// and the bytes left on disk.
struct OnboardCommands : ::testing::Test {
    void SetUp() override {
        // Car 2 is left out on purpose, so a test can tell updating the existing files from
        // creating new ones.
        for (int car : {1, 3}) ASSERT_TRUE(testdata::CarFileWriter().write(carPath(car)).ok());
        session.Paths.SetupDirectory = dir.str();
        // Entry 5 gives formulas a channel to refer to; its index comes back as the code word
        // 0x0005 in the compiled math.
        platform::storeText(session.Channels.carChannels().Entries[5].ChannelName, "Speed");
        steps.save = [this] {
            order.push_back("save");
            return true;
        };
        steps.load = [this] { order.push_back("load"); };
        steps.show = [this](const config::ConfigMessage& m) {
            order.push_back(m.Title);
            messages.push_back(m);
            // Shown before any car file is written.
            const auto b = bytes(1);
            // One test cuts car 1 down to 100 bytes, where reading offset 0x1200 would run past
            // the end of the vector.
            if (b.size() == 16384) {
                EXPECT_EQ(b[0x1200], 0);
            }
        };
    }
    std::filesystem::path carPath(int car) const { return shared::carFilePath(dir.path(), car); }
    std::vector<std::uint8_t> bytes(int car) const {
        return platform::readFile(carPath(car).string()).value();
    }
    // Low byte first: 13 10 in the file reads as 0x1013.
    static std::uint16_t word(const std::vector<std::uint8_t>& b, std::size_t at) {
        return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
    }
    // The top byte is widened to unsigned before the shift because a value of 0x80 or more would
    // reach the sign bit of an int. -0.25f, stored as 00 00 80 BE, is such a case.
    static float single(const std::vector<std::uint8_t>& b, std::size_t at) {
        return std::bit_cast<float>(static_cast<std::uint32_t>(
            b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24)));
    }

    test_support::ScratchDir dir;
    config::ConfigSession session;
    config::ConfigSession::CarFileSteps steps;
    std::vector<std::string> order;
    std::vector<config::ConfigMessage> messages;
};

TEST_F(OnboardCommands, CompiledImageGoesIntoEveryCarFileAtItsOffsets) {
    session.OnboardMath.lines = {"Boost[000] = Speed * 2 + 1", "Bad[001] = Speed + Nope"};
    EXPECT_TRUE(session.updateOnboardMath(steps));
    // The failed channel is listed before the image is written.
    EXPECT_EQ(order, (std::vector<std::string>{"save", "Postfix Math", "load"}));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].Text,
              "WARNING : Math Postfix Conversion Error\nChannel ID 193 - Illegal character \"N\"");
    for (int car : {1, 3}) {
        SCOPED_TRACE(car);
        const auto b = bytes(car);
        ASSERT_EQ(b.size(), 16384u);
        EXPECT_EQ(b[0x1200], 1);
        EXPECT_EQ(b[0x1201], 5);
        // Speed * 2 + 1 in postfix order: channel 5, constant 0, multiply, constant 1, add. The
        // constants 2 and 1 are stored apart, as floats from 0x1600, and the code words refer to
        // them by position.
        const std::uint16_t expected[] = {0x0005, 0x0400, 0x1013, 0x0401, 0x1011};
        for (std::size_t g = 0; g < 5; ++g) EXPECT_EQ(word(b, 0x1202 + 2 * g), expected[g]);
        // Records are 0x20 bytes apart, so the one after Boost starts at 0x1220.
        EXPECT_EQ(b[0x1220], 0);  // channel 193 did not compile
        EXPECT_EQ(b[0x1221], 0);
        EXPECT_EQ(single(b, 0x1600), 2.0f);
        EXPECT_EQ(single(b, 0x1604), 1.0f);
    }
    EXPECT_FALSE(std::filesystem::exists(carPath(2)));
}

TEST_F(OnboardCommands, ConstantValuesGoIntoEveryCarFile) {
    // A value that is not a number still takes its four-byte slot, as 0.0, so Offset stays third
    // at 0x1688. Text after a leading number is ignored.
    session.CarConstants = {{"Gain", "2.5"}, {"Link", "book.xlsx!A1"}, {"Offset", "-0.25 volts"}};
    EXPECT_TRUE(session.updateConstants(steps));
    EXPECT_EQ(order, (std::vector<std::string>{"save", "load"}));
    for (int car : {1, 3}) {
        const auto b = bytes(car);
        EXPECT_EQ(single(b, 0x1680), 2.5f);
        EXPECT_EQ(single(b, 0x1684), 0.0f);
        EXPECT_EQ(single(b, 0x1688), -0.25f);
    }
}

TEST_F(OnboardCommands, AFailedSaveOrWriteEndsTheCommandWithItsTitle) {
    steps.save = [] { return false; };
    session.OnboardMath.lines = {"Boost[000] = Speed * 2"};
    EXPECT_FALSE(session.updateOnboardMath(steps));
    EXPECT_EQ(bytes(1)[0x1200], 0);

    steps.save = [] { return true; };
    const std::vector<std::uint8_t> shortFile(100, 0);  // no longer a car file that can be read
    ASSERT_TRUE(platform::writeFileAtomically(carPath(1).string(), shortFile).ok());
    EXPECT_FALSE(session.updateConstants(steps));
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back().Title, "Constants");
    // rfind from position 0 matches only at the start, so this checks the prefix and leaves the
    // rest of the text open.
    EXPECT_EQ(messages.back().Text.rfind("Error updating Constants", 0), 0u);
    // The car is loaded again even after the write failed, and after the message is shown.
    EXPECT_EQ(order.back(), "load");
}

}  // namespace
