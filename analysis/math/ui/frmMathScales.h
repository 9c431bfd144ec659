#pragma once
// "Math Scalings": the display settings of a new math channel (units, graph scale or automatic
// scaling, screen band, group, colour, decimals), appended as its channel descriptor to the
// channel descriptor file by OK; Cancel, Escape and the close box store nothing.

#include <QDialog>
#include <array>
#include <functional>
#include <string>

#include "shared/channel_descriptors.h"
#include "shared/palette.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

namespace analysis::math::ui {

class frmMathScales : public QDialog {
    Q_OBJECT
public:
    /// `pickColour` gets the current palette index and gives the chosen one; without it the
    /// colour stays at its default.
    frmMathScales(const std::string& name, std::string setupDirectory, shared::ChannelDescriptorTable& table,
                  const shared::Palette& palette, std::function<std::int16_t(std::int16_t)> pickColour,
                  QWidget* parent = nullptr);

    /// Sets the controls to the defaults of a new math channel.
    void EditChannel();

private:
    void cmdOK_Click();
    void cmdColor_Click();
    void showColour(std::int16_t index);
    bool eventFilter(QObject* watched, QEvent* event) override;

    std::string m_name;
    std::string m_setupDirectory;
    shared::ChannelDescriptorTable& m_table;
    const shared::Palette& m_palette;
    std::function<std::int16_t(std::int16_t)> m_pickColour;
    std::int16_t m_colour = 0;
    bool m_done = false;

    QLineEdit* txtChannel;
    std::array<QLineEdit*, 2> txtscale{};
    std::array<QLineEdit*, 2> txtscreen{};
    QCheckBox* chkAuto;
    QLineEdit* txtChlUnits;
    QComboBox* cboGroup;
    QLabel* lblColor;
    QComboBox* cboDec;
};

}  // namespace analysis::math::ui
