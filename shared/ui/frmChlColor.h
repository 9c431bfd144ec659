#pragma once
// "Select Color": one of the twenty palette colours, as swatches in two rows of ten. The
// picker result is the chosen index, -1 after Cancel, Escape or the close box.

#include <array>
#include <cstdint>

#include <QDialog>

#include "shared/palette.h"

class QPushButton;

namespace shared::ui {

class frmChlColor : public QDialog {
    Q_OBJECT
public:
    frmChlColor(const shared::Palette& palette, QWidget* parent = nullptr);

    std::int16_t pickerResult() const { return m_result; }
    std::int16_t selected() const { return m_selected; }
    void selectSwatch(int index);

    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void cmdOK_Click();

    std::array<QWidget*, shared::kPaletteSize> picColor{};
    std::int16_t m_selected = 0;
    std::int16_t m_result = -1;
};

/// PickChannelColor: the picker over the palette, the current index when it was cancelled.
std::int16_t pickChannelColor(const shared::Palette& palette, std::int16_t currentIndex, QWidget* parent);

}  // namespace shared::ui
