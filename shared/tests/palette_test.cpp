/*
 * Tests loading and saving the twenty-colour palette in a settings store, and the naming of
 * colours. LoadPalette reads one value per colour, takes the default where none is stored and
 * returns how many colours it loaded, so a count below 20 means it stopped early. Each fixture
 * test works on a store in its own scratch directory.
 */
#include "shared/palette.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tools/testsupport/scratch_dir.h"

namespace {

class PaletteTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto opened = platform::SettingsStore::open(m_dir.file("settings.db"));
        ASSERT_TRUE(opened.ok()) << opened.message();
        m_store = std::move(opened.value());
    }

    test_support::ScratchDir m_dir;
    // Declared after the directory, so it is destroyed first and the store is gone before the
    // directory that holds its file.
    std::unique_ptr<platform::SettingsStore> m_store;
};

TEST_F(PaletteTest, NoStoredPaletteGivesTheDefaults) {
    shared::Palette palette{};
    EXPECT_EQ(shared::LoadPalette(*m_store, palette), 20u);
    const shared::Palette expected = {8388736, 16711680, 4227072,  255,     4210816, 33023,    128,
                                      0,       16711935, 16744576, 65280,   8421632, 10485760, 4227327,
                                      16512,   8421504,  12632256, 4194304, 4227200, 8421631};
    EXPECT_EQ(palette, expected);
    EXPECT_EQ(shared::GetColorName(palette[11]), "000.129.128");
}

TEST_F(PaletteTest, NonNumericValueStopsTheLoadAtThatColour) {
    ASSERT_TRUE(m_store->saveString(shared::kPaletteSection, "Color02", "255").ok());
    ASSERT_TRUE(m_store->saveString(shared::kPaletteSection, "Color05", "orange").ok());
    shared::Palette palette{};
    // Colours 0 to 4 load, with defaults where nothing is stored, and the word at index 5 ends the
    // load. The count 5 is therefore also the index of the bad value.
    EXPECT_EQ(shared::LoadPalette(*m_store, palette), 5u);
    EXPECT_EQ(palette[0], 8388736);
    EXPECT_EQ(palette[2], 255);
    EXPECT_EQ(palette[4], 4210816);
    for (std::size_t i = 5; i < 20; ++i) EXPECT_EQ(palette[i], 0) << i;
}

TEST_F(PaletteTest, SavedPaletteIsWhatTheOtherProgramLoads) {
    shared::Palette changed = shared::DefaultPalette();
    changed[3] = 65535;
    ASSERT_TRUE(shared::SavePalette(*m_store, changed).ok());
    // The section is written out here instead of using the constant, so a changed constant, which
    // would lose sight of palettes already stored, fails the test.
    EXPECT_EQ(m_store->getString("analysis\\userOptions\\PALETTE", "Color03"), "65535");
    EXPECT_EQ(m_store->getString(shared::kPaletteSection, "Color19"), "8421631");

    // A second store on the same path, opened while the first is still open, has to see the saved
    // values.
    auto other = platform::SettingsStore::open(m_store->path());
    ASSERT_TRUE(other.ok());
    shared::Palette loaded{};
    EXPECT_EQ(shared::LoadPalette(**other, loaded), 20u);
    EXPECT_EQ(loaded, changed);
}

TEST(GetColorName, NamesOrComponents) {
    // Red is the lowest byte: 0x123456 reads as 0x56, 0x34, 0x12 and gives "086.052.018". A name
    // needs an exact match, so 8421632, one step of green above dark cyan, shows its components.
    const struct {
        shared::ColorValue colour;
        const char* name;
    } cases[] = {
        {8421376, "dark cyan"}, {8421632, "000.129.128"}, {16777215, "white"},    {1, "001.000.000"},
        {0, "black"},           {8519755, "indigo"},      {65536, "000.000.001"}, {0x123456, "086.052.018"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.colour);
        EXPECT_EQ(shared::GetColorName(c.colour), c.name);
    }
}

TEST(GetColorName, EveryDefaultColourButOneHasAName) {
    for (std::size_t i = 0; i < shared::kPaletteSize; ++i) {
        std::string name = shared::GetColorName(shared::DefaultPalette()[i]);
        // Components are joined by dots, so a dot in the text tells that the colour has no name.
        EXPECT_EQ(name.find('.') != std::string::npos, i == 11) << i << " " << name;
    }
}

}  // namespace
