#include "tools/testsupport/case_table.h"

#include <iostream>

#include <gtest/gtest.h>

namespace test_support {

void runEachCaseThatCanBeMade(const std::vector<std::string>& names,
                              const std::function<std::string(std::size_t)>& run) {
    std::string skipped;
    std::size_t ran = 0;
    for (std::size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i]);
        const std::string reason = run(i);
        if (reason.empty()) {
            ++ran;
            continue;
        }
        std::cout << "[  SKIPPED ] " << names[i] << ": " << reason << std::endl;
        skipped += (skipped.empty() ? "" : "; ") + names[i] + ": " + reason;
    }
    if (skipped.empty()) return;
    testing::Test::RecordProperty("skipped", skipped);
    if (ran == 0) GTEST_SKIP() << "no case could be made: " << skipped;
}

}  // namespace test_support
