/*
 * Edits a folder's bit indicator in two nested dialogs. The set-up dialog works directly on the
 * FolderOptions it was given: a picked channel and an accepted bit edit go into it at once, while
 * check marks stay in the list's rows until OK. The set of user-set names ties the parts together:
 * whatever is named there is kept when follow brings in values saved elsewhere, and the names are
 * passed to the userSet callback. Each change ends in LoadChannels, which refills the rows and
 * then has DrawColorBoxes lay the colour swatches over them.
 */
#include "analysis/dash/ui/frmBitSetup.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include "analysis/mainwindow/options_io.h"
#include "analysis/mainwindow/settings_values.h"
#include "platform/core/cp1252.h"
#include "platform/ui/colour.h"
#include "shared/ui/form_util.h"

namespace analysis::dash {

using shared::ui::namedControl;
using shared::ui::place;
using shared::ui::px;
using shared::ui::qs;
using shared::ui::ss;

namespace {

// Bit names and the indicator channel's name are both brought to this length by fixedText before
// they are stored.
constexpr std::size_t kLabelLength = 16;

// The number is kept as a property beside the style sheet, so that swatchColour gives back exactly
// the value painted and need not parse a colour from the style.
void paintSwatch(QLabel* swatch, std::int32_t colour) {
    swatch->setProperty("BackColor", colour);
    swatch->setStyleSheet(
        QString("background-color: %1; border: 1px solid black;").arg(platform::ui::toQColor(colour).name()));
}

std::int32_t swatchColour(const QLabel* swatch) { return swatch->property("BackColor").toInt(); }

QPushButton* button(QWidget* parent, const char* name, const char* caption, int left, int top, int width,
                    int height) {
    auto* b = namedControl<QPushButton>(parent, name, left, top, width, height);
    b->setText(caption);
    // Qt makes a dialog's push buttons auto-default, so that Enter could press a "..." button.
    // With this off, Enter goes to the button made default, OK in the bit editor; the set-up
    // dialog makes none default.
    b->setAutoDefault(false);
    return b;
}

}  // namespace

// ---- frmBitEdit

frmBitEdit::frmBitEdit(core::BitIndicatorEntry& bit, ColourChooser chooseColour, QWidget* parent)
    : QDialog(parent), m_bit(bit), m_chooseColour(std::move(chooseColour)) {
    setObjectName("frmBitEdit");
    setWindowTitle("Bit Editor");
    setFixedSize(px(3855), px(3180));
    txtLabel = namedControl<QLineEdit>(this, "txtLabel", 1560, 360, 2055, 285);
    shared::ui::captionFor(txtLabel, "&Bit Name :", 360, 400, 1150, 255)->setObjectName("lblLabel");
    auto* frame = namedControl<QGroupBox>(this, "Frame1", 240, 960, 3375, 1455);
    frame->setTitle("Colors");
    const char* captions[] = {"&Active Color :", "&Inactive Color :"};
    for (int i = 0; i < 2; ++i) {
        auto* swatch = namedControl<QLabel>(frame, "", 1560, i == 0 ? 435 : 915, 885, 165);
        swatch->setObjectName(QString("lblColor(%1)").arg(i));
        lblColor[static_cast<std::size_t>(i)] = swatch;
        auto* choose = button(frame, "", "...", 2760, i == 0 ? 360 : 840, 300, 315);
        choose->setObjectName(QString("cmdColor(%1)").arg(i));
        connect(choose, &QPushButton::clicked, this, [this, i] { cmdColor_Click(i); });
        auto* caption = new QLabel(captions[i], frame);
        caption->setObjectName(QString("Label7(%1)").arg(i));
        place(caption, 240, i == 0 ? 405 : 885, 1300, 255);
        caption->setBuddy(choose);
    }
    auto* ok = button(this, "cmdOK", "OK", 1320, 2640, 1095, 375);
    ok->setDefault(true);
    auto* cancel = button(this, "cmdCancel", "Cancel", 2520, 2640, 1095, 375);
    connect(ok, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    txtLabel->setText(qs(platform::trimRight(m_bit.Name)));
    // The colours are edited in this copy, and the name in its text field. The bit itself stays as
    // it was until OK, so Cancel has nothing to undo. The bit is held by reference and must
    // outlive the dialog.
    m_colours = {m_bit.OnColor, m_bit.OffColor};
    for (std::size_t i = 0; i < 2; ++i) paintSwatch(lblColor[i], m_colours[i]);
}

void frmBitEdit::cmdColor_Click(int index) {
    // Index 0 is the active colour and 1 the inactive one, the same order as in m_colours and
    // lblColor.
    if (index < 0 || index > 1 || !m_chooseColour) return;
    const auto i = static_cast<std::size_t>(index);
    // A cancelled chooser returns the colour it was given, so storing and painting the result
    // changes nothing then.
    m_colours[i] = m_chooseColour(m_colours[i]);
    paintSwatch(lblColor[i], m_colours[i]);
}

// Writes name and colours into the caller's bit before accepting, so the caller finds the new
// values there as soon as exec returns Accepted.
void frmBitEdit::cmdOK_Click() {
    m_bit.Name = mainwindow::fixedText(ss(txtLabel->text()), kLabelLength);
    m_bit.OnColor = m_colours[0];
    m_bit.OffColor = m_colours[1];
    accept();
}

// ---- frmBitSetup

frmBitSetup::frmBitSetup(core::FolderOptions& folder, ChannelChooser chooseChannel,
                         ColourChooser chooseColour, QWidget* parent)
    : QDialog(parent), m_folder(folder), m_chooseChannel(std::move(chooseChannel)),
      m_chooseColour(std::move(chooseColour)) {
    setObjectName("frmBitSetup");
    setWindowTitle("Bit Indicators");
    setFixedSize(px(5100), px(6075));
    auto* pick = button(this, "cmdChannel", "...", 1560, 255, 285, 255);
    txtChannel = namedControl<QLineEdit>(this, "txtChannel", 2040, 240, 2775, 285);
    // It shows the channel the "..." chooser chose: a name typed there would be kept nowhere.
    txtChannel->setReadOnly(true);
    shared::ui::captionFor(pick, "Channel Name :", 120, 285, 1400, 255)->setObjectName("lblMath");
    connect(pick, &QPushButton::clicked, this, [this] { cmdChannel_Click(); });

    lvwBits = namedControl<QTreeWidget>(this, "lvwBits", 120, 840, 4815, 4455);
    lvwBits->setRootIsDecorated(false);
    lvwBits->setColumnCount(4);
    lvwBits->setHeaderLabels({"Bit", "Label", "On", "Off"});
    const int widths[] = {800, 1400, 1100, 1100};
    for (int c = 0; c < 4; ++c) lvwBits->setColumnWidth(c, px(widths[c]));
    connect(lvwBits, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { m_selectedBit = item->data(0, Qt::UserRole).toInt(); });
    // Qt sends itemClicked for the first click of a double click, so m_selectedBit already names
    // this row when the handler runs.
    connect(lvwBits, &QTreeWidget::itemDoubleClicked, this, [this] { lvwBits_DblClick(); });
    // A mark the user sets stays in its row through a fill of the list, and is the bit's at OK.
    connect(lvwBits, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int column) {
        // Filling the list raises itemChanged as well. Without the m_loading test, marks set by
        // LoadChannels would count as the user's, and follow would no longer update them. Column 0
        // is the one with the check box.
        if (m_loading || column != 0) return;
        const int b = item->data(0, Qt::UserRole).toInt();
        if (b >= 0 && b < core::kBitIndicatorEntries)
            m_userSet.insert(mainwindow::indicatorBitSetting("Active", b));
    });

    // The positions given here are provisional: DrawColorBoxes moves each swatch to its row. The
    // swatches must exist before LoadChannels is called below, as it ends by painting them.
    for (int b = 0; b < core::kBitIndicatorEntries; ++b) {
        const auto i = static_cast<std::size_t>(b);
        picOnColor[i] = namedControl<QLabel>(this, "", 2160, 1320, 615, 150);
        picOnColor[i]->setObjectName(QString("picOnColor(%1)").arg(b));
        picOffColor[i] = namedControl<QLabel>(this, "", 3240, 1320, 615, 150);
        picOffColor[i]->setObjectName(QString("picOffColor(%1)").arg(b));
    }

    auto* ok = button(this, "cmdOK", "OK", 2640, 5520, 1095, 375);
    auto* cancel = button(this, "cmdCancel", "Cancel", 3840, 5520, 1095, 375);
    connect(ok, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    LoadChannels();
}

// Serves both the first fill and later refreshes: a missing row is created, an existing one is
// updated. Rows are added in bit order, so a row's index equals its bit number, which
// DrawColorBoxes and cmdOK_Click rely on.
void frmBitSetup::LoadChannels() {
    txtChannel->setText(qs(platform::trimRight(m_folder.IndicatorChannel)));
    // The rows are filled in place: the row the user is at stays selected.
    m_loading = true;
    for (int b = 0; b < core::kBitIndicatorEntries; ++b) {
        const core::BitIndicatorEntry& bit = m_folder.Indicators[static_cast<std::size_t>(b)];
        QTreeWidgetItem* row = lvwBits->topLevelItem(b);
        if (!row) {
            row = new QTreeWidgetItem(lvwBits, {QString::number(b), QString(), QString(), QString()});
            row->setData(0, Qt::UserRole, b);
        }
        row->setText(1, qs(bit.Name));
        // A mark the user set is not in m_folder before OK, so writing Active here would put the
        // old mark back.
        if (!m_userSet.contains(mainwindow::indicatorBitSetting("Active", b)))
            row->setCheckState(0, bit.Active != 0 ? Qt::Checked : Qt::Unchecked);
    }
    m_loading = false;
    DrawColorBoxes();
}

// The name is recorded twice for two purposes: in m_userSet it shields the value from follow, and
// through the callback it tells the owner what was edited. Check marks do not pass through here;
// they enter m_userSet when clicked and are reported at OK.
void frmBitSetup::markUserSet(const std::string& setting) {
    m_userSet.insert(setting);
    if (userSet) userSet(setting);
}

// Merges value by value, not bit by bit. If the user has changed bit 5's OnColor and `now` brings
// a new name and two new colours for bit 5, the name and OffColor are taken and the user's OnColor
// stays.
void frmBitSetup::follow(const core::FolderOptions& now) {
    const auto take = [this](const std::string& setting, auto& mine, const auto& theirs) {
        if (!m_userSet.contains(setting)) mine = theirs;
    };
    take("IndicatorChannel", m_folder.IndicatorChannel, now.IndicatorChannel);
    for (int b = 0; b < core::kBitIndicatorEntries; ++b) {
        const auto i = static_cast<std::size_t>(b);
        core::BitIndicatorEntry& bit = m_folder.Indicators[i];
        const core::BitIndicatorEntry& theirs = now.Indicators[i];
        take(mainwindow::indicatorBitSetting("Active", b), bit.Active, theirs.Active);
        take(mainwindow::indicatorBitSetting("Name", b), bit.Name, theirs.Name);
        take(mainwindow::indicatorBitSetting("OnColor", b), bit.OnColor, theirs.OnColor);
        take(mainwindow::indicatorBitSetting("OffColor", b), bit.OffColor, theirs.OffColor);
    }
    LoadChannels();
}

void frmBitSetup::DrawColorBoxes() {
    // The boxes lie over the list's "On" and "Off" cells of each row, placed once: they do not
    // follow the list when it scrolls.
    const QPoint origin = lvwBits->viewport()->mapTo(this, QPoint(0, 0));
    // Sections 2 and 3 are the "On" and "Off" columns. Their positions and the row rectangles are
    // relative to the list, while the swatches are children of the dialog, hence the origin added
    // to both coordinates below.
    const int onLeft = lvwBits->header()->sectionPosition(2);
    const int offLeft = lvwBits->header()->sectionPosition(3);
    for (int b = 0; b < core::kBitIndicatorEntries; ++b) {
        const auto i = static_cast<std::size_t>(b);
        const QRect row = lvwBits->visualItemRect(lvwBits->topLevelItem(b));
        const int top = origin.y() + row.top() + px(80) / 2;
        // Half the row's height, but at least px(150), so a swatch keeps a visible height even
        // when the row has no valid rectangle yet.
        const QSize size(px(615), std::max(px(150), row.height() / 2));
        picOnColor[i]->setGeometry(QRect(QPoint(origin.x() + onLeft + px(25), top), size));
        picOffColor[i]->setGeometry(QRect(QPoint(origin.x() + offLeft + px(25), top), size));
        paintSwatch(picOnColor[i], m_folder.Indicators[i].OnColor);
        paintSwatch(picOffColor[i], m_folder.Indicators[i].OffColor);
        // Rows below the list's visible part show no box.
        const bool inside = row.isValid() && row.bottom() <= lvwBits->viewport()->height();
        picOnColor[i]->setVisible(inside);
        picOffColor[i]->setVisible(inside);
        // List and swatches are siblings in the dialog, so the swatches have to be above the list
        // in stacking order to be seen.
        picOnColor[i]->raise();
        picOffColor[i]->raise();
    }
}

void frmBitSetup::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The rows have their places only once the list is laid out.
    DrawColorBoxes();
}

void frmBitSetup::cmdChannel_Click() {
    if (!m_chooseChannel) return;
    const auto name = m_chooseChannel("Select Channel");
    // No name means the chooser was left without a choice: channel and user marks stay as they
    // are.
    if (!name) return;
    m_folder.IndicatorChannel = mainwindow::fixedText(*name, kLabelLength);
    // Marked even if the same channel was picked again: choosing it is enough to keep it from
    // being replaced by follow.
    markUserSet("IndicatorChannel");
    LoadChannels();
}

void frmBitSetup::lvwBits_DblClick() {
    // Before the first click m_selectedBit is -1, and no editor opens.
    if (m_selectedBit < 0 || m_selectedBit >= core::kBitIndicatorEntries) return;
    core::BitIndicatorEntry& bit = m_folder.Indicators[static_cast<std::size_t>(m_selectedBit)];
    // The editor writes into `bit` through a reference, so the old values must be copied first to
    // tell afterwards which ones changed. An OK without changes marks nothing.
    const core::BitIndicatorEntry before = bit;
    frmBitEdit editor(bit, m_chooseColour, this);
    if (editor.exec() != QDialog::Accepted) return;
    // The values the editor's OK set are the user's.
    if (bit.Name != before.Name) markUserSet(mainwindow::indicatorBitSetting("Name", m_selectedBit));
    if (bit.OnColor != before.OnColor) markUserSet(mainwindow::indicatorBitSetting("OnColor", m_selectedBit));
    if (bit.OffColor != before.OffColor)
        markUserSet(mainwindow::indicatorBitSetting("OffColor", m_selectedBit));
    LoadChannels();
}

// Takes over what the list shows: marks and labels from the rows, colours from the swatches'
// stored numbers. All rows are written back, but the callback hears just of those marks the user
// touched.
void frmBitSetup::cmdOK_Click() {
    for (int b = 0; b < core::kBitIndicatorEntries; ++b) {
        const auto i = static_cast<std::size_t>(b);
        const QTreeWidgetItem* row = lvwBits->topLevelItem(b);
        if (!row) break;
        core::BitIndicatorEntry& bit = m_folder.Indicators[i];
        bit.Active = row->checkState(0) == Qt::Checked ? core::kTrue : core::kFalse;
        bit.Name = mainwindow::fixedText(ss(row->text(1)), kLabelLength);
        bit.OnColor = swatchColour(picOnColor[i]);
        bit.OffColor = swatchColour(picOffColor[i]);
        // A mark switched on and off again is still in the set and is reported, although its value
        // is the same as before.
        const std::string mark = mainwindow::indicatorBitSetting("Active", b);
        if (m_userSet.contains(mark) && userSet) userSet(mark);
    }
    // Accepting comes last, so the folder is complete and the callbacks have run when exec
    // returns.
    accept();
}

}  // namespace analysis::dash

#include "moc_frmBitSetup.cpp"
