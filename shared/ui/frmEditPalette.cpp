#include "shared/ui/frmEditPalette.h"

#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabBar>
#include <QTimer>

#include <algorithm>
#include <cstdlib>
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

    m_read = readColours();
    // Each swatch is named in a box by its setting and worded as its row shows the colour.
    m_followed.refill([this] { fill(); });
    // Another program (the other configuration or analysis program) saves the palette in the
    // settings: the window reads them again at its own tick while it stands.
    m_followTimer = new QTimer(this);
    m_followTimer->setInterval(1000);
    connect(m_followTimer, &QTimer::timeout, this, &frmEditPalette::followSettings);
    m_followTimer->start();
}

platform::SettingsValues frmEditPalette::readColours() const {
    platform::SettingsValues read;
    read.section = kPaletteSection;
    for (std::size_t i = 0; i < kPaletteSize; ++i)
        read.set(PaletteValueName(i), m_settings.find(kPaletteSection, PaletteValueName(i)));
    return read;
}

void frmEditPalette::fill() {
    // A stored text that is no colour keeps the colour the window opened on.
    Palette stored = m_shown;
    LoadPalette(m_settings, stored);
    for (std::size_t i = 0; i < kPaletteSize; ++i) {
        if (m_followed.filled(PaletteValueName(i), PaletteValueName(i), GetColorName(stored[i]),
                              std::string(kPaletteSection)))
            m_colours[i] = stored[i];
        showColour(i);
    }
}

void frmEditPalette::followSettings() {
    auto read = readColours();
    if (read.section == m_read.section && read.values == m_read.values) return;
    m_read = std::move(read);
    m_followed.refill([this] { fill(); });
}

void frmEditPalette::followWith(FileFollow* follow) {
    if (!follow) return;
    m_followTimer->stop();
    m_followed.followWith(follow, this, [this] {
        m_read = readColours();
        fill();
    });
}

void frmEditPalette::showColour(std::size_t index) {
    lblColor[index]->setStyleSheet(swatchStyle(m_colours[index]));
    lblName[index]->setText(qs(paletteRowLabel(index, m_colours[index])));
}

void frmEditPalette::lblColor_Click(std::size_t index) {
    if (index >= kPaletteSize || !m_pick) return;
    // A colour chosen is the user's, the very colour shown too; a cancelled choice leaves nothing.
    const auto chosen = m_pick(m_colours[index]);
    if (!chosen) return;
    m_colours[index] = *chosen;
    m_followed.touch(PaletteValueName(index));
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
    // Only the swatches the user chose, checked against the colours as stored now: another
    // program's change of another colour stands; one of a colour the user chose is asked about
    // first, naming both colours (No: nothing written, the editor stays open).
    followSettings();
    const auto changed = m_followed.changedMeanwhile(
        m_settings.path(), std::string(kPaletteSection), [this](const std::string& key) {
            const auto index =
                static_cast<std::size_t>(std::atoi(key.c_str() + key.find_first_of("0123456789")));
            return GetColorName(m_colours[std::min(index, kPaletteSize - 1)]);
        });
    if (!FollowedControls::keepUsersValues(changed, "Color Palette")) return;
    platform::SettingsValues chosen = m_read;
    for (std::size_t i = 0; i < kPaletteSize; ++i)
        if (m_followed.touched(PaletteValueName(i)))
            chosen.set(PaletteValueName(i), std::to_string(m_colours[i]));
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
    // The program draws with the colours shown: the user's and those stored now.
    m_palette = m_colours;
    DialogAccepted = kTrue;
    accept();
}

void frmEditPalette::cmdCancel_Click() {
    DialogAccepted = kFalse;
    QDialog::reject();
}

}  // namespace shared::ui

#include "moc_frmEditPalette.cpp"
