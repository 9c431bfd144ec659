#pragma once
// Where a program says, in its status bar, that a file it follows was left unusable by another
// program: words that fit the bar, the whole of it (the file's path and why) as the bar's tooltip
// while they stand, and gone once the file is whole again.

#include <map>
#include <string>

#include <QObject>
#include <QString>

#include "platform/core/file_state.h"

class QStatusBar;

namespace shared::ui {

class UnusableWords {
public:
    explicit UnusableWords(QStatusBar& bar);
    ~UnusableWords();
    UnusableWords(const UnusableWords&) = delete;
    UnusableWords& operator=(const UnusableWords&) = delete;

    /// Says the file `state` names unusable (followedUnusableShortText in the bar, the whole of
    /// followedUnusableText as its tooltip), until another message replaces it.
    void say(const platform::FileState& state);
    /// The file at `path` is whole again: what was said of it goes, where the bar still shows it.
    void whole(const std::string& path);

private:
    void shown(const QString& message);

    struct Said {
        QString words;
        QString whole;
    };
    QStatusBar& m_bar;
    std::map<std::string, Said> m_said;  // by the file's path
    QMetaObject::Connection m_watch;
    bool m_tipOurs = false;  // the bar's tooltip is the whole of what it shows
};

}  // namespace shared::ui
