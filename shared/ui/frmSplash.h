#pragma once
// The window both GUI programs start with: the program's title and version, for a second.
// Fixed size, centred, without caption buttons and not in the task bar.

#include <chrono>
#include <string_view>

#include <QWidget>

namespace shared::ui {

class frmSplash : public QWidget {
    Q_OBJECT
public:
    frmSplash(std::string_view programTitle, std::string_view version, QWidget* parent = nullptr);

    /// Shows the window, lets pending window events run and keeps them running until `duration`
    /// has passed, then closes it. False when the wait was cut short (the program is ending).
    bool showFor(std::chrono::milliseconds duration = std::chrono::seconds(1));
};

}  // namespace shared::ui
