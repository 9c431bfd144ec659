#pragma once
// "Group Laps": how many consecutive laps each shown lap of the current folder is drawn over,
// and whether the folder shows every outing whole (Entire Outing). OK stores both; Cancel,
// Escape and the close box change nothing.

#include <QDialog>

#include "analysis/plot/plot_context.h"

class QCheckBox;
class QLineEdit;

namespace analysis::laps::ui {

class frmGroupLaps : public QDialog {
    Q_OBJECT
public:
    frmGroupLaps(const plot::PlotContext& context, QWidget* parent = nullptr);

    void cmdOK_Click();

private:
    plot::PlotContext m_context;
    bool m_wasEntireOuting = false;
    QLineEdit* txtLaps;
    QCheckBox* chkGlobal;
};

}  // namespace analysis::laps::ui
