#include "config/features/ui/frmPower.h"

#include <algorithm>
#include <string>
#include <vector>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>

#include "shared/ui/form_util.h"

namespace config::features::ui {

using shared::ui::captionFor;
using shared::ui::namedControl;
using shared::ui::place;
using shared::ui::qs;

namespace {

constexpr const char* kMasksRecord = "sensor power";

// A supply's mask as its boxes name it ("Engine On, Logging"), with the bits they cannot show.
std::string maskWords(std::int16_t mask) {
    std::string text;
    for (std::size_t j = 0; j < kExcitationNames.size(); ++j) {
        if ((mask & (1 << j)) == 0) continue;
        std::string name(kExcitationNames[j]);
        name.erase(std::remove(name.begin(), name.end(), '&'), name.end());
        text += (text.empty() ? "" : ", ") + name;
    }
    if (const int other = static_cast<std::uint16_t>(mask) & 0xFF00; other != 0)
        text += (text.empty() ? "" : ", ") + std::string("other bits ") + std::to_string(other);
    return text.empty() ? "none" : text;
}

std::vector<ChoiceField> maskFields() {
    std::vector<ChoiceField> fields;
    for (std::size_t k = 0; k < kSupplyNames.size(); ++k)
        fields.push_back(memberField(
            kMasksRecord, std::string(kSupplyNames[k]),
            static_cast<int>(k), [k](auto& r) -> auto& { return r.PowerOptions[k]; }, maskWords));
    return fields;
}

}  // namespace

frmPower::frmPower(shared::ui::ChannelContext& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx) {
    setObjectName("frmPower");
    setWindowTitle("Power Options");
    setFixedSize(shared::ui::px(4400), shared::ui::px(1800));
    cboPower = namedControl<QComboBox>(this, "cboPower", 120, 400, 2600, 315);
    captionFor(cboPower, "&Disable sensor power :", 120, 100, 2600, 285);
    auto* ok = namedControl<QPushButton>(this, "cmdOK", 3000, 300, 1200, 375);
    ok->setText("OK");
    auto* cancel = namedControl<QPushButton>(this, "cmdCancel", 3000, 780, 1200, 375);
    cancel->setText("Cancel");
    fill();
    m_edited.watch(cboPower, "power off delay");
    // While it stands, a delay the user has not chosen follows another program's save.
    m_edited.followWith(ctx.follow, this, [this] { fill(); });
    connect(ok, &QPushButton::clicked, this, &frmPower::cmdOK_Click);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void frmPower::fill() {
    // A stored delay the list does not carry is offered as itself: OK keeps it unless another
    // is chosen. Where the user chose, the entries stay, so the choice keeps its place.
    const std::int16_t stored = m_ctx.record->PowerOffDelay;
    if (!m_edited.touched(cboPower)) cboPower->clear();
    for (const auto& delay : powerDelayEntries(stored))
        if (cboPower->findData(delay.Seconds) < 0) cboPower->addItem(qs(delay.Text), delay.Seconds);
    cboPower->setCurrentIndex(cboPower->findData(stored));
}

void frmPower::cmdOK_Click() {
    const std::string path = m_ctx.cars ? m_ctx.cars->currentCarFilePath().string() : std::string();
    if (!m_edited.askAtOk(m_ctx.follow, path, "car " + std::to_string(m_ctx.currentCar), "Power Options"))
        return;  // No: the window stays open as edited
    if (!m_edited.index(cboPower)) {
        accept();  // nothing chosen: nothing written
        return;
    }
    m_ctx.record->PowerOffDelay = static_cast<std::int16_t>(cboPower->currentData().toInt());
    if (!m_ctx.saveCarFile()) return;  // not saved: the window stays open as edited
    accept();
}

frmPower4::frmPower4(shared::ui::ChannelContext& ctx, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_choices(ctx, maskFields()) {
    setObjectName("frmPower4");
    setWindowTitle("Power Options");
    setFixedSize(shared::ui::px(6200), shared::ui::px(3600));
    tbsOptions = namedControl<QTabBar>(this, "tbsOptions", 120, 60, 5960, 360);
    for (auto name : kSupplyNames) tbsOptions->addTab(qs(name));
    auto* frame = new QGroupBox("Enable Options", this);
    place(frame, 120, 480, 5960, 2300);
    for (int j = 0; j < 8; ++j) {
        auto* c = namedControl<QCheckBox>(frame, qPrintable(QString("chkExcite(%1)").arg(j)),
                                          240 + 2900 * (j / 4), 330 + 450 * (j % 4), 2600, 300);
        c->setText(qs(kExcitationNames[static_cast<std::size_t>(j)]));
        chkExcite[static_cast<std::size_t>(j)] = c;
        connect(c, &QCheckBox::toggled, this, [this, j](bool on) { tickChanged(j, on); });
        connect(c, &QCheckBox::clicked, this, [this] { takeTab(true); });
    }
    auto* ok = namedControl<QPushButton>(this, "cmdOK", 3540, 3000, 1200, 375);
    ok->setText("OK");
    auto* cancel = namedControl<QPushButton>(this, "cmdCancel", 4880, 3000, 1200, 375);
    cancel->setText("Cancel");

    m_boxes.open(m_choices.shown().PowerOptions[0]);
    m_shownMask = m_boxes.mask();
    showBoxes();
    // While it stands, a supply's mask the user has not set follows another program's save.
    m_choices.followWith(this, {}, [this] {
        const std::size_t k = static_cast<std::size_t>(m_tab);
        if (m_choices.controls().touched(std::string(kMasksRecord) + ": " + std::string(kSupplyNames[k])))
            return;
        m_boxes.show(m_choices.shown().PowerOptions[k]);
        m_shownMask = m_boxes.mask();
        showBoxes();
    });
    connect(tbsOptions, &QTabBar::currentChanged, this, &frmPower4::selectTab);
    connect(ok, &QPushButton::clicked, this, &frmPower4::cmdOK_Click);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void frmPower4::showBoxes() {
    m_showing = true;
    for (int j = 0; j < 8; ++j) {
        chkExcite[static_cast<std::size_t>(j)]->setChecked(m_boxes.ticked(j));
        chkExcite[static_cast<std::size_t>(j)]->setEnabled(m_boxes.enabled(j));
    }
    m_showing = false;
}

void frmPower4::tickChanged(int j, bool ticked) {
    if (m_showing) return;
    m_boxes.setTick(j, ticked);
    showBoxes();
}

void frmPower4::selectTab(int tab) {
    if (tab == m_tab) return;
    m_tab = tab;
    m_boxes.show(m_choices.shown().PowerOptions[static_cast<std::size_t>(tab)]);
    m_shownMask = m_boxes.mask();
    showBoxes();
    if (tbsOptions->currentIndex() != tab) tbsOptions->setCurrentIndex(tab);
}

void frmPower4::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Tab && event->modifiers() == Qt::ControlModifier) {
        tbsOptions->setCurrentIndex((tbsOptions->currentIndex() + 1) % tbsOptions->count());
        return;
    }
    QDialog::keyPressEvent(event);
}

// A tab's mask is rebuilt from its boxes only where the user changed them: a stored mask the boxes
// cannot show (bits 8-15, "Always" with other conditions) stays as it is otherwise. A box clicked
// makes the mask the user's, even one clicked back.
void frmPower4::takeTab(bool clicked) {
    const std::size_t k = static_cast<std::size_t>(m_tab);
    if (m_boxes.mask() != m_shownMask) m_choices.shown().PowerOptions[k] = m_boxes.mask();
    m_choices.userSet(kMasksRecord, clicked ? std::vector<std::string>{std::string(kSupplyNames[k])}
                                            : std::vector<std::string>{});
}

void frmPower4::cmdOK_Click() {
    if (!m_choices.askAtOk("Power Options")) return;  // No: the window stays open as edited
    if (!m_choices.anySet()) {
        accept();  // nothing set: nothing written
        return;
    }
    *m_ctx.record = m_choices.merged();
    if (!m_ctx.saveCarFile()) return;  // not saved: the window stays open as edited
    accept();
}

}  // namespace config::features::ui

#include "moc_frmPower.cpp"
