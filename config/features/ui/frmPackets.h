#pragma once
// "Packet Structure": the 32 telemetry frame layouts of the loaded car as numbers, one column
// per frame (-1 an empty slot, 1024 + id a 1-byte channel, 2048 + id 2 bytes, 4096 + id 4).

#include <array>
#include <string>

#include <QDialog>

#include "shared/car_config.h"

namespace config::features::ui {

class frmPackets : public QDialog {
    Q_OBJECT
public:
    frmPackets(const shared::CarConfig& record, QWidget* parent = nullptr);
    /// The text printed for entry j of frame i.
    QString entryText(int frame, int entry) const;
    void ShowPackets();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const shared::CarConfig& m_record;
    std::array<std::array<std::string, 16>, 32> m_texts;
};

}  // namespace config::features::ui
