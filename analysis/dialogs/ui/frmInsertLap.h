#pragma once
// "Insert Beacon": the lap time at which a beacon is to be inserted, typed as minutes and
// seconds. Closing is Cancel.

#include <optional>

#include <QDialog>

class QLineEdit;

namespace analysis::dialogs::ui {

class frmInsertLap : public QDialog {
    Q_OBJECT
public:
    /// `timeMs`: the time of the lap the beacon goes into.
    explicit frmInsertLap(float timeMs, QWidget* parent = nullptr);

    /// The typed time in ms after OK; nothing otherwise.
    const std::optional<float>& lapTime() const { return m_time; }

private:
    void cmdOK_Click();

    QLineEdit* txtLaptime;
    std::optional<float> m_time;
};

/// Shows the dialog modally; the typed time in ms after OK.
std::optional<float> enterLapTime(float timeMs, QWidget* parent);

}  // namespace analysis::dialogs::ui
