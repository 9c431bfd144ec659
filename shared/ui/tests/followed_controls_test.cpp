// The one rule of the windows that write: a control is the user's when the user edits it, never
// when focus passes through it or the program rewrites it; a follow of another program's save
// leaves the box the user is typing in as it is, its text and its cursor.

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "platform/ui/message_box.h"
#include "shared/ui/followed_controls.h"
#include "tools/testsupport/gui_app.h"

namespace {

using shared::ui::FollowedControls;

// The one application first: the window's widgets need it.
struct App {
    App() { test_support::guiApp(); }
};

struct Window : App {
    Window() {
        units->setObjectName("txtUnits");
        other->setObjectName("txtOther");
        list->addItems({"A", "B", "C"});
        units->setText("kPa");
        other->setText("1");
        options[0]->setChecked(true);
        followed.watch(units, "units");
        followed.watch(other, "other");
        followed.watch(list, check, options[0], options[1], options[2]);
        dialog.show();
    }
    QDialog dialog;
    QLineEdit* units = new QLineEdit(&dialog);
    QLineEdit* other = new QLineEdit(&dialog);
    QComboBox* list = new QComboBox(&dialog);
    QCheckBox* check = new QCheckBox("Cyclic", &dialog);
    QGroupBox* brightness = new QGroupBox("&Brightness", &dialog);
    std::array<QRadioButton*, 3> options{new QRadioButton("&Low", brightness),
                                         new QRadioButton("&Medium", brightness),
                                         new QRadioButton("&High", brightness)};
    FollowedControls followed;
};

TEST(FollowedControls, OnlyTheUsersEditsMakeAControlTheUsers) {
    Window w;
    // The program's own rewrites, focus passing through: nothing is the user's.
    w.units->setFocus();
    w.units->setText("kPa ");
    w.other->setFocus();
    w.list->setCurrentIndex(2);
    w.check->setChecked(true);
    w.options[1]->setChecked(true);
    EXPECT_FALSE(w.followed.text(w.units));
    EXPECT_FALSE(w.followed.index(w.list));
    EXPECT_FALSE(w.followed.checked(w.check));
    EXPECT_FALSE(w.followed.option(w.options));
    // Typed (over with the very text it showed), picked, clicked: the user's.
    w.units->selectAll();
    QTest::keyClicks(w.units, "kPa ");
    QTest::keyClick(w.list, Qt::Key_Up);
    QTest::mouseClick(w.check, Qt::LeftButton, {}, QPoint(4, w.check->height() / 2));
    w.options[0]->click();
    EXPECT_EQ(w.followed.text(w.units), std::optional<std::string>("kPa "));
    EXPECT_EQ(w.followed.index(w.list), std::optional<int>(1));
    EXPECT_EQ(w.followed.checked(w.check), std::optional<bool>(false));
    EXPECT_EQ(w.followed.option(w.options), std::optional<int>(0));
    EXPECT_FALSE(w.followed.text(w.other));
}

// The user types "kXPa": "kPa" typed, the cursor put after the k, then a follow, then "X".
// A leave rule runs as the focus leaves a box the user edited for another control of the window,
// and at OK on the box still holding the focus; never on a box the focus passed through, nor as
// the window loses the focus to another.
TEST(FollowedControls, ALeaveRuleRunsOnlyOnABoxTheUserEdited) {
    Window w;
    int ran = 0;
    w.followed.leaveRule(w.units, [&] {
        ++ran;
        w.units->setText(w.units->text().trimmed());
    });
    QApplication::setActiveWindow(&w.dialog);
    const auto leave = [&](Qt::FocusReason reason) {
        QFocusEvent out(QEvent::FocusOut, reason);
        QCoreApplication::sendEvent(w.units, &out);
    };
    w.units->setFocus();
    leave(Qt::TabFocusReason);
    w.followed.leaveFocused();
    w.followed.leaveEdited();
    EXPECT_EQ(ran, 0) << "the focus passed through";
    QTest::keyClicks(w.units, " bar ");
    leave(Qt::ActiveWindowFocusReason);
    leave(Qt::PopupFocusReason);
    EXPECT_EQ(ran, 0) << "the window lost the focus, the box did not";
    leave(Qt::TabFocusReason);
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(w.units->text(), "kPa bar");
    EXPECT_EQ(w.followed.text(w.units), "kPa bar") << "the rule's rewrite stays the user's value";
    w.units->setFocus();
    w.followed.leaveFocused();
    EXPECT_EQ(ran, 2) << "OK with the focus in the box";
    w.followed.leaveEdited();
    EXPECT_EQ(ran, 3) << "an OK that takes each box as leaving it";
}

TEST(FollowedControls, AFollowLeavesTheBoxTheUserIsTypingInAsItIs) {
    Window w;
    w.units->setFocus();
    w.units->selectAll();
    QTest::keyClicks(w.units, "kPa");
    w.units->setCursorPosition(1);
    w.followed.refill([&] {
        w.units->setText("psi");
        w.units->selectAll();
        w.other->setText("2");
    });
    EXPECT_EQ(w.units->text(), "kPa");
    EXPECT_EQ(w.units->cursorPosition(), 1);
    EXPECT_FALSE(w.units->hasSelectedText());
    EXPECT_EQ(w.other->text(), "2") << "an untouched box takes the file's value";
    QTest::keyClicks(w.units, "X");
    EXPECT_EQ(w.units->text(), "kXPa");
}

// A value the user set back to the one first shown after another program's save is asked about.
TEST(FollowedControls, AValueTheFileChangedSinceTheUserTouchedItIsAskedNamingBoth) {
    Window w;
    w.units->selectAll();
    QTest::keyClicks(w.units, "kPa");
    w.followed.refill([&] { w.units->setText("psi"); });
    const auto changed = w.followed.changedMeanwhile("CHANNEL.DSC", "Throttle");
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(changed[0].change.field, "units");
    EXPECT_EQ(changed[0].change.nowText, "psi");
    EXPECT_EQ(changed[0].change.windowText, "kPa");
}

// An option chosen is a choice among its set: where another program chose another option of the
// set meanwhile, OK asks, though the file still has the option the user clicked unchosen. The box
// names the set once, by its caption, with the options chosen as the window shows them.
TEST(FollowedControls, AnotherOptionChosenMeanwhileIsAskedAsTheSetsOneValue) {
    const struct {
        const char* what;
        std::vector<int> clicked;
        const char* window;
    } cases[] = {
        {"another option chosen", {1}, "Medium"},
        {"set back to the one first shown", {1, 0}, "Low"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Window w;
        for (const int option : c.clicked) w.options[static_cast<std::size_t>(option)]->click();
        w.followed.refill([&] { w.options[2]->setChecked(true); });
        EXPECT_TRUE(w.options[static_cast<std::size_t>(c.clicked.back())]->isChecked())
            << "the user's choice stays shown";
        const auto changed = w.followed.changedMeanwhile("@LCU1.Cal", "car 1");
        ASSERT_EQ(changed.size(), 1u);
        EXPECT_EQ(changed[0].change.field, "Brightness");
        EXPECT_EQ(changed[0].change.nowText, "High");
        EXPECT_EQ(changed[0].change.windowText, c.window);
        platform::ui::ScopedMessageHandler messages([](const platform::ui::MessageRequest&) {
            return platform::ui::MessageReply{platform::ui::Answer::No, {}};
        });
        EXPECT_FALSE(FollowedControls::keepUsersValues(changed, "Standard Dash"));
        ASSERT_EQ(messages.requests().size(), 1u);
        const std::string text = messages.requests()[0].text.toStdString();
        const std::string line =
            std::string("car 1, Brightness: the file now holds High, this window ") + c.window;
        EXPECT_NE(text.find(line), std::string::npos) << text;
        EXPECT_EQ(text.find("the file now holds"), text.rfind("the file now holds")) << text;
    }
}

// A set of options that stands for one stored value, which may be one no option stands for (shown
// as the nearest): the box names the value as stored, and the user's choice of the very option
// shown over another program's value is asked. Untouched, the set shows the file's option.
TEST(FollowedControls, AnOptionSetWatchedAsOneValueNamesTheValueAsStored) {
    Window w;
    FollowedControls set;
    std::string file = "Low";
    const auto fill = [&] {
        const int shown = file == "Low" ? 0 : file == "Medium" ? 1 : 2;
        if (set.filled("brightness", "Brightness", file))
            w.options[static_cast<std::size_t>(shown)]->setChecked(true);
    };
    fill();
    set.watchOptions("brightness", w.options);
    file = "Switch 3";
    set.refill(fill);
    EXPECT_TRUE(w.options[2]->isChecked()) << "the file's value shows as the nearest option";
    EXPECT_FALSE(set.chosenOption("brightness"));
    EXPECT_TRUE(set.changedMeanwhile("@LCU1.Cal", "car 1").empty());
    file = "Low";
    set.refill(fill);
    w.options[2]->click();
    file = "Switch 3";
    set.refill(fill);
    EXPECT_EQ(set.chosenOption("brightness"), std::optional<int>(2));
    const auto changed = set.changedMeanwhile("@LCU1.Cal", "car 1");
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(changed[0].change.field, "Brightness");
    EXPECT_EQ(changed[0].change.nowText, "Switch 3");
    EXPECT_EQ(changed[0].change.windowText, "High");
}

// A push button's press runs the leave rule of the box holding the focus, however it is given:
// Return in the box presses the default button, which acts on the box as the rule left it.
TEST(FollowedControls, APushButtonsPressRunsTheLeaveRuleOfTheFocusedBox) {
    Window w;
    w.followed.leaveRule(w.units, [&] { w.units->setText(w.units->text().trimmed()); });
    // A button made after the rule: the window's showing hooks it.
    auto* ok = new QPushButton("OK", &w.dialog);
    ok->setDefault(true);
    ok->show();
    w.dialog.hide();
    w.dialog.show();
    QString seen;
    QObject::connect(ok, &QPushButton::clicked, [&] { seen = w.units->text(); });
    QApplication::setActiveWindow(&w.dialog);
    w.units->setFocus();
    w.units->selectAll();
    QTest::keyClicks(w.units, " bar ");
    ASSERT_TRUE(ok->isVisible());
    QTest::keyClick(w.units, Qt::Key_Return);
    EXPECT_EQ(seen, "bar") << w.units->text().toStdString();
    // A box the focus passed through keeps what it shows.
    seen.clear();
    w.other->setText(" 1 ");
    w.followed.leaveRule(w.other, [&] { w.other->setText(w.other->text().trimmed()); });
    w.other->setFocus();
    ok->click();
    EXPECT_EQ(w.other->text(), " 1 ");
}

}  // namespace
