/*
 * Edits two lists of named constants, the global ones and those of the current outing, in one
 * window that shows one list at a time. The window holds little of its own: user actions change
 * m_editor, then ShowConstants rebuilds the rows from it, and m_editor.Selected links a row back
 * to its constant. Edits stay in m_editor until saveLists writes the changed lists, outing first,
 * and finishSave then passes the result on to the session. Closing runs through reject, which asks
 * about unsaved changes unless m_closing is already set.
 */
#include "analysis/math/ui/frmConstants.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "analysis/core/outing_constants_block.h"
#include "shared/folder_paths.h"
#include "shared/share_answer.h"
#include "shared/type_ahead.h"
#include "shared/ui/list_keys.h"
#include "analysis/math/math_print.h"
#include "shared/math/math_text.h"
#include "shared/math/math_constants.h"
#include "platform/core/cp1252.h"
#include "platform/ui/busy_cursor.h"
#include "platform/ui/message_box.h"
#include "platform/ui/unusable_file.h"
#include "shared/ui/file_follow.h"
#include "shared/ui/form_util.h"
#include "shared/ui/heading_sort.h"
#include "shared/math/math_exports.h"

namespace analysis::math::ui {

using platform::ui::Buttons;
using platform::ui::Icon;
using shared::ui::place;
using shared::ui::px;
using shared::ui::qs;
using shared::ui::ss;

frmConstants::frmConstants(core::AnalysisSession& session, MathChannels& math, QWidget* parent)
    : QDialog(parent), m_session(session), m_math(math) {
    setObjectName("frmConstants");
    setWindowTitle("Define Constants");
    auto* bar = new QMenuBar(this);
    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(bar);
    auto* body = new QWidget(this);
    body->setFixedSize(px(6420), px(6525));
    layout->addWidget(body);

    lblType = new QLabel("Global Constants :", body);
    lblType->setObjectName("lblType");
    place(lblType, 150, 240, 6135, 255);
    auto* lblConstants = new QLabel("&Constants :", body);
    place(lblConstants, 150, 600, 3255, 255);
    lvwConst = new QTreeWidget(body);
    lvwConst->setObjectName("lvwConst");
    lvwConst->setRootIsDecorated(false);
    lvwConst->setHeaderLabels({"Name", "Value/Link"});
    lvwConst->setColumnWidth(0, px(2400));
    lvwConst->setColumnWidth(1, px(2100));
    lvwConst->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The list stays sorted by the heading last clicked, also when it is filled again.
    shared::ui::sortOnHeadingClicks(lvwConst, true);
    place(lvwConst, 120, 840, 4815, 5055);
    lblConstants->setBuddy(lvwConst);

    // Builds one button of the right-hand column; only the top edge differs between them. Auto
    // default is off so that Enter does not press whichever button last had the focus.
    const auto button = [body](const char* name, const char* caption, const char* tip, int top) {
        auto* b = new QPushButton(caption, body);
        b->setObjectName(name);
        b->setToolTip(tip);
        b->setAutoDefault(false);
        place(b, 5160, top, 1095, 375);
        return b;
    };
    auto* cmdOK = button("cmdOK", "OK", "OK", 840);
    auto* cmdCancel = button("cmdCancel", "Cancel", "Cancel", 1320);
    auto* cmdAdd = button("cmdAdd", "Create", "Add", 2040);
    cmdEdit = button("cmdEdit", "Edit", "Edit", 2520);
    cmdDelete = button("cmdDelete", "Delete", "Delete", 3000);
    // Both stay disabled until ShowConstants finds a constant in the shown list.
    cmdEdit->setEnabled(false);
    cmdDelete->setEnabled(false);
    optGlobal = new QRadioButton("&Global", body);
    optGlobal->setObjectName("optGlobal");
    place(optGlobal, 240, 6100, 1095, 255);
    optOuting = new QRadioButton("&Outing", body);
    optOuting->setObjectName("optOuting");
    place(optOuting, 1440, 6100, 1095, 255);
    optGlobal->setChecked(true);

    connect(cmdOK, &QPushButton::clicked, this, [this] {
        // OK closes only on a full save: a declined replacement and a failed write both leave the
        // window open with its edits.
        if (!SaveChanges()) return;
        // Set before closing, so that a reject arriving from here on passes straight through
        // without asking about changes.
        m_closing = true;
        accept();
    });
    connect(cmdCancel, &QPushButton::clicked, this, &frmConstants::reject);
    connect(cmdAdd, &QPushButton::clicked, this, &frmConstants::AddConstant);
    connect(cmdEdit, &QPushButton::clicked, this, &frmConstants::EditConstant);
    connect(cmdDelete, &QPushButton::clicked, this, [this] {
        DeleteConstant(m_editor.Selected);
        ShowConstants();
    });
    // The clicked signal comes from the user only, not from setChecked, so setOutingMode can set
    // both buttons itself without being called again.
    connect(optGlobal, &QRadioButton::clicked, this, [this] { setOutingMode(false); });
    connect(optOuting, &QRadioButton::clicked, this, [this] { setOutingMode(true); });
    connect(lvwConst, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        m_editor.Selected = static_cast<std::int16_t>(item->data(0, Qt::UserRole).toInt());
    });
    // A keyboard move chooses as a click does: Enter edits, Delete deletes the constant highlighted.
    connect(lvwConst, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        // The null test covers a list being cleared, which leaves no current item. The focus test
        // leaves Selected alone when the current row changes while another widget has the focus.
        if (item && lvwConst->hasFocus())
            m_editor.Selected = static_cast<std::int16_t>(item->data(0, Qt::UserRole).toInt());
    });
    connect(lvwConst, &QTreeWidget::itemDoubleClicked, this, [this] { EditConstant(); });
    // Key presses arrive at the tree itself but mouse events at its viewport, so eventFilter has
    // to be installed on both.
    lvwConst->installEventFilter(this);
    lvwConst->viewport()->installEventFilter(this);

    QMenu* file = bar->addMenu("&File");
    connect(action(file, "mnuSave", "&Save Changes", QKeySequence("Ctrl+S")), &QAction::triggered, this,
            [this] {
                if (!SaveChanges()) return;
                m_closing = true;
                accept();
            });
    file->addSeparator();
    connect(action(file, "mnuImport", "&Import", QKeySequence("Ctrl+I")), &QAction::triggered, this,
            &frmConstants::importConstants);
    connect(action(file, "mnuExport", "&Export"), &QAction::triggered, this, &frmConstants::exportConstants);
    file->addSeparator();
    connect(action(file, "mnuRefresh", "&Refresh Global", QKeySequence("Ctrl+R")), &QAction::triggered, this,
            &frmConstants::refreshGlobal);
    file->addSeparator();
    connect(action(file, "mnuPrintSetup", "Print Set&up"), &QAction::triggered, this, [this] {
        if (dialogs.printerSetup(this)) PrintConstants();
    });
    connect(action(file, "mnuPrint", "&Print", QKeySequence("Ctrl+P")), &QAction::triggered, this,
            &frmConstants::PrintConstants);
    file->addSeparator();
    connect(action(file, "mnuExit", "E&xit", QKeySequence("Ctrl+Q")), &QAction::triggered, this,
            &frmConstants::reject);
    QMenu* constants = bar->addMenu("&Constants");
    connect(action(constants, "mnuCreate", "&Create", QKeySequence("Ctrl+C")), &QAction::triggered, this,
            &frmConstants::AddConstant);
    connect(action(constants, "mnuEdit", "&Edit"), &QAction::triggered, this, &frmConstants::EditConstant);
    constants->addSeparator();
    mnuCopyToOuting = action(constants, "mnuCopyToOuting", "Copy to &Outing", QKeySequence("Ctrl+O"));
    connect(mnuCopyToOuting, &QAction::triggered, this, &frmConstants::copyToOuting);
    mnuCopyToGlobal = action(constants, "mnuCopyToGlobal", "Copy to &Global", QKeySequence("Ctrl+G"));
    connect(mnuCopyToGlobal, &QAction::triggered, this, &frmConstants::copyToGlobal);
    mnuCopyToGlobal->setEnabled(false);
    constants->addSeparator();
    connect(action(constants, "mnuDelete", "&Delete", QKeySequence("Ctrl+D")), &QAction::triggered, cmdDelete,
            [this] {
                DeleteConstant(m_editor.Selected);
                ShowConstants();
            });

    mnuPopUp = new QMenu("PopUp", this);
    mnuPopUp->setObjectName("mnuPopUp");
    connect(action(mnuPopUp, "mnuPopEdit", "&Edit"), &QAction::triggered, this, &frmConstants::EditConstant);
    mnuPopUp->addSeparator();
    connect(action(mnuPopUp, "mnuCut", "Cu&t"), &QAction::triggered, this, [this] { copySelection(true); });
    connect(action(mnuPopUp, "mnuCopy", "&Copy"), &QAction::triggered, this,
            [this] { copySelection(false); });
    mnuPaste = action(mnuPopUp, "mnuPaste", "&Paste");
    connect(mnuPaste, &QAction::triggered, this, &frmConstants::paste);
    mnuPopUp->addSeparator();
    connect(action(mnuPopUp, "mnuPopDelete", "&Delete"), &QAction::triggered, this,
            &frmConstants::deleteSelection);

    // Opening: both lists, the global ones shown.
    shared::ui::FileFollow::follows(this);
    // Open fills m_editor, so it must come before the first ShowConstants. A message about an
    // unreadable file waits until the rows are in place.
    const auto unreadable = m_editor.Open(m_session, m_math);
    ShowConstants();
    if (unreadable) showMessage(*unreadable);
}

// Adds a menu entry under an object name by which it can be found. A key is optional; an empty one
// leaves the entry without a shortcut.
QAction* frmConstants::action(QMenu* menu, const char* name, const QString& caption,
                              const QKeySequence& key) {
    QAction* a = menu->addAction(caption);
    a->setObjectName(name);
    if (!key.isEmpty()) {
        a->setShortcut(key);
        // The dialog gets the action as well as the menu, so the shortcut works from the window
        // without the menu being opened.
        addAction(a);
    }
    return a;
}

void frmConstants::showMessage(const core::UserMessage& message) {
    platform::ui::msgBox(qs(message.Text), Buttons::OkOnly, Icon::Exclamation, qs(message.Title));
}

// Rebuilds all rows from the list m_editor currently shows. Items made by an earlier call are
// destroyed by the clear, so no item pointer may be kept across a call; the constant's tag is what
// survives.
void frmConstants::ShowConstants() {
    lvwConst->clear();
    QTreeWidgetItem* selected = nullptr;
    for (const auto& row : m_editor.ShowConstants(m_math.Links)) {
        auto* item = new QTreeWidgetItem(lvwConst, {qs(row.Name), qs(row.Value)});
        // The tag ties the row to its constant, because sorting by a heading breaks the link
        // between row number and list index. A constant with tag 3 may well stand in row 0.
        item->setData(0, Qt::UserRole, row.Tag);
        if (row.Tag == m_editor.Selected) selected = item;
    }
    // Done after the loop, since later insertions into a sorted list can still move the row. If
    // the selected constant has no row, nothing is highlighted and Selected keeps its value.
    if (selected) {
        lvwConst->clearSelection();
        lvwConst->scrollToItem(selected);
        selected->setSelected(true);
        lvwConst->setCurrentItem(selected);
    }
    // The buttons follow the list in m_editor, not the number of rows built above.
    const bool any = !m_editor.Shown().empty();
    cmdEdit->setEnabled(any);
    cmdDelete->setEnabled(any);
}

void frmConstants::AddConstant() {
    // Asked before the entry dialog opens, so the user does not type a constant for which there is
    // no room.
    if (auto full = m_editor.Full()) return showMessage(*full);
    const auto entered = dialogs.enterConstant(this, "New", "");
    if (!entered) return;
    // A refused constant ends here with its message; the rows are rebuilt only after a successful
    // add.
    if (auto refused = m_editor.AddConstant(entered->first, entered->second)) return showMessage(*refused);
    ShowConstants();
}

void frmConstants::EditConstant() {
    const auto& list = m_editor.Shown();
    // Copied before the dialog runs, so the entry goes back under the index it was opened with,
    // even if Selected changes meanwhile.
    const std::int16_t index = m_editor.Selected;
    // A negative index means nothing is selected, and an index can also be past the end of a list
    // that has shrunk. With three constants only 0 to 2 pass.
    if (index < 0 || static_cast<std::size_t>(index) >= list.size()) return;
    const auto& c = list[static_cast<std::size_t>(index)];
    // Stored names may carry trailing blanks, which are cut so that the user edits the bare name.
    const auto entered = dialogs.enterConstant(this, std::string(platform::trimRight(c.Name)), c.Value);
    if (!entered) return;
    m_editor.EditConstant(index, entered->first, entered->second);
    ShowConstants();
}

// Removes the constant from the list but does not redraw. The rows still carry the tags of the
// last fill, so callers run ShowConstants straight afterwards.
void frmConstants::DeleteConstant(std::int16_t index) {
    m_editor.DeleteConstant(index);
    if (m_editor.Shown().empty()) {
        cmdEdit->setEnabled(false);
        cmdDelete->setEnabled(false);
    }
}

// Writes the outing list, then the global one, and sums up both. An outing write that fails is
// reported and the global list is still tried, but a file that does not answer in time or a
// declined question returns at once. With nothing changed, neither block runs and the result is
// Saved.
frmConstants::SaveResult frmConstants::saveLists() {
    // Only a list that changed is written, each file in turn and each only over the version
    // read; a save is what the user asked for, so over a file read in part, or changed since it
    // was read, the box asks first and Yes writes it at once, before the next file is asked
    // about. No writes nothing more and keeps the window's edits.
    bool failed = false;
    std::string said;  // a file whose share was said not to answer
    if (m_editor.OutingChanged()) {
        const QString replacement = "the outing constants of this window";
        // Own is the intent for a write that needs no question. Where mayWriteOver refuses it, the
        // user's answer below supplies the intent instead.
        platform::WriteIntent intent = platform::WriteIntent::Own;
        if (!platform::mayWriteOver(m_editor.OutingState, intent)) {
            // The file's state is taken again off the window's thread, bounded; the box asks with
            // nothing held.
            const auto question =
                shared::askWithin(m_editor.OutingState.path, [state = m_editor.OutingState, replacement] {
                    // This runs on another thread, so it works on captured copies of the state and
                    // the text and does not touch m_editor.
                    return platform::ui::replaceQuestionNow(state, replacement);
                });
            // An empty question means the time ran out. This counts as Failed, not Declined, so
            // that reject also keeps the window open and the edits are not lost.
            if (!question) {
                showMessage(m_editor.OutingSaveMessage(
                    {platform::ErrorCode::Timeout,
                     shared::cannotBeReached("The file", m_editor.OutingState.path,
                                             shared::notAnsweringWords(m_editor.OutingState.path)) +
                         " The outing constants were not saved."}));
                return SaveResult::Failed;
            }
            const auto asked = platform::ui::askReplaceQuestion(*question, qs(kSaveConstantsTitle));
            if (!asked) return SaveResult::Declined;
            intent = *asked;
        }
        const auto saved = platform::ui::writeAskingToReplace(
            [&](const platform::WriteIntent& with) { return m_editor.SaveOuting(m_session, with); },
            replacement, qs(kSaveConstantsTitle), intent);
        // There are three outcomes: an empty optional means the user declined, a status holding an
        // error means the write failed, and a good status means the file was written.
        if (!saved) return SaveResult::Declined;
        const platform::Status& st = *saved;
        if (!st) {
            showMessage(m_editor.OutingSaveMessage(st.error()));
            // Remembered for finishSave, so that a share already reported here is not reported a
            // second time.
            said = m_editor.SilentOutingFile(st.error());
            failed = true;
        } else {
            m_wrote = true;
        }
    }
    if (m_editor.GlobalChanged()) {
        const std::string setup = m_session.SetupDirectory;
        // The path argument goes unused because LoadGlobalConstants finds the file from the setup
        // directory, which is captured by value.
        const platform::ui::Reread reread = [setup](const std::string&) {
            return shared::math::LoadGlobalConstants(setup).State;
        };
        const QString replacement = "the global constants of this window";
        // The list is merged by name into the file as it stands: only a file that could not be
        // used or was read in part is asked about first, and a constant changed there and here
        // to another value is asked about, naming it and both values.
        platform::WriteIntent intent = platform::WriteIntent::Own;
        if (!m_editor.GlobalState.isLoaded() || m_editor.GlobalState.isPartial()) {
            const auto asked = platform::ui::askToReplace(m_editor.GlobalState, replacement,
                                                          qs(kSaveConstantsTitle), reread);
            if (!asked) {
                // The outing list may already be on disk although the global one was declined. The
                // session must still be brought in line with it, with false because the save is
                // not complete.
                if (m_wrote) finishSave(false, said);
                return SaveResult::Declined;
            }
            intent = *asked;
        }
        const auto saved = platform::ui::writeAskingToReplace(
            [&](const platform::WriteIntent& with) { return m_editor.SaveGlobal(m_session, m_math, with); },
            replacement, qs(kSaveConstantsTitle), intent);
        // Reading again is offered only if the file really changed since it was read, and No is
        // the default so that a stray Enter keeps the edits. The result is Declined either way, so
        // after OK the window stays open and shows whichever list was kept.
        if (!saved) {
            // What another program saved meanwhile may be read in place of the edits.
            if (!platform::changeSinceRead(m_editor.GlobalState).empty() &&
                platform::ui::msgBox("Read the constant file again?\n\nThe edits of the global constants "
                                     "are lost.",
                                     Buttons::YesNo, Icon::Question, qs(kSaveConstantsTitle),
                                     platform::ui::DefaultButton::Second) == platform::ui::Answer::Yes)
                refreshGlobal();
            if (m_wrote) finishSave(false, said);
            return SaveResult::Declined;
        }
        const platform::Status& st = *saved;
        if (!st) {
            showMessage(ConstantEditor::GlobalSaveMessage(st.error()));
            failed = true;
        } else {
            m_wrote = true;
        }
    }
    // Runs once both writes are over, so the rebuild sees the two lists together. It runs after a
    // failure too, with false, because one of the lists may have been written.
    finishSave(!failed, said);
    if (failed) return SaveResult::Failed;
    m_saved = true;
    return SaveResult::Saved;
}

void frmConstants::finishSave(bool saved, const std::string& said) {
    for (const auto& message : m_editor.FinishSave(m_session, m_math, saved, said)) showMessage(message);
}

// Folds Declined and Failed into false, which is enough for OK and Save Changes. The closing
// question treats the two differently, so reject calls saveLists directly.
bool frmConstants::SaveChanges() { return saveLists() == SaveResult::Saved; }

void frmConstants::filesFollowed(const mainwindow::FollowedFiles&) {
    // Another program's save of the constant file: the global constants the user has not changed
    // show it, where both the list opened on and the file now were read whole.
    if (!m_editor.GlobalState.isLoaded() || m_editor.GlobalState.isPartial()) return;
    const std::string path = shared::math::ConstantFilePath(m_session.SetupDirectory);
    // A copy, so that the loader needs neither the window nor the session when it runs.
    const std::string setup = m_session.SetupDirectory;
    (void)m_constantFile.follow(
        path, [setup] { return shared::math::LoadGlobalConstants(setup); },
        [this](const shared::math::ConstantsLoad& now) -> std::optional<bool> {
            // The result has three meanings: no value for a load that cannot be used, false for
            // one that changed nothing here, and true for one that was taken over.
            if (!now.State.isLoaded() || now.State.isPartial() || !now.Messages.empty()) return std::nullopt;
            if (m_editor.FollowGlobal(now.Layout).empty()) return false;
            // In outing mode the global list is updated without a redraw; its new values appear
            // when setOutingMode next rebuilds the rows.
            if (!m_editor.OutingMode) ShowConstants();
            return true;
        });
}

// Describes the current outing for the heading. CurrentOuting must be a valid index here, since it
// is used unchecked. Empty fields keep their separators: label A, driver D, no track and comment
// wet give "Outing : A - D -  - wet".
std::string frmConstants::outingCaption() const {
    const auto& outing = m_session.currentFolder().Outings[static_cast<std::size_t>(m_session.CurrentOuting)];
    return "Outing : " + outing.OutingLabel + " - " +
           std::string(platform::trimRight(platform::fetchText(outing.Driver))) + " - " +
           std::string(platform::trimRight(platform::fetchText(outing.Track))) + " - " +
           std::string(platform::trimRight(platform::fetchText(outing.Comment1)));
}

// Switches the window between the two lists. The mode has to be set first, because ShowConstants
// draws whichever list m_editor then shows. The radio buttons are set here too, so a call from
// code leaves them right.
void frmConstants::setOutingMode(bool outing) {
    m_editor.OutingMode = outing;
    optOuting->setChecked(outing);
    optGlobal->setChecked(!outing);
    lblType->setText(outing ? qs(outingCaption()) : QString("Global Constants :"));
    ShowConstants();
    // Copying goes only from the list on view to the other one, so exactly one of the two entries
    // is enabled.
    mnuCopyToOuting->setEnabled(!outing);
    mnuCopyToGlobal->setEnabled(outing);
}

// Collects the tags of the highlighted rows from top to bottom. The order is that of the display,
// not of the list: rows tagged 4, 0 and 2 with the first and last highlighted give 4, 2.
std::vector<std::int16_t> frmConstants::selectedTags() const {
    std::vector<std::int16_t> tags;
    for (int row = 0; row < lvwConst->topLevelItemCount(); ++row) {
        const QTreeWidgetItem* item = lvwConst->topLevelItem(row);
        if (item->isSelected())
            tags.push_back(static_cast<std::int16_t>(item->data(0, Qt::UserRole).toInt()));
    }
    return tags;
}

// Copy and cut share the same tags, so a cut removes exactly the rows whose text was put on the
// clipboard. The text is taken first, while the constants still exist.
void frmConstants::copySelection(bool cut) {
    if (m_editor.Selected < 0) return;
    const auto tags = selectedTags();
    QApplication::clipboard()->setText(qs(m_editor.CopyText(tags)));
    if (!cut) return;
    m_editor.DeleteSelected(tags);
    // Set by hand so that closing the window asks whether to save.
    m_editor.Changes = true;
    ShowConstants();
}

// Deletes every highlighted row, unlike DeleteConstant, which takes a single index.
void frmConstants::deleteSelection() {
    if (m_editor.Selected >= 0) {
        m_editor.DeleteSelected(selectedTags());
        m_editor.Changes = true;
    }
    ShowConstants();
}

void frmConstants::paste() {
    const auto outcome = m_editor.Paste(ss(QApplication::clipboard()->text()));
    // A paste can both change the list and bring a message, so the two are handled separately,
    // with the rows brought up to date before the box opens.
    if (outcome.Rebuild) ShowConstants();
    if (outcome.Message) showMessage(*outcome.Message);
}

// No redraw is needed: the menu entry is enabled only while the global list is shown, and the
// outing rows are built afresh on switching to them.
void frmConstants::copyToOuting() { m_editor.CopyToOuting(); }

void frmConstants::copyToGlobal() {
    if (platform::ui::msgBox("Copy Outing Constants to Global ?", Buttons::YesNo, Icon::Question,
                             "Copy to Global") != platform::ui::Answer::Yes)
        return;
    m_editor.CopyToGlobal();
}

// Replaces the global list with the file's contents and drops all unsaved edits to it. The load
// also goes to m_math and the session, so the rest of the program sees the new constants without a
// save.
void frmConstants::refreshGlobal() {
    shared::math::ConstantsLoad load = shared::math::LoadGlobalConstants(m_session.SetupDirectory);
    for (const auto& message : load.Messages) showMessage(message);
    m_math.ConstantsState = load.State;
    m_math.ConstantsLayout = load.Layout;
    // The constants are moved out of the load here, so the editor takes its list from the session
    // afterwards and not from load.
    m_math.Publish(m_session, std::move(load.Constants));
    m_editor.Global = m_session.GlobalConstants;
    // Both copies start out equal, so the list as read can be told apart from later edits.
    m_editor.GlobalRead = m_editor.Global;
    m_editor.GlobalState = m_math.ConstantsState;
    m_editor.GlobalLayout = m_math.ConstantsLayout;
    // A filter typed earlier would go on hiding rows of the newly read list.
    m_editor.TypeAhead.clear();
    ShowConstants();
    // Closing after a refresh therefore asks about saving, even if the user edited nothing.
    m_editor.Changes = true;
}

void frmConstants::exportConstants() {
    std::vector<std::string> names;
    // Names go in list order, so the positions the chooser returns are also indexes into the shown
    // list, which ExportLines expects.
    for (const auto& c : m_editor.Shown()) names.push_back(c.Name);
    const auto chosen = dialogs.pickNames(this, names);
    if (!chosen) return;
    const QString path = dialogs.chooseFile(this, {shared::ui::SetupFileDialog::Mode::Save, "Export Constant",
                                                   "Export Constant (*.TXT)", qs(m_session.SetupDirectory)});
    if (path.isEmpty()) return;
    platform::ui::BusyCursor busy;
    const std::vector<std::int16_t> indexes(chosen->begin(), chosen->end());
    if (auto st = shared::math::WriteTextLines(ss(path), m_editor.ExportLines(indexes)); !st)
        showMessage({"Export Constant", "Unable to write the file " + ss(path)});
}

// Reads and parses the whole file before asking which names to take. A cancel, an unreadable file
// or an invalid one therefore ends the import with the list untouched.
void frmConstants::importConstants() {
    const QString path = dialogs.chooseFile(this, {shared::ui::SetupFileDialog::Mode::Open, "Import Constant",
                                                   "Import Constant (*.TXT)", qs(m_session.SetupDirectory)});
    if (path.isEmpty()) return;
    auto text = shared::math::ReadTextFile(ss(path));
    if (!text) return showMessage({std::string(kImportConstantTitle), "Unable to read the file " + ss(path)});
    const auto pairs = shared::math::ParseConstantExport(*text);
    if (!pairs) return showMessage({std::string(kImportConstantTitle), "Invalid constant file"});
    std::vector<std::string> names;
    for (const auto& p : *pairs) names.push_back(p.Name);
    const auto chosen = dialogs.pickNames(this, names);
    if (!chosen) return;
    // The callback is asked about a name that already exists, and only Yes overwrites that
    // constant.
    const auto refused = m_editor.ImportConstants(*pairs, *chosen, [](const std::string& name) {
        return platform::ui::msgBox(qs("Channel  \"" + name + "\"  exists. Overwrite existing constant ?"),
                                    Buttons::YesNo, Icon::Question,
                                    qs(kImportConstantTitle)) == platform::ui::Answer::Yes;
    });
    // The rows are rebuilt whether or not a refusal came back, and before its message is shown.
    ShowConstants();
    if (refused) showMessage(*refused);
}

void frmConstants::PrintConstants() {
    const auto& outing = m_session.currentFolder().Outings[static_cast<std::size_t>(m_session.CurrentOuting)];
    const std::string path =
        m_editor.OutingMode ? outing.DataFilePath : shared::math::ConstantFilePath(m_session.SetupDirectory);
    // Only the success of the call matters here; the date text is not used. A file whose date
    // cannot be read stops the printing before any printer dialog opens.
    if (auto date = shared::math::FileDateText(path); !date) {
        platform::ui::msgBox(qs(date.message()), Buttons::OkOnly, Icon::Exclamation,
                             qs(shared::math::kPrintingTitle));
        return;
    }
    const shared::math::PrintPage page{static_cast<double>(m_session.Options.PrintTopLegend), {}};
    // A copy, so the printout shows the list as it was when printing was asked for, whatever
    // happens while the dialog is open.
    const auto list = m_editor.Shown();
    // The callback borrows local variables, so it must have finished by the time dialogs.print
    // returns.
    dialogs.print(this, [&](platform::ui::DrawSurface& printer, const std::function<void()>& newPage) {
        // Each run starts from a fresh copy of the page settings and adds the page break function
        // that belongs to that run.
        shared::math::PrintPage p = page;
        p.newPage = newPage;
        (void)shared::math::PrintConstants(printer, p, path, list);
    });
}

// All ways of leaving without OK come through here. With no changes, or after No, the window just
// closes; after Yes the save decides whether it is accepted, rejected or stays open.
void frmConstants::reject() {
    if (m_closing) return QDialog::reject();
    if (m_editor.Changes) {
        const auto answer = platform::ui::msgBox("Save Constant Changes ?", Buttons::YesNo, Icon::Question,
                                                 qs(kSaveConstantsTitle));
        if (answer == platform::ui::Answer::Yes) {
            // A failed save keeps the window open with the edits, after its message; a
            // replace the user declined closes it, as No to the question would.
            const SaveResult result = saveLists();
            if (result == SaveResult::Failed) return;
            if (result == SaveResult::Saved) {
                m_closing = true;
                // A saved list ends in accept, so the caller gets the same dialog result as after
                // OK.
                return accept();
            }
        }
    }
    // A list written before the user declined the other still asks the caller to recompute.
    m_saved = m_wrote;
    m_closing = true;
    QDialog::reject();
}

// Handles mouse releases on the viewport and key presses on the tree; other events go to the base
// class. True means the key is used up, false lets the tree act on the event as well.
bool frmConstants::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lvwConst->viewport() && event->type() == QEvent::MouseButtonRelease) {
        // Checked at each release, just before the menu may open, because the clipboard can be
        // changed from outside the window at any time.
        mnuPaste->setEnabled(!QApplication::clipboard()->text().isEmpty());
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::RightButton) mnuPopUp->popup(mouse->globalPosition().toPoint());
        // The tree still needs the release to finish its own handling of the click.
        return false;
    }
    if (watched != lvwConst || event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: cmdEdit->click(); return true;
    case Qt::Key_Delete:
        // Takes only the constant in Selected, even if several rows are highlighted; the popup
        // menu's Delete removes them all.
        DeleteConstant(m_editor.Selected);
        ShowConstants();
        return true;
    default:
        // Letters, blanks and "_" narrow the rows, Backspace widens them; digits do nothing,
        // arrows and Tab move as usual.
        if (shared::applyFilterKey(m_editor.TypeAhead, shared::ui::listKeyOf(*key))) break;
        // Reached when the key left the filter as it was. Digits are swallowed so that they do not
        // start the tree's own search for a row.
        if (key->key() == Qt::Key_Backspace || (key->key() >= Qt::Key_0 && key->key() <= Qt::Key_9))
            return true;
        return QDialog::eventFilter(watched, event);
    }
    // Only a key that changed the filter leaves the switch by break, so the rows are rebuilt once
    // for each such key.
    ShowConstants();
    return true;
}

}  // namespace analysis::math::ui

#include "moc_frmConstants.cpp"
