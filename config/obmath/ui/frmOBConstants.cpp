/*
 * Runs the dialog that edits two constant lists, one global and one for the current car, through
 * an editor object that holds both while the tree shows one of them. Handlers change the editor's
 * lists, mark the constants whose values they set in a follow record kept per list, and rebuild
 * the tree with ShowConstants. Each tree row carries its list position, so a sorted view still
 * leads back to the right constant. followConstants takes in files saved by other programs and
 * keeps the marked constants. SaveChanges settles conflicts with those programs before it writes,
 * and closeEvent asks about unsaved changes unless a save has just succeeded.
 */
#include "config/obmath/ui/frmOBConstants.h"

#include <algorithm>
#include <cstdio>

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "shared/math/math_exports.h"
#include "shared/math/math_constants.h"
#include "shared/math/math_print.h"
#include "config/obmath/convert_print.h"
#include "shared/ui/print_job.h"
#include "shared/ui/printer_setup.h"
#include "shared/math/math_text.h"
#include "platform/core/cp1252.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/message_box.h"
#include "platform/ui/unusable_file.h"
#include "shared/ui/form_util.h"
#include "shared/ui/frmChlExport.h"
#include "shared/ui/frmNewConst.h"
#include "shared/ui/heading_sort.h"

namespace config {

using platform::ui::Answer;
using platform::ui::Buttons;
using platform::ui::Icon;
using platform::ui::msgBox;
using shared::ui::qs;
using shared::ui::ss;

namespace {

void showMessage(const EditorMessage& m) {
    msgBox(qs(m.text), Buttons::OkOnly, Icon::Exclamation, qs(m.title));
}

}  // namespace

namespace {

// A constant under its name: the grain another program's save is merged at.
std::string constantKey(std::string_view name) {
    // Trailing blanks are dropped so that a padded name and a typed one give the same key: "Ratio
    // " and "Ratio" both become "constant Ratio".
    return "constant " + std::string(platform::trimRight(name));
}

}  // namespace

// Builds the widgets, shows the global list, and last records the opening values of both lists.
// showList has to come after the label, tree, menu action and buttons exist, because it and
// ShowConstants write to them.
frmOBConstants::frmOBConstants(ConstantsWindowSetup setup, std::vector<OnboardConstant> globals,
                               std::vector<OnboardConstant> onboard, QWidget* parent)
    : QDialog(parent), m_setup(std::move(setup)), m_editor(std::move(globals), std::move(onboard)) {
    setObjectName("frmOBConstants");
    // The editor keeps what reading each file found, because SaveChanges decides from these states
    // whether the user must agree before a file is replaced.
    m_editor.globalState = m_setup.globalState;
    m_editor.onboardState = m_setup.onboardState;
    m_editor.globalLayout = m_setup.globalLayout;
    m_editor.onboardLayout = m_setup.onboardLayout;
    setWindowTitle(QStringLiteral("Define Constants (%1)").arg(m_setup.car));
    // The folder is read from m_setup at each call. An empty path from either dialog makes the
    // import or export stop without a message.
    chooseFile = [this](const QString& title, const QString& filter, bool save) {
        const QString folder = qs(m_setup.setupDirectory);
        return save ? platform::ui::chooseFileToSave(this, title, folder, filter)
                    : platform::ui::chooseFileToOpen(this, title, folder, filter);
    };
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QMenuBar(this);
    layout->setMenuBar(bar);
    QMenu* file = bar->addMenu("&File");
    file->addAction("&Save Changes", QKeySequence("Ctrl+S"), this, [this] {
        if (SaveChanges()) {
            // Tells closeEvent that saving is settled, so that close() does not ask about it
            // again.
            m_closeChecked = true;
            close();
        }
    });
    file->addAction("&Import", QKeySequence("Ctrl+I"), this, [this] { ImportConstants(); });
    file->addAction("&Export", this, [this] { ExportConstants(); });
    file->addAction("Print Set&up", this, [this] {
        // A true result from the printer setup goes straight on to printing; otherwise nothing
        // more happens.
        if (shared::ui::ShowPrinterSetup(printer.get(), this)) PrintConstants();
    });
    file->addAction("&Print", QKeySequence("Ctrl+P"), this, [this] { PrintConstants(); });
    file->addAction("E&xit", QKeySequence("Ctrl+Q"), this, [this] { close(); });
    QMenu* constants = bar->addMenu("&Constants");
    // Ctrl+C creates a constant in this window. Copying rows is reached through the context menu,
    // whose entry has no shortcut.
    constants->addAction("&Create", QKeySequence("Ctrl+C"), this, [this] { AddConstant(); });
    constants->addAction("&Edit", this, [this] { EditConstant(); });
    mnuCopyToOuting =
        constants->addAction("Copy to &Onboard", QKeySequence("Ctrl+G"), this, [this] { CopyToOnboard(); });
    mnuCopyToOuting->setObjectName("mnuCopyToOuting");
    constants->addAction("&Delete", QKeySequence("Ctrl+D"), this, [this] { DeleteConstant(); });
    bar->addMenu("&Help")->addAction("&About", this, [this] {
        if (showAbout) showAbout();
    });

    lblType = new QLabel("Global Constants :", this);
    lblType->setObjectName("lblType");
    layout->addWidget(lblType);
    auto* lblConstants = new QLabel("&Constants :", this);
    layout->addWidget(lblConstants);
    lvwConst = new QTreeWidget(this);
    lblConstants->setBuddy(lvwConst);
    lvwConst->setObjectName("lvwConst");
    lvwConst->setRootIsDecorated(false);
    lvwConst->setHeaderLabels({"Name", "Value/Link"});
    lvwConst->setColumnWidth(0, shared::ui::px(2400));
    lvwConst->setColumnWidth(1, shared::ui::px(2100));
    lvwConst->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Rows stand in position order until a column heading is clicked.
    shared::ui::sortOnHeadingClicks(lvwConst, true);
    lvwConst->setMinimumSize(shared::ui::px(4800), shared::ui::px(3600));
    lvwConst->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(lvwConst);
    // The position stored in the row is used, not the row's place in the tree, since sorting moves
    // rows about. The item is null when no row is current any more, and the last position then
    // stays.
    connect(lvwConst, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (item) m_editor.current = item->data(0, Qt::UserRole).toULongLong();
    });
    connect(lvwConst, &QTreeWidget::itemDoubleClicked, this, [this] { EditConstant(); });
    // Lets eventFilter see Enter and Delete before the tree handles them.
    lvwConst->installEventFilter(this);

    m_popup = new QMenu(this);
    m_popup->addAction("&Edit", this, [this] { EditConstant(); });
    m_popup->addAction("Cu&t", this, [this] { copyRows(true); });
    m_popup->addAction("&Copy", this, [this] { copyRows(false); });
    QAction* paste = m_popup->addAction("&Paste", this, [this] { pasteRows(); });
    m_popup->addAction("&Delete", this, [this] { deleteRows(); });
    connect(lvwConst, &QWidget::customContextMenuRequested, this, [this, paste](const QPoint& at) {
        // Checked each time the menu opens, because other programs can change the clipboard at any
        // moment.
        paste->setEnabled(!QApplication::clipboard()->text().isEmpty());
        m_popup->exec(lvwConst->viewport()->mapToGlobal(at));
    });

    auto* options = new QHBoxLayout;
    optGlobal = new QRadioButton("&Global", this);
    optGlobal->setObjectName("optGlobal");
    optOuting = new QRadioButton("&Onboard", this);
    optOuting->setObjectName("optOuting");
    options->addWidget(optGlobal);
    options->addWidget(optOuting);
    options->addStretch();
    layout->addLayout(options);
    // The clicked signal comes from the user's clicks and not from setChecked, so code that checks
    // a button must call showList itself, as the end of this constructor does.
    connect(optGlobal, &QRadioButton::clicked, this, [this] { showList(true); });
    connect(optOuting, &QRadioButton::clicked, this, [this] { showList(false); });

    auto* buttons = new QHBoxLayout;
    cmdAdd = new QPushButton("Create", this);
    cmdAdd->setToolTip("Add");
    cmdEdit = new QPushButton("Edit", this);
    cmdDelete = new QPushButton("Delete", this);
    cmdOK = new QPushButton("OK", this);
    cmdCancel = new QPushButton("Cancel", this);
    for (auto* b : {cmdAdd, cmdEdit, cmdDelete}) buttons->addWidget(b);
    buttons->addStretch();
    for (auto* b : {cmdOK, cmdCancel}) buttons->addWidget(b);
    layout->addLayout(buttons);
    cmdAdd->setObjectName("cmdAdd");
    cmdEdit->setObjectName("cmdEdit");
    cmdDelete->setObjectName("cmdDelete");
    cmdOK->setObjectName("cmdOK");
    cmdCancel->setObjectName("cmdCancel");
    // Push buttons in a dialog are auto-default unless told otherwise. Without this line, Enter
    // could press OK, which would save and close the window.
    cmdOK->setAutoDefault(false);
    connect(cmdAdd, &QPushButton::clicked, this, [this] { AddConstant(); });
    connect(cmdEdit, &QPushButton::clicked, this, [this] { EditConstant(); });
    connect(cmdDelete, &QPushButton::clicked, this, [this] { DeleteConstant(); });
    connect(cmdOK, &QPushButton::clicked, this, [this] {
        if (SaveChanges()) {
            m_closeChecked = true;
            close();
        }
    });
    // Cancel takes the same way out as the close box, so closeEvent still offers to save changes.
    connect(cmdCancel, &QPushButton::clicked, this, [this] { close(); });

    optGlobal->setChecked(true);
    showList(true);
    // Gives each list's follow record the values the window opened with, under the same keys that
    // touch uses later. followConstants and keepUsersValues work from these records.
    for (const bool global : {true, false})
        for (const auto& c : global ? m_editor.global : m_editor.onboard)
            (void)followed(global).filled(constantKey(c.name), "value", c.value,
                                          std::string(platform::trimRight(c.name)));
}

frmOBConstants::~frmOBConstants() = default;

// Switches the list that the editor's shown() gives and redraws. The current position is not reset
// here, so with position 5 current in one list, position 5 is selected in the other if it has that
// many constants.
void frmOBConstants::showList(bool global) {
    m_editor.showGlobal = global;
    if (global) {
        lblType->setText("Global Constants :");
    } else {
        // Pads the car number to two digits, so car 7 reads "07". snprintf cuts the text at seven
        // characters, so it cannot run past the buffer.
        char car[8];
        std::snprintf(car, sizeof car, "%02d", m_setup.car);
        lblType->setText(qs("Onboard Constants : Car " + std::string(car) + " - " +
                            std::string(platform::trimRight(m_setup.carName)) + " - " +
                            std::string(platform::trimRight(m_setup.driverName))));
    }
    // The copy only goes from the global list to the onboard one, so it is offered only while the
    // global list shows.
    mnuCopyToOuting->setEnabled(global);
    ShowConstants();
}

// Marks the name in the record of the list on show at the time of the call, so it must run before
// any switch to the other list.
void frmOBConstants::touch(const std::string& name) {
    followed(m_editor.showGlobal).touch(constantKey(name));
}

// Marks what an edit did by comparing the shown list with a copy taken before it, by name and not
// by position. With A=1, B=2 before and A=1, B=3, C=4 after, B and C are marked. A removed
// constant is not marked, since only the present list is walked.
void frmOBConstants::touchChanged(const std::vector<OnboardConstant>& before) {
    for (const auto& c : m_editor.shown()) {
        const auto was = std::find_if(before.begin(), before.end(), [&](const auto& b) {
            return platform::trimRight(b.name) == platform::trimRight(c.name);
        });
        if (was == before.end() || was->value != c.value) touch(c.name);
    }
}

void frmOBConstants::followConstants(const GlobalConstantsRead& globals,
                                     const std::vector<OnboardConstant>& onboard,
                                     const platform::FileState& onboardState,
                                     const shared::math::ConstantFileLayout& onboardLayout) {
    // Following reads: the lists as the files stand, the user's constants kept. A constant whose
    // value is not the one the window last took from its file is the user's, however it was set.
    for (const bool global : {true, false}) {
        const auto& read = global ? m_editor.globalRead : m_editor.onboardRead;
        for (const auto& c : global ? m_editor.global : m_editor.onboard) {
            const auto was = std::find_if(read.begin(), read.end(), [&](const auto& r) {
                return platform::trimRight(r.name) == platform::trimRight(c.name);
            });
            if (was == read.end() || was->value != c.value) followed(global).touch(constantKey(c.name));
        }
    }
    // Builds the callback through which the editor passes each name and value to the follow record
    // of one list. The record's answer goes back to the editor, and this is where a marked
    // constant keeps the user's value.
    const auto takes = [](shared::ui::FollowedControls& values) {
        return [&values](const std::string& name, const std::string& value) {
            return values.filled(constantKey(name), "value", value, std::string(platform::trimRight(name)));
        };
    };
    // The loop above has to finish first: a constant the user set but which is not yet marked
    // would look untouched here and could take the file's value.
    m_editor.follow(true, globals.constants, globals.state, globals.layout, takes(m_followedGlobal));
    m_editor.follow(false, onboard, onboardState, onboardLayout, takes(m_followedOnboard));
    ShowConstants();
}

// Collects the conflicts of both lists and puts them to the user together. False makes SaveChanges
// stop before it writes anything.
bool frmOBConstants::keepUsersValues() {
    // The constants checked against the files as they stand, not as the last tick read them.
    if (follow) follow->followNow();
    // Finds the value that a key has in the window now. It refers to the editor's list and does
    // not copy it, and it gives an empty text for a constant that is no longer there, such as a
    // deleted one.
    const auto valueIn = [](const std::vector<OnboardConstant>& list) {
        return [&list](const std::string& key) {
            for (const auto& c : list)
                if (constantKey(c.name) == key) return c.value;
            return std::string();
        };
    };
    auto changed = m_followedGlobal.changedMeanwhile(shared::math::ConstantFilePath(m_setup.setupDirectory),
                                                     {}, valueIn(m_editor.global));
    for (auto& c : m_followedOnboard.changedMeanwhile(carConstantsPath(m_setup.mathDirectory, m_setup.car),
                                                      {}, valueIn(m_editor.onboard)))
        changed.push_back(std::move(c));
    return shared::ui::FollowedControls::keepUsersValues(changed, "Save Constants");
}

// Rebuilds the whole tree from the shown list, so every handler that changes the list ends here.
// Signals are blocked because the currentItemChanged handler would otherwise write
// m_editor.current during the rebuild. An earlier selection of several rows is lost; the current
// row alone is selected again.
void frmOBConstants::ShowConstants() {
    const QSignalBlocker block(lvwConst);
    lvwConst->clear();
    const auto& list = m_editor.shown();
    QTreeWidgetItem* currentRow = nullptr;
    for (std::size_t i = 0; i < list.size(); ++i) {
        // The resolved text goes into the row only. The list keeps the value as stored, so
        // editing, exporting and saving work on that and not on what a link delivers now. Onboard
        // values are shown as stored.
        const std::string value = m_editor.showGlobal && m_setup.resolve
                                      ? shownGlobalValue(list[i].value, m_setup.resolve)
                                      : list[i].value;
        auto* row = new QTreeWidgetItem(lvwConst, {qs(platform::trimRight(list[i].name)), qs(value)});
        // Ties the row to its place in the list, which the row's own index no longer gives once a
        // heading click has sorted the tree.
        row->setData(0, Qt::UserRole, static_cast<qulonglong>(i));
        if (m_editor.current == i) currentRow = row;
    }
    if (currentRow) {
        lvwConst->setCurrentItem(currentRow);
        lvwConst->scrollToItem(currentRow);
    }
    const bool any = !list.empty();
    cmdEdit->setEnabled(any);
    cmdDelete->setEnabled(any);
}

// Gives list positions in the order the rows stand in the tree. If the list is B, A and the tree
// is sorted by name, selecting both rows gives 1, 0, so callers must not count on ascending
// positions.
std::vector<std::size_t> frmOBConstants::selectedPositions() const {
    std::vector<std::size_t> positions;
    for (int r = 0; r < lvwConst->topLevelItemCount(); ++r) {
        const auto* item = lvwConst->topLevelItem(r);
        if (item->isSelected()) positions.push_back(item->data(0, Qt::UserRole).toULongLong());
    }
    return positions;
}

void frmOBConstants::AddConstant() {
    shared::ui::frmNewConst dialog("New", "", this);
    runDialog(dialog);
    if (!dialog.Accepted()) return;
    // add returns a message when it refuses the constant. Nothing is then marked or redrawn, and
    // the dialog is not shown again.
    if (auto refused = m_editor.add(dialog.Name(), dialog.Value())) {
        showMessage(*refused);
        return;
    }
    touch(dialog.Name());
    ShowConstants();
}

void frmOBConstants::EditConstant() {
    const auto at = m_editor.currentInShown();
    if (!at) return;
    // Copied: the list follows other programs' saves while the dialog stands.
    const OnboardConstant c = m_editor.shown()[*at];
    shared::ui::frmNewConst dialog(std::string(platform::trimRight(c.name)), c.value, this);
    // Noted before the dialog runs, so that the path and the callback below refer to the list the
    // constant came from.
    const bool global = m_editor.showGlobal;
    // The callback lets the dialog ask for the constant's value as the list has it now. It
    // searches by name at each call, because a follow can change the list while the dialog stands,
    // and it gives an empty text when the constant is gone.
    dialog.followWith(follow,
                      global ? shared::math::ConstantFilePath(m_setup.setupDirectory)
                             : carConstantsPath(m_setup.mathDirectory, m_setup.car),
                      [this, global, name = c.name] {
                          for (const auto& k : global ? m_editor.global : m_editor.onboard)
                              if (platform::trimRight(k.name) == platform::trimRight(name)) return k.value;
                          return std::string();
                      });
    runDialog(dialog);
    if (!dialog.Accepted()) return;
    // Both names are marked, so after a rename from A to B the follow treats the old name as well
    // as the new one as the user's.
    touch(c.name);
    touch(dialog.Name());
    m_editor.edit(dialog.Name(), dialog.Value());
    ShowConstants();
}

// Removes the current constant alone, without asking and however many rows are selected. The
// context menu's Delete goes to deleteRows, which takes the whole selection.
void frmOBConstants::DeleteConstant() {
    if (!m_editor.currentInShown()) return;
    m_editor.removeCurrent();
    ShowConstants();
}

// The positions are taken once, and the text is copied before anything is removed, because the
// positions fit the list only as it stood before the cut.
void frmOBConstants::copyRows(bool cut) {
    if (!m_editor.currentInShown()) return;
    const auto positions = selectedPositions();
    QApplication::clipboard()->setText(qs(m_editor.copyText(positions)));
    if (!cut) return;
    m_editor.removeAt(positions);
    ShowConstants();
}

void frmOBConstants::pasteRows() {
    // A real copy, not a reference: paste changes the list itself, and touchChanged needs the
    // former values to compare with.
    const auto before = m_editor.shown();
    m_editor.paste(ss(QApplication::clipboard()->text()));
    touchChanged(before);
    ShowConstants();
}

void frmOBConstants::deleteRows() {
    if (!m_editor.currentInShown()) return;
    m_editor.removeAt(selectedPositions());
    ShowConstants();
}

// The test repeats what the disabled menu action already ensures, so a direct call while the
// onboard list shows does nothing.
void frmOBConstants::CopyToOnboard() {
    if (!m_editor.showGlobal) return;
    if (auto refused = m_editor.copyToOnboard()) {
        showMessage(*refused);
        return;
    }
    // The whole onboard list is marked, even constants whose value stayed the same, because the
    // user chose all of it. The global list stays on show, so no redraw is needed.
    for (const auto& c : m_editor.onboard) m_followedOnboard.touch(constantKey(c.name));
}

// Goes from checks to questions to writing, and any refusal before the loop returns false with
// neither file written. Callers close the window only on true.
bool frmOBConstants::SaveChanges() {
    // Only a list that changed is written, and a save is what the user asked for: over a file
    // that could not be read or was read in part only once the user agreed. Each list is merged
    // by name into its file as it stands: a constant changed there and here to another value is
    // asked about, naming it and both values. No keeps the window open as edited.
    // A setup folder gone since the window opened: neither file is written (the car files,
    // which take the car's constants, are there too), and the window stays open as edited.
    if (m_setup.setupFolderUnreachable) {
        if (auto gone = m_setup.setupFolderUnreachable()) {
            msgBox(qs(*gone + "\nNothing was saved: the constant files and the car files are as they were."),
                   Buttons::OkOnly, Icon::Exclamation, "Save Constants");
            return false;
        }
    }
    // A constant the user set that another program changed meanwhile is asked about first.
    if (!keepUsersValues()) return false;
    // Each intent begins as Own and is replaced by what the user agrees to below. An empty one
    // means the user declined, and the save ends there.
    std::optional<platform::WriteIntent> onboardIntent = platform::WriteIntent::Own;
    std::optional<platform::WriteIntent> globalIntent = platform::WriteIntent::Own;
    // A file that was not there is merged too: one made meanwhile needs no box of its own.
    const auto askFirst = [](const platform::FileState& state) {
        // True for a file that exists but could not be loaded, and for one read only in part. An
        // absent file and one read in full both give false.
        return (!state.isLoaded() && !state.isAbsent()) || state.isPartial();
    };
    if (m_editor.onboardChanged() && askFirst(m_editor.onboardState)) {
        const std::string math = m_setup.mathDirectory;
        const int car = m_setup.car;
        // The callback reads the car file again to report its state at that moment. It holds its
        // own copies of the folder and the car number.
        onboardIntent = platform::ui::askToReplace(
            m_editor.onboardState, "the onboard constants of this window", "Save Constants",
            [math, car](const std::string&) { return ReadCarConstants(math, car).state; });
        if (!onboardIntent) return false;
    }
    if (m_editor.globalChanged() && askFirst(m_editor.globalState)) {
        const std::string setup = m_setup.setupDirectory;
        globalIntent = platform::ui::askToReplace(
            m_editor.globalState, "the global constants of this window", "Save Constants",
            [setup](const std::string&) { return ReadGlobalConstants(setup).state; });
        if (!globalIntent) return false;
    }
    const std::string onboardPath = carConstantsPath(m_setup.mathDirectory, m_setup.car);
    // Tries the save with the present intents and goes round again only when a file had changed
    // and the user's answer gave a new intent. Every other outcome leaves the loop.
    for (;;) {
        const auto st = m_editor.save(m_setup.mathDirectory, m_setup.setupDirectory, m_setup.car,
                                      *onboardIntent, *globalIntent);
        if (st) return true;
        if (st.code() == platform::ErrorCode::Changed && !st.error().changes.empty()) {
            // A Yes writes again confirming what the box showed; a change made while it was open is
            // asked about in turn.
            const bool onboard = st.error().changes.front().path == onboardPath;
            auto& intent = onboard ? onboardIntent : globalIntent;
            auto asked = platform::ui::askToReplace(
                st.error(),
                onboard ? "the onboard constants of this window" : "the global constants of this window",
                "Save Constants", *intent);
            if (!asked) return false;
            // Trying again with the same intent could fail the same way without end, so in that
            // case the error is shown and the save gives up.
            if (*asked != *intent) {
                intent = std::move(asked);
                continue;
            }
        }
        msgBox(qs(st.message()), Buttons::OkOnly, Icon::Exclamation, "Save Constants");
        return false;
    }
}

// The names are offered in list order, so a number picked is also a position in the list. Values
// go out as stored: a global link is written as its link text, not as the value it delivers.
void frmOBConstants::ExportConstants() {
    const auto& list = m_editor.shown();
    std::vector<std::string> names;
    for (const auto& c : list) names.push_back(c.name);
    shared::ui::frmChlExport picker(names, this);
    runDialog(picker);
    if (!picker.Accepted()) return;
    const QString path = chooseFile("Export Constant", "Export Constant (*.TXT)", true);
    if (path.isEmpty()) return;
    std::vector<std::string> lines{"[Export Constants]"};
    for (int k : picker.Selection()) {
        // The list is a reference to the live one, which can change while the dialogs stand, so a
        // position outside it is skipped.
        if (k < 0 || static_cast<std::size_t>(k) >= list.size()) continue;
        const auto& c = list[static_cast<std::size_t>(k)];
        lines.push_back(std::string(platform::trimRight(c.name)) + " = " + c.value);
    }
    if (auto st = shared::math::WriteTextLines(ss(path), lines); !st)
        msgBox("Unable to write file " + path + "\n" + qs(st.message()), Buttons::OkOnly, Icon::Exclamation,
               "Export Constant");
}

void frmOBConstants::ImportConstants() {
    const QString path = chooseFile("Import Constant", "Import Constant (*.TXT)", false);
    if (path.isEmpty()) return;
    auto text = shared::math::ReadTextFile(ss(path));
    if (!text) {
        msgBox("Unable to open file " + path, Buttons::OkOnly, Icon::Exclamation, "Import Constant");
        return;
    }
    auto pairs = shared::math::ParseConstantExport(*text);
    if (!pairs) {
        msgBox("Invalid constant file", Buttons::OkOnly, Icon::Exclamation, "Import Constant");
        return;
    }
    // Cut to the capacity of the global list before the user picks, whichever list is on show.
    if (pairs->size() > kGlobalConstants) pairs->resize(kGlobalConstants);
    std::vector<std::string> names;
    for (const auto& p : *pairs) names.push_back(p.Name);
    shared::ui::frmChlExport picker(names, this);
    runDialog(picker);
    if (!picker.Accepted()) return;
    std::vector<std::string> refused;
    const auto before = m_editor.shown();
    // Each pick is looked up in the list as it then stands, so constants added by earlier picks
    // are found too. A known name is asked about one by one, and No leaves its value alone. Names
    // that add refuses are gathered and shown in one box at the end.
    for (int k : picker.Selection()) {
        const auto& p = (*pairs)[static_cast<std::size_t>(k)];
        auto& list = m_editor.shown();
        const std::string name(platform::trimRight(p.Name));
        auto found = std::find_if(list.begin(), list.end(),
                                  [&](const auto& c) { return platform::trimRight(c.name) == name; });
        if (found != list.end()) {
            const auto answer = msgBox(qs("Channel  \"" + name + "\"  exists. Overwrite existing constant ?"),
                                       Buttons::YesNo, Icon::Question, "Import Constant");
            if (answer == Answer::Yes) found->value = p.Value;
        } else if (m_editor.add(p.Name, p.Value)) {
            refused.push_back(name);
        }
    }
    if (!refused.empty()) {
        std::string list;
        for (const auto& n : refused) list += "\n" + n;
        msgBox(qs("The list is full; these constants were not imported:" + list), Buttons::OkOnly,
               Icon::Exclamation, "Import Constant");
    }
    touchChanged(before);
    // Overwritten values were written straight into the list, past the editor's own methods, so
    // the flag that makes closing ask is set here by hand.
    m_editor.changes = true;
    ShowConstants();
}

// Prints the editor's list under the file's path. If the file's date cannot be read nothing is
// printed, although the rows do not come from the file. Values are handed over as stored, without
// resolving links.
void frmOBConstants::PrintConstants() {
    const std::string path = m_editor.showGlobal ? shared::math::ConstantFilePath(m_setup.setupDirectory)
                                                 : carConstantsPath(m_setup.mathDirectory, m_setup.car);
    if (auto date = shared::math::FileDateText(path); !date) {
        msgBox(qs(date.message()), Buttons::OkOnly, Icon::Exclamation, qs(shared::math::kPrintingTitle));
        return;
    }
    std::vector<shared::math::ConstantRecord> list;
    for (const auto& c : m_editor.shown()) list.push_back({c.name, c.value});
    shared::ui::runPrintJob(
        printer.get(), this, "Constants.pdf",
        [&](platform::ui::DrawSurface& page, const std::function<void()>& newPage) {
            (void)shared::math::PrintConstants(page, {kOnboardPrintTop, newPage}, path, list);
        });
}

// Returning true ends the key here. Otherwise Enter would go on to the tree and could reach the
// dialog, which presses its default button.
bool frmOBConstants::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lvwConst && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            EditConstant();
            return true;
        }
        if (key == Qt::Key_Delete) {
            DeleteConstant();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// True means the window may close: nothing changed, the user said No, or the save succeeded. Only
// a Yes followed by a failed or declined save gives false.
bool frmOBConstants::askSave() {
    if (!m_editor.changes) return true;
    const auto answer = msgBox("Save Constant Changes ?", Buttons::YesNo, Icon::Question, "Save Constants");
    if (answer != Answer::Yes) return true;
    return SaveChanges();
}

// Accepts the event itself instead of passing it to QDialog, whose handler calls reject(), which
// this class turns back into close().
void frmOBConstants::closeEvent(QCloseEvent* event) {
    if (!m_closeChecked && !askSave()) {
        event->ignore();
        return;
    }
    // The pass is good for one close only, so a window shown again asks about its new changes.
    m_closeChecked = false;
    event->accept();
}

}  // namespace config

#include "moc_frmOBConstants.cpp"
