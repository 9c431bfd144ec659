/*
 * Edits the session's user options on four tabbed pages and copies the user's choices into the
 * session only on OK. The constructor builds the controls, fills them from the session and then
 * starts watching the margins. keepIn ties the dialog to a settings store and has to come before
 * followWith, which otherwise returns at once. Edits are tracked by setting name in m_edited, so a
 * refresh can tell the user's values from the program's. On OK, chosenOptions collects the values,
 * keepChanges saves them, and a refused save leaves the dialog open.
 */
#include "analysis/mainwindow/ui/frmOptions.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalBlocker>
#include <QPushButton>
#include <QStackedLayout>
#include <QTabBar>
#include <QVBoxLayout>

#include <optional>
#include <span>

#include "analysis/mainwindow/options_form.h"
#include "analysis/mainwindow/settings_words.h"
#include "analysis/mainwindow/options_io.h"
#include "platform/core/settings_store.h"
#include "platform/ui/colour.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/message_box.h"
#include "platform/ui/unusable_file.h"
#include "shared/folder_paths.h"
#include "shared/ui/form_util.h"

namespace analysis::mainwindow::ui {
namespace {

using shared::ui::qs;
using shared::ui::ss;

// One row of the General list. The pointer to member lets one loop read and write the options
// without naming each.
struct SwitchEntry {
    const char* Caption;
    std::int16_t core::UserOptions::*Option;  // null: ProcessBeacon, inverted
};
// The order here is the row order of the list and must match kSwitchSettings, because both are
// indexed by row: row 4, Mask Lap Beacons, belongs to ProcessBeacon there. A further entry also
// needs the number 13 raised in both tables, in the loops of showOptions and chosenOptions and in
// the range check in keepIn.
constexpr SwitchEntry kSwitches[13] = {
    {"Show Vertical Grid", &core::UserOptions::VerticalGrid},
    {"Show Horizonal Grid", &core::UserOptions::HorizontalGrid},
    {"X axis Cursor - On", &core::UserOptions::VerticalCursor},
    {"Y axis Cursor - On", &core::UserOptions::HorizontalCursor},
    {"Mask Lap Beacons", nullptr},
    {"Track Map always on top", &core::UserOptions::TrackOnTop},
    {"Floating Track Map", &core::UserOptions::AutoMoveTrack},
    {"Automatic Tile mode", &core::UserOptions::AutoTileMode},
    {"Default to Fastest Lap", &core::UserOptions::ShowFastLap},
    {"Show Turn Markers", &core::UserOptions::TurnMarkerOn},
    {"Show Channel Statistics", &core::UserOptions::ShowStatistics},
    {"Numeric Cursor - On", &core::UserOptions::NumericCursor},
    {"Auto Filter Compare ET", &core::UserOptions::AutoFilterET},
};

// The settings the margin boxes show, in their order.
constexpr const char* kMarginSettings[4] = {"PrintLeftLegend", "PrintRightLegend", "PrintTopLegend",
                                            "PrintBottomLegend"};

// The settings the switches show, in the list's order.
constexpr const char* kSwitchSettings[13] = {
    "VerticalGrid",   "HorizontalGrid", "VerticalCursor", "HorizontalCursor", "ProcessBeacon",
    "TrackOnTop",     "AutoMoveTrack",  "AutoTileMode",   "ShowFastLap",      "TurnMarkerOn",
    "ShowStatistics", "NumericCursor",  "AutoFilterET"};

using platform::ui::fromQColor;
using platform::ui::toQColor;

}  // namespace

frmOptions::frmOptions(core::AnalysisSession& session, QWidget* parent)
    : QDialog(parent), m_session(session) {
    setObjectName("frmOptions");
    setWindowTitle("Options");
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    // An empty result means that no folder was chosen; cmdFloppy_Click then leaves the box as it
    // is.
    ChooseFolder = [this](const std::string& initial) {
        return ss(platform::ui::chooseFolder(this, "Floppy Folder", qs(initial)));
    };
    // QColorDialog returns an invalid colour on Cancel. The colour passed in is then handed back,
    // so the swatch keeps its number.
    GetPaletteColor = [this](std::int32_t colour) {
        const QColor chosen = QColorDialog::getColor(toQColor(colour), this);
        return chosen.isValid() ? fromQColor(chosen) : colour;
    };

    tbsOptions = new QTabBar(this);
    tbsOptions->setObjectName("tbsOptions");
    for (const char* t : {"Scheme", "General", "Print", "Zoom"}) tbsOptions->addTab(t);
    auto* pages = new QStackedLayout;
    for (int i = 0; i < 4; ++i) {
        picOptions[static_cast<std::size_t>(i)] = new QWidget(this);
        picOptions[static_cast<std::size_t>(i)]->setObjectName(QString("picOptions%1").arg(i));
        pages->addWidget(picOptions[static_cast<std::size_t>(i)]);
    }

    // Scheme
    auto* scheme = new QVBoxLayout(picOptions[0]);
    scheme->addWidget(new QLabel("Color Scheme"));
    cboScheme = new QComboBox;
    cboScheme->setObjectName("cboScheme");
    scheme->addWidget(cboScheme);
    fraCustom = new QGroupBox("Custom");
    fraCustom->setObjectName("fraCustom");
    auto* custom = new QFormLayout(fraCustom);
    for (int i = 0; i < 2; ++i) {
        auto* row = new QHBoxLayout;
        auto* swatch = new QLabel;
        swatch->setObjectName(QString("lblCustom%1").arg(i));
        swatch->setMinimumSize(40, 16);
        swatch->setAutoFillBackground(true);
        auto* button = new QPushButton("...");
        button->setObjectName(QString("Command1_%1").arg(i));
        row->addWidget(swatch);
        row->addWidget(button);
        custom->addRow(i == 0 ? "Background:" : "Foreground:", row);
        lblCustom[static_cast<std::size_t>(i)] = swatch;
        Command1[static_cast<std::size_t>(i)] = button;
        connect(button, &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
    }
    scheme->addWidget(fraCustom);
    chkStatus = new QCheckBox("&Hide Status Bar");
    chkStatus->setObjectName("chkStatus");
    scheme->addWidget(chkStatus);

    // General
    auto* general = new QVBoxLayout(picOptions[1]);
    general->addWidget(new QLabel("General"));
    lstOptions = new QListWidget;
    lstOptions->setObjectName("lstOptions");
    general->addWidget(lstOptions);

    // Print
    auto* print = new QVBoxLayout(picOptions[2]);
    print->addWidget(new QLabel("Printing"));
    auto* grid = new QGroupBox("Grid");
    grid->setObjectName("fraPrintGrid");
    auto* gridForm = new QFormLayout(grid);
    auto* colourRow = new QHBoxLayout;
    lblColor = new QLabel;
    lblColor->setObjectName("lblColor");
    lblColor->setMinimumSize(40, 16);
    lblColor->setAutoFillBackground(true);
    cmdColor = new QPushButton("...");
    cmdColor->setObjectName("cmdColor");
    colourRow->addWidget(lblColor);
    colourRow->addWidget(cmdColor);
    auto* lblLineColor = new QLabel("Line &Color :");
    // A form row makes a field widget the buddy of its text label by itself, but this field is a
    // layout. The buddy is therefore set by hand, so that Alt+C reaches the button.
    lblLineColor->setBuddy(cmdColor);
    gridForm->addRow(lblLineColor, colourRow);
    cboLineStyle = new QComboBox;
    cboLineStyle->setObjectName("cboLineStyle");
    gridForm->addRow("&Line Type :", cboLineStyle);
    chkGridFine = new QCheckBox("Compact &Style");
    chkGridFine->setObjectName("chkGridFine");
    gridForm->addRow(chkGridFine);
    print->addWidget(grid);
    auto* margins = new QGroupBox("&Margins");
    margins->setObjectName("fraMargins");
    auto* marginForm = new QFormLayout(margins);
    const char* marginLabels[4] = {"&Left Margin :", "&Right Margin :", "&Top Margin :", "&Bottom Margin :"};
    for (int i = 0; i < 4; ++i) {
        auto* box = new QLineEdit;
        box->setObjectName(QString("txtMargins%1").arg(i));
        marginForm->addRow(marginLabels[i], box);
        txtMargins[static_cast<std::size_t>(i)] = box;
    }
    cboLegend = new QComboBox;
    cboLegend->setObjectName("cboLegend");
    marginForm->addRow("&Legends :", cboLegend);
    print->addWidget(margins);

    // Zoom
    auto* zoom = new QVBoxLayout(picOptions[3]);
    zoom->addWidget(new QLabel("Misc"));
    auto* zoomFrame = new QGroupBox("Zoom");
    zoomFrame->setObjectName("fraZoom");
    auto* zoomForm = new QFormLayout(zoomFrame);
    cboZoom = new QComboBox;
    cboZoom->setObjectName("cboZoom");
    cboScroll = new QComboBox;
    cboScroll->setObjectName("cboScroll");
    zoomForm->addRow("&Zoom Percent :", cboZoom);
    zoomForm->addRow("&Scroll Percent :", cboScroll);
    zoom->addWidget(zoomFrame);
    auto* floppyFrame = new QGroupBox("Floppy Drive");
    floppyFrame->setObjectName("fraFloppy");
    auto* floppyForm = new QFormLayout(floppyFrame);
    auto* floppyRow = new QHBoxLayout;
    txtFloppy = new QLineEdit;
    txtFloppy->setObjectName("txtFloppy");
    cmdFloppy = new QPushButton("...");
    cmdFloppy->setObjectName("cmdFloppy");
    // Push buttons in a dialog are auto-default, so Enter can press one from another field.
    // Turning that off keeps Enter in the folder box from opening the folder dialog.
    cmdFloppy->setAutoDefault(false);
    floppyRow->addWidget(txtFloppy);
    floppyRow->addWidget(cmdFloppy);
    floppyForm->addRow("&Floppy Folder :", floppyRow);
    // addRow made this label from the text, so it has to be fetched back through its field; as
    // above, a layout field gets no buddy by itself.
    static_cast<QLabel*>(floppyForm->labelForField(floppyRow))->setBuddy(txtFloppy);
    zoom->addWidget(floppyFrame);

    cmdOK = new QPushButton("OK");
    cmdOK->setObjectName("cmdOK");
    cmdCancel = new QPushButton("Cancel");
    cmdCancel->setObjectName("cmdCancel");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto* top = new QVBoxLayout(this);
    top->addWidget(tbsOptions);
    // This puts the stack into the dialog's object tree, where tbsOptions_Click looks it up with
    // findChild. It must happen before Form_Load, which already switches the page.
    top->addLayout(pages);
    top->addLayout(buttons);

    connect(tbsOptions, &QTabBar::currentChanged, this, [this] { tbsOptions_Click(); });
    // Connected before Form_Load, so adding the first scheme there already runs cboScheme_Click;
    // fraCustom has to exist by now.
    connect(cboScheme, &QComboBox::currentIndexChanged, this, [this] { cboScheme_Click(); });
    connect(cmdColor, &QPushButton::clicked, this, [this] { cmdColor_Click(); });
    connect(cmdFloppy, &QPushButton::clicked, this, [this] { cmdFloppy_Click(); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    Form_Load();
    // A margin is the user's once typed: only then does its leave rule put it in range, and OK
    // take it; one left alone stays as stored, also one beyond what the box takes.
    const auto shown = userOptionValues(m_session.Options, m_session.ProcessBeacon, m_session.AlwaysConvert);
    // The box, its setting name and storedMarginOf share one index: 0 left, 1 right, 2 top, 3
    // bottom.
    for (std::size_t i = 0; i < txtMargins.size(); ++i) {
        m_edited.watch(txtMargins[i], shown, kMarginSettings[i]);
        m_edited.leaveRule(txtMargins[i], [this, i] { txtMargins_LostFocus(static_cast<int>(i)); });
    }
}

void frmOptions::setSwatch(QLabel* swatch, std::int32_t colour) {
    // The number is kept beside the painted colour, so swatchColour returns exactly what was set
    // and not a value converted back from the palette.
    swatch->setProperty("colour", colour);
    QPalette p = swatch->palette();
    p.setColor(QPalette::Window, toQColor(colour));
    swatch->setPalette(p);
}

// A swatch whose colour was never set has no such property and gives 0.
std::int32_t frmOptions::swatchColour(const QLabel* swatch) { return swatch->property("colour").toInt(); }

void frmOptions::Form_Load() {
    for (const char* s : {"Classic White", "Classic Black", "Custom"}) cboScheme->addItem(s);
    for (const auto& s : kSwitches) {
        auto* item = new QListWidgetItem(s.Caption, lstOptions);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // A list item shows its check box only once it has a check state, so each gets one here
        // before showOptions sets the real one.
        item->setCheckState(Qt::Unchecked);
    }
    for (int z : kZoomChoices) cboZoom->addItem(QString::number(z));
    for (int s : kScrollChoices) cboScroll->addItem(QString::number(s));
    for (int i = 1; i <= 10; ++i) cboLegend->addItem(QString::number(i));
    for (const char* s : {"Solid", "Dash", "Dot", "Dash-Dot"}) cboLineStyle->addItem(s);
    showOptions();
    tbsOptions->setCurrentIndex(0);
    // The first tab became current when it was added, before the signal was connected, and setting
    // index 0 again emits nothing. This direct call makes sure the page matches the tab.
    tbsOptions_Click();
}

// Fills the controls from the session, first at loading and again from followWith, when the user
// may already have changed some of them. At loading nothing is marked as edited, so every control
// is filled.
void frmOptions::showOptions() {
    const core::UserOptions& o = m_session.Options;
    // A value the user set here another way than by a watched control keeps the user's.
    const auto mine = [this](const char* setting) { return m_edited.edited(setting); };
    // A stored theme outside 0 to 2 selects no entry, and chosenOptions then keeps the number: a
    // theme of 7 shows an empty box and is still 7 after OK unless the user picks a scheme.
    cboScheme->setCurrentIndex(o.ColorTheme >= 0 && o.ColorTheme <= 2 ? o.ColorTheme : -1);
    // An unchanged index emits no signal, so the Custom frame is brought into line by a direct
    // call.
    cboScheme_Click();
    if (!mine("CustomBackground")) setSwatch(lblCustom[0], o.CustomBackground);
    if (!mine("CustomForeground")) setSwatch(lblCustom[1], o.CustomForeground);
    // The box says hide while the option says show, so the value is inverted here and inverted
    // back in chosenOptions.
    chkStatus->setChecked(!o.StatusBar);
    {
        // Once keepIn has connected itemChanged, each state set here would be marked as an edit by
        // the user; the blocker keeps the program's own changes out.
        const QSignalBlocker programs(lstOptions);
        for (int i = 0; i < 13; ++i) {
            const SwitchEntry& s = kSwitches[i];
            if (mine(kSwitchSettings[i])) continue;
            // The row without an option masks the beacons, so it is checked when ProcessBeacon is
            // false.
            const bool on = s.Option ? o.*(s.Option) != 0 : !m_session.ProcessBeacon;
            lstOptions->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
        }
    }
    // A percentage that is not among the choices selects nothing, and OK then keeps the stored
    // one.
    cboZoom->setCurrentIndex(choiceIndex(kZoomChoices, o.ZoomPercent).value_or(-1));
    cboScroll->setCurrentIndex(choiceIndex(kScrollChoices, o.ScrollPercent).value_or(-1));
    for (int i = 0; i < 4; ++i)
        txtMargins[static_cast<std::size_t>(i)]->setText(QString::number(storedMarginOf(i)));
    // The count starts at 1 and the list index at 0: a count of 3 selects index 2, while 0 or 11
    // selects nothing. chosenOptions adds the 1 back.
    cboLegend->setCurrentIndex(o.PrintLegendCount >= 1 && o.PrintLegendCount <= 10 ? o.PrintLegendCount - 1
                                                                                   : -1);
    cboLineStyle->setCurrentIndex(o.PrintGridStyle >= 0 && o.PrintGridStyle <= 3 ? o.PrintGridStyle : -1);
    if (!mine("PrintGridColor")) setSwatch(lblColor, o.PrintGridColor);
    chkGridFine->setChecked(o.PrintGridCompact != 0);
}

void frmOptions::tbsOptions_Click() {
    // The stack shows the chosen panel in the panels' place and hides the others; a panel
    // shown by hand before the stack placed it would keep the size it was created with.
    if (auto* pages = findChild<QStackedLayout*>()) pages->setCurrentIndex(tbsOptions->currentIndex());
}

// Index 2 is Custom. The swatches keep their colours while the frame is disabled and chosenOptions
// still reads them, so custom colours outlast a change to another scheme.
void frmOptions::cboScheme_Click() { fraCustom->setEnabled(cboScheme->currentIndex() == 2); }

void frmOptions::Command1_Click(int index) {
    QLabel* swatch = lblCustom[static_cast<std::size_t>(index)];
    setSwatch(swatch, GetPaletteColor(swatchColour(swatch)));
    // A label has no signal for a changed colour, so the edit is reported by its setting name.
    edited(index == 0 ? "CustomBackground" : "CustomForeground");
}

void frmOptions::setFloppyFolder(const std::string& folder) {
    // This member holds the accepted folder and the box the one being edited. They may differ from
    // the first keystroke until OK brings them together again.
    m_floppyFolder = folder;
    txtFloppy->setText(qs(folder));
}

void frmOptions::cmdFloppy_Click() {
    const std::string chosen = ChooseFolder(ss(txtFloppy->text()));
    if (chosen.empty()) return;
    txtFloppy->setText(qs(chosen));
    // Text set by code does not emit textEdited, so a folder picked in the dialog is reported as
    // an edit here.
    edited(std::string(shared::kFloppyDirectoryName).c_str());
}

void frmOptions::cmdColor_Click() {
    setSwatch(lblColor, GetPaletteColor(swatchColour(lblColor)));
    edited("PrintGridColor");
}

// Reads the session at each call, so after a followed change the leave rule falls back to the new
// margin and not to the one shown at opening. The index has to be 0 to 3.
std::int32_t frmOptions::storedMarginOf(int index) const {
    const core::UserOptions& o = m_session.Options;
    const std::int32_t margins[4] = {o.PrintLeftLegend, o.PrintRightLegend, o.PrintTopLegend,
                                     o.PrintBottomLegend};
    return margins[index];
}

void frmOptions::txtMargins_LostFocus(int index) {
    QLineEdit* box = txtMargins[static_cast<std::size_t>(index)];
    // Text that checkedMargin does not accept is replaced by the stored margin. Accepted text
    // stays as typed, and storedMargin converts it on OK.
    if (!checkedMargin(ss(box->text()))) box->setText(QString::number(storedMarginOf(index)));
}

// Ties the dialog to the store that OK saves to. Only the address is kept, so the store must
// outlive the dialog's use of it. Call this once: another call would connect the switch handler a
// second time.
void frmOptions::keepIn(platform::SettingsStore& settings) {
    m_settings = &settings;
    const std::string name(shared::kFloppyDirectoryName);
    // The box shows the options the program holds; OK weighs the user's changes against what the
    // settings hold now that the window opens.
    std::vector<platform::SettingsValues> shown{
        {std::string(shared::kPathsSection), {{name, settings.find(shared::kPathsSection, name)}}}};
    // The option sections go behind the paths section, which has to stay at index 0: the held call
    // below skips it with begin() + 1, and keepChanges reads the folder from m_shown[0].
    for (auto& section :
         userOptionValues(m_session.Options, m_session.ProcessBeacon, m_session.AlwaysConvert))
        shown.push_back(std::move(section));
    m_saved = std::make_unique<platform::ui::UserSetValues>(settings, shown, analysisSettingsWords());
    // The options the program holds now it followed the settings (the floppy folder is the
    // program's own): a close does not write them again over what another program stores later.
    m_saved->held(std::vector<platform::SettingsValues>(shown.begin() + 1, shown.end()));
    // A folder that was never stored shows as an empty box; m_shown still tells the two cases
    // apart for keepChanges.
    setFloppyFolder(shown[0].find(name).value_or(""));
    // The controls' values the user edits, by the settings each shows.
    m_edited.watch(txtFloppy, shown, name);
    const std::pair<QWidget*, const char*> controls[] = {
        {cboScheme, "ColorTheme"},         {chkStatus, "StatusBar"},        {cboLineStyle, "PrintGridStyle"},
        {chkGridFine, "PrintGridCompact"}, {cboLegend, "PrintLegendCount"}, {cboZoom, "ZoomPercent"},
        {cboScroll, "ScrollPercent"}};
    for (const auto& [control, setting] : controls) m_edited.watch(control, shown, setting);
    // Moved last, because the watches above still read it. Until now m_shown was empty and edited
    // found no section to mark.
    m_shown = std::move(shown);
    // The switches, by the settings their entries show, in the list's order.
    connect(lstOptions, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        const int row = lstOptions->row(item);
        if (row >= 0 && row < 13) edited(kSwitchSettings[row]);
    });
}

// Keeps the open dialog in step with settings that change meanwhile. The first callback refreshes
// the session and returns its values in the layout keepIn uses, paths first; the second shows them
// in the controls, so it relies on the session being refreshed already.
void frmOptions::followWith(shared::ui::FileFollow* follow) {
    if (!m_saved || !m_settings) return;
    const std::string name(shared::kFloppyDirectoryName);
    m_edited.followWith(
        follow, this, *m_saved,
        [this, name] {
            // The program's copy of the options follows the settings as at the window's opening.
            (void)followUserOptions(*m_settings, m_session);
            std::vector<platform::SettingsValues> now{
                {std::string(shared::kPathsSection),
                 {{name, m_settings->find(shared::kPathsSection, name)}}}};
            for (auto& section :
                 userOptionValues(m_session.Options, m_session.ProcessBeacon, m_session.AlwaysConvert))
                now.push_back(std::move(section));
            return now;
        },
        [this, name] {
            showOptions();
            // showOptions covers only the session's options, and the floppy folder is not one of
            // them, so its box is filled separately.
            txtFloppy->setText(qs(m_settings->find(shared::kPathsSection, name).value_or("")));
        });
}

// Marks a setting as the user's by its name alone: the section comes from the first entry of
// m_shown that yields a value for it. If none does, nothing is marked.
void frmOptions::edited(const char* setting) {
    for (const platform::SettingsValues& section : m_shown) {
        if (!section.find(setting)) continue;
        m_edited.edit(section.section, setting);
        return;
    }
}

// Both arguments must come in holding the stored values, because whatever has no selection or no
// edit is left untouched. processBeacon travels separately since it belongs to the session and not
// to UserOptions.
void frmOptions::chosenOptions(core::UserOptions& o, bool& processBeacon) const {
    // A list without a selected entry keeps the stored value.
    if (cboScheme->currentIndex() >= 0) o.ColorTheme = static_cast<std::int16_t>(cboScheme->currentIndex());
    o.CustomBackground = swatchColour(lblCustom[0]);
    o.CustomForeground = swatchColour(lblCustom[1]);
    o.StatusBar = chkStatus->isChecked() ? core::kFalse : core::kTrue;
    for (int i = 0; i < 13; ++i) {
        const bool on = lstOptions->item(i)->checkState() == Qt::Checked;
        if (kSwitches[i].Option) {
            o.*(kSwitches[i].Option) = on ? core::kTrue : core::kFalse;
        } else {
            // A checked Mask Lap Beacons row gives false, the reverse of what showOptions does.
            processBeacon = !on;
        }
    }
    // The index refers to kZoomChoices, the same table that filled the list, so the two orders
    // cannot differ.
    if (cboZoom->currentIndex() >= 0)
        o.ZoomPercent = static_cast<float>(kZoomChoices[static_cast<std::size_t>(cboZoom->currentIndex())]);
    if (cboScroll->currentIndex() >= 0)
        o.ScrollPercent =
            static_cast<float>(kScrollChoices[static_cast<std::size_t>(cboScroll->currentIndex())]);
    // Pointers into o in the order of the boxes, so the loop can write each margin by index.
    std::int32_t* const margins[4] = {&o.PrintLeftLegend, &o.PrintRightLegend, &o.PrintTopLegend,
                                      &o.PrintBottomLegend};
    for (std::size_t i = 0; i < txtMargins.size(); ++i)
        if (m_edited.edited(kMarginSettings[i])) *margins[i] = storedMargin(ss(txtMargins[i]->text()));
    if (cboLegend->currentIndex() >= 0)
        o.PrintLegendCount = static_cast<std::int16_t>(cboLegend->currentIndex() + 1);
    if (cboLineStyle->currentIndex() >= 0)
        o.PrintGridStyle = static_cast<std::int16_t>(cboLineStyle->currentIndex());
    o.PrintGridColor = swatchColour(lblColor);
    o.PrintGridCompact = chkGridFine->isChecked() ? core::kTrue : core::kFalse;
}

// Returns false when the save does not go through, which stops cmdOK_Click. Without a store from
// keepIn there is nothing to save, and true lets the dialog work on the session alone.
bool frmOptions::keepChanges(const core::UserOptions& chosen, bool processBeacon, const std::string& floppy) {
    if (!m_saved) return true;
    std::vector<platform::SettingsValues> set{
        {m_shown[0].section, {{std::string(shared::kFloppyDirectoryName), floppy}}}};
    // If no folder was stored and the box is empty, the value stays absent and no empty text is
    // written. A stored folder that the user has cleared is saved as empty text.
    if (floppy.empty() && !m_shown[0].values[0].second) set[0].values[0].second = std::nullopt;
    for (auto& section : userOptionValues(chosen, processBeacon, m_session.AlwaysConvert))
        set.push_back(std::move(section));
    // The edit marks have to reach m_saved before save weighs the user's changes.
    m_edited.tell(*m_saved);
    return m_saved->save(set, QStringLiteral("the options set here"), QStringLiteral("Options"));
}

void frmOptions::cmdOK_Click() {
    // The choices are gathered in copies, so a refused save leaves the session and m_floppyFolder
    // as they were.
    core::UserOptions chosen = m_session.Options;
    bool processBeacon = m_session.ProcessBeacon;
    chosenOptions(chosen, processBeacon);
    // Spaces around the folder are dropped, so a box holding only spaces counts as empty.
    const std::string floppy = ss(txtFloppy->text().trimmed());
    // No to a change of the same value by another program: nothing is taken, the box stays.
    if (!keepChanges(chosen, processBeacon, floppy)) return;
    m_session.Options = chosen;
    m_session.ProcessBeacon = processBeacon;
    m_floppyFolder = floppy;
    accept();
}

void frmOptions::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Tab && event->modifiers() == Qt::ControlModifier) {
        // Ctrl+Tab goes to the next page and wraps at the end: with four tabs, index 3 gives (3 +
        // 1) % 4 = 0. The changed index emits currentChanged, which switches the page.
        tbsOptions->setCurrentIndex((tbsOptions->currentIndex() + 1) % tbsOptions->count());
        return;
    }
    // Other keys go on to QDialog, which handles Enter and Escape.
    QDialog::keyPressEvent(event);
}

}  // namespace analysis::mainwindow::ui

#include "moc_frmOptions.cpp"
