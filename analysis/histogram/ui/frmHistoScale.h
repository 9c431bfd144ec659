#pragma once
// "Histogram Scales": the percent the histogram's full-scale line stands for, or automatic
// scaling. Enter in the value box confirms; Escape, Cancel and the close box change nothing.

#include <cstdint>
#include <functional>
#include <optional>

#include <QDialog>

class QCheckBox;
class QLineEdit;

namespace analysis::histogram {

class frmHistoScale : public QDialog {
    Q_OBJECT
public:
    /// Shows `start` and the automatic option `autoScale` (16-bit, -1 true).
    frmHistoScale(float start, std::int16_t autoScale, QWidget* parent = nullptr);

    /// Shows the dialog modally; after OK the option takes the check box and the number typed
    /// comes back; nothing after any other close.
    /// `opened` (where given) is handed the dialog before it shows (what follows its values).
    static std::optional<float> ask(QWidget* parent, float start, std::int16_t& autoScale,
                                    const std::function<void(frmHistoScale& dialog)>& opened = {});

    float typedValue() const;
    bool autoChecked() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QLineEdit* txtDataIn;
    QCheckBox* chkAuto;
};

}  // namespace analysis::histogram
