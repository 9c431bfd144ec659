#pragma once
// The hourglass pointer while a long command runs, restored when the scope ends, also when
// the command fails or throws.

namespace platform::ui {

class BusyCursor {
public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

private:
    bool m_active = false;
};

}  // namespace platform::ui
