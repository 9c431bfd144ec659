/*
 * Turns the paths on silent shares into one status-bar text and touches the bar only when that
 * text differs from what it last put there.
 */
#include "shared/ui/silent_share_words.h"

#include <QStatusBar>

#include "shared/share_answer.h"

namespace shared::ui {

void SilentShareWords::found(const std::vector<std::string>& silent) {
    QString words;
    for (const std::string& path : silent) {
        const QString sentence = QString::fromStdString(notAnsweringSentence(path));
        // Two paths on one share name it once.
        if (words.contains(sentence)) continue;
        if (!words.isEmpty()) words += ' ';
        words += sentence;
    }
    if (words == m_said) return;
    if (words.isEmpty()) {
        // Another message may have replaced it since; that one stays.
        if (m_bar.currentMessage() == m_said) m_bar.clearMessage();
    } else {
        m_bar.showMessage(words);
    }
    m_said = words;
}

}  // namespace shared::ui
