/*
 * Shows the logger's chosen channels as rows with id, name, value, units and raw sample, and lets
 * the user zero them. ShowChannels builds the rows and starts a timer; each tick of refresh asks
 * the device for samples, converts them with the car record and fills in the row texts. Rows, the
 * channel list and the samples are matched by position, so the rows must stay in list order.
 * Zeroing reads the shown texts back together with the record they were converted with, merges the
 * moved offsets into the car file on disk, then sets a flag and sends the configuration. The
 * remaining methods edit the channel list, size the window and carry font and column widths in and
 * out.
 */
#include "logpull/ui/CMonitorView.h"

#include <QFontDialog>
#include <QFontInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "logpull/car_files.h"
#include "logpull/channel_definitions.h"
#include "logpull/live_values.h"
#include "logpull/logpull_settings.h"
#include "logpull/setup_within.h"
#include "logpull/ui/CChanSelectionDlg.h"
#include "logpull/ui/CChildFrame.h"
#include "logpull/ui/CLogpullApp.h"
#include "logpull/ui/dialogs.h"
#include "platform/core/cp1252.h"
#include "shared/car_file_fields.h"
#include "platform/ui/unusable_file.h"

namespace logpull::ui {

namespace {

// strnlen stops at the end of the array, so a face name that fills it without a terminating zero
// is still read within bounds.
std::string fixedFace(const FontDescription& d) {
    return platform::toUtf8(std::string(d.faceName.data(), strnlen(d.faceName.data(), d.faceName.size())));
}

}  // namespace

// The tests run upwards, so each one needs just the top of its range: id 120 fails the first two
// and gives 3, id 150 gives 2. The image numbers do not follow the id order, and ids above 351
// fall back to image 0.
int ChannelClassImage(std::uint32_t id) {
    if (id <= 63) return 0;
    if (id <= 111) return 1;
    if (id <= 127) return 3;
    if (id <= 191) return 2;
    if (id <= 255) return 4;
    if (id <= 287) return 5;
    if (id <= 351) return 6;
    return 0;
}

// The timer is set up here but not started, so nothing is polled until ShowChannels has been
// called. Extended selection lets several rows be zeroed together.
CMonitorView::CMonitorView(CLogpullApp& app, QWidget* parent) : QTreeWidget(parent), m_app(app) {
    setObjectName(QStringLiteral("CMonitorView"));
    setRootIsDecorated(false);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setColumnCount(5);
    setHeaderLabels({QStringLiteral("ID"), QStringLiteral("Channel"), QStringLiteral("Value"),
                     QStringLiteral("Units"), QStringLiteral("Raw")});
    header()->setSectionsClickable(false);
    SetColumnWidths({50, 115, 60, 60, 50});
    m_timer = new QTimer(this);
    m_timer->setInterval(200);
    connect(m_timer, &QTimer::timeout, this, &CMonitorView::refresh);
}

// A list longer than kChannelIds loses its tail. The rows on screen are not rebuilt here;
// ShowChannels does that.
void CMonitorView::setChannelList(std::vector<std::uint16_t> ids) {
    if (ids.size() > kChannelIds) ids.resize(kChannelIds);
    m_channels = std::move(ids);
}

// Throws away all rows, and the user's selection with them, then makes one per listed channel.
// Value and Raw start empty, so m_valuesRead is cleared to keep zeroRows from working on blanks.
void CMonitorView::rebuildRows() {
    clear();
    m_valuesRead = false;
    const auto& defs = m_app.definitions();
    for (std::uint16_t id : m_channels) {
        auto* item = new QTreeWidgetItem(this);
        char text[8];
        // Pads to three digits, so id 7 reads 007. Even the largest 16-bit id, five digits and the
        // terminator, fits the buffer.
        std::snprintf(text, sizeof(text), "%3.3hu", id);
        item->setText(0, QString::fromLatin1(text));
        item->setIcon(0, m_app.classImage(ChannelClassImage(id)));
        item->setText(1, QString::fromStdString(platform::toUtf8(defs.name(id))));
        item->setText(3, QString::fromStdString(platform::toUtf8(defs.units(id))));
        for (int c : {0, 2, 4}) item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    }
    // The id column always shows the class image and the whole three-digit id.
    const int idWidth = sizeHintForColumn(0);
    // The column is widened when the ids need it but never narrowed, so a wider setting of the
    // user's survives a rebuild.
    if (columnWidth(0) < idWidth) setColumnWidth(0, idWidth);
}

// May be called again after every change of the list: the rows are rebuilt each time, while the
// timer is started just once.
void CMonitorView::ShowChannels() {
    rebuildRows();
    if (!m_timerStarted) {
        m_timer->start();
        m_timerStarted = true;
    }
}

// Does nothing before the first ShowChannels, so a view that has not been shown yet gets no rows
// from here.
void CMonitorView::RefreshChannelRows() {
    if (m_timerStarted) rebuildRows();
}

void CMonitorView::refresh() {
    if (m_app.messagePumpActive()) return;
    // The values follow another program's save of the car file (its zero offsets, its calibrations).
    m_app.followCarFile();
    CUsbDevice& device = m_app.device();
    // New definitions can change names, units and decimals, so the rows are rebuilt before this
    // tick's samples are written into them.
    if (device.onLine() && m_app.definitions().generation != m_generationSeen) {
        RefreshChannelRows();
        m_generationSeen = m_app.definitions().generation;
    }
    std::vector<std::uint32_t> samples;
    // When the request fails, the old texts stay, and so does m_shownWith, which keeps the two in
    // step for zeroRows.
    if (!RequestChannelSamples(device, m_channels, samples)) return;
    const auto& defs = m_app.definitions();
    for (int i = 0; i < topLevelItemCount() && i < static_cast<int>(samples.size()); ++i) {
        const std::uint16_t id = m_channels[static_cast<std::size_t>(i)];
        QTreeWidgetItem* row = topLevelItem(i);
        // Raw shows the low 16 bits of the sample, while the conversion below gets all 32: a
        // sample of 0x00012345 is shown as 9029.
        row->setText(4, QString::number(static_cast<std::uint16_t>(samples[static_cast<std::size_t>(i)])));
        const double value = ConvertChannelValue(m_app.carRecord(), samples[static_cast<std::size_t>(i)], id);
        // A negative count of decimals means none is given, and six are shown. With two, 12.3456
        // appears as 12.35.
        const int decimals = defs.decimals(id) < 0 ? 6 : defs.decimals(id);
        char text[64];
        std::snprintf(text, sizeof(text), "%.*f", decimals, value);
        row->setText(2, QString::fromLatin1(text));
    }
    m_valuesRead = true;
    // Kept beside the texts because a zero offset is a shift from the record that produced them,
    // and the app's record may change before the user zeroes.
    m_shownWith = m_app.carRecord();
}

// Takes row positions, not channel ids. The checks run before the target is asked for, so the user
// is not asked for a value that cannot be stored.
void CMonitorView::zeroRows(const std::vector<int>& rows) {
    // The offsets go into the car file they were read from; one that could not be read (a link
    // to nothing, a folder, cut short) is not replaced by a record it never held.
    CarFile& car = m_app.carFile();
    // Which car file is the logger's is read afresh: a registration that cannot be read now may
    // name another car than the one loaded at connect.
    std::string silent;
    const auto found = FindCarFileWithin(m_app.settings(), m_app.device().serialNumber(), silent);
    // An empty result carries its reason in silent, a failed one in its own message.
    if (!found || !*found) {
        m_app.prompts().message("Could not write calibration file\n" + (found ? found->message() : silent));
        return;
    }
    if (!car.state.isLoaded()) {
        m_app.prompts().message(carFileFault("Could not write calibration file", car.state));
        return;
    }
    // An empty Value column would count as 0 and shift every offset by the whole target.
    if (!m_valuesRead) {
        m_app.prompts().message("The channel values have not been read yet.");
        return;
    }
    CEntOffset dlg(this);
    if (dlg.exec() != QDialog::Accepted) return;
    // The offsets move from the record the values shown were worked out with; each analog channel
    // zeroed is the user's, also where its offset did not move (it reads the target already), so
    // a file whose offset of it another program changed since is asked about (zeroMergeBase).
    const shared::CarConfig shown = m_shownWith;
    // Copied after the dialog has closed, since ticks can refresh the rows while it is open. No
    // events are handled between this copy and the reading of the texts below, so record and
    // values match.
    shared::CarConfig zeroed = shown;
    std::vector<std::uint32_t> touched;
    for (int row : rows) {
        float value = 0.0f;
        const QByteArray text = topLevelItem(row)->text(2).left(80).toLatin1();
        if (std::sscanf(text.constData(), "%f", &value) != 1) value = 0.0f;
        const std::uint16_t id = m_channels[static_cast<std::size_t>(row)];
        // The value comes from the text, so the shift is as exact as the display: with a target of
        // 0 and 12.35 shown, the offset is moved by about -12.35. Channels for which AddZeroOffset
        // returns false stay out of touched.
        if (AddZeroOffset(zeroed, id, static_cast<double>(dlg.target() - value))) touched.push_back(id);
    }
    if (touched.empty()) return;
    // Only the offsets go into the car file as it stands now, merged at the field: what another
    // program saved there since it was read (a driver, another channel's offset) stays, and an
    // offset it moved too is asked about, naming the channel and both offsets. Offsets that the
    // file holds already change nothing: no file, no notice, no configuration.
    const std::string path = car.state.path;
    const std::string setupName = std::filesystem::path(path).filename().string();
    // These carry the outcome out of the write callback: the record to adopt, whether the file was
    // altered, and the message to show on failure.
    std::string fault;
    CarFile now;
    bool changes = false;
    const auto saved = platform::ui::writeAskingToReplace(
        [&](const platform::WriteIntent& intent) -> platform::Status {
            // The car file read, merged and written off the window's thread, within the bound.
            struct Zeroed {
                CarFile now;
                bool changes = false;
                std::string fault;
                platform::Status status;
            };
            std::string unanswered;
            // The work captures copies and hands back a Zeroed, so the other thread touches
            // neither this view nor the locals above.
            auto made = writeSetupWithin(
                "The setup folder", folderOf(path), "The car file", path,
                [path, setupName, shown, zeroed, touched, intent] {
                    Zeroed z;
                    z.now = ReadCarFileAt(path);
                    if (!z.now.state.isLoaded()) {
                        z.fault = carFileFault("Could not write calibration file", z.now.state);
                        z.status = platform::Status::fail(platform::ErrorCode::Refused, z.fault);
                        return z;
                    }
                    const shared::CarConfig base = zeroMergeBase(shown, zeroed, z.now.record, touched);
                    shared::CarConfig merged = z.now.record;
                    // Suppose an offset was 1.0 when shown and zeroing makes it 0.4. If the file
                    // still holds 1.0, it becomes 0.4; if another program has made it 1.3, it is
                    // reported in both, and this attempt writes nothing.
                    auto both = shared::takeChangedFields(path, setupName, base, zeroed, merged, intent);
                    if (!both.empty()) {
                        z.status = platform::changedError(path, std::move(both));
                    } else if (merged.toBytes() != z.now.record.toBytes()) {
                        // Set before the write is known to have worked; a failed write returns
                        // further down before changes is looked at.
                        z.changes = true;
                        z.now.record = merged;
                        z.status = WriteCarFile(z.now, platform::WriteIntent::Own);
                    }
                    return z;
                },
                unanswered);
            changes = false;
            if (!made) {
                fault = "Could not write calibration file\n" + unanswered;
                return platform::Status::fail(platform::ErrorCode::Refused, fault);
            }
            now = std::move(made->now);
            changes = made->changes;
            fault = std::move(made->fault);
            return std::move(made->status);
        },
        QStringLiteral("the new zero offsets"), QStringLiteral("Zero channel(s)"));
    // An empty result ends without a message; a failed status gets one, with the callback's own
    // fault text preferred.
    if (!saved) return;
    if (!*saved) {
        m_app.prompts().message(fault.empty() ? "Could not write calibration file\n" + saved->message()
                                              : fault);
        return;
    }
    // Adopted even when nothing was written, so the app's copy also picks up what other programs
    // saved in the file.
    car = now;
    if (!changes) return;
    {
        // The notice object lives just for this block, around the one setting, and the flag is
        // stored before the configuration is sent.
        platform::SettingsStore::Deliberate notice(m_app.settings());
        (void)m_app.settings().saveString(settings::kChannelData, settings::kZeroFlag, "TRUE");
    }
    m_app.OnSendConfig();
}

// Ignores the selection and passes every row, in order.
void CMonitorView::OnZeroAllChannels() {
    if (!m_app.device().onLine()) {
        m_app.prompts().message("LCU is off-line");
        return;
    }
    std::vector<int> rows;
    for (int i = 0; i < topLevelItemCount(); ++i) rows.push_back(i);
    zeroRows(rows);
}

// Returns 0 when no row is selected, which tells mousePressEvent to open the menu instead. Any
// selection gives 1, also when the logger is off line or the user cancels.
int CMonitorView::ZeroSelectedChannels() {
    std::vector<int> rows;
    for (int i = 0; i < topLevelItemCount(); ++i) {
        if (topLevelItem(i)->isSelected()) rows.push_back(i);
    }
    if (rows.empty()) return 0;
    if (!m_app.device().onLine()) {
        m_app.prompts().message("LCU is off-line");
        return 1;
    }
    zeroRows(rows);
    return 1;
}

void CMonitorView::OnEditChannels() {
    CChanSelectionDlg dlg(m_app, m_channels, this);
    // A list the user left as it was changes nothing: not the rows, not the window's size.
    if (dlg.exec() != QDialog::Accepted || dlg.channelList() == m_channels) return;
    m_channels = dlg.channelList();
    // An emptied list clears the rows without stopping the timer, so channels added later are
    // polled again at once.
    if (!m_channels.empty()) {
        ShowChannels();
        growToShowChannels();
    } else {
        clear();
    }
}

// Room for 8 to 24 rows: 3 channels still get 8, and 40 get 24 with scrolling. The scroll bar's
// width is counted even while it is hidden, so its appearance does not cover a column.
QSize CMonitorView::sizeHint() const {
    constexpr int kFewestRows = 8;
    constexpr int kMostRows = 24;
    int width = 2 * frameWidth() + verticalScrollBar()->sizeHint().width();
    for (int c = 0; c < columnCount(); ++c) width += columnWidth(c);
    const int rows = std::clamp(topLevelItemCount(), kFewestRows, kMostRows);
    // With no row to measure, the height is estimated from the taller of text and icon, plus 4
    // pixels.
    const int rowHeight = topLevelItemCount() > 0 ? sizeHintForRow(0)
                                                  : std::max(fontMetrics().height(), iconSize().height()) + 4;
    const int height = 2 * frameWidth() + header()->sizeHint().height() + rows * rowHeight;
    return {width, height};
}

void CMonitorView::growToShowChannels() {
    auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget());
    if (!frame || frame->isMaximized() || frame->isMinimized()) return;
    QSize wanted = frame->size().expandedTo(frame->sizeHint());
    if (QMdiArea* area = frame->mdiArea()) wanted = wanted.boundedTo(area->viewport()->size());
    // Cutting to the area could shrink a frame that is already larger than it, so the present size
    // is applied again as the minimum. At height 650, with 700 wanted and 600 available, the frame
    // stays at 650.
    frame->resize(wanted.expandedTo(frame->size()));
}

void CMonitorView::OnSetFont() {
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, font(), this);
    if (ok) setFont(chosen);
}

// Starts from the current font, so an empty face name or a height of 0 keeps what is set. The sign
// of the height is dropped, a weight of 0 counts as 400, and other weights are held within 100 to
// 900.
void CMonitorView::SetListFont(const FontDescription& d) {
    QFont f(font());
    const std::string face = fixedFace(d);
    if (!face.empty()) f.setFamily(QString::fromStdString(face));
    if (d.height != 0) f.setPixelSize(std::abs(d.height));
    f.setWeight(static_cast<QFont::Weight>(std::clamp(d.weight == 0 ? 400 : d.weight, 100, 900)));
    f.setItalic(d.italic != 0);
    f.setUnderline(d.underline != 0);
    f.setStrikeOut(d.strikeOut != 0);
    setFont(f);
}

FontDescription CMonitorView::GetListFont() const {
    FontDescription d;
    const QFont f = font();
    // QFontInfo gives the pixel size in use even when the font was set in points, where QFont
    // itself reports -1. It is stored negative, and SetListFont takes it back by its absolute
    // value.
    d.height = -QFontInfo(f).pixelSize();
    d.weight = f.weight();
    d.italic = f.italic() ? 1 : 0;
    d.underline = f.underline() ? 1 : 0;
    d.strikeOut = f.strikeOut() ? 1 : 0;
    const std::string face = platform::fromUtf8(f.family().toStdString());
    // A long name is cut so that the last element is left for the terminating zero.
    std::copy_n(face.begin(), std::min<std::size_t>(face.size(), d.faceName.size() - 1), d.faceName.begin());
    return d;
}

std::array<std::uint16_t, 5> CMonitorView::GetColumnWidths() const {
    std::array<std::uint16_t, 5> widths{};
    for (int c = 0; c < 5; ++c)
        widths[static_cast<std::size_t>(c)] = static_cast<std::uint16_t>(columnWidth(c));
    return widths;
}

void CMonitorView::SetColumnWidths(const std::array<std::uint16_t, 5>& widths) {
    for (int c = 0; c < 5; ++c) setColumnWidth(c, widths[static_cast<std::size_t>(c)]);
}

// A right press is kept from the base class, which could change the selection about to be zeroed.
// The menu therefore opens just when no row is selected.
void CMonitorView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        if (ZeroSelectedChannels() == 0) showContextMenu(event->globalPosition().toPoint());
        return;
    }
    QTreeWidget::mousePressEvent(event);
}

// Enter is used up here even with nothing selected, when it has no effect.
void CMonitorView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        ZeroSelectedChannels();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

void CMonitorView::showContextMenu(const QPoint& globalPos) {
    auto* frame = qobject_cast<CChildFrame*>(parentWidget());
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("rightclick"));
    QAction* name = menu.addAction(QStringLiteral("Window Name"));
    name->setStatusTip(QStringLiteral("Set Window Name"));
    menu.addAction(QStringLiteral("Set Font"), this, &CMonitorView::OnSetFont);
    menu.addSeparator();
    menu.addAction(QStringLiteral("Edit Channels"), this, &CMonitorView::OnEditChannels)
        ->setStatusTip(QStringLiteral("Select channels to monitor"));
    menu.addAction(QStringLiteral("Zero All Channels"), this, &CMonitorView::OnZeroAllChannels)
        ->setStatusTip(QStringLiteral("Zero All Channels"));
    menu.addSeparator();
    QAction* close = menu.addAction(QStringLiteral("Close"));
    close->setStatusTip(QStringLiteral("Close monitor window"));
    // Naming and closing belong to the frame; under any other parent the two entries are shown but
    // do nothing.
    if (frame) {
        connect(name, &QAction::triggered, frame, &CChildFrame::OnWindowName);
        connect(close, &QAction::triggered, frame, &CChildFrame::OnCloseWindow);
    }
    // Blocks until the menu closes, so the menu on the stack outlives the action it triggers.
    menu.exec(globalPos);
}

}  // namespace logpull::ui

#include "moc_CMonitorView.cpp"
