#include "shared/ui/followed_controls.h"

#include <algorithm>

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "platform/core/file_state.h"
#include "platform/ui/unusable_file.h"
#include "shared/ui/form_util.h"

namespace shared::ui {

std::string FollowedControls::keyOf(const QWidget* control) {
    return "control " + ss(control->objectName()) + " " +
           std::to_string(reinterpret_cast<std::uintptr_t>(control));
}

std::string FollowedControls::controlText(const QWidget* control) const {
    if (auto* box = qobject_cast<const QLineEdit*>(control)) return ss(box->text());
    if (auto* text = qobject_cast<const QPlainTextEdit*>(control)) return ss(text->toPlainText());
    if (auto* button = qobject_cast<const QAbstractButton*>(control))
        return button->isChecked() ? "on" : "off";
    if (auto* list = qobject_cast<const QComboBox*>(control)) return ss(list->currentText());
    return {};
}

void FollowedControls::setControlText(QWidget* control, const std::string& text) {
    if (auto* box = qobject_cast<QLineEdit*>(control)) {
        box->setText(qs(text));
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(control)) {
        plain->setPlainText(qs(text));
    } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        button->setChecked(text == "on");
    } else if (auto* list = qobject_cast<QComboBox*>(control)) {
        list->setCurrentIndex(list->findText(qs(text)));
    }
}

namespace {

platform::Field fieldOf(const std::string& key, const std::string& text) {
    return {key, std::vector<std::uint8_t>(text.begin(), text.end())};
}

}  // namespace

std::string FollowedControls::fileText(const std::string& key) const {
    const platform::Field* file = m_fields.fileNow(key);
    return file ? std::string(file->bytes.begin(), file->bytes.end()) : std::string();
}

void FollowedControls::watch(QWidget* control, std::string name, Words words) {
    const std::string key = keyOf(control);
    m_controls[key] = control;
    m_values[key] = {std::move(name), {}, std::move(words)};
    m_fields.add(fieldOf(key, controlText(control)));
    const auto touched = [this, key] { touch(key); };
    if (auto* box = qobject_cast<QLineEdit*>(control)) {
        // Typed over with the very text it showed is touched too: the user set it.
        QObject::connect(box, &QLineEdit::textChanged, box, touched);
        QObject::connect(box, &QLineEdit::textEdited, box, touched);
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(control)) {
        QObject::connect(plain, &QPlainTextEdit::textChanged, plain, touched);
    } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        QObject::connect(button, &QAbstractButton::toggled, button, touched);
    } else if (auto* list = qobject_cast<QComboBox*>(control)) {
        QObject::connect(list, &QComboBox::currentIndexChanged, list, touched);
    }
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
    std::map<std::string, std::string> users;
    for (const auto& [key, control] : m_controls)
        if (m_fields.touched(key)) users[key] = controlText(control);
    m_filling = true;
    fill();
    std::vector<platform::Field> now;
    for (const auto& [key, control] : m_controls) now.push_back(fieldOf(key, controlText(control)));
    (void)m_fields.follow(now);
    // The user's values back, after every control took the file's: options of one group put back
    // after the fill unchecked them.
    for (const auto& [key, text] : users) setControlText(m_controls[key], text);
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
    return changed;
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
