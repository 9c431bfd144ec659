/*
 * Runs a tool window in which picking a car drives everything else. A choice in the list sets the
 * host's current car, has the host load its file, rebuilds the tree and then refills the details
 * grid, in that order, because each later step asks the host which car is current. Selecting a
 * tree node only records its tag and item type; opening, copying, pasting and the context menus
 * act on that recorded pair later. The constructor builds the widgets but leaves the list and tree
 * empty until LoadCarData runs. Remembered positions and sizes are held in twips and converted
 * where they meet pixel-based widgets.
 */
#include "shared/ui/frmCfgTree.h"

#include <algorithm>
#include <filesystem>
#include <utility>
#include <vector>

#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QFileInfo>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QStyle>
#include <QTableWidget>
#include <QTreeWidget>

#include "platform/core/cp1252.h"
#include "platform/ui/message_box.h"
#include "shared/car_files.h"
#include "shared/dialog_values.h"
#include "shared/telemetry_packets.h"
#include "shared/ui/car_records.h"
#include "shared/ui/car_tree_host.h"
#include "shared/ui/form_util.h"
#include "shared/ui/frmCreateCar.h"
#include "shared/ui/save_with_car_file.h"

namespace shared::ui {

namespace {

// In twips, like the other values layoutControls hands to computeCarTreeLayout.
constexpr int kListHeight = 315;
constexpr int kTreeTop = kListHeight;  // the tree right under the car list

QIcon imageOf(const QWidget* w, int image) {
    switch (image) {
    case 1: return w->style()->standardIcon(QStyle::SP_DirHomeIcon);
    case 2: return w->style()->standardIcon(QStyle::SP_DriveHDIcon);
    case 3: return w->style()->standardIcon(QStyle::SP_DirClosedIcon);
    case 4: return w->style()->standardIcon(QStyle::SP_DirOpenIcon);
    default: return w->style()->standardIcon(QStyle::SP_FileIcon);
    }
}

// The tag stored in column 0 is the node's identity: clicks, Enter and the restored highlight read
// it back rather than the visible text. The parent item owns the new one, so clearing the tree
// deletes it.
QTreeWidgetItem* addNode(QTreeWidgetItem* parent, const QString& text, const std::string& tag,
                         const QIcon& icon) {
    auto* item = new QTreeWidgetItem(parent, QStringList{text});
    item->setData(0, kTagRole, qs(tag));
    item->setIcon(0, icon);
    return item;
}

}  // namespace

frmCfgTree::frmCfgTree(CarTreeHost& host, QWidget* parent) : QWidget(parent), m_host(host) {
    setObjectName("frmCfgTree");
    setWindowTitle("Setup Folder");
    setEnabled(false);

    cboCar = new QComboBox(this);
    cboCar->setObjectName("cboCar");
    tvwChannels = new QTreeWidget(this);
    tvwChannels->setObjectName("tvwChannels");
    tvwChannels->setHeaderHidden(true);
    // An item view gets its mouse events on the viewport but its key events on the tree itself, so
    // eventFilter has to be installed on both.
    tvwChannels->viewport()->installEventFilter(this);
    tvwChannels->installEventFilter(this);
    grdDetails = new QTableWidget(kDetailRowCount, 2, this);
    grdDetails->setObjectName("grdDetails");
    grdDetails->horizontalHeader()->hide();
    grdDetails->verticalHeader()->hide();
    grdDetails->setEditTriggers(QAbstractItemView::NoEditTriggers);
    picSplit = new QFrame(this);
    picSplit->setObjectName("picSplit");
    picSplit->setAutoFillBackground(true);
    picSplit->setBackgroundRole(QPalette::Button);
    picSplit->setCursor(Qt::SizeVerCursor);
    picSplit->installEventFilter(this);
    stbFiles = new QStatusBar(this);
    stbFiles->setObjectName("stbFiles");
    stbFiles->setSizeGripEnabled(false);

    m_read = readCarTreePlacement(m_host.settings());
    m_placement = m_read.placement;
    // Copied before `active` is set below, so a remembered "not active" counts as a change when
    // the placement is stored.
    m_opened = m_placement;
    m_placement.active = true;
    LoadSetupNames();
    // Nothing has been copied yet; pasteAllowed is given this value together with the selected
    // type.
    m_clipboard.ClipboardItemType = -1;
    m_dragStartY = 2147483647;
    picSplit->raise();

    // Kinds count from 1 and slots from 0, so kind 1 lies in slot 0. The icons have to exist
    // before the first tree is built, since LoadTreeData takes them through image().
    for (int kind = 1; kind <= static_cast<int>(m_images.size()); ++kind)
        m_images[static_cast<std::size_t>(kind - 1)] = imageOf(this, kind);
    // `activated` is sent for the user's choice only, not for setCurrentIndex. Code that selects
    // an entry itself therefore has to call cboCar_Click when the car should be loaded.
    connect(cboCar, &QComboBox::activated, this, &frmCfgTree::cboCar_Click);
    // Needed besides currentItemChanged, which stays silent when the user clicks the item that is
    // already current. A click on another item runs nodeClick through both connections, and the
    // second run records the same values again.
    connect(tvwChannels, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { nodeClick(ss(item->data(0, kTagRole).toString())); });
    // Moving the highlight with the keys selects the node as a click does, so Enter acts on it.
    connect(tvwChannels, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        // The signal passes null when no item is current any more.
        if (item) nodeClick(ss(item->data(0, kTagRole).toString()));
    });
    connect(tvwChannels, &QTreeWidget::itemDoubleClicked, this, [this] { tvwChannels_DblClick(); });
    // "Support" shows image 4 while it is open, image 3 while it is closed.
    auto supportImage = [this](QTreeWidgetItem* item, int kind) {
        if (ss(item->data(0, kTagRole).toString()) == kSupportTag) item->setIcon(0, image(kind));
    };
    // supportImage is a local of the constructor, so both handlers hold a copy of it; a reference
    // would dangle once the constructor returns.
    connect(tvwChannels, &QTreeWidget::itemExpanded, this,
            [=](QTreeWidgetItem* item) { supportImage(item, 4); });
    connect(tvwChannels, &QTreeWidget::itemCollapsed, this,
            [=](QTreeWidgetItem* item) { supportImage(item, 3); });
    connect(grdDetails, &QTableWidget::cellClicked, this, [this](int row, int) { grdDetails_Click(row); });
    setEnabled(true);
}

// Kinds outside the array are brought to its nearest end. Support item 2 asks for image 23, which
// is clamped to 5 and read from slot 4, the plain file icon.
const QIcon& frmCfgTree::image(int kind) const {
    const int last = static_cast<int>(m_images.size());
    return m_images[static_cast<std::size_t>(std::clamp(kind, 1, last) - 1)];
}

// The `shared::` is essential: without it the name would find this member, not the free function.
// The same holds for NextAvailableCar and GetCurrentCar below.
void frmCfgTree::LoadSetupNames() { SetupItemNames = shared::LoadSetupNames(); }

CarPresence frmCfgTree::carPresence() const { return carFilesPresent(m_host.setupDirectory()); }

std::int16_t frmCfgTree::NextAvailableCar() const { return shared::NextAvailableCar(carPresence()); }

std::int16_t frmCfgTree::GetCurrentCar() const { return shared::GetCurrentCar(carPresence()); }

// Rebuilds the list from the car files, then loads the current car through cboCar_Click. The
// entry's data holds car - 1, because positions and car numbers drift apart when files are
// missing: with only cars 1 and 3 present, car 3 is at position 1 with data 2, which cboCar_Click
// turns back into 3.
void frmCfgTree::LoadCarData() {
    cboCar->clear();
    int remembered = -1;
    // A car file that is there but cannot be loaded is named with the reason, not left out
    // of the list without a word; once, not again at each refresh of the list while it stays so.
    std::string unreadable;
    std::set<std::string> unusable;
    for (int car = 1; car <= kCarCount; ++car) {
        auto record = readCarRecord(m_host.setupDirectory(), car);
        if (!record) {
            if (record.code() == platform::ErrorCode::NotFound) continue;
            // The message is the key, so a car that fails for a new reason is named again.
            if (!m_namedUnusable.contains(record.message())) unreadable += record.message() + "\n";
            unusable.insert(record.message());
            continue;
        }
        cboCar->addItem(qs(carEntryOf(car, *record)), car - 1);
        if (car == m_host.currentCar()) remembered = cboCar->count() - 1;
    }
    // With -1 the box shows no entry, which is right when the current car has no usable file.
    cboCar->setCurrentIndex(remembered);
    // The set is replaced, not added to: a car that can be read again drops out and will be named
    // anew if it fails later.
    m_namedUnusable = std::move(unusable);
    if (!unreadable.empty()) {
        // Drops the line break after the last message.
        unreadable.pop_back();
        platform::ui::msgBox(qs("Unable to load car file:\n" + unreadable), platform::ui::Buttons::OkOnly,
                             platform::ui::Icon::Exclamation, "File Open");
    }
    if (remembered < 0) {
        // The current car has no file: nothing is loaded, the tree shows its branches only.
        LoadTreeData();
        return;
    }
    cboCar_Click(remembered);
}

void frmCfgTree::followCarList() {
    platform::StampLooks looks;
    // The files have to be requested before look() takes their stamps, and the overload below can
    // only work from stamps already taken.
    wantCarList(looks);
    looks.look();
    followCarList(looks);
}

void frmCfgTree::wantCarList(platform::StampLooks& looks) const {
    m_follow.want(looks, m_host.setupDirectory());
}

// Compares the followed entries with the list as shown and rebuilds it only on a difference.
// Unlike LoadCarData it does not go through cboCar_Click, so the loaded car and its tree stay as
// they are even when the list changes.
void frmCfgTree::followCarList(platform::StampLooks& looks) {
    std::vector<std::pair<int, QString>> entries;
    for (auto& [car, text] : m_follow.tick(looks, m_host.setupDirectory()))
        entries.emplace_back(car, qs(text));
    // The counts are compared first, so the loop below can index `entries` by list position
    // without running past its end.
    bool same = std::cmp_equal(entries.size(), cboCar->count());
    for (int i = 0; same && i < cboCar->count(); ++i) {
        const auto& [car, text] = entries[static_cast<std::size_t>(i)];
        same = cboCar->itemData(i).toInt() + 1 == car && cboCar->itemText(i) == text;
    }
    if (same) return;
    const QSignalBlocker quiet(cboCar);
    cboCar->clear();
    int remembered = -1;
    for (const auto& [car, text] : entries) {
        cboCar->addItem(text, car - 1);
        if (car == m_host.currentCar()) remembered = cboCar->count() - 1;
    }
    // If the current car is no longer among the entries, nothing is selected, yet the host's
    // current car is left alone.
    cboCar->setCurrentIndex(remembered);
}

// setCurrentIndex does not send `activated`, hence the direct call. A position outside the list is
// ignored.
void frmCfgTree::selectCarEntry(int position) {
    if (position < 0 || position >= cboCar->count()) return;
    cboCar->setCurrentIndex(position);
    cboCar_Click(position);
}

void frmCfgTree::cboCar_Click(int position) {
    const int car = cboCar->itemData(position).toInt() + 1;
    // Has to come first: LoadTreeData takes the car from the host. The file is loaded before the
    // tree is built because the tree may fall back on the record in the car store.
    m_host.setCurrentCar(car);
    m_host.setStatusPane(1, qs(currentCarPaneText(car)));
    m_host.LoadCarFile();
    LoadTreeData();
}

void frmCfgTree::LoadTreeData() {
    const int car = m_host.currentCar();
    // The same car's tree built again (another program's save followed) keeps the item the user
    // highlighted, so Enter still opens it.
    std::string highlighted;
    if (car == m_treeCar) {
        // With no current item, the tag recorded by nodeClick stands in for it.
        const QTreeWidgetItem* current = tvwChannels->currentItem();
        highlighted = current ? ss(current->data(0, kTagRole).toString()) : SelectedNodeTag;
    }
    m_treeCar = car;
    {
        // Keeps whatever clear() reports away from nodeClick. The block ends here on purpose:
        // setCurrentItem further down must be reported, since that is how the selected tag and
        // type are recorded again.
        const QSignalBlocker quiet(tvwChannels);
        tvwChannels->clear();
    }
    // While the tag is empty, Enter and the context menu find no branch to act on.
    SelectedNodeTag.clear();
    auto* root = new QTreeWidgetItem(tvwChannels, QStringList{"My Setups"});
    root->setData(0, kTagRole, QString());
    root->setIcon(0, image(1));
    root->setExpanded(true);

    auto record = readCarRecord(m_host.setupDirectory(), car);
    if (!record && record.code() == platform::ErrorCode::Timeout && m_host.carStore().carLoaded())
        record = m_host.carStore().record();  // its save runs now: the car as last loaded
    // Without a record the car node is left out, and the tree has only its root and "Support".
    if (record) {
        auto* carNode = addNode(root, qs(carEntryOf(car, *record)), std::string(kCarTag), image(2));
        for (int item = 0; item < kSetupItemCount; ++item) {
            addNode(carNode, qs(SetupItemNames[static_cast<std::size_t>(item)]), itemNodeTag(kCarTag, item),
                    image(GetImageIndex(item)));
        }
        carNode->setExpanded(true);
    }
    auto* support = addNode(root, "Support", std::string(kSupportTag), image(3));
    const auto names = supportItemNames();
    for (int item = 0; item < kSupportItemCount; ++item) {
        addNode(support, qs(names[static_cast<std::size_t>(item)]), itemNodeTag(kSupportTag, item),
                image(21 + item));
    }
    support->setExpanded(true);
    // The root's tag is empty, so a highlight on the root is not restored.
    if (!highlighted.empty()) {
        // Every text contains the empty string, so this search, taken recursively, returns all
        // nodes of the tree.
        for (auto* item : tvwChannels->findItems(QString(), Qt::MatchContains | Qt::MatchRecursive)) {
            if (ss(item->data(0, kTagRole).toString()) != highlighted) continue;
            tvwChannels->setCurrentItem(item);  // selects it as the keys do
            break;
        }
    }
    UpdateDetails();
}

void frmCfgTree::UpdateDetails() {
    // Skips the work when the grid alone is hidden. While the whole window is hidden the grid is
    // still filled, so the details are there when it is first shown.
    if (!grdDetails->isVisible() && isVisible()) return;
    DetailsSource source;
    source.car = m_host.currentCar();
    source.dscVersion = m_host.dscVersion();
    // If the file cannot be read, the rows are built from the car number and the version alone,
    // and the other fields stay as DetailsSource starts them.
    if (auto record = readCarRecord(m_host.setupDirectory(), source.car)) {
        const auto path = carFilePath(m_host.setupDirectory(), source.car);
        const QFileInfo info(QString::fromStdString(path.string()));
        source.fileDate = ss(info.lastModified().toString("dd/MM/yyyy hh:mm:ss"));
        source.fileVersion = platform::fetchText(record->FileVersion);
        source.driver = platform::fetchText(record->DriverName);
        source.chassis = platform::fetchText(record->CarName);
        source.track = platform::fetchText(record->TrackName);
        source.comment1 = platform::fetchText(record->Comment1);
        source.comment2 = platform::fetchText(record->Comment2);
    }
    const DetailRows rows = buildDetailRows(source);
    // Starts from the grid's own font, so the headings differ in weight only.
    QFont bold = grdDetails->font();
    bold.setBold(true);
    const QColor heading(224, 224, 224);
    for (int r = 0; r < kDetailRowCount; ++r) {
        auto* label = new QTableWidgetItem(qs(rows.label[static_cast<std::size_t>(r)]));
        auto* value = new QTableWidgetItem(qs(rows.value[static_cast<std::size_t>(r)]));
        if (r == kFileHeadingRow || r == kDetailsHeadingRow) {
            label->setBackground(heading);
            value->setBackground(heading);
            label->setFont(bold);
        }
        // The table takes ownership and deletes the item it held there before. Hidden rows belong
        // to the header, not to the items, so folded sections stay folded after a refill.
        grdDetails->setItem(r, 0, label);
        grdDetails->setItem(r, 1, value);
    }
}

// Folds or unfolds the section under a heading; rows for which headingSection gives no range do
// nothing. Both ends of the range are included, and each row is flipped by itself, so a second
// click restores the first state.
void frmCfgTree::grdDetails_Click(int row) {
    const auto section = headingSection(row);
    if (!section) return;
    for (int r = section->first; r <= section->second; ++r) {
        grdDetails->setRowHidden(r, !grdDetails->isRowHidden(r));
    }
}

// Records the selection that the open, copy and paste methods use. It takes a tag rather than an
// item, so it looks the node up again to show its text in the status bar.
void frmCfgTree::nodeClick(const std::string& tag) {
    SelectedNodeTag = tag;
    // A tag that yields no type leaves the previous one in place, so callers check the tag's head
    // before relying on the type.
    if (auto type = itemTypeFromTag(tag)) SelectedItemType = *type;
    for (auto* item : tvwChannels->findItems(QString(), Qt::MatchContains | Qt::MatchRecursive)) {
        if (ss(item->data(0, kTagRole).toString()) == tag) {
            stbFiles->showMessage(item->text(0));
            break;
        }
    }
}

void frmCfgTree::tvwChannels_DblClick() {
    // The first three characters tell the branch. They are needed because both branches share
    // SelectedItemType: type 1 is one thing under the car and another under "Support". On an empty
    // tag substr returns an empty string and does not throw.
    const std::string head = SelectedNodeTag.substr(0, 3);
    if (head == kCarTag) OpenSelectedSetup();
    if (head == kSupportTag) OpenSupportSetup();
}

void frmCfgTree::OpenSelectedSetup() {
    // Guards the cast below: -1, the type when no item is chosen, must not become a SetupItem.
    if (SelectedItemType < 0 || SelectedItemType >= kSetupItemCount) return;
    m_host.openSetupItem(static_cast<SetupItem>(SelectedItemType));
}

void frmCfgTree::OpenSupportSetup() {
    if (SelectedItemType < 0 || SelectedItemType >= kSupportItemCount) return;
    m_host.openSupportItem(static_cast<SupportItem>(SelectedItemType));
}

// Chooses the menu from the recorded selection, so eventFilter records the item under the pointer
// before calling this. With a car tag, type -1 means the car node itself and brings up the cars
// menu; other types bring up the setups menu, whose choice is carried out here.
void frmCfgTree::rightButtonUp(const QPoint& globalPos) {
    if (SelectedNodeTag.substr(0, 3) != kCarTag) return;
    if (SelectedItemType == -1) {
        m_host.popupCarsMenu(globalPos, carDeletable(m_host.currentCar()));
        return;
    }
    const int choice =
        m_host.popupSetupsMenu(globalPos, pasteAllowed(m_clipboard.ClipboardItemType, SelectedItemType));
    runMenuChoice(choice);
}

void frmCfgTree::runMenuChoice(int menuChoice) {
    switch (menuChoice) {
    case 0: OpenSelectedSetup(); break;
    case 1: CopyThisSetup(); break;
    case 2: PasteThisSetup(); break;
    // Any other number changes nothing.
    default: break;
    }
}

void frmCfgTree::CopyThisSetup() {
    // Copies from the record in memory, not from the file. The car number goes along because a
    // telemetry paste has to find the source car's channel table later.
    m_clipboard.CopyThisSetup(SelectedItemType, m_host.carStore().record(), m_host.currentCar());
}

void frmCfgTree::PasteThisSetup() {
    // Checked here too, since this method and runMenuChoice are public and can be reached without
    // the context menu.
    if (!pasteAllowed(m_clipboard.ClipboardItemType, SelectedItemType)) return;
    auto& cars = m_host.carStore();
    m_clipboard.PasteThisSetup(SelectedItemType, cars.record());
    // For other items the change to the record is all there is, so saving the car file completes
    // the paste. Telemetry also has a table in the packet file, which has to change together with
    // the record.
    if (SelectedItemType != static_cast<std::int16_t>(SetupItem::Telemetry)) {
        m_host.SaveCarFile();
        return;
    }
    // The source car's list as the file holds it now becomes the current car's, and the record
    // takes the source's frames: the packet file and the car file are both written, or neither.
    const std::string folder = m_host.setupDirectory();
    const auto car = static_cast<std::int16_t>(m_host.currentCar());
    // Filled by `write` and read by `putBack`. Both lambdas refer to locals of this method, so
    // neither may be called after it returns.
    TelemetryTableCopy copied;
    PairedFile packets;
    packets.path = TelemetryPacketPath(folder);
    packets.holds = "the telemetry channels pasted into car " + std::to_string(car);
    packets.write = [&] {
        // Shows its own message on failure; the returned false then tells the caller that the
        // packet file was not written.
        auto s = CopyTelemetryTable(folder, m_clipboard.ClipboardSourceCar, car, &copied);
        if (!s)
            platform::ui::msgBox(qs(s.message()), platform::ui::Buttons::OkOnly,
                                 platform::ui::Icon::Exclamation, "Save File");
        return s.ok();
    };
    packets.putBack = [&] { return PutTelemetryTableBack(folder, copied); };
    saveWithCarFile(cars, packets);
}

void frmCfgTree::AddNewCar() {
    frmCreateCar dialog(m_host, *this, this);
    dialog.exec();
    // The dialog's outcome is taken from DialogAccepted2, not from the value exec() returns.
    if (DialogAccepted2 == kTrue) LoadCarData();
}

void frmCfgTree::DeleteCurrentCar() {
    const int car = m_host.currentCar();
    if (!carDeletable(car)) return;
    const auto answer = platform::ui::msgBox("OK to delete the Current Car", platform::ui::Buttons::YesNo,
                                             platform::ui::Icon::Question, "Delete Car");
    if (answer != platform::ui::Answer::Yes) return;
    std::error_code ec;
    // With an error code the call does not throw. A file that is already gone is not an error, so
    // the method carries on and refreshes the list.
    std::filesystem::remove(carFilePath(m_host.setupDirectory(), car), ec);
    if (ec) {
        platform::ui::msgBox("Error : " + qs(ec.message()), platform::ui::Buttons::OkOnly,
                             platform::ui::Icon::Exclamation, "Delete Car");
        return;
    }
    // Asked only after the removal, so the deleted car no longer counts as present. If no car is
    // left, the host keeps its number and LoadCarData shows a tree without a car node.
    const int next = GetCurrentCar();
    if (next > 0) m_host.setCurrentCar(next);
    LoadCarData();
}

void frmCfgTree::applyPlacement() {
    // Inside an MDI area the subwindow is what moves and resizes, so the geometry belongs to it
    // and not to this widget.
    QWidget* frame = qobject_cast<QMdiSubWindow*>(parentWidget()) ? parentWidget() : this;
    int left = px(m_placement.left);
    int top = px(m_placement.top);
    // The first start places the window outside the visible area; bring it to the left edge.
    if (QWidget* area = frame->parentWidget()) {
        // Keeps at least 40 pixels of the area to the right of the window's left edge: in an area
        // 800 wide, 760 is kept while 761 and -1 both become 0. The top follows the same rule.
        if (left < 0 || left > area->width() - 40) left = 0;
        if (top < 0 || top > area->height() - 40) top = 0;
    }
    frame->setGeometry(left, top, px(m_placement.width), px(m_placement.height));
    // The normal geometry is set before this, so the window has a size to return to when it is
    // restored. The states are 0 normal, 1 minimized and 2 maximized, as notePlacement writes
    // them.
    if (m_placement.state == 1) frame->showMinimized();
    if (m_placement.state == 2) frame->showMaximized();
    // The place as the window took it (in whole pixels, brought into the area) is the one read:
    // only a move or a resize since is the window's change.
    notePlacement();
    // The divider and `active` are not copied, so they are still compared with the values as read.
    m_opened.top = m_placement.top;
    m_opened.left = m_placement.left;
    m_opened.height = m_placement.height;
    m_opened.width = m_placement.width;
    m_opened.state = m_placement.state;
}

void frmCfgTree::storePlacement() {
    notePlacement();
    // Only what this run changed, and nothing over a value it could not read: what the window kept
    // as read may have been changed by another program since.
    (void)saveChangedCarTreePlacement(m_host.settings(), m_placement, m_opened, m_read);
}

void frmCfgTree::notePlacement() {
    QWidget* frame = qobject_cast<QMdiSubWindow*>(parentWidget()) ? parentWidget() : this;
    m_placement.state = frame->isMinimized() ? 1 : frame->isMaximized() ? 2 : 0;
    // A minimized or maximized window reports a size that is not its normal one, so only the state
    // is taken and the last normal geometry is kept.
    if (m_placement.state == 0) {
        m_placement.top = platform::ui::pixelsToTwips(frame->y());
        m_placement.left = platform::ui::pixelsToTwips(frame->x());
        m_placement.width = platform::ui::pixelsToTwips(frame->width());
        m_placement.height = platform::ui::pixelsToTwips(frame->height());
    }
}

void frmCfgTree::setDivider(double divider) {
    // Stored as given, without a range check here; computeCarTreeLayout works out the positions
    // from it.
    m_placement.vDivider = static_cast<float>(divider);
    layoutControls();
}

// Computes in twips from the current window size and places every control from the result. Call it
// after any change to the size or the divider. Heights and the second column are held at 0 or
// more, as a very small window can make them negative.
void frmCfgTree::layoutControls() {
    CarTreeLayoutInput in;
    in.windowWidth = platform::ui::pixelsToTwips(width());
    in.windowHeight = platform::ui::pixelsToTwips(height());
    in.vDivider = m_placement.vDivider;
    in.listHeight = kListHeight;
    in.treeTop = kTreeTop;
    const CarTreeLayout l = computeCarTreeLayout(in);
    place(cboCar, 0, 0, l.listWidth, kListHeight);
    place(tvwChannels, 0, kTreeTop, l.treeWidth, std::max(l.treeHeight, 0));
    place(grdDetails, 0, l.gridTop, l.gridWidth, std::max(l.gridHeight, 0));
    grdDetails->setColumnWidth(0, px(l.gridColumn0));
    grdDetails->setColumnWidth(1, px(std::max(l.gridColumn1, 0)));
    // The bar lies over the top edge of the grid, in front of it.
    place(picSplit, l.splitLeft, l.splitTop, l.splitWidth, l.splitHeight);
    picSplit->raise();
    const int statusHeight = stbFiles->sizeHint().height();
    // Placed in pixels directly, from the bar's own preferred height: in a window 400 high, a bar
    // of 22 starts at 378.
    stbFiles->setGeometry(0, height() - statusHeight, width(), statusHeight);
}

void frmCfgTree::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    QWidget* frame = qobject_cast<QMdiSubWindow*>(parentWidget()) ? parentWidget() : this;
    // A minimized frame's size says nothing useful about the layout, so the controls keep their
    // places.
    if (!frame->isMinimized()) layoutControls();
    // Written by the main window's unload, which leaves what another program stored meanwhile.
    if (isVisible()) notePlacement();
}

void frmCfgTree::closeEvent(QCloseEvent* event) {
    // The user cannot close this window alone; it goes only when the host is closing, and its
    // placement is stored at that point.
    if (!m_host.closing()) {
        event->ignore();
        return;
    }
    storePlacement();
    event->accept();
}

// Ends a drag, with `releaseY` measured from the top of the bar. For a bar at 200 pressed at 3, a
// release at 13 without a move in between gives 200 + 10 = 210. Had the bar followed the pointer
// to 210 already, the release would read 3 and give 210 + 0, the same place.
void frmCfgTree::endSplitDrag(int releaseY) {
    // A release that follows no drag, or one that a second press has already ended, stops here.
    if (m_dragStartY == 2147483647) return;
    const int moved = releaseY - m_dragStartY;
    m_dragStartY = 2147483647;
    picSplit->setStyleSheet(QString());
    const int barTop = platform::ui::pixelsToTwips(picSplit->y() + moved);
    if (auto divider = dividerAfterDrag(barTop, platform::ui::pixelsToTwips(tvwChannels->y()),
                                        platform::ui::pixelsToTwips(height()))) {
        m_placement.vDivider = static_cast<float>(*divider);
    }
    // Also needed when dividerAfterDrag gives no value: the old divider then stands, and this puts
    // the bar back where it was.
    layoutControls();
}

bool frmCfgTree::eventFilter(QObject* watched, QEvent* event) {
    if (watched == picSplit) {
        if (event->type() == QEvent::MouseButtonPress) {
            auto* e = static_cast<QMouseEvent*>(event);
            // A press of any button during a drag ends it, and the later release then does
            // nothing.
            if (m_dragStartY != 2147483647) {
                endSplitDrag(static_cast<int>(e->position().y()));
            } else if (e->button() == Qt::LeftButton) {
                m_dragStartY = static_cast<int>(e->position().y());
                picSplit->setStyleSheet("background-color: black;");
            }
            return true;
        }
        if (event->type() == QEvent::MouseMove) {
            // While the left button drags it, the bar follows the pointer.
            auto* e = static_cast<QMouseEvent*>(event);
            const int y = static_cast<int>(e->position().y());
            if (m_dragStartY != 2147483647 && (e->buttons() & Qt::LeftButton) && y != m_dragStartY) {
                // Positions are relative to the bar, so once it has moved the pointer is again at
                // m_dragStartY within it. That is why the start value stays unchanged during the
                // drag.
                picSplit->move(picSplit->x(), picSplit->y() + y - m_dragStartY);
            }
            return true;
        }
        if (event->type() == QEvent::MouseButtonRelease) {
            endSplitDrag(static_cast<int>(static_cast<QMouseEvent*>(event)->position().y()));
            return true;
        }
    }
    if (watched == tvwChannels->viewport() && event->type() == QEvent::MouseButtonRelease) {
        auto* e = static_cast<QMouseEvent*>(event);
        if (e->button() == Qt::RightButton) {
            if (auto* item = tvwChannels->itemAt(e->position().toPoint())) {
                // The item under the pointer has to be recorded before rightButtonUp reads the
                // selection. Over empty space the earlier selection stays, and the menu is for
                // that one.
                nodeClick(ss(item->data(0, kTagRole).toString()));
                tvwChannels->setCurrentItem(item);
            }
            rightButtonUp(e->globalPosition().toPoint());
        }
    }
    if (watched == tvwChannels && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Return is the main key and Enter the one on the keypad. The event ends here, so the tree
        // does not handle the key as well.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            tvwChannels_DblClick();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace shared::ui

#include "moc_frmCfgTree.cpp"
