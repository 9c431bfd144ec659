/*
 * Marks windows with a dynamic property and checks the open windows for it before the copies may
 * follow.
 */
#include "shared/ui/file_follow.h"

#include <QApplication>
#include <QWidget>

namespace shared::ui {

namespace {
constexpr const char* kFollows = "followsFiles";
}

void FileFollow::follows(QWidget* window) { window->setProperty(kFollows, true); }

bool FileFollow::mayFollow() {
    if (QApplication::activePopupWidget()) return false;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        // A property never set reads as false, so an unmarked modal window blocks.
        if (w->isVisible() && w->isModal() && !w->property(kFollows).toBool()) return false;
    }
    return true;
}

}  // namespace shared::ui

#include "moc_file_follow.cpp"
