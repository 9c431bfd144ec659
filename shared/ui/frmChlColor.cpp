/*
 * Shows the palette as a grid of swatches and hands back the index of the one chosen. The swatches
 * are plain widgets, so their mouse and key events come in through eventFilter, which moves the
 * selection with selectSwatch or ends the dialog. m_selected follows the user while the dialog is
 * open; m_result is settled as it ends, from m_selected at OK or to -1 in reject.
 */
#include "shared/ui/frmChlColor.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include "platform/ui/colour.h"
#include "shared/channel_ids.h"
#include "shared/ui/form_util.h"

namespace shared::ui {

frmChlColor::frmChlColor(const shared::Palette& palette, QWidget* parent) : QDialog(parent) {
    setObjectName("frmChlColor");
    setWindowTitle("Select Color");
    setFixedSize(shared::ui::px(5700), shared::ui::px(1500));
    auto* label = new QLabel("&Color Palette ", this);
    place(label, 120, 60, 2000, 240);
    for (int i = 0; i < static_cast<int>(shared::kPaletteSize); ++i) {
        auto* swatch = new QWidget(this);
        swatch->setObjectName(QString("picColor(%1)").arg(i));
        // Ten swatches to a row: i = 13 is column 3 of row 1, so left is 180 + 3 * 420 = 1440 and
        // top is 400 + 480 = 880.
        place(swatch, 180 + (i % 10) * 420, 400 + (i / 10) * 480, 300, 300);
        const auto c = palette[static_cast<std::size_t>(i)];
        swatch->setAutoFillBackground(true);
        QPalette pal = swatch->palette();
        pal.setColor(QPalette::Window, platform::ui::toQColor(c));
        swatch->setPalette(pal);
        swatch->setFocusPolicy(Qt::StrongFocus);
        swatch->installEventFilter(this);
        picColor[static_cast<std::size_t>(i)] = swatch;
    }
    label->setBuddy(picColor[0]);
    auto* ok = new QPushButton("OK", this);
    ok->setObjectName("cmdOK");
    place(ok, 4440, 360, 1095, 360);
    auto* cancel = new QPushButton("Cancel", this);
    cancel->setObjectName("cmdCancel");
    place(cancel, 4440, 840, 1095, 360);
    connect(ok, &QPushButton::clicked, this, &frmChlColor::cmdOK_Click);
    connect(cancel, &QPushButton::clicked, this, &frmChlColor::reject);
    picColor[0]->setFocus();
}

void frmChlColor::selectSwatch(int index) {
    // An index outside the palette leaves the selection as it was, so paintEvent can use
    // m_selected as an index without a test.
    if (index < 0 || index >= static_cast<int>(shared::kPaletteSize)) return;
    m_selected = static_cast<std::int16_t>(index);
    picColor[static_cast<std::size_t>(index)]->setFocus();
    update();
}

void frmChlColor::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    // The focus box: dotted black around the selected swatch.
    const QWidget* s = picColor[static_cast<std::size_t>(m_selected)];
    QPainter p(this);
    p.setPen(QPen(Qt::black, 1, Qt::DotLine));
    // The box reaches beyond the swatch on all four sides because a child widget covers what its
    // parent paints beneath it.
    p.drawRect(s->geometry().adjusted(-shared::ui::px(35), -shared::ui::px(35), shared::ui::px(15),
                                      shared::ui::px(15)));
}

bool frmChlColor::eventFilter(QObject* watched, QEvent* event) {
    const auto it = std::find(picColor.begin(), picColor.end(), watched);
    if (it == picColor.end()) return QDialog::eventFilter(watched, event);
    const int index = static_cast<int>(it - picColor.begin());
    switch (event->type()) {
    case QEvent::MouseButtonPress: selectSwatch(index); return true;
    case QEvent::MouseButtonDblClick:
        selectSwatch(index);
        cmdOK_Click();
        return true;
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            cmdOK_Click();
        } else if (key == Qt::Key_Escape) {
            reject();
        } else if (key == Qt::Key_Left && m_selected > 0) {
            selectSwatch(m_selected - 1);
        } else if (key == Qt::Key_Right && m_selected < 19) {
            selectSwatch(m_selected + 1);
        }
        // A key press on a swatch ends here whether or not it did anything, so QDialog does not
        // handle Enter or Escape a second time. Right at 9 goes on to 10, the start of the second
        // row.
        return true;
    }
    default: return QDialog::eventFilter(watched, event);
    }
}

void frmChlColor::cmdOK_Click() {
    m_result = m_selected;
    accept();
}

void frmChlColor::reject() {
    m_result = -1;
    QDialog::reject();
}

std::int16_t pickChannelColor(const shared::Palette& palette, std::int16_t currentIndex, QWidget* parent) {
    // The dialog lives only inside the callback, and exec() blocks until it closes, so
    // pickerResult() is read once m_result is final.
    return shared::PickChannelColor(currentIndex, 0, [&](std::int16_t) {
        frmChlColor picker(palette, parent);
        picker.exec();
        return picker.pickerResult();
    });
}

}  // namespace shared::ui

#include "moc_frmChlColor.cpp"
