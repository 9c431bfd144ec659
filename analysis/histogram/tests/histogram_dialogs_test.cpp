// The histogram family's dialogs on their own: what each shows when it opens, what OK hands
// back, and that Cancel, Escape and the close box change nothing.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include "analysis/histogram/ui/frmChlParameters.h"
#include "analysis/histogram/ui/frmEditBands.h"
#include "analysis/histogram/ui/frmHistoScale.h"
#include "analysis/plot/tests/plot_fixture.h"
#include "platform/core/cp1252.h"
#include "platform/core/settings_store.h"
#include "platform/ui/message_box.h"
#include "platform/core/file_util.h"
#include "shared/ui/file_follow.h"
#include "tools/testsupport/scratch_dir.h"
#include "platform/ui/colour.h"
#include "tools/testsupport/child.h"
#include "tools/testsupport/gui_app.h"
#include "tools/testsupport/next_dialog.h"
#include "tools/testsupport/user_input.h"

namespace analysis::histogram {
namespace {

using test_support::child;
using test_support::onNextDialog;

// Qt needs an application object before a widget can be built, so SetUp obtains one first. A
// fixture derived from this one that overrides SetUp must call this version before it touches a
// dialog.
struct HistogramDialogsTest : plot::test::PlotFixture, ::testing::Test {
    void SetUp() override { test_support::guiApp(); }
};

// The first two blocks only construct the dialog and read its widgets. The table then runs it
// through ask, where an action set up beforehand plays the user.
TEST_F(HistogramDialogsTest, TheScaleDialogShowsTheScaleSelectedAndConfirmsWithEnterInItsBox) {
    {
        frmHistoScale dialog(100, core::kFalse);
        auto* box = child<QLineEdit>(dialog, "txtDataIn");
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Histogram Scales"));
        // The number fills five characters, point included: 100 reads 100.0 here, and 70 reads
        // 70.00 below.
        EXPECT_EQ(box->text(), QStringLiteral("100.0"));
        // The whole text starts selected, so the first key the user types replaces the old scale
        // instead of adding to it.
        EXPECT_EQ(box->selectedText(), box->text());
        EXPECT_FALSE(child<QCheckBox>(dialog, "chkAuto")->isChecked());
        EXPECT_TRUE(box->isEnabled());
    }
    {
        frmHistoScale dialog(70, core::kTrue);
        EXPECT_TRUE(child<QCheckBox>(dialog, "chkAuto")->isChecked());
        EXPECT_FALSE(child<QLineEdit>(dialog, "txtDataIn")->isEnabled());
        EXPECT_EQ(child<QLineEdit>(dialog, "txtDataIn")->text(), QStringLiteral("70.00"));
        // The box follows the check mark at once, without OK, and the number it held is still
        // there to edit.
        child<QCheckBox>(dialog, "chkAuto")->setChecked(false);
        EXPECT_TRUE(child<QLineEdit>(dialog, "txtDataIn")->isEnabled());
    }
    const struct {
        const char* what;
        std::function<void(frmHistoScale&)> act;
        std::optional<float> typed;
        std::int16_t autoAfter;
    } cases[] = {
        {"Enter in the box",
         [](frmHistoScale& d) {
             // The text is read up to where its number ends, so "55.5 percent" gives 55.5 and the
             // words after it are dropped.
             child<QLineEdit>(d, "txtDataIn")->setText("55.5 percent");
             QTest::keyClick(child<QLineEdit>(d, "txtDataIn"), Qt::Key_Return);
         },
         55.5f, core::kFalse},
        {"OK with AutoScale: the disabled box still gives its number",
         [](frmHistoScale& d) {
             child<QCheckBox>(d, "chkAuto")->setChecked(true);
             // This key goes to the dialog itself, not to the box. The dialog must survive it, so
             // that the click on OK below is what confirms this case.
             QTest::keyClick(&d, Qt::Key_Return);
             EXPECT_TRUE(d.isVisible()) << "Enter outside the box presses nothing";
             child<QPushButton>(d, "cmdOK")->click();
         },
         100.0f, core::kTrue},
        {"Escape",
         [](frmHistoScale& d) {
             // The check mark is changed before leaving, here and in the close box case. An
             // autoScale still false afterwards then proves that the change was dropped, not that
             // nothing had been changed.
             child<QCheckBox>(d, "chkAuto")->setChecked(true);
             QTest::keyClick(&d, Qt::Key_Escape);
         },
         std::nullopt, core::kFalse},
        {"the close box",
         [](frmHistoScale& d) {
             child<QCheckBox>(d, "chkAuto")->setChecked(true);
             d.close();
         },
         std::nullopt, core::kFalse},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // ask writes its second result through this reference, so each case starts again from
        // false; otherwise the true left by the OK case would carry over into the Escape case.
        std::int16_t autoScale = core::kFalse;
        // The action must be in place before ask is called, because ask returns only once the
        // dialog has closed and nothing else here would close it.
        auto watch = onNextDialog<frmHistoScale>(c.act);
        // Leaving without OK gives an empty optional rather than a number, which keeps it apart
        // from a scale of 0.
        EXPECT_EQ(frmHistoScale::ask(nullptr, 100, autoScale), c.typed);
        EXPECT_TRUE(watch.wait());
        EXPECT_EQ(autoScale, c.autoAfter);
    }
}

TEST_F(HistogramDialogsTest, TheParametersDialogShowsThePairWithItsBlankAndOnlyOkConfirms) {
    // The two grids get opposite values, so a dialog that mixed up its two check boxes would fail
    // the checks below.
    options.HorizontalGrid = core::kTrue;
    options.VerticalGrid = core::kFalse;
    {
        frmChlParameters dialog({0, 120}, options);
        // The numbers carry a blank in front and then five characters, so 0 reads " 0.000" and 120
        // reads " 120.0". The scale dialog shows its number without that blank.
        EXPECT_EQ(child<QLineEdit>(dialog, "txtMin")->text(), QStringLiteral(" 0.000"));
        EXPECT_EQ(child<QLineEdit>(dialog, "txtMax")->text(), QStringLiteral(" 120.0"));
        EXPECT_EQ(child<QLineEdit>(dialog, "txtMax")->selectedText(), QStringLiteral(" 120.0"));
        EXPECT_TRUE(child<QRadioButton>(dialog, "optType(0)")->isChecked());
        // The second type and the size list are disabled, so the first type and size 1 are what
        // the user gets.
        EXPECT_FALSE(child<QRadioButton>(dialog, "optType(1)")->isEnabled());
        EXPECT_FALSE(child<QComboBox>(dialog, "cboSize")->isEnabled());
        EXPECT_EQ(child<QComboBox>(dialog, "cboSize")->currentText(), QStringLiteral("1"));
        EXPECT_TRUE(child<QCheckBox>(dialog, "chkHoriz")->isChecked());
        EXPECT_FALSE(child<QCheckBox>(dialog, "chkVert")->isChecked());
    }
    const struct {
        const char* what;
        std::function<void(frmChlParameters&)> act;
        bool confirmed;
    } cases[] = {
        {"Enter, then Escape",
         [](frmChlParameters& d) {
             // The 3 is typed so that there is something to lose: after Escape the minimum must
             // still be 0.
             child<QLineEdit>(d, "txtMin")->setText("3");
             QTest::keyClick(child<QLineEdit>(d, "txtMin"), Qt::Key_Return);
             EXPECT_TRUE(d.isVisible()) << "Enter confirms nothing";
             QTest::keyClick(&d, Qt::Key_Escape);
         },
         false},
        {"the close box", [](frmChlParameters& d) { d.close(); }, false},
        {"OK with the maximum below the minimum",
         [](frmChlParameters& d) {
             // The pair is taken as typed, neither swapped nor refused: a minimum of 50 with a
             // maximum of 20. The letters after 20 are ignored, as in the scale dialog.
             child<QLineEdit>(d, "txtMin")->setText("50");
             child<QLineEdit>(d, "txtMax")->setText("20abc");
             child<QCheckBox>(d, "chkVert")->setChecked(true);
             child<QPushButton>(d, "cmdOK")->click();
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The range is new for each case, but options belongs to the fixture and keeps its
        // changes. The confirming case therefore stands last: it turns the vertical grid on, and a
        // cancelling case after it would find the grid on where it expects it off.
        plot::ParameterRange range{0, 120};
        auto watch = onNextDialog<frmChlParameters>(c.act);
        EXPECT_EQ(frmChlParameters::edit(nullptr, range, options), c.confirmed);
        EXPECT_TRUE(watch.wait());
        EXPECT_EQ(range.ParameterMin, c.confirmed ? 50.0f : 0.0f);
        EXPECT_EQ(range.ParameterMax, c.confirmed ? 20.0f : 120.0f);
        EXPECT_EQ(options.VerticalGrid, c.confirmed ? core::kTrue : core::kFalse);
    }
}

// One outing with three channels. The middle one gets a name with a blank inside and 15 characters
// long, one short of the 16 the band channel is kept in, so matching has to cope with both the
// inner blank and the padding.
struct BandsTest : HistogramDialogsTest {
    void SetUp() override {
        HistogramDialogsTest::SetUp();
        outing(0, {0, 1000}, 3);
        platform::storeText(folder().Outings[0].Channels[1].ChannelName, "Oil Temperature");
        platform::storeText(folder().Outings[0].Channels[1].ShortName, "Oil Temperature");
    }
    // Reads the colour a band's label is painted with from its palette and turns it back into the
    // integer form the options hold, so it can be compared with BandColor directly. k counts from
    // 0.
    std::int32_t swatch(QDialog& d, int k) {
        return platform::ui::fromQColor(child<QLabel>(d, ("lblColor(" + std::to_string(k) + ")").c_str())
                                            ->palette()
                                            .color(QPalette::Window));
    }
};

// Built straight from the fixture's session, with no settings store, so what shows are the
// session's own limits and colours.
TEST_F(BandsTest, TheDefaultsShowTheirLimitsAndColoursAndNoChannelIsChosen) {
    frmEditBands dialog(session, nullptr);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Band Colors"));
    const char* limits[] = {" 50.00", " 100.0", " 125.0", " 150.0", " 175.0", " 200.0"};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(child<QLineEdit>(dialog, ("txtData(" + std::to_string(i) + ")").c_str())->text(),
                  QString::fromLatin1(limits[i]));
    const std::int32_t colours[] = {0x00FFFF, 0xFF00FF, 0x00FF00, 0xFF0000, 0x0000FF};
    for (int k = 0; k < 5; ++k) EXPECT_EQ(swatch(dialog, k), colours[k]) << k;
    auto* list = child<QComboBox>(dialog, "cboChannel");
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->itemText(1), QStringLiteral("Oil Temperature"));
    EXPECT_EQ(list->currentIndex(), -1) << "the band channel \"0\" names no channel";
}

TEST_F(BandsTest, TheBandChannelIsChosenByItsNameWithItsCaseAndAChoiceStaysAfterCancel) {
    // Only the case differs from the channel's name here, and that is enough to leave the list
    // without a choice.
    folder().Options.BandChannel = "oil temperature ";
    {
        frmEditBands dialog(session, nullptr);
        EXPECT_EQ(child<QComboBox>(dialog, "cboChannel")->currentIndex(), -1);
    }
    // The trailing blank is padding to 16 characters and does not prevent the match.
    folder().Options.BandChannel = "Oil Temperature ";
    {
        frmEditBands dialog(session, nullptr);
        EXPECT_EQ(child<QComboBox>(dialog, "cboChannel")->currentIndex(), 1);
    }
    // No settings store is passed here, and the two edits fare differently under Cancel: the
    // channel choice has already reached the options and stays, while the limit typed as 1 is
    // dropped and 50 remains.
    auto watch = onNextDialog<frmEditBands>([](frmEditBands& d) {
        child<QComboBox>(d, "cboChannel")->setCurrentIndex(2);
        child<QLineEdit>(d, "txtData(0)")->setText("1");
        child<QPushButton>(d, "cmdCancel")->click();
    });
    EXPECT_FALSE(frmEditBands::edit(session, nullptr));
    EXPECT_TRUE(watch.wait());
    // The chosen name is stored padded to 16 characters: three for CH2 and thirteen blanks.
    EXPECT_EQ(folder().Options.BandChannel, "CH2             ");
    EXPECT_EQ(session.Options.BandData[0], 50.0f);
}

// Kept in the settings, OK saves the band channel, limits and colours the user set, merged at the
// value: a limit another program changed too is asked about, naming both values; No keeps the
// dialog open as edited, and Cancel then puts the band channel back and saves nothing.
TEST_F(BandsTest, OkSavesWhatTheUserSetAndNoKeepsTheDialogOpen) {
    test_support::ScratchDir dir;
    // Two stores are opened on one file. The dialog works through the first; the second plays the
    // other program and later reads back what really reached the file.
    auto opened = platform::SettingsStore::open(dir.file("settings.db"));
    ASSERT_TRUE(opened.ok());
    auto other = platform::SettingsStore::open(dir.file("settings.db"));
    ASSERT_TRUE(other.ok());
    // Questions go to this handler instead of the screen, so the test can queue an answer and read
    // the text afterwards.
    platform::ui::ScopedMessageHandler boxes;
    const char* section = "Analysis\\UserOptions\\F0";
    for (const bool same : {false, true}) {
        SCOPED_TRACE(same ? "the limit changed there too" : "another limit changed there");
        // The first round ends with 60 and Oil Temperature saved, in the session as well as in the
        // file. Without this reset the second round would open on 60 already, and typing 60 would
        // change nothing that could clash.
        folder().Options.BandChannel = "0               ";
        session.Options.BandData[0] = 50.0f;
        ASSERT_TRUE((*opened)->deleteSection("Analysis\\TrackReport"));
        ASSERT_TRUE((*opened)->deleteValue(section, "BandChannel"));
        bool stayedOpen = false;
        auto typed = onNextDialog<frmEditBands>([&](frmEditBands& d) {
            child<QComboBox>(d, "cboChannel")->setCurrentIndex(1);
            test_support::typeOver(child<QLineEdit>(d, "txtData(0)"), "60");
            // This save lands after the dialog has opened and before OK, which is the moment a
            // merge has to handle. Stored names count from 1, so BandData1 belongs to txtData(0)
            // and BandData[0], and BandData2 to the limit after it.
            EXPECT_TRUE(
                (*other)->saveString("Analysis\\TrackReport", same ? "BandData1" : "BandData2", "40"));
            // An answer is queued only in the round that expects a question.
            if (same) boxes.queueAnswer(platform::ui::Answer::No);
            child<QPushButton>(d, "cmdOK")->click();
            // The click runs OK to its end, so visibility right after it tells whether the dialog
            // closed. If it stayed open it has to be cancelled here, or edit below would never
            // return.
            stayedOpen = d.isVisible();
            if (stayedOpen) child<QPushButton>(d, "cmdCancel")->click();
        });
        EXPECT_EQ(frmEditBands::edit(session, nullptr, nullptr, opened->get()), !same);
        EXPECT_TRUE(typed.wait());
        EXPECT_EQ(stayedOpen, same);
        if (!same) {
            EXPECT_EQ((*other)->getString(section, "BandChannel"), "Oil Temperature ");
            // Both changes survive: the 60 typed here and the 40 the other program gave a
            // different limit. Writing the whole set of limits back would have lost the 40.
            EXPECT_EQ((*other)->getString("Analysis\\TrackReport", "BandData1"), "60");
            EXPECT_EQ((*other)->getString("Analysis\\TrackReport", "BandData2"), "40");
        } else {
            // The handler lives outside the loop and keeps its requests from round to round, so
            // the newest one is looked at.
            ASSERT_FALSE(boxes.requests().empty());
            EXPECT_TRUE(boxes.requests().back().text.contains(
                "Band Colors, Band 1 value: the file now holds 40, this window 60"))
                << boxes.requests().back().text.toStdString();
            EXPECT_EQ((*other)->getString("Analysis\\TrackReport", "BandData1"), "40");
            // The channel was deleted from the file at the start of the round and must still be
            // absent, not stored as "0" or as an empty text. This shows that No saved none of the
            // edits, not just the limit in dispute.
            EXPECT_EQ((*other)->find(section, "BandChannel"), std::nullopt);
            EXPECT_EQ(folder().Options.BandChannel, "0               ");
            EXPECT_EQ(session.Options.BandData[0], 50.0f);
        }
    }
}

// Kept in the settings and left open, the dialog shows another program's save of the limits and
// colours the user left: OK with them untouched leaves the file as the other program saved it, to
// the byte; a limit the user typed stays the user's, and is asked at OK naming both values.
TEST_F(BandsTest, AnotherProgramsSaveShowsWhileTheDialogStands) {
    test_support::ScratchDir dir;
    const std::string path = dir.file("settings.db");
    auto opened = platform::SettingsStore::open(path);
    ASSERT_TRUE(opened.ok());
    auto other = platform::SettingsStore::open(path);
    ASSERT_TRUE(other.ok());
    ASSERT_TRUE((*other)->saveString("Analysis\\UserOptions", "StatusBar", "True"));
    platform::ui::ScopedMessageHandler boxes;
    // The test emits this object's signal by hand to tell the open dialog that the file has
    // changed. Until then the dialog has no word of the other store's save.
    shared::ui::FileFollow follow;
    const char* section = "Analysis\\TrackReport";
    {
        SCOPED_TRACE("untouched");
        std::vector<std::uint8_t> theirs;
        auto shown = onNextDialog<frmEditBands>([&](frmEditBands& d) {
            ASSERT_TRUE((*other)->saveString(section, "BandData1", "60"));
            ASSERT_TRUE((*other)->saveString(section, "BandColor2", "255"));
            // The bytes are taken after both saves and before OK. Comparing them later catches
            // even a rewrite that would store the same values again.
            theirs = platform::readFile(path).value();
            emit follow.followed();
            EXPECT_EQ(child<QLineEdit>(d, "txtData(0)")->text().toStdString(), " 60.00");
            EXPECT_EQ(swatch(d, 1), 255);
            child<QPushButton>(d, "cmdOK")->click();
        });
        EXPECT_TRUE(frmEditBands::edit(session, nullptr, nullptr, opened->get(), &follow));
        EXPECT_TRUE(shown.wait());
        EXPECT_EQ(platform::readFile(path).value(), theirs) << "OK wrote over another program's save";
        // OK wrote nothing, yet the session takes over the limit and colour that arrived while the
        // dialog was open.
        EXPECT_EQ(session.Options.BandData[0], 60.0f);
        EXPECT_EQ(session.Options.BandColor[1], 255);
        EXPECT_TRUE(boxes.requests().empty());
    }
    {
        // The session and the file carry over from the block above. Here one limit is both typed
        // and changed in the file, while the next is changed in the file alone.
        SCOPED_TRACE("a limit typed, changed there too");
        auto typed = onNextDialog<frmEditBands>([&](frmEditBands& d) {
            test_support::typeOver(child<QLineEdit>(d, "txtData(1)"), "70");
            ASSERT_TRUE((*other)->saveString(section, "BandData2", "80"));
            ASSERT_TRUE((*other)->saveString(section, "BandData3", "90"));
            emit follow.followed();
            // The typed text stays exactly as entered, without the blank and the decimals that the
            // refreshed limit below it gets.
            EXPECT_EQ(child<QLineEdit>(d, "txtData(1)")->text().toStdString(), "70")
                << "the user's value stays";
            EXPECT_EQ(child<QLineEdit>(d, "txtData(2)")->text().toStdString(), " 90.00");
            // Yes lets the typed 70 replace the 80 in the file. BandData3 was not touched by the
            // user, so its 90 stays and raises no question.
            boxes.queueAnswer(platform::ui::Answer::Yes);
            child<QPushButton>(d, "cmdOK")->click();
        });
        EXPECT_TRUE(frmEditBands::edit(session, nullptr, nullptr, opened->get(), &follow));
        EXPECT_TRUE(typed.wait());
        // Exactly one request over both blocks: the untouched limits and colour were taken over
        // silently.
        ASSERT_EQ(boxes.requests().size(), 1u);
        EXPECT_TRUE(boxes.requests()[0].text.contains("Band 2 value: the file now holds 80, this window 70"))
            << boxes.requests()[0].text.toStdString();
        EXPECT_EQ((*other)->getString(section, "BandData2"), "70");
        EXPECT_EQ((*other)->getString(section, "BandData3"), "90");
    }
}

TEST_F(BandsTest, OkStoresTheLimitsAsTypedAndTheColoursPickedWhileTheCloseBoxKeepsThem) {
    std::int32_t offered = -1;
    // Stands in for the colour picker: it notes the colour it was offered and returns a fixed one.
    // The -1 above shows whether it was called, since no band has that colour.
    auto pick = [&](std::int32_t colour) {
        offered = colour;
        return 0x123456;
    };
    auto typed = onNextDialog<frmEditBands>([](frmEditBands& d) {
        // The limits need not rise, may be negative and may use an exponent: "7.5e1" gives 75.
        // Text without a number, such as "x", gives 0.
        const char* limits[] = {"200", "150", "-5", "x", "7.5e1", "0"};
        for (int i = 0; i < 6; ++i)
            test_support::typeOver(child<QLineEdit>(d, ("txtData(" + std::to_string(i) + ")").c_str()),
                                   limits[i]);
        child<QPushButton>(d, "cmdColor(2)")->click();
        child<QPushButton>(d, "cmdOK")->click();
    });
    EXPECT_TRUE(frmEditBands::edit(session, pick));
    EXPECT_TRUE(typed.wait());
    // The picker is offered the band's present colour, here the third default, and its answer goes
    // to that band alone; the neighbour keeps 0xFF00FF.
    EXPECT_EQ(offered, 0x00FF00);
    EXPECT_EQ(session.Options.BandData, (std::array<float, 6>{200, 150, -5, 0, 75, 0}));
    EXPECT_EQ(session.Options.BandColor[2], 0x123456);
    EXPECT_EQ(session.Options.BandColor[1], 0xFF00FF);

    // The second dialog opens on the values just saved, so dropping its edits must leave 200 for
    // the first limit and the default for the first colour, although the picker did return a new
    // one.
    auto closed = onNextDialog<frmEditBands>([](frmEditBands& d) {
        child<QLineEdit>(d, "txtData(0)")->setText("1");
        child<QPushButton>(d, "cmdColor(0)")->click();
        d.close();
    });
    EXPECT_FALSE(frmEditBands::edit(session, pick));
    EXPECT_TRUE(closed.wait());
    EXPECT_EQ(session.Options.BandData[0], 200.0f);
    EXPECT_EQ(session.Options.BandColor[0], 0x00FFFF);
}

}  // namespace
}  // namespace analysis::histogram
