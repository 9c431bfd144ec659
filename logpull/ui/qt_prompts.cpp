/*
 * Turns the engine's prompt calls into platform message boxes, mapping icons, default button and
 * answer between the two sets of enums.
 */
#include "logpull/ui/qt_prompts.h"

#include <QString>

#include "platform/ui/message_box.h"

namespace logpull::ui {

using platform::ui::Answer;
using platform::ui::Buttons;
using platform::ui::Icon;

void QtPrompts::message(const std::string& text, MessageIcon icon) {
    platform::ui::msgBox(QString::fromStdString(text), Buttons::OkOnly,
                         icon == MessageIcon::Information ? Icon::Information : Icon::Exclamation,
                         QStringLiteral("Logpull"));
}

// Anything but an explicit Yes counts as No. The buttons are Yes then No, so a default of No
// selects the second.
bool QtPrompts::askYesNo(const std::string& text, DefaultAnswer byDefault) {
    return platform::ui::msgBox(
               QString::fromStdString(text), Buttons::YesNo, Icon::Question, QStringLiteral("Logpull"),
               byDefault == DefaultAnswer::No ? platform::ui::DefaultButton::Second
                                              : platform::ui::DefaultButton::First) == Answer::Yes;
}

}  // namespace logpull::ui
