#pragma once
// Test data: files that may stand at an outing's path in place of its own logger data file
// (moved, restored from a backup, overwritten by a careless copy). Each is at least a data file
// header long, so only what marks the outing's own file tells them apart from it.

#include <cstdint>
#include <string>
#include <vector>

namespace testdata {

struct StandInFile {
    std::string what;
    std::vector<std::uint8_t> bytes;
};

/// A text file of 20 KB, the car file the outing was logged with (its header alone), and
/// another outing of the same logger with other channels.
std::vector<StandInFile> standInsFor(const std::vector<std::uint8_t>& outing);

}  // namespace testdata
