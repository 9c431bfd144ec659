// The descriptor of a new math channel appended to the channel descriptor file.
#include "analysis/math/math_scales.h"

#include <gtest/gtest.h>

#include "platform/core/cp1252.h"
#include "platform/core/file_util.h"
#include "tools/testdata/descriptor_file_writer.h"
#include "tools/testsupport/file_size_limit.h"
#include "tools/testsupport/scratch_dir.h"

namespace analysis::math {
namespace {

TEST(MathScales, AppendsTheDescriptorWithTheDialogsSettings) {
    test_support::ScratchDir scratch;
    ASSERT_TRUE(testdata::DescriptorFileWriter().fillTo(4).write(scratch.path() / "CHANNEL.DSC"));
    shared::ChannelDescriptorTable table;
    ASSERT_TRUE(shared::ReadChannelDescriptors(scratch.str(), table));
    EXPECT_FALSE(HasChannelDescriptor(table, "Double_Speed"));

    MathScales scales;  // as the dialog opens, apart from the units, decimals and screen band
    scales.Units = "Kilometres per hour";
    scales.Decimals = 2;
    scales.ScreenMin = ScreenPercentOnLeave("-5");
    scales.ScreenMax = ScreenPercentOnLeave("150");
    ASSERT_TRUE(AddMathChannelDescriptor(scratch.str(), table, "Double_Speed", scales));
    ASSERT_EQ(table.DescriptorCount(), 5);
    EXPECT_TRUE(HasChannelDescriptor(table, "double_speed  "));
    const shared::ChannelDescriptor& d = table.Descriptors[4];
    EXPECT_EQ(platform::fetchText(d.ChannelUnits), "Kilometres per h");
    EXPECT_EQ(d.DescriptorIndex, 4);
    EXPECT_EQ(d.LowerScale, 0.0f);
    EXPECT_EQ(d.UpperScale, 5.0f);
    EXPECT_EQ(d.AutoScale, -1);
    EXPECT_EQ(d.GroupIndex, 9);
    EXPECT_EQ(d.GraphDecimals, 2);
    EXPECT_EQ(d.ScreenMin, 0);
    EXPECT_EQ(d.ScreenMax, 100);
    EXPECT_EQ(d.DataLength, 2);
    EXPECT_EQ(d.FftDecimals, 1);
    EXPECT_EQ(d.FftAutoScale, -1);
    EXPECT_EQ(d.SpareValue, 5.0f);
    EXPECT_EQ(d.LowCutoff, 500);
    EXPECT_EQ(d.HighCutoff, 1000);
    EXPECT_EQ(d.FftScaleMax, 100.0f);

    // No field is left to chance: the words at 74 and 76 and the spare text are zeros.
    const auto bytes = platform::readFile((scratch.path() / "CHANNEL.DSC").string());
    ASSERT_TRUE(bytes);
    ASSERT_EQ(bytes->size(), shared::descriptorOffset(5));
    const std::size_t record = shared::descriptorOffset(4);
    for (std::size_t at : {74u, 75u, 76u, 77u}) EXPECT_EQ((*bytes)[record + at], 0) << "byte " << at;
    for (std::size_t at = 118; at < 128; ++at) EXPECT_EQ((*bytes)[record + at], 0) << "byte " << at;
}

// A math channel's name finds its descriptor upper-cased as Windows-1252 text, so a name that
// differs only in the case of an accented letter gets no second descriptor.
TEST(MathScales, ADescriptorIsFoundWhateverTheCaseOfItsAccentedLetters) {
    shared::ChannelDescriptorTable table;
    for (const char* name : {"\xC3\x96ldruck", "\xC5\xA0koda Temp",
                             "Stra\xC3\x9F"
                             "e"}) {
        table.Descriptors.emplace_back();
        platform::storeText(table.Descriptors.back().ChannelName, name);
    }
    const struct {
        const char* name;
        bool found;
    } cases[] = {
        {"\xC3\xB6ldruck", true},     // öldruck
        {"\xC3\x96LDRUCK  ", true},   // ÖLDRUCK, trailing blanks
        {"\xC5\xA1KODA TEMP", true},  // šKODA TEMP
        {"STRA\xC3\x9F"
         "E",
         true},  // STRAßE
        {"STRASSE", false},
        {"Oldruck", false},
    };
    for (const auto& c : cases) EXPECT_EQ(HasChannelDescriptor(table, c.name), c.found) << c.name;
}

TEST(MathScales, TheOneRecordIsTheOneAppendingDefaultsAndUpdatingThemWrote) {
    MathScales scales;
    scales.Units = "bar";
    scales.Lower = "-1.5";
    scales.Upper = "12.25";
    scales.AutoScale = false;
    scales.ScreenMin = "10";
    scales.ScreenMax = "80.5";
    scales.Group = 3;
    scales.Decimals = 4;
    scales.Colour = 17;

    test_support::ScratchDir one;
    ASSERT_TRUE(testdata::DescriptorFileWriter().fillTo(4).write(one.path() / "CHANNEL.DSC"));
    shared::ChannelDescriptorTable table;
    ASSERT_TRUE(shared::ReadChannelDescriptors(one.str(), table));
    ASSERT_TRUE(AddMathChannelDescriptor(one.str(), table, "Boost_Ratio", scales));

    // The same descriptor appended with its defaults, then updated with the settings.
    test_support::ScratchDir two;
    ASSERT_TRUE(testdata::DescriptorFileWriter().fillTo(4).write(two.path() / "CHANNEL.DSC"));
    shared::ChannelDescriptorTable other;
    ASSERT_TRUE(shared::ReadChannelDescriptors(two.str(), other));
    shared::ChannelDescriptor d;
    platform::storeText(d.ChannelName, "Boost_Ratio");
    ASSERT_TRUE(shared::AddDefaultChannelDescriptor(two.str(), other, d));
    platform::storeText(d.ChannelUnits, "bar");
    d.LowerScale = -1.5f;
    d.UpperScale = 12.25f;
    d.GroupIndex = 3;
    d.AutoScale = 0;
    d.GraphDecimals = 4;
    d.ColourIndex = 17;
    d.ScreenMin = 10;
    d.ScreenMax = 80;  // 80.5 to the even whole number
    ASSERT_TRUE(shared::UpdateChannelDescriptor(two.str(), other, d));

    EXPECT_EQ(*platform::readFile((one.path() / "CHANNEL.DSC").string()),
              *platform::readFile((two.path() / "CHANNEL.DSC").string()));
    EXPECT_EQ(table.Descriptors, other.Descriptors);
}

// Another program adds a descriptor of the name while the window stands: OK writes the settings
// the user changed into it and appends no second one; the others stay as that program set them.
TEST(MathScales, ADescriptorOfTheNameAddedMeanwhileTakesTheChangedSettings) {
    test_support::ScratchDir scratch;
    ASSERT_TRUE(testdata::DescriptorFileWriter().fillTo(4).write(scratch.path() / "CHANNEL.DSC"));
    shared::ChannelDescriptorTable table;  // as the window opened
    ASSERT_TRUE(shared::ReadChannelDescriptors(scratch.str(), table));

    shared::ChannelDescriptorTable theirs;
    ASSERT_TRUE(shared::ReadChannelDescriptors(scratch.str(), theirs));
    shared::ChannelDescriptor added;
    platform::storeText(added.ChannelName, "BOOST_RATIO");
    ASSERT_TRUE(
        shared::AddDefaultChannelDescriptor(scratch.str(), theirs, added, [](shared::ChannelDescriptor& d) {
            platform::storeText(d.ChannelUnits, "theirs");
            d.UpperScale = 77.0f;
            d.GraphDecimals = 3;
        }));

    const MathScales shown;
    MathScales scales = shown;
    scales.Units = "bar";
    scales.Group = 2;
    ASSERT_TRUE(AddMathChannelDescriptor(scratch.str(), table, "Boost_Ratio", scales, shown));
    ASSERT_EQ(table.DescriptorCount(), 5) << "no second descriptor of the name";
    const shared::ChannelDescriptor& d = table.Descriptors[4];
    EXPECT_EQ(platform::fetchText(d.ChannelName), "BOOST_RATIO");
    EXPECT_EQ(platform::fetchText(d.ChannelUnits), "bar");
    EXPECT_EQ(d.GroupIndex, 2);
    EXPECT_EQ(d.UpperScale, 77.0f);
    EXPECT_EQ(d.GraphDecimals, 3);
}

TEST(MathScales, AFailedWriteLeavesTheFileAsItWasAndSaysSo) {
    test_support::ScratchDir scratch;
    const auto path = scratch.path() / "CHANNEL.DSC";
    ASSERT_TRUE(testdata::DescriptorFileWriter().fillTo(4).write(path));
    shared::ChannelDescriptorTable table;
    ASSERT_TRUE(shared::ReadChannelDescriptors(scratch.str(), table));
    const auto before = *platform::readFile(path.string());
    platform::Status st;
    {
        test_support::FileSizeLimit full(before.size() + 64);  // the disk fills inside the record
        st = AddMathChannelDescriptor(scratch.str(), table, "Ratio", MathScales{});
    }
    EXPECT_FALSE(st.ok());
    // The program's words, then the file and the reason.
    EXPECT_EQ(st.message().rfind("Unable to write CHANNEL.DSC\n\nError adding configuration - 004\n\n", 0),
              0u)
        << st.message();
    EXPECT_NE(st.message().find(path.string()), std::string::npos) << st.message();
    EXPECT_EQ(*platform::readFile(path.string()), before) << "no descriptor of defaults stays behind";
    EXPECT_EQ(table.DescriptorCount(), 4);
}

TEST(MathScales, AMissingDescriptorFileIsReported) {
    test_support::ScratchDir scratch;
    shared::ChannelDescriptorTable table;
    EXPECT_FALSE(AddMathChannelDescriptor(scratch.str(), table, "Ratio", MathScales{}));
    EXPECT_EQ(table.DescriptorCount(), 0);
}

}  // namespace
}  // namespace analysis::math
