#include "config/features/ui/frmLCUIn.h"

#include <string>

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "config/features/ecu_interface.h"
#include "shared/ui/form_util.h"

namespace config::features::ui {

using shared::ui::place;
using shared::ui::qs;
using shared::ui::ss;

namespace {

// The hardware link, one value of the options together.
constexpr const char* kHardware = "Hardware";
constexpr std::int16_t kHardwareBits = 0xF0;
constexpr std::int16_t kClearBit = 1;

}  // namespace

frmLCUIn::frmLCUIn(shared::ui::ChannelContext& ctx, std::int16_t& ecuChannelCount,
                   std::function<void()> setAvailableChannels, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_count(ecuChannelCount), m_setAvailable(std::move(setAvailableChannels)) {
    setObjectName("frmLCUIn");
    setWindowTitle("ECU Interface");
    setFixedSize(shared::ui::px(5600), shared::ui::px(2700));
    auto* hardware = new QGroupBox("Hardware", this);
    place(hardware, 120, 60, 1800, 1500);
    auto* group = new QButtonGroup(this);
    group->setExclusive(false);
    for (std::size_t k = 0; k < 4; ++k) {
        auto* b = new QRadioButton(kEcuHardwareCaptions[k], hardware);
        b->setObjectName(QString("optType(%1)").arg(k));
        b->setAutoExclusive(false);
        place(b, 160, 280 + 280 * static_cast<int>(k), 1500, 260);
        connect(b, &QRadioButton::toggled, this, [this, k](bool on) {
            if (!on) return;
            for (std::size_t j = 0; j < 4; ++j)
                if (j != k) optType[j]->setChecked(false);
        });
        // The link is the user's once the user clicks an option, even the one it showed.
        connect(b, &QRadioButton::clicked, this, [this] { m_edited.touch(kHardware); });
        optType[k] = b;
    }
    auto* setup = new QGroupBox("Setup", this);
    place(setup, 2040, 60, 2100, 1500);
    txtCount = shared::ui::namedControl<QLineEdit>(setup, "txtCount", 1400, 300, 600, 315);
    shared::ui::captionFor(txtCount, "&Channel Count :", 120, 330, 1250, 260);
    chkClear = shared::ui::namedControl<QCheckBox>(setup, "chkClear", 120, 800, 1950, 500);
    chkClear->setText("&Clear buffer on\ndisconnect");
    auto* ok = new QPushButton("OK", this);
    ok->setObjectName("cmdOK");
    place(ok, 4280, 160, 1200, 375);
    auto* cancel = new QPushButton("Cancel", this);
    cancel->setObjectName("cmdCancel");
    place(cancel, 4280, 640, 1200, 375);
    connect(ok, &QPushButton::clicked, this, &frmLCUIn::cmdOK_Click);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    fill();
    m_edited.watch(txtCount, chkClear);
    // While it stands, what the user has not set follows another program's save.
    m_edited.followWith(ctx.follow, this, [this] { fill(); });
}

void frmLCUIn::fill() {
    const EcuChoice c = loadEcuChoice(m_ctx.record->EcuInterface, m_count);
    txtCount->setText(qs(c.Count));
    shared::ui::selectWhole(txtCount);
    chkClear->setChecked(c.ClearBuffer);
    const std::string hardware =
        c.Hardware >= 0 ? kEcuHardwareCaptions[static_cast<std::size_t>(c.Hardware)] : "none";
    if (!m_edited.filled(kHardware, kHardware, hardware)) return;
    for (std::size_t k = 0; k < 4; ++k) optType[k]->setChecked(static_cast<int>(k) == c.Hardware);
}

std::string frmLCUIn::shownHardware() const {
    for (std::size_t k = 0; k < 4; ++k)
        if (optType[k]->isChecked()) return kEcuHardwareCaptions[k];
    return "none";
}

void frmLCUIn::cmdOK_Click() {
    // A value the user set that another program's save changed meanwhile is asked about, naming
    // both values; No leaves the window open as edited.
    if (!m_edited.askAtOk(m_ctx.follow,
                          m_ctx.cars ? m_ctx.cars->currentCarFilePath().string() : std::string(),
                          "car " + std::to_string(m_ctx.currentCar), "ECU Interface",
                          [this](const std::string&) { return shownHardware(); }))
        return;
    // Each value the user set at the bits its controls own; the bits no control shows stay.
    std::int16_t flags = m_ctx.record->EcuInterface;
    if (const auto clear = m_edited.checked(chkClear))
        flags = static_cast<std::int16_t>(*clear ? flags | kClearBit : flags & ~kClearBit);
    if (m_edited.touched(kHardware)) {
        EcuChoice c;
        for (std::size_t k = 0; k < 4; ++k) {
            if (optType[k]->isChecked()) {
                c.Hardware = static_cast<int>(k);
                break;
            }
        }
        flags = static_cast<std::int16_t>((flags & ~kHardwareBits) | (ecuFlagsOf(c) & kHardwareBits));
    }
    // Into the loaded record, which keeps them unsaved until the car file is next saved; it still
    // follows another program's save of every other value.
    m_ctx.record->EcuInterface = flags;
    if (const auto count = m_edited.text(txtCount)) m_count = ecuCountOf(*count);
    if (m_setAvailable) m_setAvailable();
    accept();
}

void frmLCUIn::keyPressEvent(QKeyEvent* event) {
    // The window has no key handling of its own: Escape does not close it.
    if (event->key() == Qt::Key_Escape) return;
    QDialog::keyPressEvent(event);
}

}  // namespace config::features::ui

#include "moc_frmLCUIn.cpp"
