#pragma once
// "Local Parameters": the active graph's range as a minimum and maximum under "X Axis", and the
// two grid options. OK hands the typed pair back and sets the grid options; Cancel, Escape and
// the close box change nothing. Enter confirms nothing: only OK does. The "Plot Type" frame is
// shown and read by no one.

#include <cstdint>
#include <functional>

#include <QDialog>

#include "analysis/core/options.h"
#include "analysis/plot/graph_parameters.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;

namespace analysis::histogram {

class frmChlParameters : public QDialog {
    Q_OBJECT
public:
    frmChlParameters(const plot::ParameterRange& range, const core::UserOptions& options,
                     QWidget* parent = nullptr);

    /// Shows the dialog modally over `range`; after OK the range holds the numbers typed and the
    /// options the grid boxes, and the result is true. `opened` is given the dialog before it
    /// shows (to follow the stored options while it stands).
    static bool edit(QWidget* parent, plot::ParameterRange& range, core::UserOptions& options,
                     const std::function<void(frmChlParameters& dialog)>& opened = {});

    plot::ParameterRange typedRange() const;
    bool horizontalGrid() const;
    bool verticalGrid() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QLineEdit* txtMin;
    QLineEdit* txtMax;
    QCheckBox* chkHoriz;
    QCheckBox* chkVert;
    QRadioButton* optLines;
    QRadioButton* optDots;
    QComboBox* cboSize;
};

}  // namespace analysis::histogram
