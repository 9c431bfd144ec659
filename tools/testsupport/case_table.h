#pragma once
// Test support: a table of cases of which some cannot be made on every machine (no ordinary
// user to run as, not root where another user's file is needed). Each case that can be made
// runs; each one that cannot is named with its reason in the test's output, so a skipped case
// is seen and the cases after it still run.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace test_support {

/// Prints that one case of a table could not be made here, and why ("[ case skipped ] name:
/// reason"), for a test whose other cases run.
void saySkippedCase(const std::string& name, const std::string& reason);

/// Runs `run(i)` for each case of `names` in order; `run` returns why case i cannot be made
/// here, or an empty text once it has run it. Every case that could not be made is printed
/// with its reason (saySkippedCase) and kept as the test's property "skipped";
/// the test is skipped, with every reason, only when no case could run.
void runEachCaseThatCanBeMade(const std::vector<std::string>& names,
                              const std::function<std::string(std::size_t)>& run);

}  // namespace test_support
