#pragma once
// Test support: every row of a settings store as it stands on disk, read by a plain SQLite
// connection of its own, so a test can compare a whole store before and after a program ran.

#include <string>
#include <vector>

namespace test_support {

/// One line per stored value, in the order first written: "<section>|<name>|<value>", a number
/// with "#" before it. A store that cannot be read gives one line that says why.
std::vector<std::string> settingsRows(const std::string& path);

}  // namespace test_support
