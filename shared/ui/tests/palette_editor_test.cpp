/*
 * Drives the palette editor window against a real settings store in a scratch folder, clicking its
 * swatches and buttons, then reads back the palette handed in, the stored rows and the global
 * DialogAccepted. A stub picker takes the place of a colour chooser, so a clicked swatch turns
 * white at once. Another program is played by writing to the store behind the open window, in one
 * test through a second store opened on the same path. Each test gets a new fixture, but
 * DialogAccepted outlives it, so several tests set it before they open the form.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "platform/core/settings_store.h"
#include "platform/ui/message_box.h"
#include "shared/dialog_values.h"
#include "shared/palette.h"
#include "tools/testsupport/scratch_dir.h"
#include "shared/ui/frmEditPalette.h"
#include "tools/testsupport/gui_app.h"

namespace {

using namespace shared;

// dir is declared before store so that the store is destroyed before the folder object it lives
// in.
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
    // Ignores the colour it is given and returns 16777215 (0xFFFFFF), which the rows show as
    // white. The lambda holds this, so it must not outlive the fixture.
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
    // Label 10 starts a second column: level with label 0 and to its right.
    EXPECT_EQ(first->y(), eleventh->y());
    EXPECT_GT(eleventh->x(), first->x());
}

TEST_F(PaletteFixture, CancelKeepsPaletteAndSettings) {
    // Starts at kTrue, so the kFalse checked below can only have come from Cancel.
    DialogAccepted = kTrue;
    ui::frmEditPalette form(palette, *store, picker);
    form.show();
    QTest::mouseClick(form.findChild<QLabel*>("lblColor_4"), Qt::LeftButton);
    EXPECT_EQ(picks, 1);
    // The pick shows in the row at once; the checks after Cancel show that it reached neither the
    // palette nor the store.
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
    // Swatch 0 is the only one picked, so OK must add just Color00. With the Color11 row saved
    // above, that makes the two rows counted at the end.
    form.lblColor_Click(0);
    QTest::mouseClick(form.findChild<QPushButton*>("cmdOK"), Qt::LeftButton);
    EXPECT_EQ(DialogAccepted, kTrue);
    EXPECT_EQ(palette[0], 16777215);
    EXPECT_EQ(store->getString(kPaletteSection, "Color00"), "16777215");
    EXPECT_EQ(store->getString(kPaletteSection, "Color11"), "65535");
    EXPECT_EQ(store->getAllSettings(kPaletteSection).size(), 2u);
}

// OK weighs the swatches chosen against the colours as stored when the editor showed them, over the
// settings as they stand: another program's change of another colour stands without a box; the
// same colour changed on both sides is asked, naming it and both colours as the rows show them;
// Yes writes only it, No writes nothing and leaves the editor open.
TEST_F(PaletteFixture, OkMergesAtTheColourWithAnotherProgramsChange) {
    enum class When { Before, Meanwhile };
    // An empty answer is never queued, because those cases expect no box. In the last case color00
    // is 255, the other program's value, since No must leave it alone.
    const struct {
        const char* name;
        When when;
        const char* otherColour;  // the colour another program changes (to 255)
        platform::ui::Answer answer;
        const char* color00;  // stored after OK
    } cases[] = {
        {"another colour, before the editor opens", When::Before, "Color11", {}, "16777215"},
        {"another colour, while the editor is open", When::Meanwhile, "Color11", {}, "16777215"},
        {"the same colour: Yes", When::Meanwhile, "Color00", platform::ui::Answer::Yes, "16777215"},
        {"the same colour: No", When::Meanwhile, "Color00", platform::ui::Answer::No, "255"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto opened = platform::SettingsStore::open(store->path());
        ASSERT_TRUE(opened.ok());
        platform::SettingsStore& other = **opened;
        // The cases share one settings file, so each first puts these three rows back. Otherwise
        // the white stored by one case would still be in Color00 when the next one picks white.
        ASSERT_TRUE(other.deleteValue(kPaletteSection, "Color00"));
        ASSERT_TRUE(other.saveString(kPaletteSection, "Color11", "8421376"));
        ASSERT_TRUE(other.saveString(kPaletteSection, "Color12", "128"));
        // Not loaded from the store: in the Before case Color11 already holds 255 while the window
        // is handed the default, and OK must still leave 255 there.
        Palette shownPalette = DefaultPalette();
        DialogAccepted = kFalse;
        platform::ui::ScopedMessageHandler messages;
        if (c.when == When::Before) {
            ASSERT_TRUE(other.saveString(kPaletteSection, c.otherColour, "255"));
        }
        ui::frmEditPalette form(shownPalette, *store, picker);
        form.show();
        if (c.when == When::Meanwhile) {
            ASSERT_TRUE(other.saveString(kPaletteSection, c.otherColour, "255"));
            ASSERT_TRUE(other.saveString(kPaletteSection, "Color12", "64"));  // not the editor's either
        }
        form.lblColor_Click(0);
        // Only Color00 is changed on both sides, as the click above picks swatch 0. The
        // string_view makes this a comparison of text, not of pointers.
        const bool asked = std::string_view(c.otherColour) == "Color00";
        // Queued before the click, because the box is raised and answered while the click is being
        // handled.
        if (asked) messages.queueAnswer(c.answer);
        QTest::mouseClick(form.findChild<QPushButton*>("cmdOK"), Qt::LeftButton);
        ASSERT_EQ(messages.requests().size(), asked ? 1u : 0u);
        if (asked) {
            const QString said = messages.requests().back().text;
            EXPECT_TRUE(
                said.contains("Analysis\\UserOptions\\Palette, Color00: the file now holds red, "
                              "this window white"))
                << said.toStdString();
        }
        EXPECT_EQ(other.getString(kPaletteSection, "Color00"), c.color00);
        // When the box was asked, the other program wrote Color00 instead, so Color11 still holds
        // the 8421376 set at the top of the loop.
        EXPECT_EQ(other.getString(kPaletteSection, "Color11"), asked ? "8421376" : "255");
        EXPECT_EQ(other.getString(kPaletteSection, "Color12"), c.when == When::Meanwhile ? "64" : "128");
        // After No the flag keeps the kFalse set above and the palette its default, yet row 0
        // still shows the white that was picked.
        const bool no = asked && c.answer == platform::ui::Answer::No;
        EXPECT_EQ(form.isVisible(), no);
        EXPECT_EQ(DialogAccepted, no ? kFalse : kTrue);
        EXPECT_EQ(shownPalette[0], no ? DefaultPalette()[0] : 16777215);
        if (no) {
            EXPECT_EQ(form.findChild<QLabel*>("lblName_0")->text(), "00 .. white");
        }
    }
}

TEST_F(PaletteFixture, EscapeLeavesTheAcceptedFlag) {
    // Escape, unlike Cancel, closes the window without setting the flag. Starting from kTrue makes
    // the difference visible, since Cancel would leave kFalse.
    DialogAccepted = kTrue;
    ui::frmEditPalette form(palette, *store, picker);
    form.show();
    QTest::keyClick(&form, Qt::Key_Escape);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(DialogAccepted, kTrue);
}

}  // namespace
