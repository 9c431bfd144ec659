#pragma once
// "Digital Filters": the filter of one channel of the current outing slot, written at OK into
// the channel of the same short name in every loaded outing of the current folder. It clears
// no cache: the command that opened it does, when it reports the filter changed. Left open while
// another program saves the descriptor file, the controls the user has not set show the channel as
// it follows the file; OK writes only what the user set.

#include <cstdint>
#include <vector>

#include <QDialog>

#include "analysis/core/analysis_session.h"
#include "analysis/dialogs/filter_edit.h"
#include "analysis/mainwindow/file_follower.h"
#include "shared/ui/followed_controls.h"

class QComboBox;
class QLineEdit;

namespace analysis::dialogs::ui {

class frmFilters : public QDialog, public mainwindow::FileFollower {
    Q_OBJECT
public:
    frmFilters(core::AnalysisSession& session, std::int16_t channel, QWidget* parent = nullptr);

    /// True after OK (FilterChanged).
    bool filterChanged() const { return m_changed; }
    void filesFollowed(const mainwindow::FollowedFiles& followed) override;

private:
    void cboType_Click();
    void cmdOK_Click();
    /// Sets the controls the user has not set from `f`, taking them as filled.
    void showUntouched(const dialogs::FilterForm& f);

    core::AnalysisSession& m_session;
    std::int16_t m_channel;
    bool m_changed = false;
    /// The form as the window filled it: what OK leaves as it was keeps the stored values.
    dialogs::FilterForm m_filled;
    QComboBox* cboType;
    QComboBox* cboWindow;
    QComboBox* cboKernel;
    QComboBox* cboPoints;
    QLineEdit* txtLow;
    QLineEdit* txtHigh;
    /// The controls the user set (picked, typed).
    shared::ui::FollowedControls m_edited;
};

/// Shows the dialog modally; true when it closed with OK.
bool showFilters(core::AnalysisSession& session, std::int16_t channel, QWidget* parent);

}  // namespace analysis::dialogs::ui
