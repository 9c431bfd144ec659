/*
 * Puts short notices about unusable files on a status bar and keeps the full text as its tooltip
 * while those words are showing. Notices are kept by path, and the bar's messageChanged signal
 * keeps the tip in step.
 */
#include "shared/ui/unusable_words.h"

#include <QStatusBar>

#include "shared/descriptor_renames.h"

namespace shared::ui {

UnusableWords::UnusableWords(QStatusBar& bar) : m_bar(bar) {
    m_watch = QObject::connect(&bar, &QStatusBar::messageChanged,
                               [this](const QString& message) { shown(message); });
}

UnusableWords::~UnusableWords() { QObject::disconnect(m_watch); }

void UnusableWords::say(const platform::FileState& state) {
    Said& said = m_said[state.path];
    said = {QString::fromStdString(followedUnusableShortText(state)),
            QString::fromStdString(followedUnusableText(state))};
    m_bar.showMessage(said.words);
    shown(said.words);
}

void UnusableWords::whole(const std::string& path) {
    const auto found = m_said.find(path);
    if (found == m_said.end()) return;
    const QString words = found->second.words;
    // Erased before the bar is cleared, so the signal that follows no longer finds these words and
    // takes the tip away.
    m_said.erase(found);
    if (m_bar.currentMessage() == words) m_bar.clearMessage();
}

void UnusableWords::shown(const QString& message) {
    for (const auto& [path, said] : m_said) {
        if (said.words != message) continue;
        m_bar.setToolTip(said.whole);
        m_tipOurs = true;
        return;
    }
    if (m_tipOurs) m_bar.setToolTip({});
    m_tipOurs = false;
}

}  // namespace shared::ui
