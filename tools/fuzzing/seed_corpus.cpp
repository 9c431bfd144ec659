/*
 * Writes seeds as binary files, counting each as written or failed, and makes repeatable filler
 * bytes.
 */
#include "tools/fuzzing/seed_corpus.h"

#include <fstream>

namespace fuzzing {

void SeedCorpus::add(std::string_view name, std::span<const std::uint8_t> bytes) {
    std::ofstream out(m_folder / std::string(name), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so a write that fails only then is counted too.
    out.close();
    if (out) {
        ++m_written;
    } else {
        ++m_failures;
    }
}

void SeedCorpus::add(std::string_view name, std::string_view text) {
    add(name, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

std::string noiseBytes(std::size_t size, std::uint32_t seed) {
    std::string noise(size, '\0');
    std::uint32_t x = seed;
    for (char& b : noise) {
        x = x * 1664525u + 1013904223u;
        // The top byte is used because the low bits of such a generator repeat after short
        // periods.
        b = static_cast<char>(x >> 24);
    }
    return noise;
}

}  // namespace fuzzing
