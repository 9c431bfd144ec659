// The constants printout on the recording surface.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "shared/math/math_print.h"
#include "shared/math/tests/printouts.h"

namespace shared::math {
namespace {

TEST_F(Printouts, ConstantsPrintInStoredOrderAndAMissingFileFailsUnprinted) {
    const std::string file = (scratch.path() / "CONSTANT.DEF").string();
    const std::vector<ConstantRecord> constants = {{"Zeta", "1"}, {"Alpha", "App|T!I"}};
    // The file is not written yet, so the call must fail before anything reaches the printer.
    EXPECT_FALSE(PrintConstants(printer, page, file, constants));
    EXPECT_TRUE(printer.items().empty());
    // The content is no constant list: the file only has to exist, and the printed lines come from
    // the vector.
    std::ofstream(file) << "x";
    ASSERT_TRUE(PrintConstants(printer, page, file, constants));
    EXPECT_EQ(textAt(20, 0), "CONSTANT.DEF");
    EXPECT_EQ(textAt(5, 2), "Zeta = 1");
    // The link is printed as its text, not its value.
    EXPECT_EQ(textAt(5, 4), "Alpha = App|T!I");
}

}  // namespace
}  // namespace shared::math
