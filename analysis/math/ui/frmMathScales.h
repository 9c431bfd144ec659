#pragma once
// "Math Scalings": the display settings of a new math channel (units, graph scale or automatic
// scaling, screen band, group, colour, decimals), appended as its channel descriptor to the
// channel descriptor file by OK; Cancel, Escape and the close box store nothing. Left open while
// another program saves the descriptor file, the group list shows the file's group names, the
// group the user picked staying picked (OK stores the group's place, never its name).

#include <QDialog>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "analysis/mainwindow/file_follower.h"
#include "analysis/math/math_scales.h"
#include "shared/channel_descriptors.h"
#include "shared/palette.h"
#include "shared/ui/followed_controls.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

namespace analysis::math::ui {

class frmMathScales : public QDialog, public mainwindow::FileFollower {
    Q_OBJECT
public:
    /// `pickColour` gets the current palette index and gives the chosen one; without it the
    /// colour stays at its default.
    frmMathScales(const std::string& name, std::string setupDirectory, shared::ChannelDescriptorTable& table,
                  const shared::Palette& palette, std::function<std::int16_t(std::int16_t)> pickColour,
                  QWidget* parent = nullptr);

    /// Sets the controls to the defaults of a new math channel.
    void EditChannel();

    /// The table holds the file as it stands: the group list shows its names.
    void filesFollowed(const mainwindow::FollowedFiles& followed) override;

private:
    void cmdOK_Click();
    /// The settings as the controls show them.
    MathScales scalesShown() const;
    void cmdColor_Click();
    void showColour(std::int16_t index);
    /// The group list from `names`, the last group picked (a new channel's default).
    void fillGroups(const std::array<std::string, shared::kChannelGroupCount>& names);

    std::string m_name;
    std::string m_setupDirectory;
    shared::ChannelDescriptorTable& m_table;
    const shared::Palette& m_palette;
    std::function<std::int16_t(std::int16_t)> m_pickColour;
    std::int16_t m_colour = 0;
    /// The settings as the window first showed them: OK into a descriptor of the name another
    /// program added since writes only those the user changed.
    MathScales m_opened;
    bool m_done = false;
    shared::ui::FollowedControls m_followed;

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
