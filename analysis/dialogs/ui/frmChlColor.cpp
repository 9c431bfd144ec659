/*
 * Offers the palette as a grid of framed boxes and hands back the index of the one the user chose.
 * Mouse and key events on a box go through the event filter, which moves the selection, its mark
 * and the focus together and flags the choice as the user's. OK turns flag and index into the
 * value the caller reads after the dialog closes, and can first store the colour through the
 * followed channel form. File changes seen while the dialog is open go to that same form.
 */
#include "analysis/dialogs/ui/frmChlColor.h"

#include <algorithm>

#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QPushButton>

#include "analysis/dialogs/descriptor_write.h"
#include "platform/ui/colour.h"
#include "platform/ui/message_box.h"
#include "shared/channel_ids.h"
#include "shared/ui/form_util.h"

namespace analysis::dialogs::ui {

using shared::ui::place;

namespace {
// The Right key stops at this index, and marked() answers false beyond it.
constexpr int kLastBox = static_cast<int>(shared::kPaletteSize) - 1;
constexpr const char* kSelectColorTitle = "Select Color";
}  // namespace

frmChlColor::frmChlColor(const plot::PlotContext& context, bool allowDefault, QWidget* parent)
    : QDialog(parent), m_context(context), m_follow(context, context.folder().CurrentChannel) {
    setObjectName("frmChlColor");
    FollowedChannelForm::follows(this);
    (void)m_follow.open();
    // Until a box is picked the form keeps the colour it was filled with, so the starting
    // selection does not pass for an edit. The second callback is empty because the boxes show the
    // palette, which a changed channel does not alter.
    m_follow.bind(
        [this] {
            // The picker shows no colour of the file: its selection is a value only once picked.
            ChannelEditForm f = m_follow.filled();
            if (m_picked) f.ColourIndex = SelectedIndex;
            return f;
        },
        [](const ChannelEditForm&) {});
    setWindowTitle(kSelectColorTitle);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setFixedSize(shared::ui::px(3900), shared::ui::px(3240));
    auto* Frame1 = new QGroupBox("Color Palette", this);
    Frame1->setObjectName("Frame1");
    place(Frame1, 120, 60, 2280, 2520);
    for (int i = 0; i <= kLastBox; ++i) {
        auto* box = new QFrame(Frame1);
        box->setObjectName(QString("picColor(%1)").arg(i));
        // The index runs down a column first: box 13 is in column 1, row 3, at x = 120 + 1020 =
        // 1140 and y = 240 + 3 * 225 = 915.
        place(box, 120 + (i / 10) * 1020, 240 + (i % 10) * 225, 900, 200);
        box->setAutoFillBackground(true);
        QPalette pal = box->palette();
        pal.setColor(QPalette::Window, platform::ui::toQColor(context.palette[static_cast<std::size_t>(i)]));
        box->setPalette(pal);
        box->setFrameStyle(QFrame::Box | QFrame::Plain);
        box->setFocusPolicy(i == 0 ? Qt::StrongFocus : Qt::ClickFocus);
        box->installEventFilter(this);
        picColor[static_cast<std::size_t>(i)] = box;
    }
    chkDefault = new QCheckBox("&Set as channel default", this);
    chkDefault->setObjectName("chkDefault");
    place(chkDefault, 120, 2700, 2600, 300);
    chkDefault->setEnabled(allowDefault);
    auto* cmdOK = new QPushButton("OK", this);
    cmdOK->setObjectName("cmdOK");
    place(cmdOK, 2580, 120, 1095, 360);
    auto* cmdCancel = new QPushButton("Cancel", this);
    cmdCancel->setObjectName("cmdCancel");
    cmdCancel->setAutoDefault(false);
    place(cmdCancel, 2580, 600, 1095, 360);
    connect(cmdOK, &QPushButton::clicked, this, &frmChlColor::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmChlColor::reject);
    picColor[0]->setFocus();
}

// All boxes share one frame style, so the line width tells them apart: 3 is marked, 1 is not.
bool frmChlColor::marked(int index) const {
    if (index < 0 || index > kLastBox) return false;
    return picColor[static_cast<std::size_t>(index)]->frameStyle() == (QFrame::Box | QFrame::Plain) &&
           picColor[static_cast<std::size_t>(index)]->lineWidth() > 1;
}

// The mark: a thick frame around the selected box, shown while a box has the focus.
void frmChlColor::DrawFocusBox() { picColor[static_cast<std::size_t>(SelectedIndex)]->setLineWidth(3); }

void frmChlColor::HideFocusBox() { picColor[static_cast<std::size_t>(SelectedIndex)]->setLineWidth(1); }

// The old box is unmarked while SelectedIndex still names it, and the index changes before
// setFocus because the focus events draw on SelectedIndex. Going from 2 to 5, FocusOut of box 2
// clears the mark on 5 and FocusIn of box 5 draws it again.
void frmChlColor::select(int index) {
    pick();
    HideFocusBox();
    SelectedIndex = static_cast<std::int16_t>(index);
    DrawFocusBox();
    // The focus moves with the mark so that it stays on the selected box.
    picColor[static_cast<std::size_t>(index)]->setFocus();
}

bool frmChlColor::eventFilter(QObject* watched, QEvent* event) {
    const auto it = std::find(picColor.begin(), picColor.end(), watched);
    if (it == picColor.end()) return QDialog::eventFilter(watched, event);
    const int index = static_cast<int>(it - picColor.begin());
    switch (event->type()) {
    case QEvent::FocusIn: DrawFocusBox(); break;
    case QEvent::FocusOut: HideFocusBox(); break;
    case QEvent::MouseButtonPress: select(index); return true;
    case QEvent::MouseButtonDblClick:
        // The first press of the double click has already run select(), and the dialog closes now,
        // so the mark is not redrawn.
        pick();
        SelectedIndex = static_cast<std::int16_t>(index);
        cmdOK_Click();
        return true;
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // The arrows step through the index without wrapping: Right from box 9, the foot of the
        // first column, goes to 10, the top of the second.
        if (key == Qt::Key_Left && SelectedIndex > 0) select(SelectedIndex - 1);
        if (key == Qt::Key_Right && SelectedIndex < kLastBox) select(SelectedIndex + 1);
        if (key == Qt::Key_Return || key == Qt::Key_Enter) cmdOK_Click();
        if (key == Qt::Key_Escape) reject();
        // Keys with no meaning here are consumed too, so Enter on a box does not also press the
        // default button.
        return true;
    }
    default: break;
    }
    return QDialog::eventFilter(watched, event);
}

// With nothing picked and the default box clear the value is -1; with the default box checked, the
// same OK yields index 0. The store's result does not change the value or keep the window open.
void frmChlColor::cmdOK_Click() {
    if (chkDefault->isChecked()) {
        // OK takes the colour shown selected as the user's, picked or not.
        pick();
        (void)m_follow.store(
            [this](platform::WriteIntent intent, const ChannelEditForm&, std::span<const std::string>) {
                return setDefaultColour(m_context, SelectedIndex, intent);
            },
            kSelectColorTitle);
    }
    // The box marked at first is no colour of the file: an OK with none picked chooses nothing.
    m_value = m_picked ? SelectedIndex : std::int16_t{-1};
    accept();
}

void frmChlColor::pick() {
    m_picked = true;
    m_follow.touch("colour");
}

void frmChlColor::filesFollowed(const mainwindow::FollowedFiles& followed) {
    if (followed.descriptors) m_follow.followed();
}

// Picks made before a cancel are dropped here, whichever way the window is closed.
void frmChlColor::reject() {
    m_value = -1;
    QDialog::reject();
}

std::int16_t PickChannelColor(const plot::PlotContext& context, std::int16_t currentIndex, bool allowDefault,
                              QWidget* parent) {
    // The callback ignores the number it is handed and uses the captured allowDefault. The
    // picker's value is read before the picker goes out of scope.
    return shared::PickChannelColor(currentIndex, allowDefault ? -1 : 0, [&](std::int16_t) {
        frmChlColor picker(context, allowDefault, parent);
        picker.exec();
        return picker.dialogValue();
    });
}

}  // namespace analysis::dialogs::ui

#include "moc_frmChlColor.cpp"
