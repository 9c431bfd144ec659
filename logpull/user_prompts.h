#pragma once
// What the engine's commands need of the user: a message box and a Yes/No question, shown
// by the program through its message facade and recorded by the tests.

#include <string>

namespace logpull {

enum class MessageIcon { Exclamation, Information };
/// The answer of a question that Enter gives.
enum class DefaultAnswer { Yes, No };

class UserPrompts {
public:
    virtual ~UserPrompts() = default;
    virtual void message(const std::string& text, MessageIcon icon = MessageIcon::Exclamation) = 0;
    /// True for Yes. A question whose Yes can lose data has No as its default.
    virtual bool askYesNo(const std::string& text, DefaultAnswer byDefault) = 0;
};

}  // namespace logpull
