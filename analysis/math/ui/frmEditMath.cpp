/*
 * Runs a dialog that edits a working copy of the math definitions, held by m_editor, one at a
 * time: m_current is the position shown, or -1 when the copy is empty. Text typed into txtMath
 * reaches that copy only through ValidateString or UpdateFunction, so moving to another definition
 * and saving run the check first. The pick lists put their selected entry into the text, and
 * m_currentList tells which list the next insertion takes from. SaveMathChanges merges the copy
 * into the definition file, while filesFollowed brings another program's saves into the copy.
 * Leaving goes through reject, which offers to save when changes are marked.
 */
#include "analysis/math/ui/frmEditMath.h"

#include <algorithm>
#include <optional>

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

#include "analysis/math/math_definitions.h"
#include "analysis/math/math_function_table.h"
#include "shared/math/math_text.h"
#include "analysis/math/math_print.h"
#include "analysis/math/math_scales.h"
#include "analysis/math/ui/frmChlMath.h"
#include "analysis/math/ui/frmMathScales.h"
#include "analysis/math/ui/frmNewMath.h"
#include "analysis/mainwindow/ui/version_text.h"
#include "platform/ui/busy_cursor.h"
#include "platform/core/cp1252.h"
#include "platform/ui/message_box.h"
#include "platform/ui/unusable_file.h"
#include "shared/dialog_values.h"
#include "shared/format_helpers.h"
#include "shared/type_ahead.h"
#include "shared/ui/file_follow.h"
#include "shared/ui/form_util.h"
#include "shared/ui/frmAbout.h"
#include "shared/ui/frmAlert.h"
#include "shared/math/math_exports.h"

namespace analysis::math::ui {

using shared::ui::px;
using shared::ui::qs;
using shared::ui::ss;

namespace {
// Pads with zeros on the left and never cuts: 7 gives "007", and 1234 stays "1234".
QString threeDigits(int n) { return QString::number(n).rightJustified(3, '0'); }

// The definitions as the file holds them now; none where it does not read whole and split.
std::optional<MathDefinitionTable> readDefinitions(const std::string& setupDirectory) {
    // Three things must hold before the table is handed out: it loaded, it loaded in full, and the
    // load left no messages. A caller given nullopt keeps the definitions it already has instead
    // of showing half a file.
    MathLoad now = LoadMathChannels(setupDirectory);
    if (!now.Table.State.isLoaded() || now.Table.State.isPartial() || !now.Messages.empty())
        return std::nullopt;
    // ParseMathChannels gives a value when the table does not split, so a value here means
    // failure.
    if (ParseMathChannels(now.Table)) return std::nullopt;
    // The table is a member of a local, which a plain return would copy; the explicit move avoids
    // that.
    return std::move(now.Table);
}

}  // namespace

// The widgets and menu actions are built first and the definitions loaded last, because
// LoadMathChannel and UpdateStatusBar write to the text box, the labels and the actions created
// here.
frmEditMath::frmEditMath(core::AnalysisSession& session, MathChannels& math, QWidget* parent)
    : QDialog(parent), m_session(session), m_math(math) {
    setObjectName("frmEditMath");
    setWindowTitle("Define Math Channels");
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QMenuBar(this);
    layout->setMenuBar(bar);

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel("Channel Name :", this));
    auto* cmdChannel = new QPushButton("...", this);
    cmdChannel->setObjectName("cmdChannel");
    cmdChannel->setAutoDefault(false);
    top->addWidget(cmdChannel);
    txtChannel = new QLineEdit(this);
    txtChannel->setObjectName("txtChannel");
    txtChannel->setEnabled(false);
    top->addWidget(txtChannel);
    layout->addLayout(top);

    auto* frame5 = new QGroupBox("Math String", this);
    frame5->setObjectName("Frame5");
    auto* frameLayout = new QVBoxLayout(frame5);
    txtMath = new QPlainTextEdit(frame5);
    txtMath->setObjectName("txtMath");
    txtMath->setFixedHeight(px(900));
    // Tab moves the focus on, as in every box of the window; an expression holds no tab.
    txtMath->setTabChangesFocus(true);
    frameLayout->addWidget(txtMath);
    layout->addWidget(frame5);

    auto* lists = new QHBoxLayout;
    // The position in this array is the list number used throughout: 0 channels, 1 functions, 2
    // operators, 3 constants. LoadChannels, m_currentList, the event filter and the Edit menu rely
    // on the same order, so a reordering must be made in all of them.
    const char* captions[] = {"Channels", "Functions", "Operators", "Constants"};
    for (int k = 0; k < 4; ++k) {
        auto* frame = new QGroupBox(captions[k], this);
        auto* frameBox = new QVBoxLayout(frame);
        lstFunction[static_cast<std::size_t>(k)] = new QListWidget(frame);
        lstFunction[static_cast<std::size_t>(k)]->setObjectName(QStringLiteral("lstFunction_%1").arg(k));
        frameBox->addWidget(lstFunction[static_cast<std::size_t>(k)]);
        lists->addWidget(frame);
        QListWidget* list = lstFunction[static_cast<std::size_t>(k)];
        // The filter gives the list its own keys: Enter inserts, and letters, space, underscore
        // and Backspace edit the search text.
        list->installEventFilter(this);
        connect(list, &QListWidget::itemClicked, this, [this, k, list](QListWidgetItem* item) {
            // A double click first arrives as a click, so m_currentList already names this list
            // when the double click handler calls UpdateFunction.
            m_currentList = k;
            QString help = item->text().trimmed();
            // Only operators get a spoken name behind their symbol; it is looked up from the
            // untrimmed text of the row.
            if (k == 2) help += "   (" + qs(shared::GetOperatorName(ss(item->text()))) + ")";
            stbMath[2]->setText(help);
            list->setCurrentItem(item);
        });
        connect(list, &QListWidget::itemDoubleClicked, this, [this] { UpdateFunction(); });
    }
    layout->addLayout(lists);
    auto* status = new QStatusBar(this);
    status->setObjectName("stbMath");
    // The three panels show the position, the name and the help for the clicked entry. Their
    // object names count from 1 while the array counts from 0, so stbMath[2] is "stbMath_3".
    for (std::size_t k = 0; k < 3; ++k) {
        stbMath[k] = new QLabel(this);
        stbMath[k]->setObjectName(QStringLiteral("stbMath_%1").arg(k + 1));
        status->addWidget(stbMath[k], 1);
    }
    layout->addWidget(status);
    txtMath->installEventFilter(this);

    QMenu* file = bar->addMenu("&File");
    connect(action(file, "mnuSave", "&Save Changes", QKeySequence("Ctrl+S")), &QAction::triggered, this,
            [this] {
                if (SaveMathChanges()) {
                    // Set before accept so that a later reject call passes straight through,
                    // without asking about changes again and without resetting m_result.
                    m_closing = true;
                    accept();
                }
            });
    file->addSeparator();
    connect(action(file, "mnuImport", "&Import", QKeySequence("Ctrl+I")), &QAction::triggered, this,
            &frmEditMath::importMath);
    connect(action(file, "mnuExport", "&Export"), &QAction::triggered, this, &frmEditMath::exportMath);
    file->addSeparator();
    connect(action(file, "mnuPrintSetup", "Print Set&up"), &QAction::triggered, this, [this] {
        // Printing follows only when the setup dialog is confirmed.
        if (dialogs.printerSetup(this)) PrintMath();
    });
    connect(action(file, "mnuPrint", "&Print", QKeySequence("Ctrl+P")), &QAction::triggered, this,
            &frmEditMath::PrintMath);
    file->addSeparator();
    connect(action(file, "mnuExit", "E&xit", QKeySequence("Ctrl+Q")), &QAction::triggered, this,
            &frmEditMath::reject);
    QMenu* channels = bar->addMenu("&Channels");
    connect(action(channels, "mnuDefineNew", "&Create New Channel", QKeySequence("Ctrl+C")),
            &QAction::triggered, this, [this] {
                // The text on show has to pass the check before another definition takes its
                // place; with no definition there is nothing to check.
                if (m_current < 0 || ValidateString()) NewMathChannel();
            });
    mnuSelectChannel = action(channels, "mnuSelectChannel", "&Select ..", QKeySequence("Ctrl+L"));
    connect(mnuSelectChannel, &QAction::triggered, this, &frmEditMath::selectChannel);
    connect(cmdChannel, &QPushButton::clicked, this, &frmEditMath::selectChannel);
    channels->addSeparator();
    mnuNextChannel = action(channels, "mnuNextChannel", "&Next Channel", QKeySequence("Ctrl+N"));
    connect(mnuNextChannel, &QAction::triggered, this, [this] { nextChannel(1); });
    mnuPreviousChannel = action(channels, "mnuPreviousChannel", "&Previous Channel", QKeySequence("Ctrl+B"));
    connect(mnuPreviousChannel, &QAction::triggered, this, [this] { nextChannel(-1); });
    channels->addSeparator();
    mnuDelete = action(channels, "mnuDelete", "&Delete");
    connect(mnuDelete, &QAction::triggered, this, &frmEditMath::deleteChannel);
    QMenu* edit = bar->addMenu("&Edit");
    mnuMathString = action(edit, "mnuMathString", "&Math String", QKeySequence("Ctrl+M"));
    connect(mnuMathString, &QAction::triggered, this, [this] { txtMath->setFocus(); });
    connect(action(edit, "mnuRename", "&Rename"), &QAction::triggered, this, &frmEditMath::rename);
    edit->addSeparator();
    const char* listCaptions[] = {"&Channels", "&Functions", "&Operators", "C&onstants"};
    const char* listKeys[] = {"Ctrl+H", "Ctrl+F", "Ctrl+O", ""};
    for (std::size_t k = 0; k < lstFunction.size(); ++k) {
        const QByteArray name = QStringLiteral("mnuEditFunctions_%1").arg(k).toLatin1();
        connect(action(edit, name.constData(), listCaptions[k], QKeySequence(listKeys[k])),
                &QAction::triggered, this, [this, k] { lstFunction[k]->setFocus(Qt::ShortcutFocusReason); });
    }
    edit->addSeparator();
    connect(action(edit, "mnuValidate", "&Validate", QKeySequence("Ctrl+V")), &QAction::triggered, this,
            [this] { (void)ValidateString(); });
    QMenu* help = bar->addMenu("&Help");
    connect(action(help, "mnuAbout", "&About"), &QAction::triggered, this, [this] {
        shared::ui::frmAbout about(mainwindow::ui::kProgramTitle, m_session.ProgramVersion, this);
        about.exec();
    });

    // Both hooks get their standard windows here, after the member initialisers have run; a caller
    // may replace them once the dialog is constructed.
    chooseMathChannel = [](QWidget* parent, const std::vector<MathDefinition>& working) {
        frmChlMath chooser(working, parent);
        chooser.exec();
        return chooser.Position();
    };
    defineScales = [this](QWidget* parent, const std::string& name) {
        // The empty colour picker passed here leaves the colour button of that window disabled.
        // The session is read when the hook runs, so the descriptors are the current ones.
        frmMathScales scales(name, m_session.SetupDirectory, m_session.Descriptors, shared::DefaultPalette(),
                             {}, parent);
        scales.exec();
    };

    // Loading: the working copy, the first definition, the pick lists. The window opens on the
    // definitions as the file holds them now, where it reads whole: another program's save since
    // the program read them shows.
    shared::ui::FileFollow::follows(this);
    // The file is read off the window's thread, bounded: one whose share does not answer in time
    // opens on the program's definitions, as one that cannot be read whole does.
    const std::string setup = m_session.SetupDirectory;
    // The reader captures its own copy of the directory, since it runs on another thread and must
    // not reach into the session. The result is nested: the outer optional is empty when no answer
    // came in time, the inner one when the file did not read whole. Both cases fall back to the
    // program's definitions.
    m_definitionFile.readNow(
        MathDefinitionPath(setup), [setup] { return readDefinitions(setup); },
        [this](const std::optional<std::optional<MathDefinitionTable>>& now) {
            if (now && *now)
                m_editor.Open(**now);
            else
                m_editor.Open(m_math.Definitions);
        });
    // Position 0 is only a first guess: LoadMathChannel turns it into -1 when the working copy is
    // empty.
    m_current = 0;
    LoadMathChannel();
    LoadChannels(0);
    // The function table is one array cut in two: entries from 0 to kLastFunctionName are
    // functions, and those from kFirstOperator to kLastMathFunction are operators. Both ends are
    // included. The parentheses added here are part of the row's text, so UpdateFunction inserts
    // them along with the name.
    for (std::int16_t j = 0; j <= kLastFunctionName; ++j) {
        lstFunction[1]->addItem(qs(kMathFunctionTable[static_cast<std::size_t>(j)]) + " ( )");
    }
    for (std::int16_t j = kFirstOperator; j <= kLastMathFunction; ++j) {
        lstFunction[2]->addItem(qs(kMathFunctionTable[static_cast<std::size_t>(j)]));
    }
    for (const auto& name : constantNames()) lstFunction[3]->addItem(qs(name));
    m_currentList = 0;
}

// Creates a menu entry, names it for lookup and gives it a shortcut only when there is one.
QAction* frmEditMath::action(QMenu* menu, const char* name, const QString& caption, const QKeySequence& key) {
    QAction* a = menu->addAction(caption);
    a->setObjectName(name);
    if (!key.isEmpty()) a->setShortcut(key);
    // The dialog gets the action as well as the menu: eventFilter walks the dialog's actions() to
    // find out which keys are shortcuts, and would miss one that is only in the menu.
    addAction(a);
    return a;
}

// Reads the names of the current outing afresh at each call, so both the pick list and the check
// follow the session. The session's current folder and outing must be valid positions, as neither
// index is tested here.
std::vector<std::string> frmEditMath::channelNames() const {
    std::vector<std::string> names;
    const auto& folder = m_session.Folders[static_cast<std::size_t>(m_session.CurrentFolder)];
    const auto& outing = folder.Outings[static_cast<std::size_t>(m_session.CurrentOuting)];
    for (const auto& c : outing.Channels) names.push_back(platform::fetchText(c.ChannelName));
    // pop_back on an empty vector is undefined, hence the test for an outing without records.
    if (!names.empty()) names.pop_back();  // the record behind the last channel
    return names;
}

std::vector<std::string> frmEditMath::constantNames() const {
    std::vector<std::string> names;
    for (const auto& c : m_session.GlobalConstants) names.push_back(c.Name);
    return names;
}

// Puts the definition at m_current on show and switches the window between its filled and empty
// states. When the working copy is not empty, the caller must have set m_current within it; when
// it is empty, m_current becomes -1, which the other methods test for.
void frmEditMath::LoadMathChannel() {
    const bool any = !m_editor.Working.empty();
    if (!any) {
        txtMath->clear();
        m_current = -1;
    } else {
        txtMath->setPlainText(qs(m_editor.Working[static_cast<std::size_t>(m_current)].Expression));
    }
    txtMath->setEnabled(any);
    // These actions need a definition to work on. Creating a channel and importing stay enabled,
    // as they are the ways out of the empty state.
    for (QAction* a : {mnuSelectChannel, mnuNextChannel, mnuPreviousChannel, mnuDelete, mnuMathString}) {
        a->setEnabled(any);
    }
    UpdateStatusBar();
}

void frmEditMath::filesFollowed(const mainwindow::FollowedFiles&) {
    // Another program's save of the definition file: the definitions the user has not changed
    // show it; the one being typed in stays as typed.
    const std::string setup = m_session.SetupDirectory;
    (void)m_definitionFile.follow(
        MathDefinitionPath(setup), [setup] { return readDefinitions(setup); },
        [this](const std::optional<MathDefinitionTable>& now) -> std::optional<bool> {
            // The answer has three values: nullopt when the file did not read whole, false when
            // nothing in the working copy changed, and true when something was taken over.
            if (!now) return std::nullopt;
            // Typing alone does not alter the stored expression, so a difference between the box
            // and the working copy is what shows that the user is in the middle of an edit. Follow
            // is then given that position to leave alone; -1 holds none back.
            const bool typed =
                m_current >= 0 && ss(txtMath->toPlainText()) !=
                                      m_editor.Working[static_cast<std::size_t>(m_current)].Expression;
            const auto followed = m_editor.Follow(now->Records, typed ? m_current : -1);
            if (followed.empty()) return false;
            // The box is rewritten only when the definition on show is among those taken over.
            // Setting the text in other cases would throw the caret back to the start for no
            // reason.
            if (m_current >= 0 && std::find(followed.begin(), followed.end(),
                                            static_cast<std::size_t>(m_current)) != followed.end())
                txtMath->setPlainText(qs(m_editor.Working[static_cast<std::size_t>(m_current)].Expression));
            UpdateStatusBar();
            return true;
        });
}

void frmEditMath::UpdateStatusBar() {
    // The third panel is left alone here: it belongs to the clicked list entry, not to the
    // definition.
    if (m_current < 0) {
        stbMath[0]->setText("ID : -1");
        stbMath[1]->setText("Name : None Defined");
        txtChannel->setText("None Defined");
        return;
    }
    const QString name = qs(m_editor.Working[static_cast<std::size_t>(m_current)].Name);
    stbMath[0]->setText("ID : " + threeDigits(m_current));
    stbMath[1]->setText("Name : " + name);
    txtChannel->setText(name);
}

// Refills the channel list with the names that match m_search. Only list 0 is filtered; the other
// three keep the rows the constructor gave them, so a call for them returns at once.
void frmEditMath::LoadChannels(int list) {
    if (list != 0) return;
    lstFunction[0]->clear();
    for (const auto& name : channelNames()) {
        if (shared::matchesPaddedName(name, m_search)) lstFunction[0]->addItem(qs(name));
    }
}

// Inserts the selected row of the current list at the caret. With "A+B" in the box, the caret at 2
// and the row "X", left(2) is "A+" and mid(2) is "B", giving "A+XB". Nothing happens without a
// definition, without a selection, or while m_currentList is -1, which it becomes when the text
// box takes the focus.
void frmEditMath::UpdateFunction() {
    if (m_current < 0 || m_currentList < 0) return;
    const auto selected = lstFunction[static_cast<std::size_t>(m_currentList)]->selectedItems();
    if (selected.isEmpty()) return;
    const QListWidgetItem* item = selected.front();
    QString text = txtMath->toPlainText();
    const int caret = txtMath->textCursor().position();
    text = text.left(caret) + item->text().trimmed() + text.mid(caret);
    txtMath->setPlainText(text);
    // setPlainText resets the caret to the start, so it is moved to the end for the user to type
    // on.
    QTextCursor end = txtMath->textCursor();
    end.movePosition(QTextCursor::End);
    txtMath->setTextCursor(end);
    // The insertion goes into the working copy at once, unchecked; ValidateString still sees it
    // before the user moves on or saves.
    m_editor.Working[static_cast<std::size_t>(m_current)].Expression = ss(text);
    m_editor.Changes = true;
}

// Checks the text on show against the constants and channels of the session and returns whether
// the caller may go on. An accepted text comes back in the checker's own form, which replaces both
// the box and the stored expression. This is the step that carries typed text into the working
// copy, so callers must run it before they change m_current.
bool frmEditMath::ValidateString() {
    if (m_current < 0) return true;
    const shared::math::Validation v =
        math::ValidateString(ss(txtMath->toPlainText()), constantNames(), channelNames(), m_warningsOff);
    if (v.Empty) return true;
    if (v.Accepted) {
        txtMath->setPlainText(qs(v.Text));
        m_editor.Working[static_cast<std::size_t>(m_current)].Expression = v.Text;
        return true;
    }
    // Once the user ticks the box in the alert, m_warningsOff is passed to each later check for as
    // long as this window lives. The present check still fails, and the focus returns to the text.
    if (shared::ui::frmAlert::ask(this, "Validate Math", "WARNING : " + v.Error).dontWarn)
        m_warningsOff = true;
    txtMath->setFocus();
    return false;
}

void frmEditMath::NewMathChannel() {
    // A full list is refused before a name is asked for or a descriptor written.
    if (auto full = m_editor.Full()) return showMessage(*full);
    // The size is the position the new definition will take: with three definitions at 0 to 2, the
    // dialog is given 3.
    frmNewMath dialog(static_cast<int>(m_editor.Working.size()), m_editor.Working, this);
    dialog.exec();
    if (!dialog.Accepted()) return;
    txtMath->clear();
    txtMath->setEnabled(true);
    txtMath->setFocus();
    scalesFor(dialog.ResultText());
    if (const auto refused = m_editor.AddDefinition(dialog.ResultText())) {
        platform::ui::msgBox(qs(refused->Text), platform::ui::Buttons::OkOnly,
                             platform::ui::Icon::Exclamation, qs(refused->Title));
        return;
    }
    // A new definition is appended, so the last position is the one to show.
    m_current = static_cast<std::int16_t>(m_editor.Working.size() - 1);
    LoadMathChannel();
}

// Returns true when the window may close: either nothing differed from what was opened or the
// merge was written. Each false leaves the window open with the edits in place, whether the check
// failed, the user declined or the write was refused.
bool frmEditMath::SaveMathChanges() {
    // Nothing changed writes nothing; the outings still compile again as after any save.
    const bool typed = m_current >= 0 && ss(txtMath->toPlainText()) !=
                                             m_editor.Working[static_cast<std::size_t>(m_current)].Expression;
    // Unchanged() looks only at the working copy, so text typed but not yet checked is tested for
    // separately; without that, an edit still in the box would be dropped.
    if (!typed && m_editor.Unchanged()) {
        m_editor.Changes = false;
        m_result = true;
        return true;
    }
    // The check also stores the typed text, so it must come before the merge. An empty working
    // copy is let through, which allows saving after the last definition was deleted.
    if (!m_editor.Working.empty() && !ValidateString()) return false;
    // What the window changed is merged into the file as it stands: only a file that could not be
    // read, or was read in part, is asked about first, and a definition another program changed
    // too, to another value, is asked about by name. No keeps the window open as edited.
    const std::string setup = m_session.SetupDirectory;
    const QString replacement = "the math channels of this window";
    const auto intent = platform::ui::askBeforeMerging(
        m_editor.OpenedState, replacement, qs(kSaveMathTitle),
        [setup](const std::string&) { return LoadMathChannels(setup).Table.State; });
    if (!intent) return false;
    // Declared outside the callback because two results are needed afterwards: the write state
    // that the helper examines, and whether the editor counts the save as done, with its message
    // if not.
    MathEditor::SaveOutcome outcome;
    const auto written = platform::ui::writeAskingToReplace(
        [&](const platform::WriteIntent& with) {
            outcome = m_editor.SaveMathChanges(m_math.Definitions, setup, with);
            return outcome.Written;
        },
        replacement, qs(kSaveMathTitle), *intent);
    if (!written) return false;
    if (!outcome.Saved) {
        if (outcome.Message) {
            platform::ui::msgBox(qs(outcome.Message->Text), platform::ui::Buttons::OkOnly,
                                 platform::ui::Icon::Exclamation, qs(outcome.Message->Title));
        }
        return false;
    }
    m_result = true;
    return true;
}

// Steps through the definitions without wrapping: with three of them and position 2 on show, a
// step of 1 gives 3 and is ignored. The check runs first, so the text is stored even when there is
// nowhere to go.
void frmEditMath::nextChannel(int step) {
    if (!ValidateString()) return;
    const int next = m_current + step;
    if (next < 0 || next >= static_cast<int>(m_editor.Working.size())) return;
    m_current = static_cast<std::int16_t>(next);
    txtMath->setPlainText(qs(m_editor.Working[static_cast<std::size_t>(m_current)].Expression));
    UpdateStatusBar();
}

// Removes the definition on show without checking its text, since that text goes with it. The
// first definition is shown next, and deleting the only one leaves the window in its empty state.
void frmEditMath::deleteChannel() {
    if (m_current < 0) return;
    m_editor.Working.erase(m_editor.Working.begin() + m_current);
    m_current = 0;
    LoadMathChannel();
    m_editor.Changes = true;
}

// Changes only the name. The math string is not reloaded, so text being typed stays in the box.
// The scalings are asked for under the new name before it is stored.
void frmEditMath::rename() {
    if (m_current < 0) return;
    frmNewMath dialog(m_current, m_editor.Working, this);
    dialog.exec();
    if (!dialog.Accepted()) return;
    scalesFor(dialog.ResultText());
    m_editor.Working[static_cast<std::size_t>(m_current)].Name = shared::math::FieldName(dialog.ResultText());
    m_editor.Changes = true;
    UpdateStatusBar();
}

void frmEditMath::showMessage(const core::UserMessage& message) {
    platform::ui::msgBox(qs(message.Text), platform::ui::Buttons::OkOnly, platform::ui::Icon::Exclamation,
                         qs(message.Title));
}

void frmEditMath::scalesFor(const std::string& name) {
    if (!HasChannelDescriptor(m_session.Descriptors, name)) defineScales(this, name);
}

void frmEditMath::selectChannel() {
    if (!ValidateString()) return;
    const int position = chooseMathChannel(this, m_editor.Working);
    if (position < 0 || static_cast<std::size_t>(position) >= m_editor.Working.size()) return;
    m_current = static_cast<std::int16_t>(position);
    txtMath->setPlainText(qs(m_editor.Working[static_cast<std::size_t>(m_current)].Expression));
    UpdateStatusBar();
}

void frmEditMath::exportMath() {
    std::vector<std::string> names;
    // The chooser and the export both work from the working copy, so edits not yet saved to the
    // definition file are included once they have been checked or inserted.
    for (const auto& d : m_editor.Working) names.push_back(d.Name);
    const auto chosen = dialogs.pickNames(this, names);
    if (!chosen) return;
    const QString path = dialogs.chooseFile(this, {shared::ui::SetupFileDialog::Mode::Save, "Export Math",
                                                   "Export Math (*.TXT)", qs(m_session.SetupDirectory)});
    if (path.isEmpty()) return;
    platform::ui::BusyCursor busy;
    // The working definitions are exported, as the chooser showed them.
    if (auto st = shared::math::WriteTextLines(ss(path), ExportMathLines(m_editor.Working, *chosen)); !st)
        showMessage({"Export Math", "Unable to write the file " + ss(path)});
}

void frmEditMath::importMath() {
    const QString path = dialogs.chooseFile(this, {shared::ui::SetupFileDialog::Mode::Open, "Import Math",
                                                   "Import Math (*.TXT)", qs(m_session.SetupDirectory)});
    if (path.isEmpty()) return;
    // The file is read and parsed in full before the user picks names, so an unreadable or
    // malformed file is refused while the working copy is still untouched.
    auto text = shared::math::ReadTextFile(ss(path));
    if (!text) return showMessage({std::string(kImportMathTitle), "Unable to read the file " + ss(path)});
    const auto pairs = shared::math::ParseMathExport(*text, shared::math::MathExportReader::Analysis);
    if (!pairs) return showMessage({std::string(kImportMathTitle), "Invalid math definitions file"});
    std::vector<std::string> names;
    for (const auto& p : *pairs) names.push_back(p.first);
    const auto chosen = dialogs.pickNames(this, names);
    if (!chosen) return;
    // The callback asks about a name that is already defined, and only Yes permits the overwrite.
    const auto refused = m_editor.ImportDefinitions(*pairs, *chosen, [](const std::string& name) {
        return platform::ui::msgBox(qs("Channel  \"" + name + "\"  exists. Overwrite existing channel ?"),
                                    platform::ui::Buttons::YesNo, platform::ui::Icon::Question,
                                    qs(kImportMathTitle)) == platform::ui::Answer::Yes;
    });
    if (refused) showMessage(*refused);
}

void frmEditMath::PrintMath() {
    // The date of the definition file is asked for first; without one, the reason is shown and
    // nothing goes to the printer.
    if (auto date = shared::math::FileDateText(MathDefinitionPath(m_session.SetupDirectory)); !date) {
        return showMessage({std::string(shared::math::kPrintingTitle), date.message()});
    }
    // Prints a copy of the program's definitions, not the working copy, so edits made here appear
    // only after a save.
    const auto saved = m_math.Definitions.Records;
    const double top = m_session.Options.PrintTopLegend;
    dialogs.print(this, [&](platform::ui::DrawSurface& printer, const std::function<void()>& newPage) {
        (void)math::PrintMath(printer, shared::math::PrintPage{top, newPage}, m_session.SetupDirectory,
                              saved);
    });
}

// Asks about unsaved changes before closing. Yes with a save that fails returns without closing,
// so no edit is lost; No drops the edits and makes Saved() false.
void frmEditMath::reject() {
    if (m_closing) return QDialog::reject();
    if (m_editor.Changes) {
        const auto answer = platform::ui::msgBox("Save Math Changes ?", platform::ui::Buttons::YesNo,
                                                 platform::ui::Icon::Question, "Save Math");
        if (answer == platform::ui::Answer::Yes) {
            if (!SaveMathChanges()) return;
            m_closing = true;
            return accept();
        }
    }
    m_result = false;
    m_closing = true;
    QDialog::reject();
}

bool frmEditMath::eventFilter(QObject* watched, QEvent* event) {
    if (watched == txtMath) {
        // With -1 here, UpdateFunction has no list to take from until a list is clicked or Enter
        // is pressed in one.
        if (event->type() == QEvent::FocusIn) m_currentList = -1;
        // The window's shortcuts win over the text box's own keys (Ctrl+V validates, Ctrl+C
        // creates a channel).
        if (event->type() == QEvent::ShortcutOverride) {
            const QKeySequence pressed(static_cast<QKeyEvent*>(event)->keyCombination());
            for (const QAction* a : actions()) {
                if (!a->shortcut().isEmpty() && a->shortcut() == pressed) {
                    // Leaving the event ignored and returning true keeps the text box from
                    // claiming the key, so Qt goes on to run it as a shortcut.
                    event->ignore();
                    return true;
                }
            }
        }
        // A key marks a change; the typed text becomes the expression only once it is checked.
        if (event->type() == QEvent::KeyPress) m_editor.Changes = true;
        // The event is only observed here; the text box still handles it.
        return false;
    }
    for (int k = 0; k < 4; ++k) {
        QListWidget* list = lstFunction[static_cast<std::size_t>(k)];
        if (watched != list) continue;
        if (event->type() == QEvent::FocusOut) {
            // Losing the focus to another control deselects; opening a menu or leaving the
            // window does not.
            const auto reason = static_cast<QFocusEvent*>(event)->reason();
            // UpdateFunction works from the selection, so what stays selected here can still be
            // inserted after the menu closes or the window is active again.
            if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
                list->clearSelection();
            continue;
        }
        if (event->type() != QEvent::KeyPress) continue;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // A list reached by keyboard was never clicked, so Enter has to name it as current
            // before inserting.
            m_currentList = k;
            UpdateFunction();
            return true;
        }
        if (key->key() == Qt::Key_Backspace) {
            // pop_back on an empty string is undefined, so Backspace with no search text only
            // refills the list.
            if (!m_search.empty()) m_search.pop_back();
            LoadChannels(k);
            return true;
        }
        if ((key->key() >= Qt::Key_A && key->key() <= Qt::Key_Z) || key->key() == Qt::Key_Space) {
            // Letters are stored in upper case whatever the Shift state: Key_C lies 2 above Key_A,
            // and 'A' + 2 is 'C'. Returning true keeps the list's built-in keyboard search from
            // acting on the same key.
            m_search += static_cast<char>(key->key() == Qt::Key_Space ? ' ' : 'A' + (key->key() - Qt::Key_A));
            LoadChannels(k);
            return true;
        }
        if (key->key() == Qt::Key_Underscore) {
            m_search += '_';
            LoadChannels(k);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace analysis::math::ui

#include "moc_frmEditMath.cpp"
