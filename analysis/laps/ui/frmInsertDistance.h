#pragma once
// "Insert Beacon" by distance: the distance into the selected lap at which a beacon is to be
// inserted, turned into a time through the outing's distance channel. Closing is Cancel.

#include <functional>
#include <optional>

#include <QDialog>

class QLineEdit;

namespace analysis::laps::ui {

class frmInsertDistance : public QDialog {
    Q_OBJECT
public:
    /// `trackLength`: the distance proposed; `timeAt`: the time in ms from the lap's start at
    /// which the distance channel has advanced by a distance (0 when it cannot tell).
    frmInsertDistance(std::int32_t trackLength, std::function<float(float)> timeAt,
                      QWidget* parent = nullptr);

    /// The time in ms of the distance after OK; nothing otherwise.
    const std::optional<float>& lapTime() const { return m_time; }

private:
    void cmdOK_Click();

    QLineEdit* txtDistance;
    std::function<float(float)> m_timeAt;
    std::optional<float> m_time;
};

}  // namespace analysis::laps::ui
