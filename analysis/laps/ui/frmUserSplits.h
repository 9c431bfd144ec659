#pragma once
// "User Distances": the eight distances D1 to D8 from a lap's start at which the qualifying
// window's User Distances sections end, each kept within the current lap's distance. OK stores
// them; Cancel, Escape and the close box leave them as they were.

#include <array>

#include <QDialog>

#include "analysis/laps/user_distances.h"

class QLineEdit;

namespace analysis::laps::ui {

class frmUserSplits : public QDialog {
    Q_OBJECT
public:
    frmUserSplits(UserDistances& distances, float lapDistance, bool metric, QWidget* parent = nullptr);

    void cmdOK_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void txtDistance_LostFocus(int index);

    UserDistances& m_distances;
    float m_lapDistance;
    std::array<QLineEdit*, kMaxSections> txtDistance{};
};

}  // namespace analysis::laps::ui
