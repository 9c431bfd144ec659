#pragma once
// "Band Colors": the track report's band channel, five value bands given by six limits, and
// the colour of each band. A channel chosen in the list becomes the folder's band channel at
// once; OK stores the limits and colours; Cancel, Escape and the close box leave them.

#include <array>
#include <cstdint>
#include <functional>

#include <QDialog>

#include "analysis/core/analysis_session.h"

namespace platform {
class SettingsStore;
}

class QComboBox;
class QLabel;
class QLineEdit;

namespace analysis::histogram {

/// The colour dialog over a band's colour (0x00BBGGRR): the colour chosen, or the same one when
/// the dialog is cancelled.
std::int32_t pickBandColour(std::int32_t colour);

class frmEditBands : public QDialog {
    Q_OBJECT
public:
    /// The channels of the session's current outing, the band limits and colours of its options
    /// and the current folder's band channel. `pickColour` shows the colour dialog for a colour
    /// (0x00BBGGRR) and gives the chosen one, or the same one when cancelled.
    frmEditBands(core::AnalysisSession& session, std::function<std::int32_t(std::int32_t)> pickColour,
                 QWidget* parent = nullptr);

    /// Shows the dialog modally; true after OK. With `settings`, OK saves what the user set there
    /// (merged at the value, asked where another program changed the same value) and Cancel puts
    /// the band channel back.
    static bool edit(core::AnalysisSession& session, std::function<std::int32_t(std::int32_t)> pickColour,
                     QWidget* parent = nullptr, platform::SettingsStore* settings = nullptr);

    std::array<float, 6> typedLimits() const;
    const std::array<std::int32_t, 5>& swatches() const { return m_colours; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void cboChannel_Click(int item);
    void cmdOK_Click();
    void cmdColor_Click(int band);
    void showSwatch(int band);

    core::AnalysisSession& m_session;
    std::function<std::int32_t(std::int32_t)> m_pickColour;
    QComboBox* cboChannel;
    std::array<QLineEdit*, 6> txtData{};
    std::array<QLabel*, 5> lblColor{};
    std::array<std::int32_t, 5> m_colours{};
    // What OK saves first; false keeps the dialog open.
    std::function<bool()> m_keep;
};

}  // namespace analysis::histogram
