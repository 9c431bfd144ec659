#pragma once
// The engine's prompts shown through the platform message facade, titled "Logpull".

#include "logpull/user_prompts.h"

namespace logpull::ui {

class QtPrompts final : public UserPrompts {
public:
    void message(const std::string& text, MessageIcon icon = MessageIcon::Exclamation) override;
    bool askYesNo(const std::string& text, DefaultAnswer byDefault) override;
};

}  // namespace logpull::ui
