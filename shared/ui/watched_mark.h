#pragma once
// The mark FollowedControls::watch leaves on a control it watches for the user's edits, so that a
// window's controls can be told apart from outside: an input control of a window that writes and
// carries no mark is one whose edit the window would drop.

#include <QVariant>
#include <QWidget>

namespace shared::ui {

inline constexpr const char* kWatchedProperty = "followedControl";

inline void markWatched(QWidget* control) { control->setProperty(kWatchedProperty, true); }
inline bool isWatched(const QWidget* control) { return control->property(kWatchedProperty).toBool(); }

}  // namespace shared::ui
