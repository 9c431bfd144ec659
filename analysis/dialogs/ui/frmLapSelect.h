#pragma once
// The lap pick dialog: the laps of the current outing of the current folder with their number,
// time or average speed, kind and colour. Several laps can be chosen; lap colours changed with
// Color are written to the outing only at OK. Closing the window is Cancel.

#include <optional>
#include <string>
#include <vector>

#include <QDialog>

#include "analysis/dialogs/lap_pick.h"
#include "analysis/plot/plot_context.h"

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace analysis::dialogs::ui {

class frmLapSelect : public QDialog {
    Q_OBJECT
public:
    frmLapSelect(plot::PlotContext context, const std::string& caption, QWidget* parent = nullptr);

    /// After OK the chosen lap indexes in the order their rows stand in the list; nullopt
    /// until then and after Cancel.
    const std::optional<std::vector<std::int16_t>>& chosenLaps() const { return m_chosen; }
    std::int16_t selectedLap() const { return m_state.SelectedLap; }
    const std::vector<std::int16_t>& lapColors() const { return m_state.LapColors; }

    /// Rebuilds the list and selects the row of the selected lap.
    void ShowLaps();
    void reject() override;  // Cancel, Escape and the close box

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void cmdOK_Click();
    void cmdColor_Click();
    void lvwLaps_ColumnClick(int column);
    /// The listed outing; null when the current outing slot names none.
    core::OutingRecord* outing() const { return m_context.currentOuting(); }

    plot::PlotContext m_context;
    plot::LapDisplay m_display;
    LapPickState m_state;
    std::optional<std::vector<std::int16_t>> m_chosen;
    /// The column the rows are sorted by (-1 none yet) and the direction of the last sort.
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;

    QTreeWidget* lvwLaps;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;
    QPushButton* cmdColor;
};

/// Shows the lap pick dialog modally over the current outing: the chosen laps after OK.
std::optional<std::vector<std::int16_t>> showLapSelect(plot::PlotContext context, const std::string& caption,
                                                       QWidget* parent);

}  // namespace analysis::dialogs::ui
