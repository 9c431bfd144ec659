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

/// Says that one case of a table could not be made here, and why, for a test whose other cases
/// run: prints "[ case skipped ] name: reason" and keeps every case the running test skipped, with
/// its reason, as the test's property "skipped". Every skipped case of a table goes through here.
void saySkippedCase(const std::string& name, const std::string& reason);

/// Runs `run(i)` for each case of `names` in order; `run` returns why case i cannot be made
/// here, or an empty text once it has run it. Every case that could not be made is printed
/// with its reason (saySkippedCase) and kept as the test's property "skipped";
/// the test is skipped, with every reason, only when no case could run.
void runEachCaseThatCanBeMade(const std::vector<std::string>& names,
                              const std::function<std::string(std::size_t)>& run);

}  // namespace test_support
