/*
 * Drives the dialog that names a new math channel through its child widgets, found by object name.
 * A form is built from a channel number and the existing definitions, text is put in the box, and
 * OK or Escape ends the entry. A refused name shows one message and leaves the form open.
 */
#include "analysis/math/ui/frmNewMath.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "platform/ui/message_box.h"
#include "tools/testsupport/gui_app.h"

namespace analysis::math {
namespace {

TEST(FrmNewMath, NamesAreCheckedAndBlanksBecomeUnderscores) {
    test_support::guiApp();
    const std::vector<MathDefinition> working = {{"Rear_Diff", 0, "", ""}};
    // "Rear Diff  " clashes with Rear_Diff only once its trailing blanks are dropped and the inner
    // one becomes an underscore. "X " is two characters as typed but counts as one.
    struct Case {
        const char* typed;  // nullptr: the proposed text
        bool accepted;
        const char* result;
        const char* message;
    } cases[] = {
        {nullptr, true, "New_Function", nullptr},
        {"Rear Diff  ", false, "", "Math channel name already in use !"},
        {"speed", true, "speed", nullptr},
        {"X ", false, "", "Math channel names must be at least 2 characters"},
        {"a,b", false, "", "Illegal character in channel name"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed ? c.typed : "proposed");
        // Made anew for each case, so the request count below starts at zero.
        platform::ui::ScopedMessageHandler messages;
        ui::frmNewMath form(12, working);
        form.show();
        auto* box = form.findChild<QLineEdit*>("txtDataIn");
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->selectedText(), "New Function");
        EXPECT_EQ(form.findChild<QLabel*>("lblID")->text(), "ID : 000-012");
        if (c.typed) box->setText(c.typed);
        QTest::mouseClick(form.findChild<QPushButton*>("cmdOK"), Qt::LeftButton);
        EXPECT_EQ(form.Accepted(), c.accepted);
        EXPECT_EQ(form.ResultText(), c.result);
        EXPECT_EQ(form.isVisible(), !c.accepted);
        if (c.message) {
            // Must stop here on a wrong count, as the next line indexes the first request.
            ASSERT_EQ(messages.requests().size(), 1u);
            EXPECT_EQ(messages.requests()[0].text, c.message);
        } else {
            EXPECT_TRUE(messages.requests().empty());
        }
    }
}

TEST(FrmNewMath, TheIdNameShowsSixteenCharactersAndEscapeCancels) {
    test_support::guiApp();
    ui::frmNewMath form(5, {});
    form.show();
    auto* box = form.findChild<QLineEdit*>("txtDataIn");
    box->setText("Twenty_Characters_AB");
    // Of the 20 characters typed, the last four, "s_AB", are cut.
    EXPECT_EQ(form.findChild<QLineEdit*>("txtID")->text(), "Twenty_Character");
    QTest::keyClick(box, Qt::Key_Escape);
    EXPECT_FALSE(form.Accepted());
    EXPECT_FALSE(form.isVisible());
}

}  // namespace
}  // namespace analysis::math
