#pragma once
// What the engine's commands need of the user: a message box and a Yes/No question, shown
// by the program through its message facade and recorded by the tests.

#include <string>

namespace logpull {

enum class MessageIcon { Exclamation, Information };

class UserPrompts {
public:
    virtual ~UserPrompts() = default;
    virtual void message(const std::string& text, MessageIcon icon = MessageIcon::Exclamation) = 0;
    /// True for Yes.
    virtual bool askYesNo(const std::string& text) = 0;
};

}  // namespace logpull
