/*
 * Builds the dialog that a concrete copy window derives from and keeps its two sides in step with
 * the folders on disk. The constructor only creates and connects the controls; the derived class
 * then calls finishLayout with its own body and listBothSides for the first listing. Each change
 * of type or folder passes through LoadCalCombo, which refills a choice box together with m_lines
 * and reports the result through sideChosen or sideEmpty. chosenEnd goes the other way, from the
 * box index back to the line in m_lines.
 */
#include "config/mainwindow/ui/copy_window.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "config/mainwindow/config_values.h"
#include "shared/ui/frmAbout.h"
#include "config/mainwindow/ui/frmGetPath.h"
#include "config/mainwindow/ui/frmMDIForm.h"
#include "platform/ui/busy_cursor.h"
#include "platform/ui/message_box.h"
#include "platform/core/lasting_create.h"
#include "shared/ui/form_util.h"

namespace config {

using platform::ui::Buttons;
using platform::ui::Icon;
using platform::ui::msgBox;
using shared::ui::qs;
using shared::ui::ss;

// Nothing is listed here: listing ends in the pure virtual sideChosen or sideEmpty, which must not
// be called while the base class is still being constructed.
CopyWindow::CopyWindow(frmMDIForm& main, mainwindow::LibraryKind kind, const QString& caption,
                       const QString& messageTitle, QWidget* parent)
    : QDialog(parent), m_main(main), m_kind(kind), m_title(messageTitle) {
    setWindowTitle(caption);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    // A public member rather than a direct call, so a caller can put another chooser in place of
    // the dialog.
    folderChooser = [](QWidget* owner, const std::string& initial) {
        return frmGetPath::choose(owner, initial);
    };
    // Both sides start in the same folder but hold separate copies, so browsing on one side leaves
    // the other where it was.
    m_folders = {main.libsDirectory(), main.libsDirectory()};

    m_layout = new QVBoxLayout(this);
    m_menuBar = new QMenuBar(this);
    m_layout->setMenuBar(m_menuBar);
    mnuFile = m_menuBar->addMenu("&File");
    mnuFile->setObjectName("mnuFile");
    mnuFile->addAction("&New Library", this, &CopyWindow::CreateLibrary)->setObjectName("mnuNewLibrary");
    mnuEditComment = mnuFile->addAction("&Edit Comment", this, &CopyWindow::EditComment);
    mnuEditComment->setObjectName("mnuEditComment");
    mnuEditComment->setEnabled(false);
    mnuFile->addSeparator();
    mnuPrintSetup = mnuFile->addAction("Print &Setup");
    mnuPrintSetup->setObjectName("mnuPrintSetup");
    mnuPrint = mnuFile->addAction("&Print");
    mnuPrint->setObjectName("mnuPrint");
    mnuPrint->setShortcut(QKeySequence("Ctrl+P"));
    mnuPrint->setEnabled(false);
    mnuFile->addSeparator();
    auto* exitItem = mnuFile->addAction("E&xit", this, &CopyWindow::Close);
    exitItem->setShortcut(QKeySequence("Ctrl+Q"));
    auto* help = m_menuBar->addMenu("&Help");
    help->addAction("&About", this, [this] {
        shared::ui::frmAbout about(kProgramTitle, versionText(), this);
        about.exec();
    });

    auto* sides = new QHBoxLayout;
    for (int side = Source; side <= Destination; ++side) {
        const auto s = static_cast<std::size_t>(side);
        fraSide[s] = new QGroupBox(this);
        auto* grid = new QHBoxLayout(fraSide[s]);
        grid->addWidget(new QLabel("Cal Type :", fraSide[s]));
        cboType[s] = new QComboBox(fraSide[s]);
        cboType[s]->setObjectName(side == Source ? "cboSourceType" : "cboDestType");
        // The order matters: isLibrary takes index 1 to mean Library, and listBothSides selects
        // index 0 for Car.
        cboType[s]->addItems({"Car", "Library"});
        grid->addWidget(cboType[s]);
        cboChoice[s] = new QComboBox(fraSide[s]);
        cboChoice[s]->setObjectName(side == Source ? "cboSource" : "cboDest");
        cboChoice[s]->setMinimumWidth(shared::ui::px(3000));
        grid->addWidget(cboChoice[s], 1);
        cmdBrowse[s] = new QPushButton("...", fraSide[s]);
        cmdBrowse[s]->setObjectName(side == Source ? "cmdSourcePath" : "cmdDestPath");
        grid->addWidget(cmdBrowse[s]);
        sides->addWidget(fraSide[s]);
        // activated fires only when the user picks an entry, not on setCurrentIndex, so code that
        // sets an index has to call the handler itself. The lambdas capture side by value, because
        // the loop variable is gone when they run.
        connect(cboType[s], &QComboBox::activated, this, [this, side] { LoadCalCombo(side); });
        connect(cboChoice[s], &QComboBox::activated, this, [this, side] { sideChosen(side); });
        connect(cmdBrowse[s], &QPushButton::clicked, this, [this, side] { chooseFolder(side); });
    }
    m_layout->addLayout(sides);

    cmdCopy = new QPushButton("Copy", this);
    cmdCopy->setObjectName("cmdCopy");
    cmdCopy->setEnabled(false);
    cmdClose = new QPushButton("Close", this);
    cmdClose->setObjectName("cmdClose");
    connect(cmdCopy, &QPushButton::clicked, this, [this] { CopyClicked(); });
    connect(cmdClose, &QPushButton::clicked, this, &CopyWindow::Close);
    // Push buttons in a QDialog are auto-default, so without this Enter pressed in another control
    // could start a copy or close the window.
    for (auto* button : {cmdCopy, cmdClose}) button->setAutoDefault(false);
}

// The buttons exist since the constructor but are laid out only now, so that they fall below the
// body. The body's stretch of 1 gives it the spare height.
void CopyWindow::finishLayout(QWidget* body) {
    m_layout->addWidget(body, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdCopy);
    buttons->addWidget(cmdClose);
    m_layout->addLayout(buttons);
}

// To be called once the derived class has created whatever its sideChosen and sideEmpty use, since
// both loads end in one of them.
void CopyWindow::listBothSides() {
    for (int side = Source; side <= Destination; ++side) {
        typeBox(side)->setCurrentIndex(0);
        LoadCalCombo(side);
    }
}

bool CopyWindow::isLibrary(int side) const { return typeBox(side)->currentIndex() == 1; }

// A car side shows just "Source" or "Destination"; a library side adds its folder, so a
// destination folder D:/Libs gives "Dest - D:/Libs".
void CopyWindow::UpdateFrame(int side) {
    const auto s = static_cast<std::size_t>(side);
    QString caption = side == Source ? "Source" : "Destination";
    if (isLibrary(side)) caption = (side == Source ? "Source - " : "Dest - ") + qs(m_folders[s]);
    fraSide[s]->setTitle(caption);
}

void CopyWindow::LoadCalCombo(int side) {
    const auto s = static_cast<std::size_t>(side);
    mnuEditComment->setEnabled(side == Source && isLibrary(side));
    cboChoice[s]->clear();
    UpdateFrame(side);
    cmdBrowse[s]->setEnabled(isLibrary(side));
    auto listing = isLibrary(side) ? mainwindow::listLibrariesForCopy(m_folders[s], m_kind)
                                   : mainwindow::listCarsForCopy(m_main.setupDirectory());
    // Box entry i is m_lines[s][i]. The two are filled together and must keep the same order, or
    // chosenEnd would return the wrong line.
    m_lines[s] = std::move(listing.lines);
    for (const auto& line : m_lines[s]) cboChoice[s]->addItem(qs(line.text));
    if (!listing.error.empty()) {
        // The lines before the one that failed stay listed; none is chosen.
        msgBox(qs(listing.error), Buttons::OkOnly, Icon::Exclamation, m_title);
        sideEmpty(side);
        // QComboBox selects the first item added to an empty box, so the index has to be cleared
        // for chosenEnd to return none.
        cboChoice[s]->setCurrentIndex(-1);
        return;
    }
    if (m_lines[s].empty()) {
        sideEmpty(side);
        return;
    }
    // Setting the index does not emit activated, hence the direct call of sideChosen.
    cboChoice[s]->setCurrentIndex(0);
    sideChosen(side);
}

std::optional<mainwindow::CopyEnd> CopyWindow::chosenEnd(int side) const {
    const auto s = static_cast<std::size_t>(side);
    const int index = cboChoice[s]->currentIndex();
    // With three lines, indexes 0 to 2 give an end; -1, the index of a box without a choice, gives
    // none.
    if (index < 0 || static_cast<std::size_t>(index) >= m_lines[s].size()) return std::nullopt;
    return mainwindow::copyEndOf(m_lines[s][static_cast<std::size_t>(index)], isLibrary(side), m_folders[s]);
}

void CopyWindow::chooseFolder(int side) {
    const std::string chosen = folderChooser(this, m_folders[static_cast<std::size_t>(side)]);
    // An empty answer means no folder was chosen; the side keeps its folder and its listing.
    if (chosen.empty()) return;
    m_folders[static_cast<std::size_t>(side)] = chosen;
    LoadCalCombo(side);
}

void CopyWindow::CreateLibrary() {
    (void)platform::makeFolderLastingly(std::filesystem::path(m_main.libsDirectory()).string());
    shared::ui::SetupFileDialog dialog;
    dialog.mode = shared::ui::SetupFileDialog::Mode::Save;
    dialog.title = "Save Library";
    dialog.filter =
        m_kind == mainwindow::LibraryKind::Calibration ? "Cal Library (*.LIB)" : "Setup Library (*.LIB)";
    dialog.directory = qs(m_main.libsDirectory());
    const QString path = m_main.setupFileChooser(this, dialog);
    // An empty path ends the command before anything is asked or written.
    if (path.isEmpty()) return;
    const auto comment = platform::ui::inputBox("Enter library comment", "Enter Comment", "New Lib");
    platform::Status created;
    {
        // The inner scope destroys the busy cursor object before a message box can open.
        platform::ui::BusyCursor busy;
        created = mainwindow::createLibrary(ss(path), m_kind, versionText(), ss(comment.value_or(QString())));
    }
    if (!created) msgBox(qs(created.message()), Buttons::OkOnly, Icon::Exclamation, "Save Library");
    // Both sides are reloaded, even after a failure, since either may be showing the folder of the
    // new library. Each side returns to its first line.
    LoadCalCombo(Source);
    LoadCalCombo(Destination);
}

// Works on the source side only, and only while a library is chosen there. The header is read from
// the library at this moment, so the input box starts with the comment now stored.
void CopyWindow::EditComment() {
    const auto source = chosenEnd(Source);
    if (!source || source->type != mainwindow::CopyEnd::Type::Library) return;
    auto header = mainwindow::readLibraryHeader(source->library);
    if (!header) {
        msgBox(qs(header.message()), Buttons::OkOnly, Icon::Exclamation, m_title);
        return;
    }
    const auto answer =
        platform::ui::inputBox("Enter library comment", "Enter Comment", qs(header->comment()));
    auto edited = mainwindow::editLibraryComment(source->library, ss(answer.value_or(QString())));
    if (!edited) msgBox(qs(edited.message()), Buttons::OkOnly, Icon::Exclamation, m_title);
    // The listing is rebuilt after the edit, which selects the first line again rather than the
    // edited library.
    LoadCalCombo(Source);
}

bool CopyWindow::reportCopy(const platform::Status& outcome) {
    if (outcome) return true;
    // A refusal gets the milder exclamation icon; every other failure code is shown as critical.
    const Icon icon = outcome.code() == platform::ErrorCode::Refused ? Icon::Exclamation : Icon::Critical;
    msgBox(qs(outcome.message()), Buttons::OkOnly, icon, m_title);
    return false;
}

// Must end in accept(): reject() is overridden to call Close, so using it here would recurse
// without end.
void CopyWindow::Close() {
    m_main.LoadCarFile();
    accept();
}

}  // namespace config

#include "moc_copy_window.cpp"
