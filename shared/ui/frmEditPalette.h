#pragma once
// "Color Palette": shows the 20 palette colours; a click on a swatch asks for a new colour. The
// colours the user did not choose follow another program's save while the window stands (at the
// program's follow where it has one, else at the window's own tick); OK stores the chosen ones
// alone, asking first about one another program changed since.

#include <array>
#include <functional>
#include <optional>

#include <QDialog>

#include "platform/core/settings_merge.h"
#include "shared/palette.h"
#include "shared/ui/followed_controls.h"

class QLabel;
class QPushButton;
class QTabBar;
class QTimer;
class QGroupBox;

namespace platform {
class SettingsStore;
}

namespace shared::ui {

class FileFollow;

class frmEditPalette : public QDialog {
    Q_OBJECT
public:
    /// Asks for a colour, starting at the old one; gives nothing when cancelled.
    using ColourPicker = std::function<std::optional<ColorValue>(ColorValue)>;

    frmEditPalette(Palette& PaletteColors, platform::SettingsStore& settings, ColourPicker GetPaletteColor,
                   QWidget* parent = nullptr);

    /// The colour a swatch shows.
    ColorValue swatchColour(std::size_t index) const { return m_colours[index]; }
    /// Asks for the colour of swatch i, as a click on it does.
    void lblColor_Click(std::size_t index);
    /// Shows another program's save of the colours at each follow of the program's settings
    /// `follow`, in place of the window's own tick.
    void followWith(FileFollow* follow);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void showColour(std::size_t index);
    /// Shows the colours as stored now, the ones the user chose keeping the user's.
    void fill();
    platform::SettingsValues readColours() const;
    /// Reads the colours again; shows them where another program changed them.
    void followSettings();
    void cmdOK_Click();
    void cmdCancel_Click();
    void tabStrip_Click(int tab);

    Palette& m_palette;
    platform::SettingsStore& m_settings;
    ColourPicker m_pick;
    Palette m_colours{};
    Palette m_shown{};                // the colours the editor opened on
    platform::SettingsValues m_read;  // the colours as stored when the editor last read them
    FollowedControls m_followed;      // the swatches, each under its setting's name
    QTimer* m_followTimer = nullptr;
    QTabBar* tabStrip;
    QGroupBox* fraPalette;
    std::array<QLabel*, kPaletteSize> lblName{};
    std::array<QLabel*, kPaletteSize> lblColor{};
    QPushButton* cmdOK;
    QPushButton* cmdCancel;
};

}  // namespace shared::ui
