/*
 * Shows the loaded track as a map with a movable cursor and changes its split list in place. The
 * commands work directly on the session's track, so leaving without a save has to write
 * SavedSplits back into it. Mouse and keys move SplitCursorPoint, which also supplies the distance
 * that an add or edit starts from. After a change of the list edited() must run, since its copy in
 * m_mine is what can be put back when the file follow has re-read the track. A save merges the
 * track's list against m_opened, the split fields this window started from.
 */
#include "analysis/track/ui/frmTrackSplits.h"

#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QResizeEvent>

#include "analysis/track/splits.h"
#include "platform/ui/message_box.h"
#include "platform/ui/unusable_file.h"
#include "platform/ui/twips.h"
#include "shared/ui/form_util.h"
#include "shared/ui/frmAbout.h"
#include "shared/ui/frmDataIn.h"
#include "analysis/mainwindow/ui/version_text.h"
#include "platform/core/cp1252.h"

namespace analysis::track::ui {

namespace {

using platform::ui::twipsToPixels;

constexpr int kDesignWidth = 8400;  // twips
// Cancel's left side is 8400 - 7200 = 1200 twips from the right edge; the button takes 975 of
// them, which leaves 225 free beside it.
constexpr int kCancelLeft = 7200;   // twips, in the designed width

// The top of 0 is provisional, as EnableButtons moves the button to the bottom edge. It reads the
// x back for the buttons on the left, so `left` is lasting for those.
QPushButton* button(QWidget* parent, const char* name, const char* caption, const char* tip, int left) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setToolTip(tip);
    b->setGeometry(twipsToPixels(left), 0, twipsToPixels(975), twipsToPixels(375));
    // A push button in a QDialog is auto-default unless told otherwise, and Enter could then press
    // one of these commands.
    b->setAutoDefault(false);
    return b;
}

QLabel* readout(QWidget* parent, const char* name, const char* caption, int top) {
    auto* l = new QLabel(caption, parent);
    l->setObjectName(name);
    l->setGeometry(twipsToPixels(120), twipsToPixels(top), twipsToPixels(1815), twipsToPixels(255));
    // The label lies on the map; without this, a click on it would not reach the picture and pick
    // a point there.
    l->setAttribute(Qt::WA_TransparentForMouseEvents);
    return l;
}

}  // namespace

// m_view draws on the surface of picTrackSplits, so the class has to keep declaring picTrackSplits
// before m_view: members are built in declaration order, not in the order of this list.
frmTrackSplits::frmTrackSplits(core::AnalysisSession& session, QWidget* parent)
    : QDialog(parent), picTrackSplits(new platform::ui::SurfaceView(this)), m_session(session),
      m_view(picTrackSplits->surface()) {
    setObjectName("frmTrackSplits");
    setWindowTitle("Create/Edit Splits");
    picTrackSplits->setObjectName("picTrackSplits");
    // The arrow keys arrive through the picture, so it must be able to take the focus.
    picTrackSplits->setFocusPolicy(Qt::StrongFocus);
    lblData = readout(picTrackSplits, "lblData", "Distance", 120);
    lblLat = readout(picTrackSplits, "lblLat", "Lat", 360);
    lblLong = readout(picTrackSplits, "lblLong", "Long", 600);
    cmdAdd = button(this, "cmdAdd", "Add", "Add Split", 120);
    cmdClear = button(this, "cmdClear", "Clear All", "Clear All", 1200);
    cmdRestore = button(this, "cmdRestore", "Restore", "Restore Splits", 2280);
    cmdSave = button(this, "cmdSave", "Save", "Save Splits", 6120);
    cmdCancel = button(this, "cmdCancel", "Cancel", "Exit", kCancelLeft);
    connect(cmdAdd, &QPushButton::clicked, this, [this] { AddNewSplit(); });
    connect(cmdClear, &QPushButton::clicked, this, [this] { ClearAllSplits(); });
    connect(cmdRestore, &QPushButton::clicked, this, [this] { RestoreAllSplits(); });
    connect(cmdSave, &QPushButton::clicked, this, [this] { SaveAllSplits(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { reject(); });

    m_menu = new QMenuBar(this);
    QMenu* file = m_menu->addMenu("&File");
    file->addAction("&Save Splits", QKeySequence("Ctrl+S"), this, [this] { SaveAllSplits(); });
    mnuPrintSetup = file->addAction("Print Set&up");
    mnuPrintSetup->setObjectName("mnuPrintSetup");
    mnuPrintSetup->setEnabled(false);
    mnuPrint = file->addAction("&Print");
    mnuPrint->setObjectName("mnuPrint");
    mnuPrint->setShortcut(QKeySequence("Ctrl+P"));
    mnuPrint->setEnabled(false);
    file->addSeparator();
    file->addAction("E&xit", QKeySequence("Ctrl+Q"), this, [this] { reject(); });
    QMenu* edit = m_menu->addMenu("&Edit");
    edit->addAction("&Add New Split", QKeySequence("Ctrl+A"), this, [this] { AddNewSplit(); });
    edit->addAction("&Clear All", QKeySequence("Ctrl+C"), this, [this] { ClearAllSplits(); });
    edit->addSeparator();
    edit->addAction("&Restore Splits", QKeySequence("Ctrl+R"), this, [this] { RestoreAllSplits(); });
    edit->addSeparator();
    QAction* hide = edit->addAction("&Hide Buttons", this, [this] {
        auto& o = m_session.Options;
        // The flag lives in the session's options, so the choice outlasts this window.
        // EnableButtons then gives the button strip to the map or takes it back.
        o.HideTrackButtons = o.HideTrackButtons ? core::kFalse : core::kTrue;
        EnableButtons();
    });
    hide->setCheckable(true);
    // A click flips the action's own mark, but the option decides: the mark is set from it
    // whenever the menu opens, so a change made elsewhere shows too.
    connect(edit, &QMenu::aboutToShow, this,
            [this, hide] { hide->setChecked(m_session.Options.HideTrackButtons != 0); });
    QMenu* help = m_menu->addMenu("&Help");
    help->addAction("&About", this, [this] {
        shared::ui::frmAbout about(mainwindow::ui::kProgramTitle,
                                   std::string(platform::trimRight(mainwindow::ui::VersionText())), this);
        about.exec();
    });
    // This menu is not in the menu bar. pick() opens it at the mouse after setting SelectedSplit,
    // which both of its actions work on.
    mnuSplits = new QMenu("Splits", this);
    mnuSplits->setObjectName("mnuSplits");
    mnuSplits->addAction("&Edit", this, [this] { EditPickedSplit(); });
    mnuSplits->addSeparator();
    mnuSplits->addAction("&Delete", this, [this] { DeletePickedSplit(); });

    // The drawing takes its size only as the window first shows (and at each resize after):
    // the map is drawn again at that size, or the window would open blank.
    connect(picTrackSplits, &platform::ui::SurfaceView::resized, this, [this] {
        redrawAll();
        DrawSplitCursor(SplitCursorPoint);
    });
    connect(picTrackSplits, &platform::ui::SurfaceView::mouseUp, this,
            [this](int b, int, double x, double y) { pick(b, x, y); });
    connect(picTrackSplits, &platform::ui::SurfaceView::keyDown, this,
            [this](int key, int shift) { cursorKey(key, shift); });

    // The list as it was at opening, put back by Cancel, and the split fields the save merges against.
    SavedSplits = splitEntries(m_session.Track);
    m_opened = splitBaseOf(m_session.Track);
    // The cursor starts on point 250, or on the last point of a shorter track.
    SplitCursorPoint =
        std::min<std::int32_t>(250, std::max<std::int32_t>(m_session.Track.TrackPointCount - 1, 0));
    // Comes last because the resize event runs EnableButtons, which uses the menu bar, the buttons
    // and the cursor point.
    resize(twipsToPixels(kDesignWidth), twipsToPixels(6600));
}

void frmTrackSplits::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    EnableButtons();
}

// Places the menu bar, map and buttons by hand from the window's size and the hide option. Runs at
// each resize and when the option is switched.
void frmTrackSplits::EnableButtons() {
    const int w = width();
    m_menu->setGeometry(0, 0, w, m_menu->sizeHint().height());
    const int h = height() - m_menu->height();
    const bool hidden = m_session.Options.HideTrackButtons != 0;
    // The strip is 615 twips high: 375 of button with 120 above and 120 below.
    const int bottom = hidden ? 0 : twipsToPixels(375 + 240);
    // A very small window would make the width or height zero or negative, so the map keeps at
    // least one pixel each way.
    picTrackSplits->setGeometry(0, m_menu->height(), std::max(w, 1), std::max(h - bottom, 1));
    // Add, Clear All and Restore keep their places on the left; Save and Cancel stay at the
    // right edge, as far from it as the designed window had them.
    const int rightGap = twipsToPixels(kDesignWidth - kCancelLeft);
    for (QPushButton* b : {cmdAdd, cmdClear, cmdRestore, cmdSave, cmdCancel}) {
        b->setVisible(!hidden);
        // At the designed width Save lands where the constructor put it: 8400 - 1200 - 1080 = 6120
        // twips.
        const int left = b == cmdSave     ? w - rightGap - twipsToPixels(1080)
                         : b == cmdCancel ? w - rightGap
                                          : b->x();
        b->move(left, height() - b->height() - twipsToPixels(120));
    }
    redrawAll();
    DrawSplitCursor(SplitCursorPoint);
}

// The splits go on top of the track, so the track is drawn first. The cursor is not drawn here,
// only forgotten, because the new picture no longer holds it; a caller that wants it calls
// DrawSplitCursor afterwards.
void frmTrackSplits::redrawAll() {
    DrawSplitTrack();
    DrawAllSplits();
    m_view.forgetCursor();
}

void frmTrackSplits::DrawSplitTrack() {
    const auto& o = m_session.Options;
    (void)m_view.DrawSplitTrack(m_session.Track, {o.ColorOfTurns, o.ColorOfStraights});
}

void frmTrackSplits::DrawAllSplits() { m_view.DrawAllSplits(m_session.Track); }

// Draws the cursor and fills the readouts for `point` without storing it; callers set
// SplitCursorPoint themselves. CurrentOuting must be a valid index into the current folder's
// outings, as its units flag is read here.
void frmTrackSplits::DrawSplitCursor(std::int32_t point) {
    const auto* outing = m_session.currentFolder().Outings.data() + m_session.CurrentOuting;
    showCursorTexts(m_view.DrawSplitCursor(m_session.Track, point, (outing->UnitsFlag & 1) != 0));
}

void frmTrackSplits::showCursorTexts(const std::optional<SplitCursorTexts>& texts) {
    // With no texts the labels keep those of the last cursor drawn.
    if (!texts) return;
    lblData->setText(QString::fromStdString(texts->Distance));
    lblLat->setText(QString::fromStdString(texts->Latitude));
    lblLong->setText(QString::fromStdString(texts->Longitude));
}

// Offers the cursor point's distance as the starting value, or 0 when the cursor is outside the
// track. A cancelled box also returns 0, so callers must test `accepted` and not the value.
double frmTrackSplits::askDistance(bool& accepted) {
    const auto& track = m_session.Track;
    const float start =
        SplitCursorPoint >= 0 && SplitCursorPoint < track.TrackPointCount
            ? static_cast<float>(track.TrackPoints[static_cast<std::size_t>(SplitCursorPoint)].PointDistance)
            : 0.0f;
    const auto value = shared::ui::frmDataIn::ask(this, "Split Distance", start);
    accepted = value.has_value();
    return value.value_or(0.0f);
}

void frmTrackSplits::AddNewSplit() {
    // Point 0 is the start of the track; with the cursor there the command does nothing.
    if (SplitCursorPoint <= 0) return;
    bool accepted = false;
    const double value = askDistance(accepted);
    if (!accepted) return;
    if (AddSplit(m_session.Track, value) == SplitEdit::Full) {
        platform::ui::msgBox("No more than 126 splits can be set", platform::ui::Buttons::OkOnly,
                             platform::ui::Icon::Exclamation, "Edit Splits");
        return;
    }
    edited();
    redrawAll();
}

void frmTrackSplits::EditPickedSplit() {
    if (SplitCursorPoint <= 0) return;
    bool accepted = false;
    const double value = askDistance(accepted);
    if (!accepted) return;
    // The value replaces split SelectedSplit, though the box opened on the distance of the clicked
    // point, which may lie a little beside the split.
    if (EditSplit(m_session.Track, SelectedSplit, value) == SplitEdit::Full) {
        platform::ui::msgBox("No more than 126 splits can be set", platform::ui::Buttons::OkOnly,
                             platform::ui::Icon::Exclamation, "Edit Splits");
        return;
    }
    edited();
    redrawAll();
}

void frmTrackSplits::DeletePickedSplit() {
    // Unless the split was really deleted, the list does not become the user's and still follows
    // the file.
    if (DeleteSplit(m_session.Track, SelectedSplit) != SplitEdit::Done) return;
    edited();
    redrawAll();
}

void frmTrackSplits::ClearAllSplits() {
    if (platform::ui::msgBox("Delete all currently defined Splits", platform::ui::Buttons::YesNo,
                             platform::ui::Icon::Question, "Edit Splits") != platform::ui::Answer::Yes)
        return;
    ClearSplits(m_session.Track);
    edited();
    // The split drawing is left out, as the list has just been cleared; the fresh track covers the
    // old marks.
    DrawSplitTrack();
    m_view.forgetCursor();
    DrawSplitCursor(SplitCursorPoint);
}

void frmTrackSplits::RestoreAllSplits() {
    if (platform::ui::msgBox("Restore all default Splits", platform::ui::Buttons::YesNo,
                             platform::ui::Icon::Question, "Edit Splits") != platform::ui::Answer::Yes)
        return;
    DrawSplitTrack();
    // Must come before DrawAllSplits, so that the marks are those of the restored list. The file
    // is not written until Save.
    ReloadTrackSegments(m_session.Track);
    edited();
    DrawAllSplits();
    m_view.forgetCursor();
    DrawSplitCursor(SplitCursorPoint);
}

// Copies the whole list, because a re-read of the track may replace the one held there.
void frmTrackSplits::edited() { m_mine = splitEntries(m_session.Track); }

std::vector<std::int32_t> frmTrackSplits::shownSplits() const { return splitEntries(m_session.Track); }

void frmTrackSplits::followWith(shared::ui::FileFollow* follow) {
    m_followed.followWith(follow, this, [this] { showFollowed(); });
}

void frmTrackSplits::showFollowed() {
    // The list as the file holds it now, which Cancel puts back.
    const std::vector<std::int32_t> file = splitEntries(m_session.Track);
    if (file == SavedSplits && (m_mine || splitBaseOf(m_session.Track) == m_opened)) return;
    // Cancel must return to what the file holds now, not to the list at opening, or it would undo
    // the other program's save in the loaded track.
    SavedSplits = file;
    if (m_mine) {
        // The user's list stays; its save goes over the fields as the window opened on them, so a
        // split changed on both sides is asked about.
        setSplitEntries(m_session.Track, *m_mine);
    } else {
        // With no edit here there is nothing to merge, so the base moves on with the file and a
        // later save does not ask about a change already shown.
        m_opened = splitBaseOf(m_session.Track);
    }
    redrawAll();
    DrawSplitCursor(SplitCursorPoint);
}

void frmTrackSplits::ReloadTempSplits() { setSplitEntries(m_session.Track, SavedSplits); }

void frmTrackSplits::SaveAllSplits() {
    // A list without splits is not written: Save then puts the old list back and closes like
    // Cancel.
    if (m_session.Track.TrackSplitCount < 1) {
        ReloadTempSplits();
        QDialog::reject();
        return;
    }
    const std::string& path = m_session.currentFolder().TrackFile;
    // Another program changed a split this window changed too: the one box names each field and
    // both values; No writes nothing and the window stays open, Yes writes this window's value of
    // exactly those fields.
    const auto written = platform::ui::writeAskingToReplace(
        [&](const platform::WriteIntent& intent) {
            return SaveNewSplits(m_session.Track, m_opened, path, intent);
        },
        "the split list of this window", "Edit Splits");
    // No value means that the user declined to replace; otherwise the value is the outcome of the
    // write.
    if (!written) return;
    const platform::Status& st = *written;
    if (!st) {
        platform::ui::msgBox(QString::fromStdString("Unable to save splits: " + st.message()),
                             platform::ui::Buttons::OkOnly, platform::ui::Icon::Exclamation, "Edit Splits");
        return;
    }
    // Closes without ReloadTempSplits, so the edited list stays in the loaded track.
    accept();
}

void frmTrackSplits::reject() {
    ReloadTempSplits();
    QDialog::reject();
}

// The left button moves the cursor; the right one looks for a split near the clicked point by
// distance along the track and opens the pop-up for it.
void frmTrackSplits::pick(int button, double x, double y) {
    const auto point = m_view.pointAt(m_session.Track, x, y);
    if (!point) return;
    if (button == 1) {
        SplitCursorPoint = *point;
        DrawSplitCursor(*point);
    } else if (button == 2) {
        const auto split = splitNear(
            m_session.Track, m_session.Track.TrackPoints[static_cast<std::size_t>(*point)].PointDistance);
        // With no split near, the cursor point and the former selection stay as they were.
        if (!split) return;
        // Both fields must be set before exec, which runs the chosen action before it returns.
        SplitCursorPoint = *point;
        SelectedSplit = *split;
        mnuSplits->exec(QCursor::pos());
    }
}

void frmTrackSplits::cursorKey(int key, int shift) {
    // The step is 1 point plain, 10 with shift code 2 and 100 with code 1; other combinations give
    // 0, which redraws the cursor in place.
    const int step = shift == 0 ? 1 : shift == 2 ? 10 : shift == 1 ? 100 : 0;
    const std::int32_t last = m_session.Track.TrackPointCount - 1;
    if (last < 0) return;
    if (key == Qt::Key_Right || key == Qt::Key_Up) {
        SplitCursorPoint -= step;
        // Passing an end jumps to the other end without carrying the rest over: from point 5 a
        // step of 10 back gives the last point, not the one 5 before it.
        if (SplitCursorPoint < 0) SplitCursorPoint = last;
    } else if (key == Qt::Key_Left || key == Qt::Key_Down) {
        SplitCursorPoint += step;
        if (SplitCursorPoint > last) SplitCursorPoint = 0;
    } else {
        return;
    }
    DrawSplitCursor(SplitCursorPoint);
}

}  // namespace analysis::track::ui
