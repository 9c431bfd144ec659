#pragma once
// The XY axis channel dialog: one channel of the current outing of the current folder picked
// from a list in two columns. The opener gives the caption, shows the dialog modally and reads
// the chosen channel index afterwards: -1 after Cancel, Escape or the close box, and on an
// outing without channels.

#include <QDialog>

#include <cstdint>
#include <string>

#include "analysis/core/analysis_session.h"

class QLabel;
class QListWidget;
class QPushButton;

namespace analysis::xy3d::ui {

class frmChlXYAxis : public QDialog {
    Q_OBJECT
public:
    frmChlXYAxis(const core::AnalysisSession& session, const std::string& caption, QWidget* parent = nullptr);

    /// The chosen channel index; -1 until OK.
    std::int16_t chosenChannel() const { return m_chosen; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void cmdOK_Click();
    void cmdCancel_Click();

    std::int16_t m_chosen = -1;
    QLabel* lblChannels = nullptr;
    QListWidget* lstChannel = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
};

/// Shows the dialog modally and hands back its chosen channel index.
std::int16_t pickXYAxisChannel(const core::AnalysisSession& session, const std::string& caption,
                               QWidget* parent = nullptr);

}  // namespace analysis::xy3d::ui
