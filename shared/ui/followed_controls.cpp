#include "shared/ui/followed_controls.h"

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

void FollowedControls::watch(QWidget* control, std::string name, Words words) {
    const std::string key = keyOf(control);
    m_controls[key] = control;
    const std::string now = controlText(control);
    m_values[key] = {std::move(name), {}, std::move(words), now, now, false};
    const auto touched = [this, key] {
        if (!m_filling) m_values[key].touched = true;
    };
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
    auto [at, made] = m_values.try_emplace(key, Value{name, record, {}, file, file, false});
    Value& v = at->second;
    v.name = name;
    v.record = record;
    v.file = file;
    if (v.touched) return false;
    v.shown = file;
    return true;
}

void FollowedControls::touch(const std::string& key) {
    if (!m_filling) m_values[key].touched = true;
}
void FollowedControls::touch(const QWidget* control) { touch(keyOf(control)); }

bool FollowedControls::touched(const std::string& key) const {
    const auto at = m_values.find(key);
    return at != m_values.end() && at->second.touched;
}
bool FollowedControls::touched(const QWidget* control) const { return touched(keyOf(control)); }

void FollowedControls::refill(const std::function<void()>& fill) {
    std::map<std::string, std::string> users;
    for (const auto& [key, control] : m_controls)
        if (m_values[key].touched) users[key] = controlText(control);
    m_filling = true;
    fill();
    for (const auto& [key, control] : m_controls) {
        Value& v = m_values[key];
        v.file = controlText(control);
        if (!v.touched) v.shown = v.file;
    }
    // The user's values back, after every control took the file's: options of one group put back
    // after the fill unchecked them.
    for (const auto& [key, text] : users) setControlText(m_controls[key], text);
    m_filling = false;
}

std::vector<FollowedControls::Meanwhile> FollowedControls::changedMeanwhile(
    const std::string& path, const std::string& record,
    const std::function<std::string(const std::string& key)>& value) const {
    std::vector<Meanwhile> changed;
    for (const auto& [key, v] : m_values) {
        if (!v.touched || v.file == v.shown) continue;
        const auto control = m_controls.find(key);
        const std::string mine =
            control != m_controls.end() ? controlText(control->second) : (value ? value(key) : v.shown);
        if (mine == v.file) continue;
        const auto words = [&v](const std::string& text) { return v.words ? v.words(text) : text; };
        platform::FileChange change;
        change.kind = platform::FileChange::Kind::Field;
        change.path = path;
        change.name = v.record.empty() ? record : v.record;
        change.field = v.name;
        change.nowText = words(v.file);
        change.windowText = words(mine);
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
