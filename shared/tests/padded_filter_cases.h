#pragma once
// What the typed filter of every channel list answers: the filter is compared with the first
// characters of the name as its stored field, blank-padded to 32 characters, upper-cased.

#include <gtest/gtest.h>

#include <string>

namespace shared::test {

struct PaddedFilterCase {
    const char* name;
    const char* filter;
    bool listed;
};

inline constexpr PaddedFilterCase kPaddedFilterCases[] = {
    {"RPM", "", true},
    {"RPM", "RPM", true},
    {"RPM", "RPM ", true},  // the padding blanks count
    {"RPM", "RPM  X", false},
    {"RPM", "RPM                             ", true},    // the whole field
    {"RPM", "RPM                              ", false},  // one character past the field
    {"rpm Limit", "RPM L", true},                         // the name's case does not matter
    {"Engine RPM", "RPM", false},                         // the filter is the start of the name
    {"RP", "RPM", false},
    {"Oil Temp", "OIL_", false},
    {"Oil Pressure Engine Feed Gallery", "OIL PRESSURE ENGINE FEED GALLERY", true},
    {"Oil Pressure Engine Feed Gallery", "OIL PRESSURE ENGINE FEED GALLERY ", false},
};

/// Runs every case through one list: `listed(name, filter)` gives one entry that name and tells
/// whether the list, filtered so, shows it.
template <class Listed>
void expectPaddedFilter(Listed&& listed) {
    for (const auto& c : kPaddedFilterCases) {
        SCOPED_TRACE(std::string(c.name) + " / \"" + c.filter + "\"");
        EXPECT_EQ(listed(std::string(c.name), std::string(c.filter)), c.listed);
    }
}

}  // namespace shared::test
