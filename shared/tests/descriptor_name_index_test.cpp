#include "shared/descriptor_name_index.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace shared {
namespace {

std::array<char, 32> field(std::string_view text, char pad = ' ') {
    std::array<char, 32> f;
    f.fill(pad);
    std::copy(text.begin(), text.end(), f.begin());
    return f;
}

ChannelDescriptorTable tableOf(const std::vector<std::array<char, 32>>& names) {
    ChannelDescriptorTable table;
    for (const auto& name : names) {
        ChannelDescriptor d;
        d.ChannelName = name;
        table.Descriptors.push_back(d);
    }
    return table;
}

// The first match by comparing the keys of every descriptor from `from` on.
std::int32_t plainFind(const ChannelDescriptorTable& table, std::span<const char> name, std::size_t from) {
    for (std::size_t k = from; k < table.Descriptors.size(); ++k) {
        if (DescriptorNameKey(table.Descriptors[k].ChannelName) == DescriptorNameKey(name))
            return static_cast<std::int32_t>(k);
    }
    return -1;
}

TEST(DescriptorNameIndex, FindsWhatAPlainScanFindsFromEveryStart) {
    const auto table = tableOf({
        field("Oil Pressure"),
        field("RPM"),
        field("oil pressure"),           // same key as 0
        field("Oil Pressure Engine"),    // cut to "OIL PRESSURE ENG"
        field("OIL PRESSURE ENG"),       // same key as 3
        field("Oil Pressure Engine B"),  // same key as 3 again
        field("rpm", '\0'),              // NUL padded: same key as 1
        field("\xE9t\xE9"),              // Windows-1252 "été"
        field(""),                       // blank name
        field("Oil Pressure  X"),        // inner blanks kept
        field("\xC9T\xC9"),              // "ÉTÉ": same key as 7
        field("Throttle"),
    });
    const std::vector<std::array<char, 32>> lookups = {
        field("OIL PRESSURE"),
        field("Oil pressure engine long"),
        field("RPM"),
        field("\xC9t\xE9"),
        field(""),
        field("Oil Pressure  x"),
        field("Throttle"),
        field("Brake"),
        field("Oil Pressure "),
    };
    DescriptorNameIndex index;
    for (const auto& name : lookups) {
        for (std::size_t from : {0u, 1u, 3u, 4u, 6u, 10u, 11u, 12u, 40u}) {
            SCOPED_TRACE(testing::Message() << DescriptorNameKey(name) << " from " << from);
            EXPECT_EQ(index.find(table, name, from), plainFind(table, name, from));
        }
    }
}

TEST(DescriptorNameIndex, TakesTheTableAsReadAgain) {
    auto table = tableOf({field("Speed"), field("Gear")});
    DescriptorNameIndex index;
    EXPECT_EQ(index.find(table, field("Brake"), 0), -1);
    // An appended descriptor changes the size: the keys are made again.
    table.Descriptors.push_back(table.Descriptors[0]);
    table.Descriptors.back().ChannelName = field("Brake");
    EXPECT_EQ(index.find(table, field("BRAKE"), 0), 2);
    // A table read again at the same size only shows after forget().
    table.Descriptors[0].ChannelName = field("Brake");
    index.forget();
    EXPECT_EQ(index.find(table, field("brake"), 0), 0);
    EXPECT_EQ(index.find(table, field("Speed"), 0), -1);
}

TEST(DescriptorNameIndex, EmptyTableFindsNothing) {
    DescriptorNameIndex index;
    EXPECT_EQ(index.find(ChannelDescriptorTable{}, field("Speed"), 0), -1);
}

}  // namespace
}  // namespace shared
