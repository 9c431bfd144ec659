// The kernel field of a channel descriptor has one meaning for both programs: the filter
// dialog of the configuration program stores the kernel length in points, and the analysis
// program's outing data core builds its filter kernel from that same number.
#include <gtest/gtest.h>

#include "analysis/core/channel_table.h"
#include "analysis/core/filters.h"
#include "shared/filter_settings.h"
#include "shared/filter_lists.h"
#include "tools/testdata/descriptor_file_writer.h"
#include "tools/testsupport/scratch_dir.h"

namespace {

TEST(FilterKernelField, TheLengthChosenInConfigIsTheLengthTheAnalysisFilterUses) {
    test_support::ScratchDir dir;
    ASSERT_TRUE(testdata::DescriptorFileWriter().fillTo(1024).write(dir.file("CHANNEL.DSC")).ok());
    shared::ChannelDescriptorTable table;
    ASSERT_TRUE(shared::ReadChannelDescriptors(dir.str(), table).ok());
    shared::CarChannelTable car;
    car.Entries[100] = table.Descriptors[100];

    // From the last item down: each pick differs from the one shown (a kernel of 0 shows the first
    // item, and OK keeps a value no pick changed).
    for (auto item = static_cast<std::int16_t>(shared::kKernelLengths.size() - 1); item >= 0; --item) {
        const std::int16_t length = shared::kKernelLengths[static_cast<std::size_t>(item)];
        SCOPED_TRACE(length);
        auto fields = shared::loadFilterFields(car.Entries[100]);
        fields.TypeItem = 2;
        fields.KernelItem = item;
        shared::storeFilterFields(car.Entries[100], fields);
        ASSERT_TRUE(shared::WriteChannelDescriptor(dir.str(), table, car, 100).ok());

        analysis::core::OutingRecord outing;
        outing.Channels.resize(1);
        outing.Channels[0].ChannelId = 100;
        analysis::core::DescriptorSource source{dir.str(), table, {}};
        std::vector<analysis::core::UserMessage> messages;
        ASSERT_TRUE(
            analysis::core::SetUpChannelRecords(outing, shared::CarConfig{}, source, 0, 1, messages).ok());
        const auto settings = analysis::core::FilterSettings::of(outing.Channels[0]);
        EXPECT_EQ(settings.KernelLength, length);
        EXPECT_EQ(
            analysis::core::DesignLowPassKernel(settings.LowCutoff, 1.0f, settings.KernelLength, 0).size(),
            static_cast<std::size_t>(length) + 1);
        // And the dialog opens on the same item again.
        EXPECT_EQ(shared::loadFilterFields(table.Descriptors[100]).KernelItem, item);
    }
}

}  // namespace
