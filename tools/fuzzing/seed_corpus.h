#pragma once
// The seed corpus of a fuzz target: inputs made by the test-data writers, and the inputs that
// once found faults, written one file each into the corpus folder.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>
#include <vector>

namespace fuzzing {

class SeedCorpus {
public:
    explicit SeedCorpus(std::filesystem::path folder) : m_folder(std::move(folder)) {}

    /// Writes one input under a name that says what it holds.
    void add(std::string_view name, std::span<const std::uint8_t> bytes);
    void add(std::string_view name, std::string_view text);

    /// Inputs written so far; a failed write is counted in failures().
    int written() const { return m_written; }
    int failures() const { return m_failures; }

private:
    std::filesystem::path m_folder;
    int m_written = 0;
    int m_failures = 0;
};

/// Written by each fuzz target's seed file: adds the target's seeds.
void writeSeeds(SeedCorpus& corpus);

}  // namespace fuzzing
