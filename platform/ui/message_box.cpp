#include "platform/ui/message_box.h"

#include <algorithm>

#include <QApplication>
#include <QCoreApplication>
#include <QInputDialog>
#include <QLabel>
#include <QLoggingCategory>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMainWindow>
#include <QMessageBox>
#include <QScreen>
#include <QScrollArea>
#include <QSpacerItem>
#include <QStyle>

#include <utility>

namespace platform::ui {
namespace {

// Each box shown is logged here (info, off by default), so a test that runs a program as a
// process sees when a box waits for a user.
Q_LOGGING_CATEGORY(lcMessageBox, "quorvane.messagebox", QtWarningMsg)

// The facade's one seam: the handler that stands in for the real boxes, when installed.
MessageHandler& installedHandler() {
    static MessageHandler handler;
    return handler;
}

QString titleOr(const QString& title) {
    return title.isEmpty() ? QCoreApplication::applicationName() : title;
}

QMessageBox::StandardButton standardButton(Answer answer) {
    switch (answer) {
    case Answer::Ok: return QMessageBox::Ok;
    case Answer::Cancel: return QMessageBox::Cancel;
    case Answer::Abort: return QMessageBox::Abort;
    case Answer::Retry: return QMessageBox::Retry;
    case Answer::Ignore: return QMessageBox::Ignore;
    case Answer::Yes: return QMessageBox::Yes;
    case Answer::No: return QMessageBox::No;
    }
    return QMessageBox::Ok;
}

QMessageBox::Icon standardIcon(Icon icon) {
    switch (icon) {
    case Icon::Critical: return QMessageBox::Critical;
    case Icon::Question: return QMessageBox::Question;
    case Icon::Exclamation: return QMessageBox::Warning;
    case Icon::Information: return QMessageBox::Information;
    case Icon::None: break;
    }
    return QMessageBox::NoIcon;
}

// The answer Escape gives: Cancel when the set has it, else the last button (No, or Ok alone).
Answer escapeAnswer(Buttons buttons) {
    const auto answers = answersOf(buttons);
    for (Answer a : answers) {
        if (a == Answer::Cancel) return a;
    }
    return buttons == Buttons::AbortRetryIgnore ? Answer::Abort : answers.back();
}

// A title bar holds the window's icon and its three buttons beside the title: pixels kept for
// them, at the title bar heights desktops use.
constexpr int kTitleBarExtras = 4 * 24 + 24;

// A box no narrower than its title needs: the window manager would cut the title otherwise
// ("Dis...lot"). A message box sizes itself as it shows, from its layout's minimum, so the width
// goes in as a spacer across its layout.
void fitTitle(QMessageBox& box) {
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid) return;
    grid->addItem(
        new QSpacerItem(titleBarWidth(box.windowTitle()), 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
        grid->rowCount(), 0, 1, grid->columnCount());
}

// Room kept on the screen beside a box's contents for the frame the desktop draws around a window
// (its title bar and borders).
constexpr int kWindowFrameRoom = 64;
// The widest a box whose text scrolls is made, in pixels: as wide as a box of a long text grows.
constexpr int kScrollingBoxWidth = 520;

// A box whose text would make it taller than the screen it opens on shows the text in a pane that
// scrolls, the pane as tall as leaves room on the screen for the rest of the box: its buttons are
// always on the screen, however many lines the text has. A box that fits stays as it is.
void fitScreen(QMessageBox& box) {
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    QScreen* screen = box.parentWidget() ? box.parentWidget()->screen() : QGuiApplication::primaryScreen();
    if (!grid || !label || !screen) return;
    const QRect available = screen->availableGeometry();
    const int width = std::max(1, std::min(kScrollingBoxWidth, available.width() - kWindowFrameRoom));
    auto* text = new QLabel(label->text());
    text->setObjectName(QStringLiteral("lblScrollingText"));
    text->setTextFormat(label->textFormat());
    text->setWordWrap(true);
    text->setTextInteractionFlags(label->textInteractionFlags());
    const int scrollBar = box.style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const int textHeight = text->heightForWidth(width - scrollBar);
    // The rest of the box: its margins, the buttons and the spacing between, the icon's height
    // where it is taller than a line.
    const int rest = grid->totalMinimumSize().height() - label->minimumSizeHint().height();
    const int room = available.height() - kWindowFrameRoom - rest;
    if (textHeight <= room) {
        delete text;
        return;
    }
    auto* pane = new QScrollArea;
    pane->setObjectName(QStringLiteral("scrText"));
    pane->setWidgetResizable(true);
    pane->setFrameShape(QFrame::NoFrame);
    pane->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    pane->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    pane->setWidget(text);
    pane->setMinimumWidth(width);
    pane->setFixedHeight(std::max(room, text->fontMetrics().lineSpacing()));
    // The box keeps its own label, and with it its text, out of sight.
    delete grid->replaceWidget(label, pane);
    label->hide();
}

// The window a box stands over. While a program starts, none of its windows may be active yet:
// the window manager activates a new window some time after it is shown. A box without a parent
// is a window of its own, which the main window, activated a moment later, then covers, and the
// user sees the program wait for nothing. Made the dialog of a window that is shown, the box stays
// above it under any window manager.
QWidget* boxParent() {
    if (QWidget* active = QApplication::activeWindow()) return active;
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    QWidget* shown = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible() || (w->windowType() != Qt::Window && w->windowType() != Qt::Dialog)) continue;
        if (qobject_cast<QMainWindow*>(w)) return w;
        if (!shown) shown = w;
    }
    return shown;
}

// A box shown before the program has any window of its own stands alone among the windows of the
// programs started beside it (the run command starts several at once); the window manager stacks
// each window those map later above it, and the program waits for an answer behind them. Such a
// box is kept above other windows until it is answered.
void keepAboveWhenAlone(QWidget& box) {
    if (!box.parentWidget()) box.setWindowFlag(Qt::WindowStaysOnTopHint);
}

Answer showMessageBox(const MessageRequest& r) {
    QMessageBox box(standardIcon(r.icon), titleOr(r.title), r.text, QMessageBox::NoButton, boxParent());
    keepAboveWhenAlone(box);
    QMessageBox::StandardButtons set;
    for (Answer a : answersOf(r.buttons)) set |= standardButton(a);
    box.setStandardButtons(set);
    box.setDefaultButton(standardButton(defaultAnswer(r.buttons, r.defaultButton)));
    box.setEscapeButton(standardButton(escapeAnswer(r.buttons)));
    fitTitle(box);
    fitScreen(box);
    qCInfo(lcMessageBox).noquote() << "shown:" << box.windowTitle() << "-" << r.text.simplified();
    const auto pressed = static_cast<QMessageBox::StandardButton>(box.exec());
    for (Answer a : answersOf(r.buttons)) {
        if (standardButton(a) == pressed) return a;
    }
    return escapeAnswer(r.buttons);
}

std::optional<QString> showInputBox(const MessageRequest& r) {
    bool ok = false;
    qCInfo(lcMessageBox).noquote() << "input shown:" << titleOr(r.title) << "-" << r.text.simplified();
    QInputDialog box(boxParent());
    keepAboveWhenAlone(box);
    box.setWindowTitle(titleOr(r.title));
    box.setLabelText(r.text);
    box.setTextValue(r.defaultText);
    box.setMinimumWidth(titleBarWidth(box.windowTitle()));
    ok = box.exec() == QDialog::Accepted;
    if (!ok) return std::nullopt;
    return box.textValue();
}

}  // namespace

int titleBarWidth(const QString& title) {
    // The desktop draws the title in a face of its own, most often its general font in bold, which
    // is wider than the forms' font: the title takes the wider of the two.
    int widest = 0;
    for (QFont font : {QApplication::font(), QFontDatabase::systemFont(QFontDatabase::GeneralFont)}) {
        font.setBold(true);
        widest = std::max(widest, QFontMetrics(font).horizontalAdvance(title));
    }
    return widest + kTitleBarExtras;
}

std::vector<Answer> answersOf(Buttons buttons) {
    switch (buttons) {
    case Buttons::OkOnly: return {Answer::Ok};
    case Buttons::OkCancel: return {Answer::Ok, Answer::Cancel};
    case Buttons::AbortRetryIgnore: return {Answer::Abort, Answer::Retry, Answer::Ignore};
    case Buttons::YesNoCancel: return {Answer::Yes, Answer::No, Answer::Cancel};
    case Buttons::YesNo: return {Answer::Yes, Answer::No};
    case Buttons::RetryCancel: return {Answer::Retry, Answer::Cancel};
    }
    return {Answer::Ok};
}

Answer defaultAnswer(Buttons buttons, DefaultButton which) {
    const auto answers = answersOf(buttons);
    std::size_t index = 0;
    if (which == DefaultButton::Second) index = 1;
    if (which == DefaultButton::Third) index = 2;
    return answers[std::min(index, answers.size() - 1)];
}

Answer msgBox(const QString& text, Buttons buttons, Icon icon, const QString& title,
              DefaultButton defaultButton) {
    MessageRequest request;
    request.kind = MessageRequest::Kind::Message;
    request.title = title;
    request.text = text;
    request.icon = icon;
    request.buttons = buttons;
    request.defaultButton = defaultButton;
    if (buttons == Buttons::OkOnly && HeldMessages::hold(request)) return Answer::Ok;
    if (const MessageHandler& handler = installedHandler()) return handler(request).answer;
    return showMessageBox(request);
}

namespace {
thread_local HeldMessages* t_held = nullptr;
}  // namespace

HeldMessages::HeldMessages() : m_outer(t_held) { t_held = this; }

HeldMessages::~HeldMessages() {
    t_held = m_outer;
    for (const MessageRequest& request : take())
        (void)msgBox(request.text, request.buttons, request.icon, request.title, request.defaultButton);
}

std::vector<MessageRequest> HeldMessages::take() { return std::exchange(m_held, {}); }

bool HeldMessages::hold(const MessageRequest& request) {
    if (!t_held) return false;
    t_held->m_held.push_back(request);
    return true;
}

void showNotice(const QString& text, Icon icon, const QString& title) {
    MessageRequest request;
    request.kind = MessageRequest::Kind::Message;
    request.title = title;
    request.text = text;
    request.icon = icon;
    if (const MessageHandler& handler = installedHandler()) {
        (void)handler(request);
        return;
    }
    auto* box = new QMessageBox(standardIcon(icon), titleOr(title), text, QMessageBox::Ok, boxParent());
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    keepAboveWhenAlone(*box);
    fitTitle(*box);
    fitScreen(*box);
    qCInfo(lcMessageBox).noquote() << "notice shown:" << box->windowTitle() << "-" << text.simplified();
    box->show();
}

std::optional<QString> inputBox(const QString& prompt, const QString& title, const QString& defaultText) {
    MessageRequest request;
    request.kind = MessageRequest::Kind::Input;
    request.title = title;
    request.text = prompt;
    request.buttons = Buttons::OkCancel;
    request.defaultText = defaultText;
    if (const MessageHandler& handler = installedHandler()) return handler(request).input;
    return showInputBox(request);
}

ScopedMessageHandler::ScopedMessageHandler() : ScopedMessageHandler(MessageHandler{}) {}

ScopedMessageHandler::ScopedMessageHandler(MessageHandler handler)
    : m_custom(std::move(handler)), m_previous(std::exchange(installedHandler(), {})) {
    installedHandler() = [this](const MessageRequest& request) { return answer(request); };
}

ScopedMessageHandler::~ScopedMessageHandler() { installedHandler() = std::move(m_previous); }

void ScopedMessageHandler::queueAnswer(Answer answer) { m_queue.push_back(Scripted{answer, false, {}}); }

void ScopedMessageHandler::queueInput(std::optional<QString> text) {
    m_queue.push_back(text ? Scripted{Answer::Ok, true, *text} : Scripted{Answer::Cancel, false, {}});
}

MessageReply ScopedMessageHandler::answer(const MessageRequest& request) {
    m_requests.push_back(request);
    if (m_custom) return m_custom(request);
    if (!m_queue.empty()) {
        const Scripted next = m_queue.front();
        m_queue.pop_front();
        if (!next.hasText) return MessageReply{next.answer, std::nullopt};
        return MessageReply{next.answer, next.text};
    }
    if (request.kind == MessageRequest::Kind::Input) return MessageReply{Answer::Ok, request.defaultText};
    return MessageReply{defaultAnswer(request.buttons, request.defaultButton), std::nullopt};
}

}  // namespace platform::ui
