#include "shared/ui/followed_controls.h"

#include <algorithm>
#include <cstdint>

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTextCursor>

#include "platform/core/file_state.h"
#include "platform/ui/unusable_file.h"
#include "shared/ui/file_follow.h"
#include "shared/ui/form_util.h"
#include "shared/ui/watched_mark.h"

namespace shared::ui {

std::string FollowedControls::keyOf(const QObject* control) {
    return "control " + ss(control->objectName()) + " " +
           std::to_string(reinterpret_cast<std::uintptr_t>(control));
}

bool FollowedControls::isChecked(const QAbstractButton* button) { return button->isChecked(); }

namespace {

// A caption as a box names it: no '&', no trailing ':' or arrow.
std::string plainCaption(QString text) {
    text.remove('&');
    text = text.simplified();
    while (text.endsWith(':') || text.endsWith('>') || text.endsWith('<')) text = text.chopped(1).trimmed();
    return ss(text);
}

}  // namespace

std::string FollowedControls::shownName(const QWidget* control) {
    if (auto* button = qobject_cast<const QAbstractButton*>(control); button && !button->text().isEmpty())
        return plainCaption(button->text());
    if (const QWidget* window = control->window()) {
        for (const QLabel* label : window->findChildren<QLabel*>())
            if (label->buddy() == control && !label->text().isEmpty()) return plainCaption(label->text());
    }
    return ss(control->objectName());
}

std::string FollowedControls::controlText(const QWidget* control) const {
    if (auto* box = qobject_cast<const QLineEdit*>(control)) return ss(box->text());
    if (auto* text = qobject_cast<const QPlainTextEdit*>(control)) return ss(text->toPlainText());
    if (auto* button = qobject_cast<const QAbstractButton*>(control))
        return button->isChecked() ? "on" : "off";
    if (auto* list = qobject_cast<const QComboBox*>(control)) return ss(list->currentText());
    if (auto* spin = qobject_cast<const QAbstractSpinBox*>(control)) return ss(spin->text());
    return {};
}

namespace {

platform::Field fieldOf(const std::string& key, const std::string& text) {
    return {key, std::vector<std::uint8_t>(text.begin(), text.end())};
}

// What a control shows, to put back as it was: the user's value of a control the user edited
// after a fill gave it the file's, or the cursor of the box the user is in.
struct Shown {
    QString text;
    int index = -1;
    bool checked = false;
    int cursor = 0;
    int selectionStart = -1;
    int selectionLength = 0;
};

Shown shownOf(const QWidget* control) {
    Shown s;
    if (auto* box = qobject_cast<const QLineEdit*>(control)) {
        s.text = box->text();
        s.cursor = box->cursorPosition();
        s.selectionStart = box->selectionStart();
        s.selectionLength = box->selectedText().size();
    } else if (auto* plain = qobject_cast<const QPlainTextEdit*>(control)) {
        s.text = plain->toPlainText();
        s.cursor = plain->textCursor().position();
        s.selectionStart = plain->textCursor().anchor();
    } else if (auto* button = qobject_cast<const QAbstractButton*>(control)) {
        s.checked = button->isChecked();
    } else if (auto* list = qobject_cast<const QComboBox*>(control)) {
        s.index = list->currentIndex();
        s.text = list->currentText();
    } else if (auto* spin = qobject_cast<const QAbstractSpinBox*>(control)) {
        s.text = spin->text();
    }
    return s;
}

// Puts back the value `s` (where `value`) and the cursor and selection of a box.
void putBack(QWidget* control, const Shown& s, bool value) {
    if (auto* box = qobject_cast<QLineEdit*>(control)) {
        if (value && box->text() != s.text) box->setText(s.text);
        const int end = static_cast<int>(box->text().size());
        if (s.selectionStart >= 0 && s.selectionLength > 0 && s.selectionStart + s.selectionLength <= end) {
            // The cursor stands at one end of the selection; keep it at that end.
            if (s.cursor == s.selectionStart)
                box->setSelection(s.selectionStart + s.selectionLength, -s.selectionLength);
            else
                box->setSelection(s.selectionStart, s.selectionLength);
        } else {
            box->setCursorPosition(std::min(s.cursor, end));
        }
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(control)) {
        if (value && plain->toPlainText() != s.text) plain->setPlainText(s.text);
        QTextCursor cursor = plain->textCursor();
        const int end = static_cast<int>(plain->toPlainText().size());
        cursor.setPosition(std::min(std::max(s.selectionStart, 0), end));
        cursor.setPosition(std::min(s.cursor, end), QTextCursor::KeepAnchor);
        plain->setTextCursor(cursor);
    } else if (!value) {
        return;
    } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        button->setChecked(s.checked);
    } else if (auto* list = qobject_cast<QComboBox*>(control)) {
        if (list->isEditable() && list->currentText() != s.text)
            list->setEditText(s.text);
        else if (list->currentIndex() != s.index)
            list->setCurrentIndex(s.index);
    } else if (auto* spin = qobject_cast<QAbstractSpinBox*>(control)) {
        if (auto* edit = spin->findChild<QLineEdit*>(); edit && edit->text() != s.text) {
            edit->setText(s.text);
            spin->interpretText();
        }
    }
}

// Hands each focus-out of a filtered control to `left`: the focus going to another control of
// the window, not the window losing it to another (a message box, another program) or to a menu,
// after which the focus comes back to the control. A filtered window's showing goes to `shown`.
class FocusOutFilter : public QObject {
public:
    FocusOutFilter(std::function<void(const QObject*)> left, std::function<void(QWidget*)> shown)
        : m_left(std::move(left)), m_shown(std::move(shown)) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            if (auto* window = static_cast<QWidget*>(watched); window->isWindow()) m_shown(window);
            return false;
        }
        if (event->type() != QEvent::FocusOut) return false;
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) m_left(watched);
        return false;
    }

private:
    std::function<void(const QObject*)> m_left;
    std::function<void(QWidget*)> m_shown;
};

}  // namespace

bool FollowedControls::sameOptionSet(const QAbstractButton* option, const QWidget* other) {
    const auto* button = qobject_cast<const QAbstractButton*>(other);
    if (!button || !option->autoExclusive() || !button->autoExclusive()) return false;
    if (option->group() || button->group()) return option->group() == button->group();
    return option->parentWidget() == button->parentWidget();
}

void FollowedControls::leaveRule(QWidget* control, std::function<void()> rule) {
    if (!m_leaving) {
        m_leaving = std::make_unique<FocusOutFilter>(
            [this](const QObject* left) {
                const auto rule = m_leaveRules.find(left);
                if (rule != m_leaveRules.end() && touched(keyOf(left))) rule->second.second();
            },
            [this](QWidget* window) { leaveAtPresses(window); });
    }
    m_leaveRules[control] = {control, std::move(rule)};
    control->installEventFilter(m_leaving.get());
    // The window's buttons as it holds them now, and as it shows (those made after this).
    QWidget* window = control->window();
    window->installEventFilter(m_leaving.get());
    leaveAtPresses(window);
}

void FollowedControls::leaveAtPresses(QWidget* window) {
    for (QPushButton* button : window->findChildren<QPushButton*>()) {
        if (button->window() != window || !m_leavingButtons.insert(button).second) continue;
        // Pressed comes before the button acts (clicked), however the press is given.
        QObject::connect(button, &QAbstractButton::pressed, m_leaving.get(), [this] { leaveFocused(); });
        QObject::connect(button, &QObject::destroyed, m_leaving.get(),
                         [this, button] { m_leavingButtons.erase(button); });
    }
}

void FollowedControls::leaveFocused() const {
    for (const auto& entry : m_leaveRules) {
        QWidget* control = entry.second.first;
        // The control the window's focus stands in, the window active or not.
        const QWidget* focused = control->window()->focusWidget();
        const bool in =
            control->hasFocus() || (focused && (focused == control || control->isAncestorOf(focused)));
        if (in && touched(keyOf(control))) entry.second.second();
    }
}

void FollowedControls::leaveEdited() const {
    for (const auto& entry : m_leaveRules)
        if (touched(keyOf(entry.first))) entry.second.second();
}

bool FollowedControls::leaveItem(const std::string& key, const std::function<void()>& rule) const {
    if (!touched(key)) return false;
    rule();
    return true;
}

std::string FollowedControls::fileText(const std::string& key) const {
    const platform::Field* file = m_fields.fileNow(key);
    return file ? std::string(file->bytes.begin(), file->bytes.end()) : std::string();
}

void FollowedControls::watch(QWidget* control, std::string name, Words words) {
    const std::string key = keyOf(control);
    markWatched(control);
    m_controls[key] = control;
    m_values[key] = {std::move(name), {}, std::move(words)};
    m_fields.add(fieldOf(key, controlText(control)));
    const auto touched = [this, key] { touch(key); };
    // Only the user's own edits: a box typed in (even over with the very text it showed), a list
    // picked from, a button clicked (by mouse, space or an option's arrow key), a spin box stepped
    // or typed in. The program's setText, setCurrentIndex and setChecked emit none of these.
    if (auto* box = qobject_cast<QLineEdit*>(control)) {
        QObject::connect(box, &QLineEdit::textEdited, box, touched);
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(control)) {
        // A text edit tells no user's edit apart; the program sets it only in a fill (m_filling).
        QObject::connect(plain, &QPlainTextEdit::textChanged, plain, touched);
    } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        // An option clicked chooses among its set: every option of the set is the user's then,
        // so that another program's choice of another option meanwhile is asked at OK.
        QObject::connect(button, &QAbstractButton::clicked, button, [this, key, button] {
            touch(key);
            for (const auto& [other, shown] : m_controls)
                if (other != key && sameOptionSet(button, shown)) touch(other);
        });
    } else if (auto* list = qobject_cast<QComboBox*>(control)) {
        QObject::connect(list, &QComboBox::activated, list, touched);
        if (QLineEdit* edit = list->lineEdit()) QObject::connect(edit, &QLineEdit::textEdited, list, touched);
    } else if (auto* spin = qobject_cast<QAbstractSpinBox*>(control)) {
        if (auto* edit = spin->findChild<QLineEdit*>())
            QObject::connect(edit, &QLineEdit::textEdited, spin, touched);
        // A step is the user's where the user is at the spin box (its arrows, keys or wheel).
        const auto stepped = [this, key, spin] {
            if (spin->hasFocus() || spin->underMouse()) touch(key);
        };
        if (auto* whole = qobject_cast<QSpinBox*>(spin))
            QObject::connect(whole, &QSpinBox::valueChanged, spin, stepped);
        else if (auto* real = qobject_cast<QDoubleSpinBox*>(spin))
            QObject::connect(real, &QDoubleSpinBox::valueChanged, spin, stepped);
    }
}

void FollowedControls::watchOptions(const std::string& key, std::vector<QAbstractButton*> buttons) {
    for (QAbstractButton* button : buttons) {
        markWatched(button);
        QObject::connect(button, &QAbstractButton::clicked, button, [this, key] { touch(key); });
    }
    m_optionSets[key] = std::move(buttons);
}

std::optional<int> FollowedControls::chosenOption(const std::string& key) const {
    const auto set = m_optionSets.find(key);
    if (set == m_optionSets.end() || !touched(key)) return std::nullopt;
    for (std::size_t i = 0; i < set->second.size(); ++i)
        if (set->second[i]->isChecked()) return static_cast<int>(i);
    return std::nullopt;
}

std::optional<std::string> FollowedControls::text(const QLineEdit* box) const {
    if (!edited(box)) return std::nullopt;
    return ss(box->text());
}

std::optional<bool> FollowedControls::checked(const QAbstractButton* box) const {
    if (!edited(box)) return std::nullopt;
    return box->isChecked();
}

std::optional<int> FollowedControls::index(const QComboBox* list) const {
    if (!edited(list)) return std::nullopt;
    return list->currentIndex();
}

bool FollowedControls::filled(const std::string& key, const std::string& name, const std::string& file,
                              const std::string& record) {
    Value& v = m_values[key];
    v.name = name;
    v.record = record;
    const platform::Field now = fieldOf(key, file);
    if (m_fields.fileNow(key)) {
        (void)m_fields.follow(std::span(&now, 1));
    } else {
        m_fields.add(now);
    }
    return !m_fields.touched(key);
}

void FollowedControls::touch(const std::string& key) {
    if (m_filling) return;
    // An item set before it was ever filled: what the file held then is unknown, so any value the
    // file has at OK that is not the user's is asked about.
    if (!m_fields.fileNow(key)) m_fields.add(fieldOf(key, {}));
    m_fields.touch(key);
}
void FollowedControls::touch(const QWidget* control) { touch(keyOf(control)); }

bool FollowedControls::touched(const std::string& key) const { return m_fields.touched(key); }
bool FollowedControls::touched(const QWidget* control) const { return touched(keyOf(control)); }

void FollowedControls::refill(const std::function<void()>& fill) {
    std::map<std::string, Shown> users;
    for (const auto& [key, control] : m_controls)
        if (m_fields.touched(key)) users[key] = shownOf(control);
    // The box the user is in keeps its cursor and selection, whatever the fill does with them.
    QWidget* focused = QApplication::focusWidget();
    if (focused && qobject_cast<QComboBox*>(focused->parentWidget())) focused = focused->parentWidget();
    const Shown at = focused ? shownOf(focused) : Shown{};
    m_filling = true;
    fill();
    std::vector<platform::Field> now;
    for (const auto& [key, control] : m_controls) now.push_back(fieldOf(key, controlText(control)));
    (void)m_fields.follow(now);
    // The user's values back, after every control took the file's: options of one group put back
    // after the fill unchecked them, the unchecked ones first.
    for (const bool checkedOnes : {false, true}) {
        for (const auto& [key, shown] : users) {
            QWidget* control = m_controls[key];
            const bool isButton = qobject_cast<QAbstractButton*>(control) != nullptr;
            if (isButton ? shown.checked == checkedOnes : checkedOnes) putBack(control, shown, true);
        }
    }
    if (focused && !users.count(keyOf(focused))) putBack(focused, at, false);
    if (focused && users.count(keyOf(focused))) putBack(focused, users[keyOf(focused)], true);
    m_filling = false;
}

std::vector<FollowedControls::Meanwhile> FollowedControls::changedMeanwhile(
    const std::string& path, const std::string& record,
    const std::function<std::string(const std::string& key)>& value) const {
    std::vector<platform::Field> window;
    for (const auto& [key, v] : m_values) {
        if (!m_fields.touched(key)) continue;
        const auto control = m_controls.find(key);
        std::string mine;
        if (control != m_controls.end()) {
            mine = controlText(control->second);
        } else if (const auto set = m_optionSets.find(key); set != m_optionSets.end()) {
            for (const QAbstractButton* option : set->second)
                if (option->isChecked()) mine = shownName(option);
        } else if (value) {
            mine = value(key);
        } else {
            const platform::Field* then = m_fields.fileWhenTouched(key);
            mine = then ? std::string(then->bytes.begin(), then->bytes.end()) : std::string();
        }
        window.push_back(fieldOf(key, mine));
    }
    std::vector<Meanwhile> changed;
    for (const std::string& key : m_fields.askedAtOk(window)) {
        const Value& v = m_values.at(key);
        const auto at = std::find_if(window.begin(), window.end(),
                                     [&](const platform::Field& f) { return f.name == key; });
        const auto words = [&v](const std::string& text) { return v.words ? v.words(text) : text; };
        platform::FileChange change;
        change.kind = platform::FileChange::Kind::Field;
        change.path = path;
        change.name = v.record.empty() ? record : v.record;
        change.field = v.name;
        change.nowText = words(fileText(key));
        change.windowText = words(std::string(at->bytes.begin(), at->bytes.end()));
        change.why = "it changed since this window showed it";
        changed.push_back({key, std::move(change)});
    }
    return optionSetsAsOne(std::move(changed));
}

std::vector<FollowedControls::Meanwhile> FollowedControls::optionSetsAsOne(
    std::vector<Meanwhile> changed) const {
    std::vector<Meanwhile> asked;
    std::vector<const QAbstractButton*> sets;  // an option of each set asked
    for (Meanwhile& m : changed) {
        const auto control = m_controls.find(m.key);
        const auto* option =
            control == m_controls.end() ? nullptr : qobject_cast<const QAbstractButton*>(control->second);
        if (option && option->autoExclusive()) {
            if (std::any_of(sets.begin(), sets.end(), [&](auto* set) { return sameOptionSet(set, option); }))
                continue;
            sets.push_back(option);
            // The set's caption: its frame's title, or the label the window shows for the frame;
            // without either, the name the option was watched under.
            const QWidget* frame = option->parentWidget();
            const auto* box = qobject_cast<const QGroupBox*>(frame);
            const std::string label = frame ? shownName(frame) : std::string();
            if (box && !box->title().isEmpty())
                m.change.field = plainCaption(box->title());
            else if (!label.empty() && label != ss(frame->objectName()))
                m.change.field = label;
            m.change.nowText.clear();
            m.change.windowText.clear();
            for (const auto& [key, other] : m_controls) {
                if (!sameOptionSet(option, other)) continue;
                const auto* button = static_cast<const QAbstractButton*>(other);
                if (fileText(key) == "on") m.change.nowText = shownName(button);
                if (button->isChecked()) m.change.windowText = shownName(button);
            }
        }
        asked.push_back(std::move(m));
    }
    return asked;
}

void FollowedControls::followWith(FileFollow* follow, QObject* window, std::function<void()> fill,
                                  std::function<void()> shown) {
    if (!follow) return;
    if (auto* widget = qobject_cast<QWidget*>(window)) FileFollow::follows(widget);
    QObject::connect(follow, &FileFollow::followed, window,
                     [this, fill = std::move(fill), shown = std::move(shown)] {
                         refill(fill);
                         if (shown) shown();
                     });
}

bool FollowedControls::askAtOk(FileFollow* follow, const std::string& path, const std::string& record,
                               const std::string& title,
                               const std::function<std::string(const std::string& key)>& value) const {
    if (follow) follow->followNow();
    return keepUsersValues(changedMeanwhile(path, record, value), title);
}

bool FollowedControls::keepUsersValues(const std::vector<Meanwhile>& changed, const std::string& title) {
    if (changed.empty()) return true;
    std::vector<platform::FileChange> changes;
    for (const auto& c : changed) changes.push_back(c.change);
    const auto path = changes.front().path;
    return platform::ui::askToReplace(platform::changedError(path, std::move(changes)),
                                      "this window's values", qs(title))
        .has_value();
}

}  // namespace shared::ui
