// The descriptor of a new math channel appended to the channel descriptor file.
#include "analysis/math/math_scales.h"

#include <gtest/gtest.h>

#include "platform/core/cp1252.h"
#include "platform/core/file_util.h"
#include "tools/testdata/descriptor_file_writer.h"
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

TEST(MathScales, AMissingDescriptorFileIsReported) {
    test_support::ScratchDir scratch;
    shared::ChannelDescriptorTable table;
    EXPECT_FALSE(AddMathChannelDescriptor(scratch.str(), table, "Ratio", MathScales{}));
    EXPECT_EQ(table.DescriptorCount(), 0);
}

}  // namespace
}  // namespace analysis::math
