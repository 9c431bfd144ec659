#pragma once
// "Band Colors": the track report's band channel, five value bands given by six limits, and
// the colour of each band. A channel chosen in the list becomes the folder's band channel at
// once; OK stores the limits the user typed and the colours picked (a limit left alone stays as
// stored); Cancel, Escape and the close box leave them. Kept in the settings, the window follows
// another program's save of them while it stands.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <QDialog>

#include "analysis/core/analysis_session.h"
#include "analysis/mainwindow/ui/folder_settings_set.h"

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
    /// the band channel back; with `follow` too, the limits and colours the user left show another
    /// program's save of them while the dialog stands.
    static bool edit(core::AnalysisSession& session, std::function<std::int32_t(std::int32_t)> pickColour,
                     QWidget* parent = nullptr, platform::SettingsStore* settings = nullptr,
                     shared::ui::FileFollow* follow = nullptr);

    /// The limits of `held` with those the user typed.
    std::array<float, 6> typedLimits(const std::array<float, 6>& held) const;
    const std::array<std::int32_t, 5>& swatches() const { return m_colours; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void cboChannel_Click(int item);
    void cmdOK_Click();
    void cmdColor_Click(int band);
    void showSwatch(int band);
    // The limits and colours of the session's options, where the user left them.
    void showBands();
    // The settings value `name` of the window's, and its section.
    std::string sectionOf(const std::string& name) const;

    core::AnalysisSession& m_session;
    std::function<std::int32_t(std::int32_t)> m_pickColour;
    QComboBox* cboChannel;
    std::array<QLineEdit*, 6> txtData{};
    std::array<QLabel*, 5> lblColor{};
    std::array<std::int32_t, 5> m_colours{};
    // What OK saves first; false keeps the dialog open.
    std::function<bool()> m_keep;
    // The values the user set: the limits typed, the colours picked, the channel chosen.
    std::vector<platform::SettingsValues> m_shown;
    mainwindow::ui::EditedSettings m_edited;
};

}  // namespace analysis::histogram
