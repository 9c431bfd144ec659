#include "shared/ui/frmEditPalette.h"

#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabBar>

#include <span>

#include "platform/core/settings_store.h"
#include "platform/ui/colour.h"
#include "platform/ui/message_box.h"
#include "platform/ui/unusable_file.h"
#include "shared/dialog_values.h"
#include "shared/palette_rows.h"
#include "shared/ui/form_util.h"

namespace shared::ui {

namespace {

constexpr int kRowHeight = 255;
constexpr int kPanelShownLeft = 240;
constexpr int kPanelHiddenLeft = -20000;

QString swatchStyle(ColorValue c) {
    const QColor colour = platform::ui::toQColor(c);
    return QStringLiteral("background-color: rgb(%1, %2, %3); border: 1px solid black;")
        .arg(colour.red())
        .arg(colour.green())
        .arg(colour.blue());
}

}  // namespace

frmEditPalette::frmEditPalette(Palette& PaletteColors, platform::SettingsStore& settings,
                               ColourPicker GetPaletteColor, QWidget* parent)
    : QDialog(parent), m_palette(PaletteColors), m_settings(settings), m_pick(std::move(GetPaletteColor)),
      m_colours(PaletteColors), m_shown(PaletteColors) {
    setObjectName("frmEditPalette");
    setWindowTitle("Color Palette");
    setFixedSize(px(5400), px(4500));

    tabStrip = new QTabBar(this);
    tabStrip->setObjectName("tabStrip");
    tabStrip->addTab("Graph");
    place(tabStrip, 120, 120, 5100, 330);

    fraPalette = new QGroupBox("Palette", this);
    fraPalette->setObjectName("fraPalette");
    place(fraPalette, kPanelShownLeft, 480, 4920, 3240);

    for (std::size_t i = 0; i < kPaletteSize; ++i) {
        const auto pos = paletteRowPosition(i, 120, 300, kRowHeight);
        lblColor[i] = new QLabel(fraPalette);
        lblColor[i]->setObjectName(QStringLiteral("lblColor_%1").arg(i));
        place(lblColor[i], pos.left, pos.top, 300, kRowHeight - 30);
        lblColor[i]->installEventFilter(this);
        lblName[i] = new QLabel(fraPalette);
        lblName[i]->setObjectName(QStringLiteral("lblName_%1").arg(i));
        place(lblName[i], pos.left + 400, pos.top, 1850, kRowHeight);
        showColour(i);
    }

    cmdOK = new QPushButton("OK", this);
    cmdOK->setObjectName("cmdOK");
    cmdOK->setDefault(true);
    place(cmdOK, 2760, 3900, 1215, 360);
    cmdCancel = new QPushButton("Cancel", this);
    cmdCancel->setObjectName("cmdCancel");
    cmdCancel->setAutoDefault(false);
    place(cmdCancel, 4080, 3900, 1215, 360);

    connect(cmdOK, &QPushButton::clicked, this, &frmEditPalette::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmEditPalette::cmdCancel_Click);
    connect(tabStrip, &QTabBar::tabBarClicked, this, &frmEditPalette::tabStrip_Click);

    m_read.section = kPaletteSection;
    for (std::size_t i = 0; i < kPaletteSize; ++i)
        m_read.set(PaletteValueName(i), m_settings.find(kPaletteSection, PaletteValueName(i)));
}

void frmEditPalette::showColour(std::size_t index) {
    lblColor[index]->setStyleSheet(swatchStyle(m_colours[index]));
    lblName[index]->setText(qs(paletteRowLabel(index, m_colours[index])));
}

void frmEditPalette::lblColor_Click(std::size_t index) {
    if (index >= kPaletteSize) return;
    m_colours[index] = m_pick ? m_pick(m_colours[index]) : m_colours[index];
    showColour(index);
}

bool frmEditPalette::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease) {
        for (std::size_t i = 0; i < kPaletteSize; ++i) {
            if (watched == lblColor[i]) {
                lblColor_Click(i);
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmEditPalette::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        // Closes like Cancel but leaves DialogAccepted as it was.
        QDialog::reject();
        return;
    }
    if (event->key() == Qt::Key_Tab && (event->modifiers() & Qt::ControlModifier)) {
        const int next = (tabStrip->currentIndex() + 1) % tabStrip->count();
        tabStrip->setCurrentIndex(next);
        tabStrip_Click(next);
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmEditPalette::tabStrip_Click(int tab) {
    // The one panel belongs to the one tab "Graph"; a hidden panel is moved out of view.
    const bool shown = tab == 0;
    fraPalette->move(px(shown ? kPanelShownLeft : kPanelHiddenLeft), fraPalette->y());
    fraPalette->setEnabled(shown);
}

void frmEditPalette::cmdOK_Click() {
    // Only the swatches the user changed, weighed against the colours as stored when the editor
    // opened: another program's change of another colour stands; one of the same colour is asked
    // about first (No: nothing written, the editor stays open).
    platform::SettingsValues chosen = m_read;
    for (std::size_t i = 0; i < kPaletteSize; ++i)
        if (m_colours[i] != m_shown[i]) chosen.set(PaletteValueName(i), std::to_string(m_colours[i]));
    const auto saved = platform::ui::writeAskingToReplace(
        [&](const platform::WriteIntent& intent) {
            return platform::saveSettingsMerged(m_settings, std::span(&m_read, 1), std::span(&chosen, 1),
                                                intent);
        },
        QStringLiteral("the colours chosen here"), QStringLiteral("Color Palette"));
    if (!saved) return;
    if (!*saved) {
        platform::ui::msgBox("Error : " + qs(saved->message()), platform::ui::Buttons::OkOnly,
                             platform::ui::Icon::Exclamation, "Color Palette");
    }
    for (std::size_t i = 0; i < kPaletteSize; ++i)
        if (m_colours[i] != m_shown[i]) m_palette[i] = m_colours[i];
    DialogAccepted = kTrue;
    accept();
}

void frmEditPalette::cmdCancel_Click() {
    DialogAccepted = kFalse;
    QDialog::reject();
}

}  // namespace shared::ui

#include "moc_frmEditPalette.cpp"
