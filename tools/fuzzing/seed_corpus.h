#pragma once
// The seed corpus of a fuzz target: inputs made by the test-data writers, and the inputs that
// once found faults, written one file each into the corpus folder.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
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

/// `size` random-looking bytes, the same for the same `seed`: an input of the right length that
/// holds nothing the reader expects.
std::string noiseBytes(std::size_t size, std::uint32_t seed);

/// Written by each fuzz target's seed file: adds the target's seeds.
void writeSeeds(SeedCorpus& corpus);

}  // namespace fuzzing
