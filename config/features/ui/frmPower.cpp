#include "config/features/ui/frmPower.h"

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
    // A stored delay the list does not carry is offered as itself: OK keeps it unless another
    // is chosen.
    const auto entries = powerDelayEntries(ctx.record->PowerOffDelay);
    for (const auto& delay : entries) cboPower->addItem(qs(delay.Text), delay.Seconds);
    cboPower->setCurrentIndex(powerDelayItem(entries, ctx.record->PowerOffDelay));
    connect(ok, &QPushButton::clicked, this, &frmPower::cmdOK_Click);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void frmPower::cmdOK_Click() {
    m_ctx.record->PowerOffDelay = static_cast<std::int16_t>(cboPower->currentData().toInt());
    if (!m_ctx.saveCarFile()) return;  // not saved: the window stays open as edited
    accept();
}

frmPower4::frmPower4(shared::ui::ChannelContext& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx) {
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
    }
    auto* ok = namedControl<QPushButton>(this, "cmdOK", 3540, 3000, 1200, 375);
    ok->setText("OK");
    auto* cancel = namedControl<QPushButton>(this, "cmdCancel", 4880, 3000, 1200, 375);
    cancel->setText("Cancel");

    m_masks = ctx.record->PowerOptions;
    m_boxes.open(m_masks[0]);
    m_shownMask = m_boxes.mask();
    showBoxes();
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
    takeTab();
    m_tab = tab;
    m_boxes.show(m_masks[static_cast<std::size_t>(tab)]);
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
// cannot show (bits 8-15, "Always" with other conditions) stays as it is otherwise.
void frmPower4::takeTab() {
    if (m_boxes.mask() != m_shownMask) m_masks[static_cast<std::size_t>(m_tab)] = m_boxes.mask();
}

void frmPower4::cmdOK_Click() {
    takeTab();
    m_ctx.record->PowerOptions = m_masks;
    if (!m_ctx.saveCarFile()) return;  // not saved: the window stays open as edited
    accept();
}

}  // namespace config::features::ui

#include "moc_frmPower.cpp"
