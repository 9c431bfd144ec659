#pragma once
// "Group Laps": how many consecutive laps each shown lap of the current folder is drawn over,
// and whether the folder shows every outing whole (Entire Outing). OK stores both once the
// accept step (when given) takes them; Cancel, Escape and the close box change nothing.

#include <cstdint>
#include <functional>
#include <optional>

#include <QDialog>

#include "analysis/laps/lap_hiding.h"
#include "analysis/plot/plot_context.h"

class QCheckBox;
class QLineEdit;

namespace analysis::laps::ui {

class frmGroupLaps : public QDialog {
    Q_OBJECT
public:
    /// Takes the grouping the user confirmed before the folder does; false keeps the dialog open.
    using Accept = std::function<bool(const LapGrouping& grouping)>;

    /// Shows `shownLaps` (the folder's number of laps where none is given).
    frmGroupLaps(const plot::PlotContext& context, QWidget* parent = nullptr, Accept accept = {},
                 std::optional<std::int16_t> shownLaps = std::nullopt);

    void cmdOK_Click();

private:
    plot::PlotContext m_context;
    Accept m_accept;
    bool m_wasEntireOuting = false;
    QLineEdit* txtLaps;
    QCheckBox* chkGlobal;
};

}  // namespace analysis::laps::ui
