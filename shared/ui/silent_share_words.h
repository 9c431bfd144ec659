#pragma once
// Where a program says, in its status bar, that a share holding files it follows is not answering:
// said once, naming each such share, not at every tick; gone once every share answers again.

#include <string>
#include <vector>

#include <QString>

class QStatusBar;

namespace shared::ui {

class SilentShareWords {
public:
    explicit SilentShareWords(QStatusBar& bar) : m_bar(bar) {}

    /// What a tick found: a path on each share that did not answer (StampLooks::silent); none
    /// when every one answered.
    void found(const std::vector<std::string>& silent);
    /// What stands said now; empty when nothing.
    const QString& said() const { return m_said; }

private:
    QStatusBar& m_bar;
    QString m_said;
};

}  // namespace shared::ui
