/*
 * Asks for the display and scaling values of one named math channel and adds them to the channel
 * descriptors. The constructor builds the window, fills it with defaults through EditChannel and
 * keeps a snapshot of them in m_opened. OK then gathers the boxes with scalesShown and passes both
 * sets to AddMathChannelDescriptor. While the window is open, filesFollowed renews the group names
 * when the descriptors have changed.
 */
#include "analysis/math/ui/frmMathScales.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "analysis/math/math_scales.h"
#include "platform/core/cp1252.h"
#include "platform/ui/colour.h"
#include "platform/ui/message_box.h"
#include "shared/format_helpers.h"
#include "shared/ui/form_util.h"

namespace analysis::math::ui {

using shared::ui::place;
using shared::ui::px;
using shared::ui::qs;
using shared::ui::ss;

frmMathScales::frmMathScales(const std::string& name, std::string setupDirectory,
                             shared::ChannelDescriptorTable& table, const shared::Palette& palette,
                             std::function<std::int16_t(std::int16_t)> pickColour, QWidget* parent)
    : QDialog(parent), m_name(name), m_setupDirectory(std::move(setupDirectory)), m_table(table),
      m_palette(palette), m_pickColour(std::move(pickColour)) {
    setObjectName("frmMathScales");
    setWindowTitle("Math Scalings");
    setFixedSize(px(5070), px(3645));
    auto* lblName = new QLabel("&Name :", this);
    place(lblName, 120, 120, 900, 255);
    txtChannel = new QLineEdit(this);
    txtChannel->setObjectName("txtChannel");
    txtChannel->setEnabled(false);
    place(txtChannel, 1080, 90, 3800, 285);
    lblName->setBuddy(txtChannel);

    auto* graph = new QGroupBox("Graph Scaling", this);
    graph->setObjectName("fraEdit_1");
    place(graph, 120, 480, 2400, 2500);
    auto* display = new QGroupBox("Display", this);
    display->setObjectName("fraEdit_2");
    place(display, 2640, 480, 2310, 2500);
    // Labels sit 30 units below the top of their box to line up with its text: for top 300 the
    // label is at 330 and the box at 300. A label starts at 120 and is 1080 wide, so it ends at
    // 1200, where the box begins.
    const auto row = [](QWidget* frame, const char* caption, int top) {
        auto* label = new QLabel(caption, frame);
        place(label, 120, top + 30, 1080, 255);
        return label;
    };
    const auto box = [](QWidget* frame, const QString& name, int top, int width = 900) {
        auto* edit = new QLineEdit(frame);
        edit->setObjectName(name);
        place(edit, 1200, top, width, 285);
        return edit;
    };
    // The assignment inside setBuddy stores the box in its member and makes it the label's buddy
    // in one step, so the letter marked in the caption moves the focus there. In both pairs, index
    // 1 is the upper value and 0 the lower, though the upper is placed first.
    row(graph, "&Upper Scale :", 300)->setBuddy(txtscale[1] = box(graph, "txtscale_1", 300));
    row(graph, "&Lower Scale :", 700)->setBuddy(txtscale[0] = box(graph, "txtscale_0", 700));
    chkAuto = new QCheckBox("&Auto Scale", graph);
    chkAuto->setObjectName("chkAuto");
    place(chkAuto, 1200, 1100, 1150, 255);
    row(graph, "Screen &Max :", 1500)->setBuddy(txtscreen[1] = box(graph, "txtscreen_1", 1500, 700));
    row(graph, "Screen M&in :", 1900)->setBuddy(txtscreen[0] = box(graph, "txtscreen_0", 1900, 700));
    for (int k = 0; k < 2; ++k) {
        auto* percent = new QLabel("%", graph);
        // Index 1 is the maximum, in the row at 1500, and 0 the minimum, in the row at 1900; each
        // sign is 30 lower, like the labels. The boxes end at 1200 + 700 = 1900, which leaves a
        // gap of 50.
        place(percent, 1950, k == 1 ? 1530 : 1930, 200, 255);
    }
    row(display, "&Units :", 300)->setBuddy(txtChlUnits = box(display, "txtChlUnits", 300, 1000));
    cboGroup = new QComboBox(display);
    cboGroup->setObjectName("cboGroup");
    // The group list starts left of the other boxes: a group's name is as long as a user makes it.
    place(cboGroup, 900, 700, 1300, 285);
    auto* lblGroup = row(display, "&Group :", 700);
    // The label is placed again, narrower than row made it: 120 + 780 = 900, where the wider group
    // list begins.
    place(lblGroup, 120, 730, 780, 255);
    lblGroup->setBuddy(cboGroup);
    lblColor = new QLabel(display);
    lblColor->setObjectName("lblColor");
    lblColor->setFrameShape(QFrame::Box);
    lblColor->setAutoFillBackground(true);
    place(lblColor, 1200, 1100, 600, 285);
    auto* cmdColor = new QPushButton("...", display);
    cmdColor->setObjectName("cmdColor");
    cmdColor->setAutoDefault(false);
    // Without a colour picker the button has nothing to open, so it is disabled.
    cmdColor->setEnabled(static_cast<bool>(m_pickColour));
    place(cmdColor, 1850, 1100, 350, 285);
    row(display, "&Color :", 1100)->setBuddy(cmdColor);
    cboDec = new QComboBox(display);
    cboDec->setObjectName("cboDec");
    place(cboDec, 1200, 1500, 1000, 285);
    row(display, "&Decimals :", 1500)->setBuddy(cboDec);

    auto* cmdOK = new QPushButton("OK", this);
    cmdOK->setObjectName("cmdOK");
    cmdOK->setDefault(true);
    place(cmdOK, 2640, 3120, 1095, 375);
    auto* cmdCancel = new QPushButton("Cancel", this);
    cmdCancel->setObjectName("cmdCancel");
    cmdCancel->setAutoDefault(false);
    place(cmdCancel, 3840, 3120, 1095, 375);

    // Connected before EditChannel runs, because the defaults set there count on this handler to
    // disable the scale boxes.
    connect(chkAuto, &QCheckBox::toggled, this, [this](bool automatic) {
        txtscale[0]->setEnabled(!automatic);
        txtscale[1]->setEnabled(!automatic);
    });
    connect(cmdColor, &QPushButton::clicked, this, &frmMathScales::cmdColor_Click);
    connect(cmdOK, &QPushButton::clicked, this, &frmMathScales::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

    // Rows are added from 0 upwards so that a row's index is the number of decimals; scalesShown
    // stores the index itself.
    for (int d = 0; d <= 4; ++d) cboDec->addItem(QString::number(d));
    for (const auto& group : m_table.GroupNames) cboGroup->addItem(qs(group));
    EditChannel();
    // Taken after the defaults are in and before the user can type, so it shows what the window
    // opened with.
    m_opened = scalesShown();
    m_followed.watch(cboGroup, "Group");
    // A screen percent out of 0 to 100 is limited as the user leaves the box typed in.
    for (QLineEdit* b : txtscreen) {
        m_followed.watch(b, b == txtscreen[1] ? "Screen Max" : "Screen Min");
        // Each rule captures its own box by value, so the pointer stays right after the loop moves
        // on.
        m_followed.leaveRule(b, [b] { b->setText(qs(ScreenPercentOnLeave(ss(b->text())))); });
    }
    // With the focus on OK, Enter accepts the defaults straight away.
    cmdOK->setFocus();
}

// Fills in the values a new channel starts with: scale 0 to 5, screen 0 to 100 percent, automatic
// scaling, the last group, one decimal and colour 0.
void frmMathScales::EditChannel() {
    txtChannel->setText(qs(platform::trimRight(m_name)));
    txtChlUnits->clear();
    txtscale[1]->setText(qs(shared::FormatValue(5.0f)));
    txtscale[0]->setText(qs(shared::FormatValue(0.0f)));
    txtscreen[1]->setText(qs(shared::FormatValue(100.0f)));
    txtscreen[0]->setText(qs(shared::FormatValue(0.0f)));
    for (QLineEdit* b : {txtscale[0], txtscale[1], txtscreen[0], txtscreen[1]}) shared::ui::selectWhole(b);
    // The toggled signal is sent only on a change. Clearing the box first makes sure that checking
    // it sends one, so the scale boxes are disabled whatever the state was before.
    chkAuto->setChecked(false);
    chkAuto->setChecked(true);
    cboGroup->setCurrentIndex(cboGroup->count() - 1);
    cboDec->setCurrentIndex(1);
    showColour(0);
}

// Renames the existing rows in place instead of rebuilding the list, stopping at the shorter of
// the list and the names. It then selects the last group, as EditChannel does.
void frmMathScales::fillGroups(const std::array<std::string, shared::kChannelGroupCount>& names) {
    for (int g = 0; g < cboGroup->count() && g < static_cast<int>(names.size()); ++g)
        cboGroup->setItemText(g, qs(names[static_cast<std::size_t>(g)]));
    cboGroup->setCurrentIndex(cboGroup->count() - 1);
}

void frmMathScales::filesFollowed(const mainwindow::FollowedFiles& followed) {
    // Group names come with the descriptors, so a change to other files does not concern this
    // window.
    if (!followed.descriptors) return;
    m_followed.refill([this] { fillGroups(m_table.GroupNames); });
}

// Keeps the index as given in m_colour and wraps it only to pick the shade: in a palette of 16,
// index 20 would be painted as entry 4 but stay 20 for scalesShown. The palette must not be empty,
// since the remainder is taken by its size.
void frmMathScales::showColour(std::int16_t index) {
    m_colour = index;
    lblColor->setProperty("tag", static_cast<int>(index));
    QPalette p = lblColor->palette();
    p.setColor(QPalette::Window,
               platform::ui::toQColor(m_palette[static_cast<std::size_t>(index) % m_palette.size()]));
    lblColor->setPalette(p);
}

void frmMathScales::cmdColor_Click() {
    // Calling an empty std::function throws, hence the test. The picker is given the present
    // colour and its answer is shown as it comes.
    if (m_pickColour) showColour(m_pickColour(m_colour));
}

// Collects the boxes as they stand; scales and screen limits stay text and are not converted here.
MathScales frmMathScales::scalesShown() const {
    MathScales scales;
    scales.Units = ss(txtChlUnits->text());
    scales.Lower = ss(txtscale[0]->text());
    scales.Upper = ss(txtscale[1]->text());
    scales.AutoScale = chkAuto->isChecked();
    scales.ScreenMin = ss(txtscreen[0]->text());
    scales.ScreenMax = ss(txtscreen[1]->text());
    // A combo box with no selection has index -1, which is stored as 0.
    scales.Group = static_cast<std::int16_t>(std::max(0, cboGroup->currentIndex()));
    scales.Decimals = static_cast<std::int16_t>(std::max(0, cboDec->currentIndex()));
    scales.Colour = m_colour;
    return scales;
}

void frmMathScales::cmdOK_Click() {
    // The message box below runs its own event loop, so a second click could arrive before the
    // window closes; m_done is set before the work starts and keeps the descriptor from being
    // added twice.
    if (m_done) return;
    m_done = true;
    // A failure is reported under the window's title, and the window closes in either case.
    if (auto st = AddMathChannelDescriptor(m_setupDirectory, m_table, m_name, scalesShown(), m_opened); !st) {
        platform::ui::msgBox(qs(st.message()), platform::ui::Buttons::OkOnly, platform::ui::Icon::Exclamation,
                             windowTitle());
    }
    accept();
}

}  // namespace analysis::math::ui

#include "moc_frmMathScales.cpp"
