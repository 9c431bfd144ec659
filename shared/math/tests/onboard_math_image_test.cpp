// The on-board math a car file carries, held to the saved definitions and the car's constants:
// made again where it is not what they make, left as it is where it is, and never made from files
// that were not read whole or from definitions that do not compile for the car.
#include "shared/math/onboard_math_image.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shared/math/tests/setup_folder.h"

namespace shared::math {
namespace {

using OnboardMathImage = SetupFolder;

std::vector<std::string> namesWithRpm() {
    std::vector<std::string> names(1024);
    names[70] = "RPM";
    return names;
}

TEST_F(OnboardMathImage, ACarIsHeldToWhatItsSavedFilesMake) {
    const std::string heading = "[Onboard Math Definitions]\r\n";
    const std::string constants = "[Onboard Constant Definitions]\r\nGain = 2.5\r\n";
    // The car as a complete save of "RPM * Gain * 2" with Gain 2.5 leaves it.
    write("OBMATH.DEF", heading + "Revs[000] = RPM * Gain * 2\r\n");
    write("OBCONST1.DEF", constants);
    auto saved = readSavedOnboardMath(setup(), 1);
    ASSERT_TRUE(saved.ok()) << saved.message();
    CarConfig agreed{};
    ASSERT_TRUE(remakeOnboardMath(agreed, "car.cal", *saved, namesWithRpm()));
    ASSERT_EQ(agreed.CarConstants[0], 2.5f);
    ASSERT_FALSE(remakeOnboardMath(agreed, "car.cal", *saved, namesWithRpm())) << "made once, it agrees";

    const struct {
        const char* name;
        std::string math;       // behind the heading; empty: none written
        std::string constants;  // the car constant file
        bool checked;           // the files were read whole
        bool remade;            // the car takes what they make
        const char* said;       // what is said, or nothing
    } cases[] = {
        {"as saved", "Revs[000] = RPM * Gain * 2\r\n", constants, true, false, nullptr},
        {"another factor saved", "Revs[000] = RPM * Gain * 3\r\n", constants, true, true, "is made again"},
        {"another constant value saved", "Revs[000] = RPM * Gain * 2\r\n",
         "[Onboard Constant Definitions]\r\nGain = 4\r\n", true, true, "is made again"},
        {"a name this car has no channel of", "Revs[000] = Boost * 2\r\n", constants, true, false,
         "do not compile for this car (channel 192 (Revs)); the car file is left as it is"},
        {"definitions read in part", "Revs[000] = RPM * Gain * 3\r\nnot a definition\r\n", constants, false,
         false, nullptr},
        {"no definitions file", "", constants, false, false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(dir / "OBMATH.DEF");
        if (!c.math.empty()) write("OBMATH.DEF", heading + c.math);
        write("OBCONST1.DEF", c.constants);
        const auto now = readSavedOnboardMath(setup(), 1);
        ASSERT_EQ(now.ok(), c.checked) << now.message();
        if (!now) continue;
        CarConfig car = agreed;
        const auto said = remakeOnboardMath(car, "car.cal", *now, namesWithRpm());
        EXPECT_EQ(said.has_value(), c.said != nullptr);
        if (said) {
            EXPECT_NE(said->find(c.said), std::string::npos) << *said;
            EXPECT_NE(said->find("car.cal"), std::string::npos) << *said;
            EXPECT_NE(said->find((dir / "OBMATH.DEF").string()), std::string::npos) << *said;
        }
        EXPECT_EQ(car.toBytes() != agreed.toBytes(), c.remade);
        if (c.remade) {
            EXPECT_FALSE(remakeOnboardMath(car, "car.cal", *now, namesWithRpm())) << "made once, it agrees";
        }
    }
}

// A car without a constant file: the words named "OBCONST1.DEF" as one of the files the math is
// made from, which the user then looked for in vain. Now only files that are there are named.
TEST_F(OnboardMathImage, ACarWithoutAConstantFileIsSaidSo) {
    write("OBMATH.DEF", "[Onboard Math Definitions]\r\nRevs[000] = RPM * 2\r\n");
    std::filesystem::remove(dir / "OBCONST1.DEF");
    const auto saved = readSavedOnboardMath(setup(), 1);
    ASSERT_TRUE(saved.ok()) << saved.message();
    CarConfig car{};
    const auto said = remakeOnboardMath(car, "car.cal", *saved, namesWithRpm());
    ASSERT_TRUE(said);
    EXPECT_EQ(said->find("OBCONST1.DEF"), std::string::npos) << *said;
    EXPECT_NE(said->find((dir / "OBMATH.DEF").string() + " (the car has no constant file)"),
              std::string::npos)
        << *said;
}

}  // namespace
}  // namespace shared::math
