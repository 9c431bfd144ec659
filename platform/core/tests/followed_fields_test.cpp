// A window left open on a record while another program saves the file: untouched values follow,
// touched ones are kept and asked about at OK when the file changed them meanwhile.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/followed_fields.h"

namespace platform {
namespace {

Field field(const std::string& name, const std::string& value) {
    return {name, std::vector<std::uint8_t>(value.begin(), value.end())};
}

std::vector<Field> record(const std::string& units, const std::string& upper) {
    return {field("units", units), field("upper scale", upper)};
}

TEST(FollowedFields, UntouchedValuesFollowEverySaveAndTouchedOnesAreAskedWhenTheFileChangedThem) {
    struct Case {
        const char* what;
        bool touched;
        std::string fileUnits;    // what the other program saved
        std::string windowUnits;  // what the window holds at OK
        bool followed;            // the control takes the file's value
        bool asked;
    };
    const Case cases[] = {
        {"untouched, the file changed it", false, "psi", "psi", true, false},
        {"untouched, the file kept it", false, "bar", "bar", false, false},
        {"touched, set back to the first value, the file changed it", true, "psi", "bar", false, true},
        {"touched, a new value, the file changed it", true, "psi", "kPa", false, true},
        {"touched, the file's value typed", true, "psi", "psi", false, false},
        {"touched, the file kept it", true, "bar", "kPa", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto shown = record("bar", "120");
        FollowedFields f(shown);
        if (c.touched) f.touch("units");
        const auto taken = f.follow(record(c.fileUnits, "130"));
        const bool followed = std::find(taken.begin(), taken.end(), "units") != taken.end();
        EXPECT_EQ(followed, c.followed);
        EXPECT_NE(std::find(taken.begin(), taken.end(), "upper scale"), taken.end()) << "untouched";
        ASSERT_NE(f.fileNow("units"), nullptr);
        EXPECT_EQ(f.fileNow("units")->bytes, field("units", c.fileUnits).bytes);
        const auto asked = f.askedAtOk(record(c.windowUnits, "130"));
        EXPECT_EQ(asked, c.asked ? std::vector<std::string>{"units"} : std::vector<std::string>{});
    }
}

TEST(FollowedFields, AFieldTakenOnceIsNotTakenAgainUntilTheFileChangesItAgain) {
    FollowedFields f(record("bar", "120"));
    EXPECT_EQ(f.follow(record("psi", "120")), std::vector<std::string>{"units"});
    EXPECT_TRUE(f.follow(record("psi", "120")).empty());
    // A save back to the first value is a change too: the control follows it.
    EXPECT_EQ(f.follow(record("bar", "120")), std::vector<std::string>{"units"});
    // A control touched after it took the file's value holds what the user set over it: OK asks
    // only when the file changes it again.
    f.follow(record("psi", "120"));
    f.touch("units");
    EXPECT_TRUE(f.askedAtOk(record("bar", "120")).empty()) << "the first value set back over the file's";
    f.follow(record("kPa", "120"));
    EXPECT_EQ(f.askedAtOk(record("bar", "120")), std::vector<std::string>{"units"});
    EXPECT_TRUE(f.askedAtOk(record("kPa", "120")).empty()) << "the file holds the window's value";
}

}  // namespace
}  // namespace platform
