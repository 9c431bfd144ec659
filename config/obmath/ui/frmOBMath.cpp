/*
 * Runs the dialog that edits on-board math channels, one math string at a time, on a working copy
 * held by m_editor. The text box shows the current channel, four lists supply text to insert, and
 * a change in the box marks the channel as the user's in m_followed. Stepping to or selecting
 * another channel and saving first go through ValidateString, which can keep the user where they
 * are. Code that loads the box blocks its signal, so loading does not count as typing.
 * SaveMathChanges asks about strings other programs changed and then hands the definitions to
 * m_save; followDefinitions merges such changes while the window stands.
 */
#include "config/obmath/ui/frmOBMath.h"

#include <algorithm>
#include <cstdio>

#include <QCloseEvent>
#include <QKeyEvent>
#include <QPrinter>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "shared/math/math_exports.h"
#include "shared/math/math_print.h"
#include "shared/math/math_text.h"
#include "config/obmath/convert_print.h"
#include "config/obmath/onboard_math_compiler.h"
#include "config/obmath/ui/frmChlOBMath.h"
#include "config/obmath/ui/frmNewOBMath.h"
#include "shared/folder_paths.h"
#include "shared/type_ahead.h"
#include "shared/ui/frmChlExport.h"
#include "shared/ui/list_keys.h"
#include "shared/ui/print_job.h"
#include "shared/ui/printer_setup.h"
#include "platform/core/cp1252.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/message_box.h"
#include "shared/ui/form_util.h"
#include "shared/ui/frmAlert.h"

namespace config {

using platform::ui::Buttons;
using platform::ui::Icon;
using platform::ui::msgBox;
using shared::ui::qs;
using shared::ui::ss;

namespace {

// A channel under its name: the grain another program's save is merged at.
std::string channelKey(std::string_view name) { return "channel " + std::string(platform::trimRight(name)); }

}  // namespace

// Takes its own copies of the names and definitions, builds the widgets, and then loads the first
// channel. The loading calls stand at the end because they write to the box, the lists and the
// status labels.
frmOBMath::frmOBMath(const OnboardMathDefinitions& definitions, std::vector<std::string> channelNames,
                     std::vector<std::string> listedChannels, std::vector<std::string> constantNames,
                     SaveDefinitions save, QWidget* parent)
    : QDialog(parent), m_editor(definitions), m_channelNames(std::move(channelNames)),
      m_listedChannels(std::move(listedChannels)), m_constantNames(std::move(constantNames)),
      m_save(std::move(save)) {
    setObjectName("frmOBMath");
    setWindowTitle("Define Onboard Math");
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QMenuBar(this);
    layout->setMenuBar(bar);
    QMenu* file = bar->addMenu("&File");
    file->addAction("&Save Changes", QKeySequence("Ctrl+S"), this, [this] {
        // A successful save has cleared the change flag, so this close does not ask again.
        if (SaveMathChanges()) close();
    });
    file->addAction("&Import", QKeySequence("Ctrl+I"), this, [this] { ImportMath(); });
    file->addAction("&Export", this, [this] { ExportMath(); });
    file->addAction("Print Set&up", this, [this] {
        if (shared::ui::ShowPrinterSetup(printer.get(), this)) PrintOBMath();
    });
    file->addAction("&Print", QKeySequence("Ctrl+P"), this, [this] { PrintOBMath(); });
    file->addAction("E&xit", QKeySequence("Ctrl+Q"), this, [this] {
        // Exit counts as not saved. closeEvent still asks about changes, and a Yes that writes the
        // file sets the flag again.
        m_saved = false;
        close();
    });
    m_channelsMenu = bar->addMenu("&Channels");
    m_channelsMenu->setObjectName("mnuChannels");
    QAction* create = m_channelsMenu->addAction("&Create New Channel", QKeySequence("Ctrl+C"), this, [this] {
        // Creating a channel puts another string in the box, so the current one must pass its
        // check first. With no current channel there is nothing to check.
        if (!m_editor.current || ValidateString()) NewMathChannel();
    });
    create->setObjectName("mnuCreate");
    QAction* select =
        m_channelsMenu->addAction("&Select ..", QKeySequence("Ctrl+L"), this, [this] { selectChannel(); });
    QAction* next =
        m_channelsMenu->addAction("&Next Channel", QKeySequence("Ctrl+N"), this, [this] { nextChannel(1); });
    QAction* previous = m_channelsMenu->addAction("&Previous Channel", QKeySequence("Ctrl+B"), this,
                                                  [this] { nextChannel(-1); });
    QAction* parameters = m_channelsMenu->addAction("Channel &Parameters");
    parameters->setEnabled(false);
    QAction* remove = m_channelsMenu->addAction("&Delete", this, [this] { deleteChannel(); });
    // The actions are updated as the menu opens, and a shortcut need not open it. createChannel,
    // selectChannel and nextChannel therefore test for themselves whether they can go on.
    connect(m_channelsMenu, &QMenu::aboutToShow, this, [this, create, select, next, previous, remove] {
        create->setEnabled(m_editor.working.size() < kOnboardMathChannels);
        for (QAction* a : {select, next, previous, remove}) a->setEnabled(m_editor.current.has_value());
    });
    QMenu* edit = bar->addMenu("&Edit");
    edit->addAction("&Math String", QKeySequence("Ctrl+M"), this, [this] { txtMath->setFocus(); });
    const std::pair<const char*, const char*> focusItems[] = {
        {"&Channels", "Ctrl+H"}, {"&Functions", "Ctrl+F"}, {"&Operators", "Ctrl+O"}, {"C&onstants", ""}};
    for (int i = 0; i < 4; ++i) {
        // Each entry holds its own copy of i, which numbers the lists: 0 channels, 1 functions, 2
        // operators, 3 constants. The lists are created further down; the handler reads the array
        // only when it runs.
        edit->addAction(focusItems[i].first, QKeySequence(focusItems[i].second), this, [this, i] {
            lstFunction[i]->setFocus();
            m_activeList = i;
        });
    }
    bar->addMenu("&Help")->addAction("&About", this, [this] {
        if (showAbout) showAbout();
    });

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel("Channel Name :", this));
    txtChannel = new QLineEdit(this);
    txtChannel->setObjectName("txtChannel");
    txtChannel->setEnabled(false);
    top->addWidget(txtChannel, 1);
    cmdChannel = new QPushButton("...", this);
    cmdChannel->setObjectName("cmdChannel");
    // Keeps Enter elsewhere in the dialog from pressing this button and opening the channel
    // picker.
    cmdChannel->setAutoDefault(false);
    top->addWidget(cmdChannel);
    connect(cmdChannel, &QPushButton::clicked, this, [this] { selectChannel(); });
    layout->addLayout(top);

    auto* frame5 = new QGroupBox("Math String", this);
    auto* frameLayout = new QVBoxLayout(frame5);
    txtMath = new QPlainTextEdit(frame5);
    txtMath->setObjectName("txtMath");
    txtMath->setFixedHeight(shared::ui::px(1200));
    // Tab moves the focus on, as in every box of the window; an expression holds no tab.
    txtMath->setTabChangesFocus(true);
    frameLayout->addWidget(txtMath);
    layout->addWidget(frame5);
    // Runs for typing and for text that UpdateFunction inserts. The mark set here is what makes
    // ValidateString check the channel and makes followDefinitions leave the box alone.
    connect(txtMath, &QPlainTextEdit::textChanged, this, [this] {
        m_editor.changes = true;
        touchCurrent();
    });

    auto* lists = new QGridLayout;
    const char* captions[] = {"Channels", "Functions", "Operators", "Constants"};
    for (int i = 0; i < 4; ++i) {
        auto* frame = new QGroupBox(captions[i], this);
        auto* l = new QVBoxLayout(frame);
        lstFunction[i] = new QListWidget(frame);
        lstFunction[i]->setObjectName(QStringLiteral("lstFunction%1").arg(i));
        lstFunction[i]->setMinimumSize(shared::ui::px(2600), shared::ui::px(2400));
        l->addWidget(lstFunction[i]);
        lists->addWidget(frame, 0, i);
        lstFunction[i]->installEventFilter(this);
        connect(lstFunction[i], &QListWidget::itemClicked, this, [this, i](QListWidgetItem* item) {
            m_activeList = i;
            // Channel items are padded with blanks to a fixed width, so the text is trimmed before
            // it is shown.
            QString text = item->text().trimmed();
            // Only operators carry a word in their item data, and it follows the symbol in
            // brackets, as in "(Add)".
            if (i == 2)
                text += "   (" + qs(platform::trimRight(ss(item->data(Qt::UserRole).toString()))) + ")";
            stbMath[2]->setText(text);
        });
        connect(lstFunction[i], &QListWidget::itemDoubleClicked, this, [this, i] {
            m_activeList = i;
            UpdateFunction();
        });
    }
    layout->addLayout(lists);
    // kFirstOnboardOperator divides one table in two: entries before it are functions and are
    // listed with brackets, and entries from it on are operators.
    for (std::size_t f = 0; f < kFirstOnboardOperator; ++f)
        lstFunction[1]->addItem(qs(std::string(kOnboardMathFunctions[f]) + " ( )"));
    // Read with the operator's index less kFirstOnboardOperator, so the first operator is "Add".
    // The order must match the table in kOnboardMathFunctions, and a further operator there needs
    // a name here, as these eleven are all the loop can read.
    static const char* operatorNames[] = {"Add",          "Subtract",   "Multiply",   "Divide",
                                          "Greater Than", "Less Than",  "Equal",      "Not Equal",
                                          "Boolean AND",  "Boolean OR", "Boolean XOR"};
    for (std::size_t o = kFirstOnboardOperator; o < kOnboardMathFunctions.size(); ++o) {
        auto* item = new QListWidgetItem(qs(kOnboardMathFunctions[o]), lstFunction[2]);
        item->setData(Qt::UserRole, QString(operatorNames[o - kFirstOnboardOperator]));
    }
    listConstants();

    auto* status = new QHBoxLayout;
    for (int i = 0; i < 3; ++i) {
        stbMath[i] = new QLabel(this);
        stbMath[i]->setObjectName(QStringLiteral("stbMath%1").arg(i + 1));
        stbMath[i]->setFrameShape(QFrame::Panel);
        stbMath[i]->setFrameShadow(QFrame::Sunken);
        status->addWidget(stbMath[i], i == 2 ? 1 : 0);
    }
    layout->addLayout(status);
    // setupDirectory is read at each call and not now, because it is not among the constructor's
    // arguments and can be set later.
    chooseFile = [this](const QString& title, const QString& filter, bool save) {
        const QString folder = qs(setupDirectory);
        return save ? platform::ui::chooseFileToSave(this, title, folder, filter)
                    : platform::ui::chooseFileToOpen(this, title, folder, filter);
    };

    LoadMathChannel();
    LoadChannels(0);
    // Cleared once everything is loaded, so that a window just opened does not ask to save.
    m_editor.changes = false;
    // Records the math strings the window opened with, under the same keys that touch uses, as the
    // starting point for following the file.
    for (const auto& c : m_editor.working)
        (void)m_followed.filled(channelKey(c.name), "math string", c.math,
                                std::string(platform::trimRight(c.name)));
}

frmOBMath::~frmOBMath() = default;

void frmOBMath::listConstants() {
    lstFunction[3]->clear();
    for (const std::string& name : m_constantNames) lstFunction[3]->addItem(qs(platform::trimRight(name)));
}

// Marks the current channel as the user's. It does nothing when there is no current channel or its
// position lies past the end.
void frmOBMath::touchCurrent() {
    if (m_editor.current && *m_editor.current < m_editor.working.size())
        m_followed.touch(channelKey(m_editor.working[*m_editor.current].name));
}

// Whether the current channel was marked has to be noted before the loop, which may mark it as
// well. If it was, the box keeps its text and only the status bar is redone; otherwise the box is
// loaded again from the merged definitions.
void frmOBMath::followDefinitions(const OnboardMathDefinitions& file,
                                  std::vector<std::string> constantNames) {
    // What the user typed in the current channel's box stays where the user touched it.
    const bool typed = m_editor.current && *m_editor.current < m_editor.working.size() &&
                       m_followed.touched(channelKey(m_editor.working[*m_editor.current].name));
    // A channel whose math string is not the one the window last took from the file is the user's,
    // however it was set.
    for (const auto& c : m_editor.working) {
        const auto was = std::find_if(m_editor.opened.begin(), m_editor.opened.end(), [&](const auto& o) {
            return platform::trimRight(o.name) == platform::trimRight(c.name);
        });
        if (was == m_editor.opened.end() || was->math != c.math) m_followed.touch(channelKey(c.name));
    }
    // The editor offers each name and math string to the follow record, whose answer goes back to
    // it. The loop above must have marked the user's channels by then.
    m_editor.follow(file, [this](const std::string& name, const std::string& math) {
        return m_followed.filled(channelKey(name), "math string", math,
                                 std::string(platform::trimRight(name)));
    });
    // Filled again only when the names differ, because clearing the list would lose the row the
    // user has current in it.
    if (constantNames != m_constantNames) {
        m_constantNames = std::move(constantNames);
        listConstants();
    }
    // Updating the display is not an edit, so the flag is put back as it stood after the merge.
    const bool changes = m_editor.changes;
    if (typed) {
        UpdateStatusBar();
    } else {
        LoadMathChannel();
    }
    m_editor.changes = changes;
}

// Typing filters the channel list alone, so a call for one of the other three lists returns at
// once.
void frmOBMath::LoadChannels(int list) {
    if (list != 0) return;
    lstFunction[0]->clear();
    // Each item is the name as stored, in its 32-character field: the typed filter's blanks
    // match the field's padding.
    for (const std::string& name : m_listedChannels) {
        // The table is indexed by channel id and can hold empty names for ids not in use, which
        // are left out. The padding is trimmed again when UpdateFunction inserts a name.
        if (!platform::trimRight(name).empty() && shared::matchesPaddedName(name, m_filter))
            lstFunction[0]->addItem(qs(name).leftJustified(static_cast<int>(shared::kPaddedNameLength)));
    }
    // Makes the first match current, so that Enter has an item to insert right after typing a
    // filter.
    if (lstFunction[0]->count() > 0) lstFunction[0]->setCurrentRow(0);
}

// Shows the current channel, taking channel 0 when none is current yet. Without channels it resets
// the position and empties and disables the box. A position already set must lie inside the list,
// as it is used here without a test.
void frmOBMath::LoadMathChannel() {
    // Without the block, setPlainText would emit textChanged, and every channel merely looked at
    // would be marked as edited.
    const QSignalBlocker block(txtMath);
    if (m_editor.working.empty()) {
        m_editor.current.reset();
        txtMath->clear();
        txtMath->setEnabled(false);
    } else {
        if (!m_editor.current) m_editor.current = 0;
        txtMath->setPlainText(qs(m_editor.working[*m_editor.current].math));
        txtMath->setEnabled(true);
    }
    UpdateStatusBar();
}

void frmOBMath::UpdateStatusBar() {
    if (!m_editor.current) {
        stbMath[0]->setText("ID : -1");
        stbMath[1]->setText("Name : None Defined");
        txtChannel->setText("None Defined");
        return;
    }
    char id[16];
    // This is the position in the working list, not the channel id, which is higher by
    // kFirstOnboardMathId. Position 4 reads "ID : 004".
    std::snprintf(id, sizeof id, "ID : %03zu", *m_editor.current);
    const std::string& name = m_editor.working[*m_editor.current].name;
    stbMath[0]->setText(id);
    stbMath[1]->setText(qs("Name : " + name));
    txtChannel->setText(qs(name));
}

// Inserts the current item of the list used last, as m_activeList records it. The text goes in at
// the cursor and replaces any selection; then the cursor moves to the end of the whole string.
void frmOBMath::UpdateFunction() {
    if (!m_editor.current) return;
    QListWidgetItem* item = lstFunction[m_activeList]->currentItem();
    if (!item) return;
    txtMath->insertPlainText(item->text().trimmed());
    txtMath->moveCursor(QTextCursor::End);
    // Stored at once and without a check. ValidateString does the checking when the user leaves
    // the channel or saves.
    m_editor.working[*m_editor.current].math = ss(txtMath->toPlainText());
    m_editor.changes = true;
}

// True also when there is nothing to check: no current channel, or one whose string the user did
// not edit. Callers that get false must stay on the channel.
bool frmOBMath::ValidateString() {
    if (!m_editor.current || *m_editor.current >= m_editor.working.size()) return true;
    // The leave rule of a channel: only one the user edited is checked and put in normal form; a
    // channel stepped past keeps its math string as stored.
    bool valid = true;
    (void)m_followed.leaveItem(channelKey(m_editor.working[*m_editor.current].name),
                               [&] { valid = checkCurrentMath(); });
    return valid;
}

// Checks the text in the box against the known constants and channels. On a refusal it warns, puts
// the focus back in the box and returns false.
bool frmOBMath::checkCurrentMath() {
    std::vector<std::string> constants;
    for (const auto& c : m_constantNames) constants.emplace_back(platform::trimRight(c));
    const auto v = m_editor.validate(ss(txtMath->toPlainText()), constants, m_channelNames);
    if (v.Accepted) {
        if (!v.Empty) {
            // The normal form replaces the typed text with the signal blocked, so this rewriting
            // is not taken for another edit.
            const QSignalBlocker block(txtMath);
            txtMath->setPlainText(qs(v.Text));
        }
        return true;
    }
    // The choice to hear no more warnings is kept in the editor for later checks. This check has
    // still failed.
    if (shared::ui::frmAlert::ask(this, "Validate Math", "WARNING : " + v.Error).dontWarn)
        m_editor.dontWarn = true;
    txtMath->setFocus();
    return false;
}

// A new channel goes to the end of the list, so its id is the count plus kFirstOnboardMathId: with
// three channels it takes position 3 and id kFirstOnboardMathId + 3, as nameChannel works it out.
// createChannel checks the returned name once more.
void frmOBMath::NewMathChannel() {
    frmNewOBMath dialog(
        m_editor.working.size() + kFirstOnboardMathId,
        [this](std::string_view typed) { return m_editor.newChannelName(typed); }, this);
    runDialog(dialog);
    if (dialog.confirmed()) createChannel(qs(dialog.name()));
}

// Enters a channel's name in the tables the checks and the channel list use, and tells the owner
// through nameMathChannel if that is set. The position must lie inside the working list.
void frmOBMath::nameChannel(std::size_t position, bool offered) {
    const std::size_t id = kFirstOnboardMathId + position;
    const std::string name(platform::trimRight(m_editor.working[position].name));
    // Both tables are indexed by channel id. They grow just far enough to hold this one, and the
    // ids between get empty names, which LoadChannels leaves out.
    for (auto* names : {&m_channelNames, &m_listedChannels}) {
        if (names->size() <= id) names->resize(id + 1);
    }
    m_channelNames[id] = name;
    // A channel that is not offered appears in the list only if its id already had a name there.
    // Channels created in the window are offered, and imported ones are not.
    if (offered || !m_listedChannels[id].empty()) m_listedChannels[id] = name;
    if (nameMathChannel) nameMathChannel(static_cast<int>(id), name, offered);
}

bool frmOBMath::createChannel(const QString& typed) {
    // With the table full the call fails without a message.
    if (m_editor.working.size() >= kOnboardMathChannels) return false;
    const auto name = m_editor.newChannelName(ss(typed));
    if (const auto* refusal = std::get_if<EditorMessage>(&name)) {
        msgBox(qs(refusal->text), Buttons::OkOnly, Icon::Exclamation, qs(refusal->title));
        return false;
    }
    {
        const QSignalBlocker block(txtMath);
        txtMath->clear();
    }
    txtMath->setEnabled(true);
    txtMath->setFocus();
    // nameChannel takes the position from m_editor.current, so the channel has to be added first.
    m_editor.addChannel(std::get<std::string>(name));
    nameChannel(*m_editor.current, true);
    m_editor.changes = true;
    LoadMathChannel();
    LoadChannels(0);
    return true;
}

void frmOBMath::nextChannel(int step) {
    if (!m_editor.current || !ValidateString()) return;
    // Worked out as a signed number, so stepping back from channel 0 gives -1 and is refused
    // instead of wrapping to a huge position. The step does not go round from the last channel to
    // the first. An edited string is checked even when there is no channel to step to.
    const auto at = static_cast<long>(*m_editor.current) + step;
    if (at < 0 || at >= static_cast<long>(m_editor.working.size())) return;
    m_editor.current = static_cast<std::size_t>(at);
    LoadMathChannel();
}

// The current string is not checked first, since it goes away with its channel. LoadMathChannel
// then shows the channel that is current afterwards, or empties the box.
void frmOBMath::deleteChannel() {
    m_editor.deleteCurrent();
    LoadMathChannel();
}

// True lets the window close, whether the file was written or there was nothing to write. m_saved
// tells the two apart. A failed check, a No or a failed write gives false and leaves the change
// flag as it is.
bool frmOBMath::SaveMathChanges() {
    // The channels checked against the file as it stands, not as the last tick read it.
    if (follow) follow->followNow();
    // The current channel's math string checked first, where the user edited it.
    if (!ValidateString()) return false;
    // Nothing changed writes nothing: the window closes as not saved.
    if (m_editor.working == m_editor.opened) {
        m_editor.changes = false;
        m_saved = false;
        return true;
    }
    // The callback gives the string each channel has in this window, to compare with the file. A
    // channel deleted here gives an empty text.
    const auto changed = m_followed.changedMeanwhile(shared::FolderFile(mathDirectory, kOnboardMathFile), {},
                                                     [this](const std::string& key) {
                                                         for (const auto& c : m_editor.working)
                                                             if (channelKey(c.name) == key) return c.math;
                                                         return std::string();
                                                     });
    // No: nothing is written, and the window stays open as edited.
    if (!m_followed.keepUsersValues(changed, "Save Math")) return false;
    // Writing is left to the function given to the constructor, which gets both the definitions as
    // read and the new ones.
    if (auto st = m_save(m_editor.read, m_editor.definitions()); !st) {
        // An empty message: the user declined to replace the file, and knows it.
        if (!st.message().empty()) msgBox(qs(st.message()), Buttons::OkOnly, Icon::Exclamation, "Save Math");
        return false;
    }
    m_editor.changes = false;
    m_saved = true;
    return true;
}

// Yes closes the window only if the save goes through; No closes it as not saved. With no changes
// pending, m_saved keeps what the last save left in it.
void frmOBMath::closeEvent(QCloseEvent* event) {
    if (m_editor.changes) {
        const auto answer = msgBox("Save Math Changes ?", Buttons::YesNo, Icon::Question, "Save Math");
        if (answer == platform::ui::Answer::Yes) {
            if (!SaveMathChanges()) {
                event->ignore();
                return;
            }
        } else {
            m_saved = false;
        }
    }
    event->accept();
}

bool frmOBMath::eventFilter(QObject* watched, QEvent* event) {
    for (int i = 0; i < 4; ++i) {
        if (watched != lstFunction[i]) continue;
        // Only the highlight goes. The current item stays, so UpdateFunction still finds it when
        // the list is used again.
        if (event->type() == QEvent::FocusOut) lstFunction[i]->clearSelection();
        if (event->type() != QEvent::KeyPress) break;
        auto* key = static_cast<QKeyEvent*>(event);
        // Handled here so that Enter inserts the item and does not go on to the dialog.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            m_activeList = i;
            UpdateFunction();
            return true;
        }
        // A true result means the key changed the filter, and it is not passed on, so the list's
        // own keyboard search does not act on it too. Other keys go on to the list.
        if (shared::applyFilterKey(m_filter, shared::ui::listKeyOf(*key))) {
            LoadChannels(i);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// The names are offered in working order, so the position chosen can become the current one
// directly. Cancelling leaves the current channel as it was.
void frmOBMath::selectChannel() {
    if (!m_editor.current || !ValidateString()) return;
    std::vector<std::string> names;
    for (const auto& c : m_editor.working) names.push_back(c.name);
    frmChlOBMath picker(names, this);
    runDialog(picker);
    if (!picker.chosen()) return;
    m_editor.current = *picker.chosen();
    LoadMathChannel();
}

void frmOBMath::ExportMath() {
    std::vector<std::string> names;
    for (const auto& c : m_editor.working) names.push_back(c.name);
    shared::ui::frmChlExport picker(names, this);
    runDialog(picker);
    if (!picker.Accepted()) return;
    const QString path = chooseFile("Export Math", "Export Math (*.TXT)", true);
    if (path.isEmpty()) return;
    std::vector<std::string> lines{"[Export Math Channels]"};
    for (int k : picker.Selection()) {
        if (k < 0 || static_cast<std::size_t>(k) >= m_editor.working.size()) continue;
        const auto& c = m_editor.working[static_cast<std::size_t>(k)];
        std::string name = c.name;
        // Pads short names to 32 characters and never cuts a longer one: "Speed" gets 27 blanks
        // before the " = ".
        name.resize(std::max<std::size_t>(name.size(), 32), ' ');
        lines.push_back(name + " = " + c.math);
    }
    if (auto st = shared::math::WriteTextLines(ss(path), lines); !st)
        msgBox("Unable to write file " + path + "\n" + qs(st.message()), Buttons::OkOnly, Icon::Exclamation,
               "Export Math");
}

void frmOBMath::ImportMath() {
    const QString path = chooseFile("Import Math", "Import Math (*.TXT)", false);
    if (path.isEmpty()) return;
    auto text = shared::math::ReadTextFile(ss(path));
    if (!text) {
        msgBox("Unable to open file " + path, Buttons::OkOnly, Icon::Exclamation, "Import Math");
        return;
    }
    auto items = shared::math::ParseMathExport(*text, shared::math::MathExportReader::Onboard);
    if (!items) {
        msgBox("Invalid math definitions file", Buttons::OkOnly, Icon::Exclamation, "Import Math");
        return;
    }
    if (items->size() > 257) items->resize(257);
    std::vector<std::string> names;
    for (const auto& item : *items) names.push_back(item.first);
    shared::ui::frmChlExport picker(names, this);
    runDialog(picker);
    if (!picker.Accepted()) return;
    // The count before the import tells new channels from old ones: if it was 3 and is 5
    // afterwards, the loop below handles positions 3 and 4.
    const std::size_t before = m_editor.working.size();
    // The callback is the question asked about a name already in use. Only a Yes marks the channel
    // as the user's, so a channel left alone still follows the file.
    const auto refused = m_editor.importChannels(*items, picker.Selection(), [this](const std::string& name) {
        const bool overwrite =
            msgBox(qs("Channel  \"" + name + "\"  exists. Overwrite existing channel ?"), Buttons::YesNo,
                   Icon::Question, "Import Math") == platform::ui::Answer::Yes;
        if (overwrite) m_followed.touch(channelKey(name));
        return overwrite;
    });
    if (!refused.empty()) {
        std::string list;
        for (const auto& name : refused) list += "\n" + name;
        msgBox(qs("The editor holds 32 math channels; these were not imported:" + list), Buttons::OkOnly,
               Icon::Exclamation, "Import Math");
    }
    // New channels are named in the car channel table at once; the next save offers them. They
    // are the user's, as a channel overwritten is.
    for (std::size_t j = before; j < m_editor.working.size(); ++j) {
        nameChannel(j, false);
        m_followed.touch(channelKey(m_editor.working[j].name));
    }
    // The import may have overwritten the current channel or added the first one, so the box is
    // loaded again.
    LoadMathChannel();
    LoadChannels(0);
}

// Prints the definitions as the editor holds them, under the path of the file. If the file's date
// cannot be read nothing is printed, even though the lines do not come from it.
void frmOBMath::PrintOBMath() {
    const std::string path = shared::FolderFile(mathDirectory, kOnboardMathFile);
    if (auto date = shared::math::FileDateText(path); !date) {
        msgBox(qs(date.message()), Buttons::OkOnly, Icon::Exclamation, qs(shared::math::kPrintingTitle));
        return;
    }
    const auto lines = m_editor.definitions().lines;
    shared::ui::runPrintJob(
        printer.get(), this, "Onboard Math.pdf",
        [&](platform::ui::DrawSurface& page, const std::function<void()>& newPage) {
            (void)shared::math::PrintDefinitionLines(page, {kOnboardPrintTop, newPage}, path, lines);
        });
}

}  // namespace config

#include "moc_frmOBMath.cpp"
