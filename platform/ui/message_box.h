#pragma once
// The one way the programs show a message box or an input box. In a program the boxes are
// QMessageBox and QInputDialog over the active window; a test installs a handler in their
// place that records each request and gives the answer. Call on the GUI thread only.

#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include <QString>

namespace platform::ui {

/// Button sets, numbered as the message box of the original runtime numbers them.
enum class Buttons {
    OkOnly = 0,
    OkCancel = 1,
    AbortRetryIgnore = 2,
    YesNoCancel = 3,
    YesNo = 4,
    RetryCancel = 5,
};
enum class Icon { None = 0, Critical = 16, Question = 32, Exclamation = 48, Information = 64 };
/// Which button of the set Enter presses.
enum class DefaultButton { First = 0, Second = 256, Third = 512 };
/// The button pressed. Escape or closing the box answers Cancel; a set without Cancel answers
/// its last button (No, Ok), and Abort/Retry/Ignore answers Abort.
enum class Answer { Ok = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };

/// Shows a message and waits for a button. An empty title shows the application's name.
Answer msgBox(const QString& text, Buttons buttons = Buttons::OkOnly, Icon icon = Icon::None,
              const QString& title = {}, DefaultButton defaultButton = DefaultButton::First);

/// Shows a message that waits for nobody: the program goes on at once while the box stands,
/// until the user closes it (a server's notice that must not stop its serving). An installed
/// handler sees it as an OK box and its answer is not waited for.
void showNotice(const QString& text, Icon icon = Icon::None, const QString& title = {});

/// Asks for one line of text; the text when OK was pressed, nothing when cancelled.
std::optional<QString> inputBox(const QString& prompt, const QString& title = {},
                                const QString& defaultText = {});

/// The width in pixels a box needs for its title to show whole in the desktop's title bar: the
/// title in a bold face (the forms' or the desktop's general font, the wider) and room for the
/// bar's icon and buttons. The boxes are never narrower.
int titleBarWidth(const QString& title);

/// The answers of a button set in order (OkCancel -> Ok, Cancel).
std::vector<Answer> answersOf(Buttons buttons);

/// The answer Enter gives: the set's default button.
Answer defaultAnswer(Buttons buttons, DefaultButton which);

/// One request to the facade, as a handler sees it.
struct MessageRequest {
    enum class Kind { Message, Input };
    Kind kind = Kind::Message;
    QString title;
    QString text;  // the message or the input prompt
    Icon icon = Icon::None;
    Buttons buttons = Buttons::OkOnly;
    DefaultButton defaultButton = DefaultButton::First;
    QString defaultText;  // input boxes only
};

/// A handler's reply: the button, and for an input box the text (nothing = cancelled).
struct MessageReply {
    Answer answer = Answer::Ok;
    std::optional<QString> input;
};

using MessageHandler = std::function<MessageReply(const MessageRequest&)>;

/// Puts a handler in place of the real boxes while it lives and restores the one before.
/// Built without a handler it records every request and answers from the queued replies;
/// when the queue is empty a message box answers its default button and an input box its
/// default text, as pressing Enter would.
class ScopedMessageHandler {
public:
    ScopedMessageHandler();
    explicit ScopedMessageHandler(MessageHandler handler);
    ~ScopedMessageHandler();
    ScopedMessageHandler(const ScopedMessageHandler&) = delete;
    ScopedMessageHandler& operator=(const ScopedMessageHandler&) = delete;

    /// Queues the answer of the next message box.
    void queueAnswer(Answer answer);
    /// Queues the reply of the next input box (nothing = Cancel).
    void queueInput(std::optional<QString> text);

    /// Every request seen, oldest first.
    const std::vector<MessageRequest>& requests() const { return m_requests; }

private:
    MessageReply answer(const MessageRequest& request);

    MessageHandler m_custom;
    MessageHandler m_previous;
    std::vector<MessageRequest> m_requests;
    struct Scripted {
        Answer answer = Answer::Ok;
        bool hasText = false;
        QString text;
    };
    std::deque<Scripted> m_queue;
};

/// While it lives, the message boxes of this thread that only tell (OK alone) are held rather than
/// shown, so that what one action has to say can come in one box; boxes that ask go on as usual.
/// What is still held when it goes is shown then, each as it would have been.
class HeldMessages {
public:
    HeldMessages();
    ~HeldMessages();
    HeldMessages(const HeldMessages&) = delete;
    HeldMessages& operator=(const HeldMessages&) = delete;

    /// The boxes held so far, oldest first; they are no longer held.
    std::vector<MessageRequest> take();
    /// Holds one box; false when no HeldMessages lives on this thread.
    static bool hold(const MessageRequest& request);

private:
    std::vector<MessageRequest> m_held;
    HeldMessages* m_outer;
};

}  // namespace platform::ui
