#pragma once
// Which controls of an editor the user set since the window was filled from the record. A
// control shows its value only in part (a number rounded to its box, one option for a word of
// several bits, a name without its padding): the editor stores a value only from a control that
// was set, so OK with nothing changed writes back what was read, to the bit.

#include <array>
#include <cstddef>
#include <optional>
#include <string>

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QSet>

#include "shared/ui/form_util.h"

namespace shared::ui {

class EditedControls {
public:
    /// Starts watching the controls; call once they show what was read.
    template <class... Controls>
    void watch(Controls*... controls) {
        (watchOne(controls), ...);
    }
    /// Marks a value set another way (a channel chosen with "...").
    void mark(const QObject* control) { m_edited.insert(control); }
    bool edited(const QObject* control) const { return m_edited.contains(control); }

    std::optional<std::string> text(const QLineEdit* box) const {
        if (!edited(box)) return std::nullopt;
        return ss(box->text());
    }
    std::optional<bool> checked(const QAbstractButton* box) const {
        if (!edited(box)) return std::nullopt;
        return box->isChecked();
    }
    std::optional<int> index(const QComboBox* list) const {
        if (!edited(list)) return std::nullopt;
        return list->currentIndex();
    }
    /// The option chosen of a set of option buttons, when the user chose among them.
    template <class Button, std::size_t N>
    std::optional<int> option(const std::array<Button*, N>& buttons) const {
        bool set = false;
        int chosen = 0;
        for (std::size_t i = 0; i < N; ++i) {
            set = set || edited(buttons[i]);
            if (buttons[i]->isChecked()) chosen = static_cast<int>(i);
        }
        if (!set) return std::nullopt;
        return chosen;
    }

private:
    void watchOne(QLineEdit* box) {
        QObject::connect(box, &QLineEdit::textChanged, box, [this, box] { m_edited.insert(box); });
    }
    void watchOne(QAbstractButton* button) {
        QObject::connect(button, &QAbstractButton::toggled, button,
                         [this, button] { m_edited.insert(button); });
    }
    void watchOne(QComboBox* list) {
        QObject::connect(list, &QComboBox::currentIndexChanged, list,
                         [this, list] { m_edited.insert(list); });
    }

    QSet<const QObject*> m_edited;
};

}  // namespace shared::ui
