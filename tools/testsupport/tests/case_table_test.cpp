// The test support's table of cases that cannot all be made everywhere: a case that cannot be
// made is named with its reason and the cases after it still run; only a table of which no case
// could run skips the test.
#include "tools/testsupport/case_table.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <vector>

namespace {

const std::vector<std::string> kNames{"lock file of another user", "read-only settings folder",
                                      "settings held against readers"};

// The results the table reported (failures, skips), caught before they reach the running test.
struct CaughtResults {
    testing::TestPartResultArray results;
    std::string output;
    std::vector<std::size_t> ran;
};

void runTable(const std::vector<std::string>& reasons, CaughtResults& caught) {
    testing::internal::CaptureStdout();
    {
        testing::ScopedFakeTestPartResultReporter reporter(
            testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &caught.results);
        test_support::runEachCaseThatCanBeMade(kNames, [&](std::size_t i) {
            if (reasons[i].empty()) caught.ran.push_back(i);
            return reasons[i];
        });
    }
    caught.output = testing::internal::GetCapturedStdout();
}

int skipsIn(const testing::TestPartResultArray& results) {
    int skips = 0;
    for (int i = 0; i < results.size(); ++i) skips += results.GetTestPartResult(i).skipped() ? 1 : 0;
    return skips;
}

TEST(CaseTable, ACaseThatCannotBeMadeIsNamedWithItsReasonAndTheOthersStillRun) {
    CaughtResults caught;
    runTable({"there is no ordinary user to run as", "", ""}, caught);
    EXPECT_EQ(caught.ran, (std::vector<std::size_t>{1, 2}));
    EXPECT_EQ(skipsIn(caught.results), 0) << "the test is not skipped while cases ran";
    EXPECT_NE(
        caught.output.find("[ case skipped ] lock file of another user: there is no ordinary user to run as"),
        std::string::npos)
        << caught.output;
    EXPECT_EQ(caught.output.find("read-only settings folder"), std::string::npos) << caught.output;
}

TEST(CaseTable, ATableOfWhichNoCaseCanBeMadeSkipsTheTestWithEveryReason) {
    CaughtResults caught;
    runTable({"not root", "no ordinary user", "no holder"}, caught);
    EXPECT_TRUE(caught.ran.empty());
    ASSERT_EQ(skipsIn(caught.results), 1);
    const std::string message = caught.results.GetTestPartResult(0).message();
    for (const char* said :
         {"lock file of another user: not root", "read-only settings folder: no ordinary user",
          "settings held against readers: no holder"}) {
        EXPECT_NE(message.find(said), std::string::npos) << message;
    }
}

TEST(CaseTable, EveryCaseRunsWhenEachCanBeMade) {
    CaughtResults caught;
    runTable({"", "", ""}, caught);
    EXPECT_EQ(caught.ran, (std::vector<std::size_t>{0, 1, 2}));
    EXPECT_EQ(caught.results.size(), 0);
    EXPECT_EQ(caught.output.find("case skipped"), std::string::npos) << caught.output;
}

}  // namespace
