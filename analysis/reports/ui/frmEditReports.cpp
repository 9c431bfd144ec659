/*
 * Lets the user edit the name, kind and channel entries of one report definition. The constructor
 * copies the entries at the table's current index into m_work, and ShowReports redraws the list
 * from that copy whenever an entry is added, taken over or deleted. Three combo boxes are laid
 * over the cells of the row named by m_currentEntry: AddReport and EditReport place them,
 * UpdateReports writes their values back and hides them. SaveReports then copies m_work into the
 * table, so open boxes have to be taken over by UpdateReports before it runs. Used entries stay
 * together at the front of m_work, which makes a row number an entry index as well.
 */
#include "analysis/reports/ui/frmEditReports.h"

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>

#include "analysis/plot/channel_lookup.h"
#include "analysis/reports/ui/report_lists.h"
#include "analysis/reports/ui/report_pictures.h"
#include "platform/core/cp1252.h"
#include "platform/ui/message_box.h"
#include "shared/ui/form_util.h"

namespace analysis::reports::ui {

using shared::ui::namedControl;
using shared::ui::px;
using shared::ui::qs;
using shared::ui::ss;

namespace {

// Positions in kTypes and kMethods below. The combo indexes are stored as numbers in the
// definitions, so reordering either array would change the meaning of stored reports and break
// these constants.
constexpr int kSplitTimes = 2;
constexpr int kGraphicReport = 4;
constexpr int kAtSame = 6;
constexpr int kEditorHeight = 315;  // twips

const char* const kTypes[] = {"Lap Report", "Global Report", "Split Times", "Event Report", "Graphic Report"};
// StatisticKind is an index into this array: 0 is "Maximum", 6 is "At Same" and has to agree with
// kAtSame.
const char* const kMethods[] = {"Maximum", "Minimum", "Average", "Entry",  "Exit",
                                "Delta",   "At Same", "Middle",  "Std Dev"};
// SegmentKind is an index into this array; the list shows it for graphic reports only.
const char* const kWheres[] = {"Corners", "Straight", "Segments", "Splits"};

// The editor's own test of a free entry: the name, trailing blanks removed, is "empty".
bool isFree(const ChannelEntry& entry) {
    // The view is built with an explicit length, so the name needs no terminator: a name that
    // fills the whole array is read correctly.
    return platform::trimRight(std::string_view(entry.ChannelName.data(), entry.ChannelName.size())) ==
           kEmptyEntryName;
}

// A stored number outside the array gives a blank cell instead of a read past its end: with the
// nine methods, 8 gives "Std Dev", 9 and -1 give an empty string.
QString listItem(const char* const* items, int count, int index) {
    return index >= 0 && index < count ? items[index] : QString();
}

}  // namespace

frmEditReports::frmEditReports(ReportDefinitionTable& table, const core::OutingRecord* outing,
                               EditorServices services, QWidget* parent)
    : QDialog(parent), m_table(table), m_outing(outing), m_services(std::move(services)) {
    setObjectName("frmEditReports");
    setWindowTitle("Edit Reports");
    // A fixed single border: a title and a close box, no minimise or maximise button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    menuBar = new QMenuBar(this);
    menuBar->setObjectName("menuBar");
    layout->setMenuBar(menuBar);
    m_client = new QWidget(this);
    m_client->setFixedSize(px(6420), px(6030));
    layout->addWidget(m_client);

    auto* lblName = namedControl<QLabel>(m_client, "lblName", 120, 260, 735, 255);
    lblName->setText("Name :");
    txtName = namedControl<QLineEdit>(m_client, "txtName", 1200, 240, 3735, 285);
    lvwReports = namedControl<QTreeWidget>(m_client, "lvwReports", 120, 960, 4815, 4335);
    shared::ui::captionFor(lvwReports, "&Reports :", 120, 720, 1935, 255)->setObjectName("Label1");
    cboType = namedControl<QComboBox>(m_client, "cboType", 2400, 5520, 2535, 315);
    shared::ui::captionFor(cboType, "&Report Type :", 1200, 5565, 1095, 255)->setObjectName("Label2");
    auto button = [this](const char* name, const char* caption, int top) {
        auto* b = namedControl<QPushButton>(m_client, name, 5160, top, 1095, 375);
        b->setText(caption);
        // A push button in a QDialog is auto-default unless told otherwise, and Enter would then
        // press it.
        b->setAutoDefault(false);
        return b;
    };
    cmdOK = button("cmdOK", "OK", 960);
    cmdCancel = button("cmdCancel", "Cancel", 1440);
    cmdAdd = button("cmdAdd", "Add", 2160);
    cmdEdit = button("cmdEdit", "Edit", 2640);
    cmdDelete = button("cmdDelete", "Delete", 3120);
    cmdEdit->setEnabled(false);
    cmdDelete->setEnabled(false);
    // The boxes are children of m_client, not of the list, so placeOver has to map cell positions
    // into m_client. The position given here is provisional: they stay hidden until placeOver sets
    // their geometry.
    cboChannel = namedControl<QComboBox>(m_client, "cboChannel", 0, 0, 2175, kEditorHeight);
    cboMethod = namedControl<QComboBox>(m_client, "cboMethod", 0, 0, 1455, kEditorHeight);
    cboWhere = namedControl<QComboBox>(m_client, "cboWhere", 0, 0, 1455, kEditorHeight);
    for (QComboBox* box : {cboChannel, cboMethod, cboWhere}) box->hide();
    setTabOrder(txtName, cmdOK);
    setTabOrder(cmdOK, cmdCancel);
    setTabOrder(cmdCancel, cmdAdd);
    setTabOrder(cmdAdd, cmdDelete);
    setTabOrder(cmdDelete, cmdEdit);
    setTabOrder(cmdEdit, lvwReports);
    setTabOrder(lvwReports, cboType);
    setTabOrder(cboType, cboWhere);
    setTabOrder(cboWhere, cboChannel);
    setTabOrder(cboChannel, cboMethod);

    // Adds one menu action that runs the given function. The action is returned so that a caller
    // can change it further, as the Export entry does to disable it.
    auto entry = [this](QMenu* menu, const char* name, const char* caption, const QKeySequence& keys,
                        std::function<void()> run) {
        QAction* a = menu->addAction(caption);
        a->setObjectName(name);
        a->setShortcut(keys);
        connect(a, &QAction::triggered, this, [run = std::move(run)] { run(); });
        return a;
    };
    QMenu* file = menuBar->addMenu("&File");
    entry(file, "mnuSave", "&Save Changes", QKeySequence("Ctrl+S"), [this] { SaveReports(); });
    entry(file, "mnuExport", "&Export", {}, [] {})->setEnabled(false);
    file->addSeparator();
    entry(file, "mnuPrintSetup", "Print Set&up", {}, [this] {
        if (m_services.printerSetup) m_services.printerSetup(this);
    });
    entry(file, "mnuPrint", "&Print", QKeySequence("Ctrl+P"), [] {});
    file->addSeparator();
    entry(file, "mnuExit", "E&xit", QKeySequence("Ctrl+Q"), [this] { reject(); });
    QMenu* report = menuBar->addMenu("&Report");
    // Split Times shows one placeholder row that stands for no entry, but AddReport takes the row
    // count as the next free index. Without this test it would fill entry 1 of a report that has
    // no entries to configure; the Edit and Delete entries are held back in the same way.
    entry(report, "mnuAdd", "&Add", QKeySequence("Ctrl+A"), [this] {
        if (!splitTimes()) AddReport();
    });
    entry(report, "mnuEdit", "&Edit", {}, [this] {
        if (!splitTimes()) EditReport();
    });
    report->addSeparator();
    entry(report, "mnuDelete", "&Delete", QKeySequence("Ctrl+D"), [this] {
        if (!splitTimes()) DeleteReport();
    });
    QMenu* help = menuBar->addMenu("&Help");
    entry(help, "mnuAbout", "&About", {}, [this] {
        if (m_services.showAbout) m_services.showAbout(this);
    });

    // Boxes still open over another row are taken over first, because AddReport moves them to the
    // new row and their choices would be lost.
    connect(cmdAdd, &QPushButton::clicked, this, [this] {
        UpdateReports();
        AddReport();
    });
    connect(cmdEdit, &QPushButton::clicked, this, [this] {
        if (!splitTimes()) EditReport();
    });
    connect(cmdDelete, &QPushButton::clicked, this, &frmEditReports::DeleteReport);
    // The open row has to reach m_work before SaveReports copies m_work into the table.
    connect(cmdOK, &QPushButton::clicked, this, [this] {
        UpdateReports();
        SaveReports();
    });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(lvwReports, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (!splitTimes()) EditReport();
    });
    // An item view receives its mouse events on the viewport, so the filter goes there and not on
    // the list itself. This also reports a release on blank space, for which the list has no item
    // to signal.
    lvwReports->viewport()->installEventFilter(this);
    connect(cboType, &QComboBox::currentIndexChanged, this, [this] { ShowReports(); });

    // Opening.
    m_index = m_table.CurrentReportIndex;
    // Decided once, before anything is changed: an index equal to the count lies one past the last
    // definition and means a new report.
    const bool isNew = m_index == m_table.ReportCount;
    if (const ReportDefinition* d = m_table.at(m_index)) m_work = d->ChannelEntries;
    setUpReportList(lvwReports, {{"Channel", 2400}, {"Method", 1200}, {"Where", 1000}}, true);
    if (m_outing) {
        for (std::int16_t c = 0;
             c < m_outing->ChannelCount && c < static_cast<int>(m_outing->Channels.size()); ++c) {
            const std::string name = platform::toUtf8(platform::trimRight(std::string_view(
                m_outing->Channels[c].ChannelName.data(), m_outing->Channels[c].ChannelName.size())));
            // The channel's index in the outing travels as item data, so UpdateReports can find
            // the channel again without looking it up by name, which would be ambiguous if two
            // channels shared one.
            cboChannel->addItem(qs(name), static_cast<int>(c));
        }
    }
    cboChannel->setCurrentIndex(cboChannel->count() > 0 ? 0 : -1);
    for (const char* m : kMethods) cboMethod->addItem(m);
    cboMethod->setCurrentIndex(0);
    for (const char* w : kWheres) cboWhere->addItem(w);
    cboWhere->setCurrentIndex(0);
    {
        // Adding the first item to an empty combo box selects it and emits currentIndexChanged,
        // which would run ShowReports before the report's real kind is set. With signals blocked
        // the index ends at -1, so the later setCurrentIndex to a valid kind is a change and fills
        // the list.
        const QSignalBlocker quiet(cboType);
        for (const char* t : kTypes) cboType->addItem(t);
        cboType->setCurrentIndex(-1);
    }
    if (!isNew) {
        const ReportDefinition* d = m_table.at(m_index);
        txtName->setText(d ? qs(d->name()) : QString());
        // A kind outside 0 to 4 selects nothing. The index then stays at -1, no signal is sent,
        // and ShowReports is called directly further down.
        cboType->setCurrentIndex(d && d->ReportKind >= 0 && d->ReportKind <= 4 ? d->ReportKind : -1);
    } else {
        // The new slot and a spare one after it.
        const auto needed = static_cast<std::size_t>(std::max<int>(m_table.ReportCount, 0)) + 2;
        // SaveReports looks the new slot up with at(m_index), so the slot has to exist by then.
        // With three reports the size becomes at least 5: indexes 0 to 2 in use, 3 for the new
        // report and 4 spare.
        if (m_table.Definitions.size() < needed)
            m_table.Definitions.resize(needed, ReportDefinition::blank());
        // Has to come before the type is set: that change runs ShowReports, which would list
        // whatever names m_work held until then.
        for (ChannelEntry& e : m_work) e.setChannelName(std::string(kEmptyEntryName));
        txtName->setText("New Report");
        cboType->setCurrentIndex(0);
    }
    if (cboType->currentIndex() < 0) ShowReports();
    shared::ui::selectWhole(txtName);
    // No row counts as chosen until one is clicked or added; EditReport and DeleteReport do
    // nothing while this is -1.
    m_currentEntry = -1;
    setFixedSize(sizeHint());
}

bool frmEditReports::splitTimes() const { return cboType->currentIndex() == kSplitTimes; }
bool frmEditReports::graphic() const { return cboType->currentIndex() == kGraphicReport; }
// isHidden reports whether the box itself was hidden, regardless of its parents, whereas isVisible
// would also be false while the dialog is not on screen. The channel box stands for all three,
// since it is placed for every kind of report that has entries.
bool frmEditReports::inPlaceEditorOpen() const { return !cboChannel->isHidden(); }

// The first matching range decides. Ids 192 to 255 and negative ids lie in none and give 0: 63
// gives 1, 64 gives 2, 200 gives 0, 300 gives 5.
std::int16_t frmEditReports::SelectIcon(std::int16_t id) {
    if (id >= 0 && id <= 63) return 1;
    if (id >= 64 && id <= 111) return 2;
    if (id >= 112 && id <= 127) return 3;
    if (id >= 128 && id <= 191) return 4;
    if (id >= 256) return 5;
    return 0;
}

// Rebuilds the list from m_work and sets the buttons to match. Clearing the list deletes its
// items, so an item pointer taken before this call must not be used after it.
void frmEditReports::ShowReports() {
    // Edit, like Delete, needs an entry to act on: an empty list offers Add only.
    cmdEdit->setEnabled(false);
    cmdAdd->setEnabled(true);
    cmdDelete->setEnabled(false);
    lvwReports->clear();
    if (splitTimes()) {
        auto* item = new QTreeWidgetItem(lvwReports, {"[No configuration required]"});
        setItemTag(item, 0);
        cmdEdit->setEnabled(false);
        cmdAdd->setEnabled(false);
        return;
    }
    if (cboType->currentIndex() < 0) return;
    for (int k = 0; k < kChannelEntries; ++k) {
        const ChannelEntry& e = m_work[static_cast<std::size_t>(k)];
        // The first free entry ends the list: anything after it would not be shown. DeleteReport
        // closes gaps for this reason, and AddReport fills the entry just after the last row.
        if (isFree(e)) break;
        const std::string name = e.channelName();
        auto* item = new QTreeWidgetItem(
            lvwReports, {qs(name), listItem(kMethods, std::size(kMethods), e.StatisticKind),
                         graphic() ? listItem(kWheres, std::size(kWheres), e.SegmentKind) : QString()});
        setItemTag(item, k);
        const std::int16_t channel = m_outing ? plot::FindChannel(*m_outing, name) : -1;
        // Picture 6 marks an entry whose channel the outing does not have, or that cannot be
        // looked up because there is no outing. SelectIcon returns 0 to 5, so 6 cannot be confused
        // with an id range.
        const int picture =
            channel >= 0 ? SelectIcon(m_outing->Channels[static_cast<std::size_t>(channel)].ChannelId) : 6;
        item->setIcon(0, channelPicture(picture));
        cmdEdit->setEnabled(true);
        cmdDelete->setEnabled(true);
    }
}

// Lays a box over one cell; `column` counts from 1, while the tree's columns count from 0. The row
// rectangle is in viewport coordinates and is mapped to m_client, the box's parent. The row has to
// exist already: for a missing one the box is left as it was.
void frmEditReports::placeOver(QComboBox* box, int entry, int column) {
    QTreeWidgetItem* item = lvwReports->topLevelItem(entry);
    if (!item) return;
    const QRect row = lvwReports->visualItemRect(item);
    const QPoint at = lvwReports->viewport()->mapTo(
        m_client, QPoint(lvwReports->columnViewportPosition(column - 1), row.top()));
    box->setGeometry(at.x() + px(35), at.y(), lvwReports->columnWidth(column - 1), px(kEditorHeight));
    box->raise();
    box->show();
}

// Appends an entry with the outing's first channel and method 0, then opens the boxes over it.
// With three rows shown, n is 3 and entry 3 is filled. ShowReports has to run between the two
// steps, because placeOver needs the new row to exist.
void frmEditReports::AddReport() {
    const int n = lvwReports->topLevelItemCount();
    // Every entry in use, or no channel to give the new one: nothing is added.
    if (n >= kChannelEntries || cboChannel->count() == 0 || !m_outing) return;
    ChannelEntry& e = m_work[static_cast<std::size_t>(n)];
    std::memcpy(e.ChannelName.data(), m_outing->Channels[0].ChannelName.data(), e.ChannelName.size());
    e.StatisticKind = 0;
    e.SegmentKind = 0;
    ShowReports();
    placeOver(cboChannel, n, 1);
    cboChannel->setCurrentIndex(0);
    placeOver(cboMethod, n, 2);
    cboMethod->setCurrentIndex(0);
    if (graphic()) {
        placeOver(cboWhere, n, 3);
        cboWhere->setCurrentIndex(0);
    }
    // UpdateReports writes the boxes to this entry, so it has to name the row they now cover.
    m_currentEntry = static_cast<std::int16_t>(n);
}

void frmEditReports::EditReport() {
    if (m_currentEntry < 0 || m_currentEntry >= kChannelEntries) return;
    // A row that is not there ends the edit with nothing shown.
    if (!lvwReports->topLevelItem(m_currentEntry)) return;
    const ChannelEntry& e = m_work[static_cast<std::size_t>(m_currentEntry)];
    placeOver(cboChannel, m_currentEntry, 1);
    // A channel that the outing does not offer is not found, and the box then keeps its earlier
    // selection.
    const int match = cboChannel->findText(qs(e.channelName()), Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (match >= 0) cboChannel->setCurrentIndex(match);
    placeOver(cboMethod, m_currentEntry, 2);
    // A stored number outside the list selects nothing rather than a wrong item.
    cboMethod->setCurrentIndex(e.StatisticKind >= 0 && e.StatisticKind < cboMethod->count() ? e.StatisticKind
                                                                                            : -1);
    if (graphic()) {
        placeOver(cboWhere, m_currentEntry, 3);
        cboWhere->setCurrentIndex(e.SegmentKind >= 0 && e.SegmentKind < cboWhere->count() ? e.SegmentKind
                                                                                          : -1);
    }
}

// Takes the open boxes over into the current entry and hides them; with no box open it does
// nothing, so callers may call it freely. The refused first-entry case changes nothing in m_work
// but still closes the boxes, so the row keeps its earlier values.
void frmEditReports::UpdateReports() {
    if (!inPlaceEditorOpen()) return;
    if (m_currentEntry >= 0 && m_currentEntry < kChannelEntries) {
        if (m_currentEntry == 0 && cboMethod->currentIndex() == kAtSame) {
            platform::ui::msgBox("At Same method cannot be first channel", platform::ui::Buttons::OkOnly,
                                 platform::ui::Icon::Exclamation, "Reports");
        } else {
            ChannelEntry& e = m_work[static_cast<std::size_t>(m_currentEntry)];
            // An empty selection has no data and gives -1; the entry then keeps its channel name
            // while method and place are still taken over.
            const int channel = cboChannel->currentData().isValid() ? cboChannel->currentData().toInt() : -1;
            if (m_outing && channel >= 0 && channel < static_cast<int>(m_outing->Channels.size()))
                e.ChannelName = m_outing->Channels[static_cast<std::size_t>(channel)].ShortName;
            e.StatisticKind = static_cast<std::int16_t>(cboMethod->currentIndex());
            e.SegmentKind = static_cast<std::int16_t>(cboWhere->currentIndex());
            ShowReports();
        }
    }
    for (QComboBox* box : {cboChannel, cboMethod, cboWhere}) box->hide();
}

// Moves every later entry one place forward, so no gap appears at which ShowReports would stop.
// Deleting entry 1 of A, B, C, D leaves A, C, D. m_currentEntry is unchanged and now names the
// entry that moved up.
void frmEditReports::DeleteReport() {
    if (m_currentEntry < 0 || m_currentEntry >= kChannelEntries) return;
    for (int i = m_currentEntry; i < kChannelEntries - 1; ++i)
        m_work[static_cast<std::size_t>(i)] = m_work[static_cast<std::size_t>(i) + 1];
    // After the shift the last slot still holds a copy of the entry before it; in a full list that
    // would show as a duplicate.
    m_work.back().setChannelName(std::string(kEmptyEntryName));
    ShowReports();
}

// Writes the working copy into the table and closes. A list without rows writes nothing; the
// placeholder row of Split Times counts as one, so that kind can be saved without entries.
void frmEditReports::SaveReports() {
    ReportDefinition* d = m_table.at(m_index);
    if (lvwReports->topLevelItemCount() > 0 && d) {
        d->setName(ss(txtName->text()));
        d->ReportKind = static_cast<std::int16_t>(cboType->currentIndex());
        // No control shows the reserved word: a stored report keeps the one it was read with.
        if (m_index == m_table.ReportCount) d->Reserved = 0;
        d->ChannelEntries = m_work;
        d->LabelPositionsFlag = false;
        // The count grows last, because the test for the reserved word also compares the index
        // with the old count.
        if (m_index == m_table.ReportCount) ++m_table.ReportCount;
    }
    // Closes with the same result as a cancel. The result therefore does not tell whether anything
    // was saved; the setup dialog ignores it and reloads its list from the table.
    reject();
}

// While the boxes are open, a click elsewhere must not move m_currentEntry, or UpdateReports would
// write their values to the clicked row instead of the edited one. Such a click just ends the
// edit; the next one chooses a row. A click on blank space leaves the current entry as it is.
void frmEditReports::listClicked(QTreeWidgetItem* item) {
    if (item && !inPlaceEditorOpen()) m_currentEntry = itemTag(item);
    UpdateReports();
}

bool frmEditReports::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lvwReports->viewport() && event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        listClicked(lvwReports->itemAt(mouse->position().toPoint()));
    }
    // The release is passed on after it is handled, so the list still does its own selection.
    return QDialog::eventFilter(watched, event);
}

void frmEditReports::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    // Enter presses no button: the dialog has no default button.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) return;
    QDialog::keyPressEvent(event);
}

}  // namespace analysis::reports::ui

#include "moc_frmEditReports.cpp"
