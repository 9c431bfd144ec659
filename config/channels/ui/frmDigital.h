#pragma once
// "Digital Inputs": name, input type, teeth, tyre diameter and trigger edge of each digital
// input; frmDigital4 has eight rows (levels 3 and 4), frmDigital six. OK refuses a second
// "System RPM" or "System Speed" input and teeth that do not fit, then writes the channel
// names and the car file: the values the user set, nothing else. Left open, the values the user
// has not set follow another program's save. "System Speed" (frmSysSpeed) chooses how the system
// speed is formed.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <QDialog>

#include "config/channels/digital_inputs.h"
#include "shared/ui/channel_context.h"
#include "shared/ui/followed_controls.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace config::channels::ui {

class DigitalInputsForm : public QDialog {
    Q_OBJECT
public:
    QLineEdit* nameBox(int row) const { return txtName[static_cast<std::size_t>(row)]; }
    QComboBox* typeList(int row) const { return cboType[static_cast<std::size_t>(row)]; }
    QLineEdit* teethBox(int row) const { return txtTeeth[static_cast<std::size_t>(row)]; }
    QLineEdit* diameterBox(int row) const { return txtCirc[static_cast<std::size_t>(row)]; }
    QComboBox* triggerList(int row) const { return cboTrig[static_cast<std::size_t>(row)]; }
    QPushButton* systemSpeedButton() const { return cmdSysSpeed; }
    QString diameterHeading() const;
    /// The leave rules of a teeth or diameter box, run where the user edited it.
    void leaveTeeth(int row);
    void leaveDiameter(int row);
    void cmdOK_Click();

    /// The system speed dialog; the program shows frmSysSpeed.
    std::function<void()> systemSpeed;

protected:
    DigitalInputsForm(bool eightInputs, shared::ui::ChannelContext& ctx, QWidget* parent);

private:
    void typeChosen(int row);
    std::vector<DigitalRow> rows() const;
    std::vector<DigitalEdits> edits() const;
    // The controls as the program's copies hold them: the names (the descriptor file's) and the
    // inputs (the car file's).
    void fillNames();
    void fillInputs();
    void followRows();
    // How the box of a value another program changed meanwhile names it: the record and field of
    // each value, by the name it is watched under.
    std::map<std::string, std::pair<std::string, std::string>> boxWords() const;

    shared::ui::ChannelContext& m_ctx;
    std::vector<DigitalRowLayout> m_specs;
    shared::ui::FollowedControls m_followedNames;
    shared::ui::FollowedControls m_followedInputs;
    std::vector<QLineEdit*> txtName;
    std::vector<QComboBox*> cboType;
    std::vector<QLineEdit*> txtTeeth;
    std::vector<QLineEdit*> txtCirc;
    std::vector<QComboBox*> cboTrig;
    QLabel* lblCirc;
    QPushButton* cmdSysSpeed;
};

class frmDigital : public DigitalInputsForm {
    Q_OBJECT
public:
    frmDigital(shared::ui::ChannelContext& ctx, QWidget* parent = nullptr)
        : DigitalInputsForm(false, ctx, parent) {}
};

class frmDigital4 : public DigitalInputsForm {
    Q_OBJECT
public:
    frmDigital4(shared::ui::ChannelContext& ctx, QWidget* parent = nullptr)
        : DigitalInputsForm(true, ctx, parent) {}
};

class frmSysSpeed : public QDialog {
    Q_OBJECT
public:
    frmSysSpeed(shared::ui::ChannelContext& ctx, QWidget* parent = nullptr);
    bool accepted() const { return m_accepted; }
    QCheckBox* inputBox(int k) const { return chkSpeed[static_cast<std::size_t>(k)]; }
    QRadioButton* modeButton(int m) const { return optSpeed[static_cast<std::size_t>(m)]; }
    QComboBox* ecuList() const { return cboECU; }
    void cmdOK_Click();

private:
    std::int16_t selectedMode() const;
    void fill();

    shared::ui::ChannelContext& m_ctx;
    SystemSpeedFields m_fields;
    shared::ui::FollowedControls m_followed;
    bool m_accepted = false;
    std::array<QCheckBox*, 8> chkSpeed{};
    std::array<QRadioButton*, 4> optSpeed{};
    QComboBox* cboECU;
};

}  // namespace config::channels::ui
