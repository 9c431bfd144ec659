/*
 * Drives two small dialogs through key presses and clicks and checks the shared variables that
 * carry their input and result. The caption, text or value is set before the form is built, and
 * the outcome is read back after it closes. Those variables outlive a form, so the tests set them
 * anew for each one.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "shared/dialog_values.h"
#include "shared/ui/frmAlert.h"
#include "shared/ui/frmDataIn.h"
#include "tools/testsupport/gui_app.h"

namespace {

using namespace shared;

// Shown numbers carry four digits in all: 12 becomes 12.00 and 123.4567 becomes 123.5. Reading
// takes the leading number, so "  -7 volts" gives -7 and "abc" gives 0.
TEST(FrmDataIn, ShowsTheValueAndReadsTheTypedNumber) {
    test_support::guiApp();
    DataInCaption = "Enter Offset (Units)";
    struct Case {
        float start;
        const char* shown;
        const char* typed;
        float result;
    } cases[] = {
        {-3.5f, "-3.500", "2.25", 2.25f},
        {12.0f, "12.00", "abc", 0.0f},
        {0.0f, "0.000", "  -7 volts", -7.0f},
        // OK with the text as shown: the value opened on, not the rounded text.
        {123.4567f, "123.5", "123.5", 123.4567f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        DataInValue = c.start;
        DialogAccepted = kFalse;
        ui::frmDataIn form;
        form.show();
        auto* box = form.findChild<QLineEdit*>("txtDataIn");
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(form.windowTitle(), "Enter Offset (Units)");
        EXPECT_EQ(box->text(), c.shown);
        // The whole text is selected on opening, so typing replaces it.
        EXPECT_EQ(box->selectedText(), c.shown);
        box->setText(c.typed);
        QTest::keyClick(box, Qt::Key_Return);
        EXPECT_EQ(DialogAccepted, kTrue);
        EXPECT_EQ(DataInValue, c.result);
        EXPECT_EQ(form.result(), QDialog::Accepted);
    }
}

TEST(FrmDataIn, EscapeKeepsTheValue) {
    test_support::guiApp();
    DataInValue = 4.5f;
    // Starts as true so that the false expected below can only come from Escape.
    DialogAccepted = kTrue;
    ui::frmDataIn form;
    form.show();
    auto* box = form.findChild<QLineEdit*>("txtDataIn");
    box->setText("99");
    QTest::keyClick(box, Qt::Key_Escape);
    EXPECT_EQ(DialogAccepted, kFalse);
    EXPECT_EQ(DataInValue, 4.5f);
    EXPECT_FALSE(form.isVisible());
}

TEST(FrmAlert, FlagsFollowHowItWasClosed) {
    test_support::guiApp();
    AlertCaption = "Calibration";
    AlertText = "WARNING : The active USB connection and Current Car do not match !";
    // The last row ticks the box and then escapes: the tick must not count unless OK confirms it.
    struct Case {
        bool ticked;
        bool ok;  // OK, else Escape
        std::int16_t dontWarn, accepted;
    } cases[] = {
        {true, true, kTrue, kTrue},
        {false, true, kFalse, kTrue},
        {true, false, kFalse, kFalse},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.ticked) + std::to_string(c.ok));
        // Both flags start true, so finding them false right after show proves that the form
        // resets them on opening.
        AlertDontWarn = kTrue;
        AlertAccepted = kTrue;
        ui::frmAlert form;
        form.show();
        EXPECT_EQ(AlertDontWarn, kFalse);
        EXPECT_EQ(AlertAccepted, kFalse);
        EXPECT_EQ(form.windowTitle(), "Calibration");
        EXPECT_EQ(form.findChild<QLabel*>("lblAlert")->text().toStdString(), AlertText);
        form.findChild<QCheckBox*>("chkDont")->setChecked(c.ticked);
        if (c.ok) {
            QTest::mouseClick(form.findChild<QPushButton*>("cmdOK"), Qt::LeftButton);
        } else {
            QTest::keyClick(&form, Qt::Key_Escape);
        }
        EXPECT_FALSE(form.isVisible());
        EXPECT_EQ(AlertDontWarn, c.dontWarn);
        EXPECT_EQ(AlertAccepted, c.accepted);
    }
}

}  // namespace
