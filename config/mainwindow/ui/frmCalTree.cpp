/*
 * Shows the calibration data as a tree and prints the calibration belonging to the selected node.
 * LoadTreeData reads everything into m_data and addNode mirrors it as tree items, each carrying
 * only its node's tag. Selection and printing follow that tag back to the data node, so m_data and
 * the items must always come from the same load. On closing, the window's state and position go
 * back into the placement object the caller supplied.
 */
#include "config/mainwindow/ui/frmCalTree.h"

#include <QAction>
#include <QCloseEvent>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QStyle>
#include <QTreeWidget>

#include "config/mainwindow/calibration_copy.h"
#include "config/mainwindow/config_values.h"
#include "shared/ui/frmAbout.h"
#include "config/mainwindow/ui/frmMDIForm.h"
#include "config/mainwindow/ui/print_job.h"
#include "platform/ui/message_box.h"
#include "shared/ui/form_util.h"
#include "shared/ui/printer_setup.h"

namespace config {

using mainwindow::CalTreePicture;
using shared::ui::px;
using shared::ui::qs;

namespace {

// Item data under this role holds the node's tag, the only link from a tree item to its entry in
// m_data.
constexpr int kNodeRole = Qt::UserRole;
constexpr const char* kTitle = "Copy/Save Calibrations";

// The switch has no default, so a compiler can warn about an unhandled enumerator; a value outside
// the list gets an empty icon.
QIcon pictureOf(const QStyle* style, CalTreePicture picture) {
    switch (picture) {
    case CalTreePicture::Root: return style->standardIcon(QStyle::SP_ComputerIcon);
    case CalTreePicture::Car: return style->standardIcon(QStyle::SP_DriveHDIcon);
    case CalTreePicture::ClosedFolder: return style->standardIcon(QStyle::SP_DirClosedIcon);
    case CalTreePicture::OpenFolder: return style->standardIcon(QStyle::SP_DirOpenIcon);
    case CalTreePicture::Leaf: return style->standardIcon(QStyle::SP_FileIcon);
    case CalTreePicture::Group: return style->standardIcon(QStyle::SP_FileDialogListView);
    }
    return {};
}

}  // namespace

// The placement is held by reference and written in closeEvent, so it must outlive the window.
frmCalTree::frmCalTree(frmMDIForm& main, BrowserPlacement& placement, QWidget* parent)
    : QMainWindow(parent, Qt::Window), m_main(main), m_placement(placement) {
    setObjectName("frmCalTree");
    setWindowTitle(kTitle);
    // Qt deletes the window once it has closed, so it has to be created with new, and a plain
    // pointer to it dangles afterwards.
    setAttribute(Qt::WA_DeleteOnClose);

    auto* file = menuBar()->addMenu("&File");
    file->addAction("&New Library")->setEnabled(false);
    file->addSeparator();
    file->addAction("Print &Setup", this,
                    [this] { (void)shared::ui::ShowPrinterSetup(m_main.printer(), this); });
    mnuPrint = file->addAction("&Print", this, &frmCalTree::PrintCalibration);
    mnuPrint->setObjectName("mnuPrint");
    mnuPrint->setShortcut(QKeySequence("Ctrl+P"));
    // Stays disabled until chosenChanged finds a node that has a calibration.
    mnuPrint->setEnabled(false);
    file->addSeparator();
    auto* exitItem = file->addAction("&Exit", this, &QWidget::close);
    exitItem->setShortcut(QKeySequence("Ctrl+Q"));
    menuBar()->addMenu("&Options");
    auto* help = menuBar()->addMenu("&Help");
    help->addAction("A&bout", this, [this] {
        shared::ui::frmAbout about(kProgramTitle, versionText(), this);
        about.exec();
    });

    tvwChannels = new QTreeWidget(this);
    tvwChannels->setObjectName("tvwChannels");
    tvwChannels->setHeaderHidden(true);
    setCentralWidget(tvwChannels);
    m_panel = new QLabel("Setup", this);
    m_panel->setObjectName("stbFiles");
    statusBar()->addWidget(m_panel, 1);
    // A click sets the status text, while the current item, which the keyboard can also move,
    // decides whether Print is enabled.
    connect(tvwChannels, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* node) { tvwChannels_NodeClick(node); });
    connect(tvwChannels, &QTreeWidget::currentItemChanged, this, &frmCalTree::chosenChanged);
    // Only items with a three-character tag swap between the open and closed folder; the others
    // keep the picture addNode gave them.
    const auto setFolderPicture = [this](QTreeWidgetItem* node, bool open) {
        if (node->data(0, kNodeRole).toString().size() == 3) {
            node->setIcon(
                0, pictureOf(style(), open ? CalTreePicture::OpenFolder : CalTreePicture::ClosedFolder));
        }
    };
    connect(tvwChannels, &QTreeWidget::itemExpanded, this,
            [=](QTreeWidgetItem* n) { setFolderPicture(n, true); });
    connect(tvwChannels, &QTreeWidget::itemCollapsed, this,
            [=](QTreeWidgetItem* n) { setFolderPicture(n, false); });

    // State, then top, left, height and width, as stored.
    if (m_placement.state == 1) setWindowState(Qt::WindowMinimized);
    if (m_placement.state == 2) setWindowState(Qt::WindowMaximized);
    // Kept so that closeEvent can tell which sides have changed since the window was placed.
    m_placed =
        QRect(px(m_placement.left), px(m_placement.top), px(m_placement.width), px(m_placement.height));
    setGeometry(m_placed);
    LoadTreeData();
}

// Adds the node and, by recursion, everything below it. The tree or the parent item owns the new
// item. It is attached on creation because setExpanded has no effect on an item that is not yet in
// a tree.
QTreeWidgetItem* frmCalTree::addNode(QTreeWidgetItem* parent, const mainwindow::CalTreeNode& node) {
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tvwChannels);
    item->setText(0, qs(node.caption));
    item->setData(0, kNodeRole, qs(node.tag));
    item->setIcon(0, pictureOf(style(), node.picture));
    for (const auto& child : node.children) addNode(item, child);
    item->setExpanded(node.expanded);
    return item;
}

void frmCalTree::LoadTreeData() {
    // The old items go before m_data is replaced, so no item is left with a tag from the earlier
    // load.
    tvwChannels->clear();
    m_data = mainwindow::LoadTreeData(m_main.setupDirectory(), m_main.libsDirectory());
    addNode(nullptr, m_data.root);
    if (!m_data.error.empty()) {
        // What could be read stays in the tree; the rest is missing, and the user is told why.
        platform::ui::msgBox(qs(m_data.error), platform::ui::Buttons::OkOnly, platform::ui::Icon::Exclamation,
                             kTitle);
    }
}

QTreeWidgetItem* frmCalTree::nodeOfTag(const QString& tag) const {
    // Visits every item, collapsed branches included, and returns the first with this tag.
    for (QTreeWidgetItemIterator it(tvwChannels); *it; ++it) {
        if ((*it)->data(0, kNodeRole).toString() == tag) return *it;
    }
    return nullptr;
}

QString frmCalTree::statusText() const { return m_panel->text(); }

void frmCalTree::tvwChannels_NodeClick(QTreeWidgetItem* node) {
    if (node) m_panel->setText(node->text(0));
}

namespace {

/// The data node of a tag, by walking the tag's numbers down from the root.
const mainwindow::CalTreeNode* dataOfTag(const mainwindow::CalTreeNode& root, const std::string& tag) {
    // Searches with an explicit stack and compares whole tags, so the tag's form does not matter.
    // The result points into root and is valid only until that tree is replaced or changed.
    std::vector<const mainwindow::CalTreeNode*> pending{&root};
    while (!pending.empty()) {
        const auto* node = pending.back();
        pending.pop_back();
        if (node->tag == tag) return node;
        for (const auto& child : node->children) pending.push_back(&child);
    }
    return nullptr;
}

}  // namespace

void frmCalTree::chosenChanged() {
    auto* current = tvwChannels->currentItem();
    // No current item, an unknown tag or a node without a calibration all leave Print disabled.
    const auto* data =
        current ? dataOfTag(m_data.root, shared::ui::ss(current->data(0, kNodeRole).toString())) : nullptr;
    mnuPrint->setEnabled(data && data->calibrationOf);
}

// Repeats the checks behind the menu item, since this method is public and can be called without
// it.
void frmCalTree::PrintCalibration() {
    auto* current = tvwChannels->currentItem();
    if (!current) return;
    const auto* data = dataOfTag(m_data.root, shared::ui::ss(current->data(0, kNodeRole).toString()));
    if (!data || !data->calibrationOf) return;
    // The entries are read again from the file, which may have changed since the tree was built.
    auto entries = mainwindow::readCalibrationEntries(m_main.setupDirectory(), *data->calibrationOf);
    if (!entries || data->line >= entries->size()) {
        platform::ui::msgBox(
            entries ? QString("The calibration is no longer in its file") : qs(entries.message()),
            platform::ui::Buttons::OkOnly, platform::ui::Icon::Exclamation, qs(shared::kPrintingTitle));
        return;
    }
    // PrintCopyCals takes a list, so the single entry is wrapped in one. The drawing lambda refers
    // to it, so it has to live until the job has drawn its pages.
    const std::vector<mainwindow::CalLibraryEntry> chosen{(*entries)[data->line]};
    runPrintJob(m_main.printer(), this, QString("Calibration.pdf"),
                [&](platform::ui::DrawSurface& page, const std::function<void()>& newPage) {
                    mainwindow::PrintCopyCals(page, chosen, m_main.descriptorTable(), m_main.paletteColors(),
                                              newPage);
                });
}

void frmCalTree::closeEvent(QCloseEvent* event) {
    const auto state = windowState();
    // Minimized is tested first, so a window with both flags is stored as 1. For 1 and 2 the
    // stored position is left alone, and the next normal opening can still use it.
    m_placement.state = state & Qt::WindowMinimized ? 1 : state & Qt::WindowMaximized ? 2 : 0;
    if (m_placement.state == 0) {
        // A side the user did not move keeps its stored twips: whole pixels read back as
        // twips would move it a few twips at every opening.
        const QRect g = geometry();
        // For example, at 15 twips to the pixel a stored 1000 becomes 66 or 67 pixels, which would
        // read back as 990 or 1005; an unmoved side stays at 1000.
        const auto keep = [](int& twips, int now, int placed) {
            if (now != placed) twips = platform::ui::pixelsToTwips(now);
        };
        keep(m_placement.top, g.top(), m_placed.top());
        keep(m_placement.left, g.left(), m_placed.left());
        keep(m_placement.width, g.width(), m_placed.width());
        keep(m_placement.height, g.height(), m_placed.height());
    }
    event->accept();
}

}  // namespace config

#include "moc_frmCalTree.cpp"
