#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "platform/core/settings_store.h"
#include "shared/dialog_values.h"
#include "shared/palette.h"
#include "tools/testsupport/scratch_dir.h"
#include "shared/ui/frmEditPalette.h"
#include "tools/testsupport/gui_app.h"

namespace {

using namespace shared;

struct PaletteFixture : ::testing::Test {
    void SetUp() override {
        test_support::guiApp();
        auto opened = platform::SettingsStore::open(dir.file("settings.db"));
        ASSERT_TRUE(opened.ok());
        store = std::move(*opened);
        LoadPalette(*store, palette);
    }
    test_support::ScratchDir dir;
    std::unique_ptr<platform::SettingsStore> store;
    Palette palette{};
    int picks = 0;
    ui::frmEditPalette::ColourPicker picker = [this](ColorValue) {
        ++picks;
        return ColorValue{16777215};
    };
};

TEST_F(PaletteFixture, ShowsTheDefaultPaletteByName) {
    ui::frmEditPalette form(palette, *store, picker);
    form.show();
    EXPECT_EQ(form.windowTitle(), "Color Palette");
    EXPECT_EQ(form.findChild<QLabel*>("lblName_3")->text(), "03 .. red");
    EXPECT_EQ(form.findChild<QLabel*>("lblName_11")->text(), "11 .. 000.129.128");
    auto* first = form.findChild<QLabel*>("lblName_0");
    auto* eleventh = form.findChild<QLabel*>("lblName_10");
    EXPECT_EQ(first->y(), eleventh->y());
    EXPECT_GT(eleventh->x(), first->x());
}

TEST_F(PaletteFixture, CancelKeepsPaletteAndSettings) {
    DialogAccepted = kTrue;
    ui::frmEditPalette form(palette, *store, picker);
    form.show();
    QTest::mouseClick(form.findChild<QLabel*>("lblColor_4"), Qt::LeftButton);
    EXPECT_EQ(picks, 1);
    EXPECT_EQ(form.findChild<QLabel*>("lblName_4")->text(), "04 .. white");
    QTest::mouseClick(form.findChild<QPushButton*>("cmdCancel"), Qt::LeftButton);
    EXPECT_EQ(DialogAccepted, kFalse);
    EXPECT_EQ(palette, DefaultPalette());
    EXPECT_FALSE(store->find(kPaletteSection, "Color04").has_value());
}

// OK wrote all twenty colours, so an OK with nothing changed made twenty rows, and a colour
// another program saved while the editor was open was put back. Now only a changed swatch is
// written; every other colour stays as stored.
TEST_F(PaletteFixture, OkWritesOnlyTheColoursTheUserChanged) {
    {
        ui::frmEditPalette form(palette, *store, picker);
        form.show();
        QTest::mouseClick(form.findChild<QPushButton*>("cmdOK"), Qt::LeftButton);
        EXPECT_EQ(DialogAccepted, kTrue);
        EXPECT_TRUE(store->getAllSettings(kPaletteSection).empty()) << "nothing changed, nothing written";
    }
    ui::frmEditPalette form(palette, *store, picker);
    form.show();
    ASSERT_TRUE(store->saveString(kPaletteSection, "Color11", "65535"));  // another program, meanwhile
    form.lblColor_Click(0);
    QTest::mouseClick(form.findChild<QPushButton*>("cmdOK"), Qt::LeftButton);
    EXPECT_EQ(DialogAccepted, kTrue);
    EXPECT_EQ(palette[0], 16777215);
    EXPECT_EQ(store->getString(kPaletteSection, "Color00"), "16777215");
    EXPECT_EQ(store->getString(kPaletteSection, "Color11"), "65535");
    EXPECT_EQ(store->getAllSettings(kPaletteSection).size(), 2u);
}

TEST_F(PaletteFixture, EscapeLeavesTheAcceptedFlag) {
    DialogAccepted = kTrue;
    ui::frmEditPalette form(palette, *store, picker);
    form.show();
    QTest::keyClick(&form, Qt::Key_Escape);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(DialogAccepted, kTrue);
}

}  // namespace
