#pragma once
// A scratch setup folder for the math and constant files, with its files written and read
// back as bytes.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tools/testsupport/scratch_dir.h"

namespace shared::math {

class SetupFolder : public ::testing::Test {
protected:
    // A test may leave the folder read-only; the scratch folder must still go.
    void TearDown() override { std::filesystem::permissions(dir, std::filesystem::perms::owner_all); }
    void write(const std::string& name, const std::string& text) {
        std::ofstream(dir / name, std::ios::binary) << text;
    }
    std::string read(const std::string& name) {
        std::ifstream in(dir / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::string setup() const { return dir.string(); }
    test_support::ScratchDir scratch;
    std::filesystem::path dir = scratch.path();
};

}  // namespace shared::math
