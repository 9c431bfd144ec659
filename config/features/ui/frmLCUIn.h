#pragma once
// "ECU Interface": the hardware link from the engine control unit, whether the receive buffer
// is cleared on disconnect, and the ECU channel count. OK stores the flags in the loaded car
// (the car file is written by the next save) and the count in the hardware settings held in
// memory, and has the channels the car offers recomputed.

#include <array>
#include <cstdint>
#include <functional>

#include <QDialog>

#include "shared/car_config.h"

class QCheckBox;
class QLineEdit;
class QRadioButton;

namespace config::features::ui {

class frmLCUIn : public QDialog {
    Q_OBJECT
public:
    frmLCUIn(shared::CarConfig& record, std::int16_t& ecuChannelCount,
             std::function<void()> setAvailableChannels, QWidget* parent = nullptr);
    QRadioButton* hardwareOption(int k) const { return optType[static_cast<std::size_t>(k)]; }
    QCheckBox* clearBox() const { return chkClear; }
    QLineEdit* countBox() const { return txtCount; }
    void cmdOK_Click();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    shared::CarConfig& m_record;
    std::int16_t& m_count;
    std::function<void()> m_setAvailable;
    std::array<QRadioButton*, 4> optType{};
    QCheckBox* chkClear;
    QLineEdit* txtCount;
};

}  // namespace config::features::ui
