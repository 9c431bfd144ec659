/*
 * Edits the band channel, six band limits and five band colours of a session in a modal window. A
 * call to edit() brings the options up to date, builds the window, hooks it to the settings when
 * there are any, and copies limits and colours into the session after OK. The channel takes
 * another path: picking one writes it to the current folder at once, so edit() keeps the earlier
 * one to put back. The list m_shown names the settings values by section, and m_edited records
 * which of them the user touched; typedLimits() reads that record to choose between a box and the
 * stored number.
 */
#include "analysis/histogram/ui/frmEditBands.h"

#include <QColorDialog>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <string>

#include "analysis/core/record_access.h"
#include "analysis/mainwindow/settings_words.h"
#include "analysis/mainwindow/options_io.h"
#include "analysis/mainwindow/plot_popups.h"
#include "analysis/mainwindow/ui/folder_settings_set.h"
#include "platform/ui/user_set_values.h"
#include "platform/core/cp1252.h"
#include "platform/ui/colour.h"
#include "shared/dialog_values.h"
#include "shared/format_helpers.h"
#include "shared/ui/form_util.h"

namespace analysis::histogram {

using shared::ui::namedControl;
using shared::ui::qs;
using shared::ui::ss;

// Fills the channel list and the bands first, and only then starts recording edits. The session is
// held by reference and must outlive the window.
frmEditBands::frmEditBands(core::AnalysisSession& session,
                           std::function<std::int32_t(std::int32_t)> pickColour, QWidget* parent)
    : QDialog(parent), m_session(session), m_pickColour(std::move(pickColour)) {
    setObjectName("frmEditBands");
    setWindowTitle("Band Colors");
    setWindowFlags((windowFlags() & ~Qt::WindowContextHelpButtonHint) | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(shared::ui::px(4800), shared::ui::px(5200));
    auto* lblChannel = namedControl<QLabel>(this, "lblChannel", 120, 120, 2400, 255);
    lblChannel->setText("Channels :");
    cboChannel = namedControl<QComboBox>(this, "cboChannel", 120, 420, 3000, 315);
    auto* cmdOK = namedControl<QPushButton>(this, "cmdOK", 3480, 120, 1095, 375);
    cmdOK->setText("OK");
    auto* cmdCancel = namedControl<QPushButton>(this, "cmdCancel", 3480, 600, 1095, 375);
    cmdCancel->setText("Cancel");
    // Push buttons in a QDialog are auto-default unless told otherwise, and one with the focus
    // would then take Enter. With this off and keyPressEvent() dropping the key, Enter cannot
    // close the window.
    for (QPushButton* b : {cmdOK, cmdCancel}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    auto* frame = namedControl<QGroupBox>(this, "Frame1", 120, 900, 3000, 4140);
    frame->setTitle("Bands");
    QWidget* previous = nullptr;
    // Six limits enclose five bands, so each swatch and its button sit between two boxes. Limit 0
    // is at 300 and limit 1 at 930; swatch 0 is at 600 with height 315 and ends at 915, just above
    // limit 1.
    for (int i = 0; i < 6; ++i) {
        const int top = 300 + i * 630;
        const std::string name = "txtData(" + std::to_string(i) + ")";
        txtData[static_cast<std::size_t>(i)] =
            namedControl<QLineEdit>(frame, name.c_str(), 180, top, 1300, 315);
        if (previous) setTabOrder(previous, txtData[static_cast<std::size_t>(i)]);
        previous = txtData[static_cast<std::size_t>(i)];
        // The last limit has no band below it; going on would index lblColor, which has five
        // elements, at 5.
        if (i == 5) break;
        const std::string swatch = "lblColor(" + std::to_string(i) + ")";
        lblColor[static_cast<std::size_t>(i)] =
            namedControl<QLabel>(frame, swatch.c_str(), 1620, top + 300, 800, 315);
        lblColor[static_cast<std::size_t>(i)]->setFrameShape(QFrame::Box);
        lblColor[static_cast<std::size_t>(i)]->setAutoFillBackground(true);
        const std::string button = "cmdColor(" + std::to_string(i) + ")";
        auto* cmdColor = namedControl<QPushButton>(frame, button.c_str(), 2520, top + 300, 375, 315);
        cmdColor->setText("...");
        cmdColor->setAutoDefault(false);
        setTabOrder(previous, cmdColor);
        previous = cmdColor;
        connect(cmdColor, &QPushButton::clicked, this, [this, i] { cmdColor_Click(i); });
    }
    // The chain runs limit, colour button, next limit and so on, then OK, Cancel and last the
    // channel list, though that stands at the top.
    setTabOrder(previous, cmdOK);
    setTabOrder(cmdOK, cmdCancel);
    setTabOrder(cmdCancel, cboChannel);

    const core::OutingRecord* outing = core::outingAt(session.currentFolder(), session.CurrentOuting);
    const std::string& bandChannel = session.currentFolder().Options.BandChannel;
    int chosen = -1;
    if (outing) {
        // Bounded by the recorded count and by the vector's real size, since the two may differ.
        // Each channel adds one item in order, so the index c is also the item's position and can
        // be given to setCurrentIndex() below. With duplicate names the first match is chosen.
        for (std::int16_t c = 0;
             c < outing->ChannelCount && static_cast<std::size_t>(c) < outing->Channels.size(); ++c) {
            const core::ChannelRecord& channel = outing->Channels[static_cast<std::size_t>(c)];
            cboChannel->addItem(qs(platform::fetchText(channel.ChannelName)), QVariant(static_cast<int>(c)));
            // The short name with its blanks, letter case counting.
            if (chosen < 0 && mainwindow::channelSetting(channel) == bandChannel) chosen = c;
        }
    }
    // Connected only after the list is filled: Qt makes the first item added to an empty list
    // current, and the handler would have written that channel to the folder. With no match the
    // index becomes -1, which the handler ignores, so the folder keeps its stored channel.
    connect(cboChannel, &QComboBox::currentIndexChanged, this, &frmEditBands::cboChannel_Click);
    cboChannel->setCurrentIndex(chosen);
    showBands();
    for (QLineEdit* box : txtData) box->selectAll();
    // The values the window shows, by the settings each is: the user's once the user sets them.
    m_shown = mainwindow::userOptionValues(session.Options, session.ProcessBeacon, session.AlwaysConvert);
    // The band channel belongs to the folder's section while limits and colours are user options,
    // so both kinds are needed for sectionOf() to find every name used here.
    m_shown.push_back(mainwindow::folderOptionValues(session.CurrentFolder, session.currentFolder()));
    for (std::size_t i = 0; i < txtData.size(); ++i)
        m_edited.watch(txtData[i], m_shown, "BandData" + std::to_string(i + 1));
    // The activated signal comes only from the user's own choice, unlike currentIndexChanged, so
    // setting the index in code does not count as an edit.
    connect(cboChannel, &QComboBox::activated, this,
            [this] { m_edited.edit(sectionOf("BandChannel"), "BandChannel"); });
    txtData[0]->setFocus();
    connect(cmdOK, &QPushButton::clicked, this, &frmEditBands::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void frmEditBands::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) return;
    QDialog::keyPressEvent(event);
}

// Runs for choices by the user and by code. The outing is looked up again at each call, and the
// index is checked against its channels before use.
void frmEditBands::cboChannel_Click(int item) {
    if (item < 0) return;
    const core::OutingRecord* outing = core::outingAt(m_session.currentFolder(), m_session.CurrentOuting);
    const int channel = cboChannel->itemData(item).toInt();
    if (!outing || channel < 0 || static_cast<std::size_t>(channel) >= outing->Channels.size()) return;
    m_session.currentFolder().Options.BandChannel =
        mainwindow::channelSetting(outing->Channels[static_cast<std::size_t>(channel)]);
}

// Settings names count from 1, so band 0 is BandColor1. Once marked as edited, the colour is
// passed over by showBands() and stays as picked here.
void frmEditBands::cmdColor_Click(int band) {
    if (!m_pickColour) return;
    m_colours[static_cast<std::size_t>(band)] = m_pickColour(m_colours[static_cast<std::size_t>(band)]);
    showSwatch(band);
    const std::string name = "BandColor" + std::to_string(band + 1);
    m_edited.edit(sectionOf(name), name);
}

// Gives the first section that holds the name, or an empty string when none does.
std::string frmEditBands::sectionOf(const std::string& name) const {
    for (const platform::SettingsValues& section : m_shown)
        if (section.find(name)) return section.section;
    return {};
}

void frmEditBands::showBands() {
    const core::UserOptions& o = m_session.Options;
    for (std::size_t i = 0; i < txtData.size(); ++i)
        txtData[i]->setText(qs(shared::FormatValue(o.BandData[i])));
    for (int k = 0; k < 5; ++k) {
        // A picked colour lives only in m_colours until OK, so loading the stored one over it
        // would lose the pick.
        if (m_edited.edited("BandColor" + std::to_string(k + 1))) continue;
        m_colours[static_cast<std::size_t>(k)] = o.BandColor[static_cast<std::size_t>(k)];
        showSwatch(k);
    }
}

// The Window colour is painted because the constructor turned on autoFillBackground for the label.
void frmEditBands::showSwatch(int band) {
    QLabel* swatch = lblColor[static_cast<std::size_t>(band)];
    QPalette palette = swatch->palette();
    palette.setColor(QPalette::Window, platform::ui::toQColor(m_colours[static_cast<std::size_t>(band)]));
    swatch->setPalette(palette);
}

// An untouched limit is taken from `held` and not parsed back from its display text, so formatting
// cannot alter it. If only box 2 was edited, limits[2] is read from the box and the other five are
// copies.
std::array<float, 6> frmEditBands::typedLimits(const std::array<float, 6>& held) const {
    std::array<float, 6> limits = held;
    for (std::size_t i = 0; i < limits.size(); ++i)
        if (m_edited.edited("BandData" + std::to_string(i + 1)))
            limits[i] = shared::dataInValueOf(ss(txtData[i]->text()));
    return limits;
}

std::int32_t pickBandColour(std::int32_t colour) {
    const QColor chosen = QColorDialog::getColor(platform::ui::toQColor(colour));
    // Qt returns an invalid colour when its dialog is cancelled.
    if (!chosen.isValid()) return colour;
    return platform::ui::fromQColor(chosen);
}

bool frmEditBands::edit(core::AnalysisSession& session, std::function<std::int32_t(std::int32_t)> pickColour,
                        QWidget* parent, platform::SettingsStore* settings, shared::ui::FileFollow* follow) {
    // The window opens on the bands as the settings hold them (another program's save included).
    if (settings) (void)mainwindow::followUserOptions(*settings, session);
    const int n = session.CurrentFolder;
    // Must be taken before the dialog runs, because choosing in the list overwrites this value.
    const std::string channelBefore = session.currentFolder().Options.BandChannel;
    // Limits and colours come from the options passed in, but the channel is read from the folder
    // at the time of the call, so a save includes the one just chosen.
    const auto shownOf = [&](const core::UserOptions& options) {
        std::vector<platform::SettingsValues> shown{
            mainwindow::folderOptionValues(n, session.currentFolder())};
        for (auto& section :
             mainwindow::userOptionValues(options, session.ProcessBeacon, session.AlwaysConvert))
            shown.push_back(std::move(section));
        return shown;
    };
    // Declared before the dialog, whose callbacks refer to it, so that it is destroyed after the
    // dialog.
    std::optional<platform::ui::UserSetValues> saved;
    if (settings) {
        saved.emplace(*settings, shownOf(session.Options), mainwindow::analysisSettingsWords());
        // The options the program holds now it followed the settings: a close does not write them
        // again over what another program stores later.
        saved->held(shownOf(session.Options));
    }
    frmEditBands dialog(session, std::move(pickColour), parent);
    if (saved) {
        // OK saves the band channel, limits and colours the user set; No to another program's
        // change of one of them keeps the dialog open as edited.
        dialog.m_keep = [&] {
            core::UserOptions set = session.Options;
            set.BandData = dialog.typedLimits(set.BandData);
            set.BandColor = dialog.swatches();
            // Passes on which values the user touched; it has to come before the save that relies
            // on it.
            dialog.m_edited.tell(*saved);
            return saved->save(shownOf(set), "the bands set here", "Band Colors");
        };
        // While it stands, the program's copy of the options follows the settings, and the limits
        // and colours the user left show it.
        dialog.m_edited.followWith(
            follow, &dialog, *saved,
            [&] {
                (void)mainwindow::followUserOptions(*settings, session);
                return shownOf(session.Options);
            },
            [&dialog] { dialog.showBands(); });
    }
    if (dialog.exec() != QDialog::Accepted) {
        // A channel chosen in the list is the folder's only while the dialog is open.
        if (saved) session.currentFolder().Options.BandChannel = channelBefore;
        return false;
    }
    // The session's options may have followed the settings while the dialog stood, so untouched
    // limits come from their present state, not from that at opening.
    session.Options.BandData = dialog.typedLimits(session.Options.BandData);
    session.Options.BandColor = dialog.swatches();
    return true;
}

void frmEditBands::cmdOK_Click() {
    // Without settings m_keep is empty and OK closes at once.
    if (m_keep && !m_keep()) return;
    accept();
}

}  // namespace analysis::histogram

#include "moc_frmEditBands.cpp"
