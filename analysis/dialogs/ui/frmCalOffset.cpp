/*
 * Runs the zero channels dialog, which lists the channels with tick boxes, takes a new zero value
 * and applies the resulting offsets. The constructor reads the stored zero value and keeps it as
 * the base for a merged save. On OK the ticked rows become channel numbers, zeroOffsetsAt works
 * out their offsets, and one write callback checks the settings, applies the offsets and saves the
 * typed value. The window closes as accepted only after all three steps succeed; a refusal or an
 * error leaves it open.
 */
#include "analysis/dialogs/ui/frmCalOffset.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <span>

#include "analysis/mainwindow/settings_values.h"
#include "analysis/mainwindow/settings_words.h"
#include "platform/core/number_rules.h"
#include "platform/ui/message_box.h"
#include "platform/ui/unusable_file.h"
#include "shared/format_helpers.h"
#include "shared/ui/form_util.h"

namespace analysis::dialogs::ui {

using shared::ui::place;
using shared::ui::qs;
using shared::ui::ss;

namespace {
constexpr const char* kUserOptions = "UserOptions";
constexpr const char* kChannelOffset = "ChannelOffset";
// Each item carries its channel number under this role, so a row is never taken for a channel
// number.
constexpr int kChannelRole = Qt::UserRole;

QLabel* heading(QWidget* parent, const char* text, const char* tip, int left) {
    auto* l = new QLabel(text, parent);
    l->setToolTip(tip);
    place(l, left, 120, 1500, 240);
    return l;
}
}  // namespace

frmCalOffset::frmCalOffset(mainwindow::FolderHost& host, QWidget* parent) : QDialog(parent), m_host(host) {
    setObjectName("frmCalOffset");
    setWindowTitle("Zero Channels");
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setFixedSize(shared::ui::px(6240), shared::ui::px(4200));
    auto* lblChannels = heading(this, "&Channel :", "Channels to Zero", 120);
    auto* lblValues = heading(this, "&Value :", "Current Value", 2700);
    auto* lblOffsets = heading(this, "&Offset :", "Current Offset", 3700);
    lstChannel = new QListWidget(this);
    lstChannel->setObjectName("lstChannel");
    place(lstChannel, 120, 420, 4700, 2900);
    // The values and offsets are columns of the channel list: their captions lead to it too.
    for (QLabel* caption : {lblChannels, lblValues, lblOffsets}) caption->setBuddy(lstChannel);
    auto* lblZero = new QLabel("New &Zero Value :", this);
    place(lblZero, 120, 3500, 1800, 240);
    txtZero = new QLineEdit(this);
    txtZero->setObjectName("txtZero");
    place(txtZero, 2000, 3460, 1400, 315);
    lblZero->setBuddy(txtZero);
    cmdOK = new QPushButton("OK", this);
    cmdOK->setObjectName("cmdOK");
    // With autoDefault off on both buttons, Enter in the zero value box presses neither of them.
    cmdOK->setAutoDefault(false);
    place(cmdOK, 5000, 420, 1095, 360);
    auto* cmdCancel = new QPushButton("Cancel", this);
    cmdCancel->setObjectName("cmdCancel");
    cmdCancel->setAutoDefault(false);
    place(cmdCancel, 5000, 900, 1095, 360);
    setTabOrder(lstChannel, txtZero);
    setTabOrder(txtZero, cmdOK);
    setTabOrder(cmdOK, cmdCancel);

    // itemChanged reports ticks, not mere selection of a row. It also fires while the list is
    // loaded below, which does no harm because the handler just looks at the tick marks again.
    connect(lstChannel, &QListWidget::itemChanged, this, [this] { lstChannel_Click(); });
    connect(cmdOK, &QPushButton::clicked, this, &frmCalOffset::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmCalOffset::reject);

    // Loading.
    const std::string section = mainwindow::analysisSection(kUserOptions);
    // Holds the value as found, which may be none; the "0" below only stands in for display and is
    // not recorded as stored.
    m_read = {section, {{kChannelOffset, m_host.settings().find(section, kChannelOffset)}}};
    const std::string zero = m_read.find(kChannelOffset).value_or("0");
    for (const ZeroLine& line : zeroChannelLines(m_host.plotContext())) {
        auto* item = new QListWidgetItem(qs(line.Text), lstChannel);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
        item->setData(kChannelRole, static_cast<int>(line.Channel));
    }
    if (lstChannel->count() > 0) lstChannel->setCurrentRow(0);
    txtZero->setText(qs(shared::FormatValue(static_cast<float>(platform::Val(zero)))));
    // The box shows the stored text after conversion to a number and back, so it can differ from
    // what is stored. Comparing with this shown text later tells a user's edit from mere
    // reformatting.
    m_shownZero = txtZero->text();
    shared::ui::selectWhole(txtZero);
    // Needed even though the signal is connected: an empty list sends no itemChanged, and OK must
    // start disabled while nothing is ticked.
    lstChannel_Click();
    m_accepted = false;
}

// Goes through the rows again at each change, so OK is enabled exactly while at least one channel
// is ticked.
void frmCalOffset::lstChannel_Click() {
    bool any = false;
    for (int i = 0; i < lstChannel->count(); ++i)
        any = any || lstChannel->item(i)->checkState() == Qt::Checked;
    cmdOK->setEnabled(any);
}

void frmCalOffset::cmdOK_Click() {
    using platform::ui::Answer;
    using platform::ui::Buttons;
    using platform::ui::Icon;
    if (platform::ui::msgBox(kApplyOffsetsText, Buttons::YesNo, Icon::Question, kZeroChannelTitle) !=
        Answer::Yes)
        return;
    std::vector<std::int16_t> channels;
    for (int i = 0; i < lstChannel->count(); ++i) {
        if (lstChannel->item(i)->checkState() == Qt::Checked)
            channels.push_back(static_cast<std::int16_t>(lstChannel->item(i)->data(kChannelRole).toInt()));
    }
    const float zero = static_cast<float>(platform::Val(ss(txtZero->text())));
    // Worked out once, before the write, so an attempt repeated after a question applies the same
    // offsets. A failure here is reported with nothing written and the window still open.
    const auto offsets = zeroOffsetsAt(m_host.plotContext(), channels, zero);
    if (!offsets) {
        platform::ui::msgBox(qs(offsets.message()), Buttons::OkOnly, Icon::Exclamation, kChannelOffsetsTitle);
        return;
    }
    // The offset is kept as typed, unless the text shows what was read. The outing's offsets and
    // the offset typed are saved both or neither: another program's change of either since the
    // window opened is asked about (naming the channel or the value and both sides) before anything
    // is written, and No applies nothing and leaves the window open.
    platform::SettingsValues typed = m_read;
    // `typed` starts equal to `m_read`, so an untouched box adds no change to the merged save. If
    // the box opened with "0" and still shows "0", nothing is set; if it now shows "5", the text
    // of the number 5 is set.
    if (txtZero->text() != m_shownZero) typed.set(kChannelOffset, platform::cstr(zero));
    const auto read = std::span(&m_read, 1);
    const auto kept = std::span(&typed, 1);
    const auto words = mainwindow::analysisSettingsWords();
    const auto saved = platform::ui::writeAskingToReplace(
        [&](const platform::WriteIntent& intent) -> platform::Status {
            // Comes first so that a conflict in the settings turns up before applyZeroOffsets
            // touches the outing. The settings are saved last, so a failure to apply the offsets
            // leaves the stored zero value alone.
            if (auto asked = platform::checkSettingsMerged(m_host.settings(), read, kept, intent, words);
                !asked)
                return asked;
            if (auto applied = applyZeroOffsets(m_host.plotContext(), *offsets, intent); !applied)
                return applied;
            return platform::saveSettingsMerged(m_host.settings(), read, kept, intent, words);
        },
        QStringLiteral("the offsets as set here"), QString::fromUtf8(kChannelOffsetsTitle));
    // An empty result is the user's No and needs no message; a result holding a failed status is
    // an error and is shown.
    if (!saved) return;
    if (!*saved) {
        platform::ui::msgBox(qs(saved->message()), Buttons::OkOnly, Icon::Exclamation, kChannelOffsetsTitle);
        return;
    }
    // Set nowhere else to true, so Cancel, closing the window, a No and a failed write all make
    // showZeroChannels return false.
    m_accepted = true;
    accept();
}

bool showZeroChannels(mainwindow::FolderHost& host, QWidget* parent) {
    frmCalOffset dialog(host, parent);
    dialog.exec();
    return dialog.accepted();
}

}  // namespace analysis::dialogs::ui

#include "moc_frmCalOffset.cpp"
