#pragma once
// "User Distances": the eight distances D1 to D8 from a lap's start at which the qualifying
// window's User Distances sections end, each the user typed kept within the current lap's
// distance as its box is left. OK stores those the user typed (a box the focus only passed through
// keeps the stored distance); Cancel, Escape and the close box leave them as they were.

#include <array>

#include <QDialog>

#include "analysis/laps/user_distances.h"
#include "shared/ui/followed_controls.h"

class QLineEdit;

namespace analysis::laps::ui {

class frmUserSplits : public QDialog {
    Q_OBJECT
public:
    frmUserSplits(UserDistances& distances, float lapDistance, bool metric, QWidget* parent = nullptr);

    void cmdOK_Click();

private:
    // The leave rule of a distance box the user edited.
    void txtDistance_LostFocus(int index);

    UserDistances& m_distances;
    float m_lapDistance;
    std::array<QLineEdit*, kMaxSections> txtDistance{};
    shared::ui::FollowedControls m_edited;  // the boxes the user edited: OK takes only those
};

}  // namespace analysis::laps::ui
