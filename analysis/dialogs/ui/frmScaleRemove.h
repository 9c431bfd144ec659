#pragma once
// "Remove Scalings": puts the graph scaling of the folder's current channel, or of all its
// channels, back to what their descriptors hold, in every loaded outing of the current folder.
// Closing is Cancel.

#include <cstdint>

#include <QDialog>

#include "analysis/core/analysis_session.h"

class QCheckBox;
class QLineEdit;

namespace analysis::dialogs::ui {

/// "Remove Scalings": the graph scaling of the folder's current channel, or of all channels,
/// back to what their descriptors hold.
class frmScaleRemove : public QDialog {
    Q_OBJECT
public:
    explicit frmScaleRemove(core::AnalysisSession& session, QWidget* parent = nullptr);

    bool accepted() const { return m_accepted; }

private:
    void chkAll_Click();
    void cmdOK_Click();

    core::AnalysisSession& m_session;
    std::int16_t m_channel = 0;
    bool m_accepted = false;
    QLineEdit* txtChannel;
    QCheckBox* chkAll;
};

bool showScaleRemove(core::AnalysisSession& session, QWidget* parent);

}  // namespace analysis::dialogs::ui
