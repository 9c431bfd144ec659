#pragma once
// Windows left open follow another program's save of the files they show. The program's tick reads
// the files its copies came from again (following only reads) and then raises `followed`: each
// window open on those copies shows them anew, the controls the user touched keeping the user's
// values (FollowedControls). Every window that shows the copies anew follows
// (FollowedControls::followWith marks it); over any other modal window (a message box, a file
// dialog, a window that holds a copy of its own) the copies stay as they are until it closes.

#include <functional>

#include <QObject>

class QWidget;

namespace shared::ui {

class FileFollow : public QObject {
    Q_OBJECT
public:
    /// `tick` reads the files again into the program's copies and raises `followed` when one changed.
    explicit FileFollow(std::function<void()> tick = {}) : m_tick(std::move(tick)) {}

    /// Marks `window` as one that shows the copies anew when they follow (FollowedControls::followWith
    /// does it).
    static void follows(QWidget* window);
    /// Whether the copies may follow now: no pop-up stands open, and every window open over the
    /// program's main window follows.
    static bool mayFollow();
    /// Follows now, as the tick does (a window's OK, so it checks its values against the files as
    /// they stand, not as the last tick read them).
    void followNow() const {
        if (m_tick && mayFollow()) m_tick();
    }

signals:
    /// The program's copies took another program's save.
    void followed();

private:
    std::function<void()> m_tick;
};

}  // namespace shared::ui
