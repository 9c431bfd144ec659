#include "tools/testsupport/case_table.h"

#include <iostream>

#include <gtest/gtest.h>

namespace test_support {

void saySkippedCase(const std::string& name, const std::string& reason) {
    // Not gtest's own "SKIPPED" mark: CTest takes a test whose output holds it for one that did
    // not run at all, whatever its other cases showed.
    std::cout << "[ case skipped ] " << name << ": " << reason << std::endl;
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    if (test == nullptr) return;
    static const testing::TestInfo* skippedBy = nullptr;
    static std::string skipped;
    if (skippedBy != test) skipped.clear();
    skippedBy = test;
    skipped += (skipped.empty() ? "" : "; ") + name + ": " + reason;
    testing::Test::RecordProperty("skipped", skipped);
}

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
        saySkippedCase(names[i], reason);
        skipped += (skipped.empty() ? "" : "; ") + names[i] + ": " + reason;
    }
    if (skipped.empty()) return;
    if (ran == 0) GTEST_SKIP() << "no case could be made: " << skipped;
}

}  // namespace test_support
