/*
 * Builds a track map from a lap of the current outing, draws it, lets the user mark stretches as
 * corner or straight, and saves it. The boxes feed m_build.Settings, m_build turns these and the
 * lap into the points of the session's track, and the picture paints those points. Painting also
 * fits the track, writing the scale and offsets that picking reads, so a click is judged against
 * the last painted picture. Settings must be read from the boxes before a build, and each redraw
 * through DrawNewTrack drops the picked points.
 */
#include "analysis/track/ui/frmTrackNew.h"

#include <algorithm>
#include <cmath>

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>

#include "analysis/mainwindow/settings_values.h"
#include "analysis/mainwindow/settings_words.h"
#include "platform/ui/user_set_values.h"
#include "analysis/mainwindow/ui/version_text.h"
#include "analysis/track/track_scale.h"
#include "platform/core/cp1252.h"
#include "platform/core/number_rules.h"
#include "platform/ui/busy_cursor.h"
#include "platform/ui/colour.h"
#include "platform/ui/message_box.h"
#include "shared/format_helpers.h"
#include "shared/ui/form_util.h"
#include "shared/ui/frmAbout.h"

namespace analysis::track::ui {

using shared::ui::captionFor;
using shared::ui::namedControl;
using shared::ui::px;
using shared::ui::qs;
using shared::ui::ss;

namespace {

constexpr const char* kTrackSection = "Track";
// Reach of a pick on each axis, to either side of a point. The test is "less than", so a click 19
// twips off hits and one 20 off misses.
constexpr int kPickTwips = 20;

void showMessage(const core::UserMessage& m) {
    platform::ui::msgBox(qs(m.Text), platform::ui::Buttons::OkOnly, platform::ui::Icon::Exclamation,
                         qs(m.Title));
}

// The leading blanks of the formatted number are cut so that it stands at the left of its box.
QString valueText(float value) { return qs(platform::trimLeft(shared::FormatValue(value))); }

}  // namespace

// Each setting falls back to the value of a freshly made ConstructionSettings, so the defaults are
// kept in that type alone. The names must match those in trackSettingValues, or a saved value
// would not be found again.
ConstructionSettings readTrackSettings(const platform::SettingsStore& store) {
    const mainwindow::SectionReader r(store, kTrackSection);
    ConstructionSettings d;
    ConstructionSettings s;
    // Booleans are read as numbers, with -1 as the default for true; a stored value other than 0
    // counts as true.
    s.Closed = r.getBool("Closed", d.Closed ? -1 : 0) != 0;
    s.Invert = r.getBool("Invert", d.Invert ? -1 : 0) != 0;
    s.CreateMode = r.getInt16("CreateMode", d.CreateMode);
    s.LatGOffset = r.getFloat("LatGOffset", d.LatGOffset);
    s.LatGIncrement = r.getFloat("LatGIncrement", d.LatGIncrement);
    s.LatGStartLimit = r.getFloat("LatGStartLimit", d.LatGStartLimit);
    s.LatGEndLimit = r.getFloat("LatGEndLimit", d.LatGEndLimit);
    s.GlobalAngle = r.getFloat("GlobalAngle", d.GlobalAngle);
    s.FigureOfEight = r.getBool("FigureOfEight", d.FigureOfEight ? -1 : 0) != 0;
    s.InvertCalibration = r.getBool("InvertCalibration", d.InvertCalibration ? -1 : 0) != 0;
    return s;
}

// The counterpart of readTrackSettings. The window uses this one list both for the values it
// starts from and for those it saves, so a setting left out here is never stored.
platform::SettingsValues trackSettingValues(const ConstructionSettings& s) {
    platform::SettingsValues values{mainwindow::analysisSection(kTrackSection), {}};
    const auto text = [&](const char* name, std::string value) {
        values.values.emplace_back(name, std::move(value));
    };
    const auto boolean = [&](const char* name, bool value) {
        text(name, std::string(platform::boolSettingText(value)));
    };
    boolean("Closed", s.Closed);
    boolean("Invert", s.Invert);
    text("CreateMode", std::to_string(s.CreateMode));
    text("LatGOffset", platform::cstr(s.LatGOffset));
    text("LatGIncrement", platform::cstr(s.LatGIncrement));
    text("LatGStartLimit", platform::cstr(s.LatGStartLimit));
    text("LatGEndLimit", platform::cstr(s.LatGEndLimit));
    text("GlobalAngle", platform::cstr(s.GlobalAngle));
    boolean("FigureOfEight", s.FigureOfEight);
    boolean("InvertCalibration", s.InvertCalibration);
    return values;
}

/// picTrkNew: the built track fitted to the picture, the picked points and the blinking stretch.
class TrackPicture : public QWidget {
public:
    // Both objects are held by reference and must outlive the picture. The build belongs to the
    // dialog that is also the picture's parent.
    TrackPicture(core::AnalysisSession& session, const TrackBuildSession& build, QWidget* parent)
        : QWidget(parent), m_session(session), m_build(build) {
        setObjectName("picTrkNew");
        setAutoFillBackground(true);
        QPalette p = palette();
        p.setColor(QPalette::Window, Qt::white);
        setPalette(p);
    }

    // Receives the place of a left button release in twips, the unit of the track's scale and
    // offsets. While it is empty, clicks do nothing.
    std::function<void(int, int)> Released;
    // Indices into TrackPoints of the two picked points; -1 means none, and no cross is drawn.
    std::int32_t MarkA = -1;
    std::int32_t MarkB = -1;
    // Ends of the blinking stretch as point indices, in either order; a negative BlinkFrom
    // switches the blinking off.
    std::int32_t BlinkFrom = -1;
    std::int32_t BlinkTo = -1;
    bool BlinkOn = false;
    // While set, painting stops after the grid, even if the session still holds points.
    bool Cleared = false;

    /// Fits the track to the picture: the scale and offsets the picking reads.
    bool fit() {
        // The pixel size is turned into twips first, since the fit's least margin of 500 counts in
        // drawing units. At 15 twips per pixel, a picture of 600 x 300 pixels is 9000 x 4500 with
        // a margin of 900.
        return FitTrackScale(m_session.Track, width() * platform::ui::kTwipsPerPixel,
                             height() * platform::ui::kTwipsPerPixel);
    }
    // Pixel position of point k, which must be a valid index. The result is right only after fit()
    // has run for the present size. Y is rounded to a whole twip and x is not, the same rule
    // pointAt uses, so a point is picked where it is drawn.
    QPointF at(std::int32_t k) const {
        const core::TrackState& t = m_session.Track;
        const core::TrackPoint& p = t.TrackPoints[static_cast<std::size_t>(k)];
        return {(t.TrackOffsetX + t.TrackScale * p.PointX) / platform::ui::kTwipsPerPixel,
                std::round(t.TrackOffsetY + t.TrackScale * p.PointY) / platform::ui::kTwipsPerPixel};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        QPen grid(QColor(128, 128, 128), 1, Qt::DotLine);
        painter.setPen(grid);
        // Four dotted lines each way cut the picture into fifths: 300 pixels high gives lines at
        // 60, 120, 180 and 240. They are drawn before the tests below, so an empty picture shows
        // them too.
        for (int k = 1; k <= 4; ++k) {
            painter.drawLine(0, height() * k / 5, width(), height() * k / 5);
            painter.drawLine(width() * k / 5, 0, width() * k / 5, height());
        }
        const core::TrackState& t = m_session.Track;
        // The point count is held to the size of the vector, so a count larger than the stored
        // points cannot index past its end.
        const auto count =
            std::min<std::int32_t>(t.TrackPointCount, static_cast<std::int32_t>(t.TrackPoints.size()));
        // fit() comes last in the chain: the track's scale and offsets are left alone unless there
        // is a track to draw.
        if (Cleared || !m_build.built() || count < 1 || !fit()) return;
        const QColor turns = platform::ui::toQColor(m_session.Options.ColorOfTurns);
        const QColor straights = platform::ui::toQColor(m_session.Options.ColorOfStraights);
        painter.setRenderHint(QPainter::Antialiasing, true);
        for (std::int32_t k = 1; k < count; ++k) {
            // A line takes the colour of the point it ends at, so the flag of point 0 has no
            // effect on the drawing.
            const bool turn = t.TrackPoints[static_cast<std::size_t>(k)].InTurn != 0;
            painter.setPen(QPen(turn ? turns : straights, 4, Qt::SolidLine, Qt::RoundCap));
            painter.drawLine(at(k - 1), at(k));
        }
        // The start line, 250 twips across the start at right angles to the start heading.
        const double a = t.TrackRotation - 90.0 * kRadiansPerDegree;
        // Track coordinate (0, 0) lands exactly on the offsets, as the scaled part is zero there;
        // the start line is centred on that place.
        const QPointF origin(t.TrackOffsetX / 15.0, t.TrackOffsetY / 15.0);
        // Screen y runs downwards, hence the minus sign on the sine. With a rotation of 0 the
        // angle is -90 degrees and half is (0, 8.33) pixels, an upright line.
        const QPointF half(125.0 / 15.0 * std::cos(a), -125.0 / 15.0 * std::sin(a));
        painter.setPen(QPen(Qt::black, 2));
        painter.drawLine(origin - half, origin + half);
        drawAllSplits(painter, count);
        painter.setPen(QPen(Qt::black, 1));
        for (std::int32_t mark : {MarkA, MarkB}) {
            // Marks that are unset or beyond the present points are passed over.
            if (mark < 0 || mark >= count) continue;
            const QPointF c = at(mark);
            painter.drawLine(c - QPointF(125 / 15.0, 0), c + QPointF(125 / 15.0, 0));
            painter.drawLine(c - QPointF(0, 125 / 15.0), c + QPointF(0, 125 / 15.0));
        }
        if (BlinkFrom >= 0) {
            const QColor colour = BlinkOn ? Qt::white : Qt::black;
            // The smaller index starts the loop whichever end was picked first, and count bounds
            // it in case the track holds fewer points than before.
            for (std::int32_t k = std::min(BlinkFrom, BlinkTo);
                 k <= std::max(BlinkFrom, BlinkTo) && k < count; ++k)
                painter.fillRect(QRectF(at(k), QSizeF(5 / 15.0 + 1, 5 / 15.0 + 1)), colour);
        }
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton && Released) {
            // The place is cut to a whole pixel before it becomes twips, so it moves in steps of
            // one pixel; pointAt's reach makes up for that.
            Released(static_cast<int>(e->position().x()) * platform::ui::kTwipsPerPixel,
                     static_cast<int>(e->position().y()) * platform::ui::kTwipsPerPixel);
        }
    }

private:
    // DrawAllSplits: a cross at the first point at or past each of the outing's split beacons.
    void drawAllSplits(QPainter& painter, std::int32_t count) {
        const auto slot = static_cast<std::size_t>(std::clamp<int>(m_session.CurrentOuting, 0, 15));
        const core::OutingRecord& o = m_session.currentFolder().Outings[slot];
        // Held to both the recorded number and the size of the array.
        const int splits = std::min<int>(o.SplitRecordCount, static_cast<int>(o.SplitRecord.size()));
        // Entry 0 is the base that the distances are measured from, so a single entry leaves no
        // split to draw.
        if (splits <= 1) return;
        painter.setPen(QPen(Qt::black, 2));
        const double arm = 125.0 / platform::ui::kTwipsPerPixel;
        const QPointF box(2.5 / platform::ui::kTwipsPerPixel, 2.5 / platform::ui::kTwipsPerPixel);
        int k = 1;
        for (std::int32_t i = 0; i < count && k < splits; ++i) {
            const auto& p = m_session.Track.TrackPoints[static_cast<std::size_t>(i)];
            // Splits count from entry 0: with 100, 600 and 1100, the crosses go to the first
            // points at 500 and 1000 or more. Points and splits are walked together once, so both
            // need to be in rising order.
            if (p.PointDistance < o.SplitRecord[static_cast<std::size_t>(k)] - o.SplitRecord[0]) continue;
            const QPointF c = at(i) + box;
            painter.drawLine(c - QPointF(arm, 0), c + QPointF(arm, 0));
            painter.drawLine(c - QPointF(0, arm), c + QPointF(0, arm));
            // One point takes at most one cross; the next split is looked for from the following
            // point on.
            ++k;
        }
    }

    core::AnalysisSession& m_session;
    const TrackBuildSession& m_build;
};

// Makes the menus and controls, connects them, and then loads the settings and builds the current
// lap. The opening steps stand at the end because they write to the boxes, the buttons and the
// picture made above them.
frmTrackNew::frmTrackNew(core::AnalysisSession& session, platform::SettingsStore& settings,
                         std::string trackDirectory, QWidget* parent)
    : QDialog(parent), m_session(session), m_settings(settings), m_trackDirectory(std::move(trackDirectory)),
      m_build(session) {
    setObjectName("frmTrackNew");
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    resize(px(10500), px(8400));

    auto* bar = new QMenuBar(this);
    bar->setObjectName("mnuBar");
    QMenu* file = bar->addMenu("&File");
    file->setObjectName("mnuFile");
    QAction* saveTrack = file->addAction("&Save Track");
    saveTrack->setObjectName("mnuSaveTrack");
    mnuPrintSetup = file->addAction("Print Set&up");
    mnuPrintSetup->setObjectName("mnuPrintSetup");
    mnuPrintSetup->setEnabled(false);
    mnuPrint = file->addAction("&Print");
    mnuPrint->setObjectName("mnuPrint");
    mnuPrint->setEnabled(false);
    file->addSeparator();
    QAction* exitAction = file->addAction("E&xit");
    exitAction->setObjectName("mnuEXit");
    QMenu* edit = bar->addMenu("&Edit");
    edit->setObjectName("mnuEdit");
    QAction* refresh = edit->addAction("&Refresh Track");
    refresh->setObjectName("mnuCreate");
    edit->addSeparator();
    QAction* next = edit->addAction("&Next Lap");
    next->setObjectName("mnuNextLap");
    QAction* previous = edit->addAction("&Previous Lap");
    previous->setObjectName("mnuPreviousLap");
    QAction* select = edit->addAction("&Select Lap");
    select->setObjectName("mnuSelectLap");
    edit->addSeparator();
    QAction* reset = edit->addAction("Reset &Defaults");
    reset->setObjectName("mnuReset");
    mnuHideButtons = edit->addAction("&Hide Buttons");
    mnuHideButtons->setObjectName("mnuHideButtons");
    mnuHideButtons->setCheckable(true);
    QMenu* view = bar->addMenu("&View");
    view->setObjectName("mnuView");
    QAction* turnColour = view->addAction("&Turn Color");
    turnColour->setObjectName("mnuColors(0)");
    QAction* straightColour = view->addAction("&Straight Color");
    straightColour->setObjectName("mnuColors(1)");
    QMenu* help = bar->addMenu("&Help");
    QAction* about = help->addAction("&About");
    about->setObjectName("mnuAbout");
    setContentsMargins(0, bar->sizeHint().height(), 0, 0);
    // The menu bar is in no layout, so its size is set by hand here and again in resizeEvent.
    bar->setGeometry(0, 0, width(), bar->sizeHint().height());

    // Shown by pickAt at the second picked point. Its entries have no connections: pickAt tells
    // them apart by object name, so a renamed entry would no longer mark anything.
    mnuTrkEdit = new QMenu("Track Edit", this);
    mnuTrkEdit->setObjectName("mnuTrkEdit");
    QAction* corner = mnuTrkEdit->addAction("&Corner");
    corner->setObjectName("mnuCorner");
    QAction* straight = mnuTrkEdit->addAction("&Straight");
    straight->setObjectName("mnuStraight");
    QAction* cancelMark = mnuTrkEdit->addAction("Canc&el");
    cancelMark->setObjectName("mnuCancel");

    // The controls are placed in twips, so the bar's pixel height is converted before the gap of
    // 60 is added.
    const int top = bar->sizeHint().height() * platform::ui::kTwipsPerPixel + 60;
    auto* mode = namedControl<QGroupBox>(this, "fraMode", 120, top, 1800, 1300);
    mode->setTitle("Mode");
    // The position in this list is the CreateMode value that a click stores, so the order must not
    // change.
    const char* modeNames[] = {"Lateral G", "Gyro", "GPS Data"};
    for (int i = 0; i < 3; ++i) {
        optMode[i] = namedControl<QRadioButton>(mode, ("optMode(" + std::to_string(i) + ")").c_str(), 120,
                                                280 + 320 * i, 1600, 300);
        optMode[i]->setText(modeNames[i]);
    }
    auto* orientation = namedControl<QGroupBox>(this, "fraOrientation", 2040, top, 3000, 1300);
    orientation->setTitle("&Orientation");
    txtStart = namedControl<QLineEdit>(orientation, "txtStart", 1700, 260, 900, 300);
    captionFor(txtStart, "Start Turn (G) :", 120, 280, 1550, 270);
    txtAngle = namedControl<QLineEdit>(orientation, "txtAngle", 1700, 600, 900, 300);
    captionFor(txtAngle, "Angle (deg) :", 120, 620, 1550, 270);
    UpDown1Up = namedControl<QToolButton>(orientation, "UpDown1Up", 2620, 600, 255, 150);
    UpDown1Up->setArrowType(Qt::UpArrow);
    UpDown1Down = namedControl<QToolButton>(orientation, "UpDown1Down", 2620, 750, 255, 150);
    UpDown1Down->setArrowType(Qt::DownArrow);
    txtEnd = namedControl<QLineEdit>(orientation, "txtEnd", 1700, 940, 900, 300);
    captionFor(txtEnd, "End Turn (G) :", 120, 960, 1550, 270);
    auto* shape = namedControl<QGroupBox>(this, "fraShape", 5160, top, 2700, 1300);
    shape->setTitle("&Shape Controls");
    txtIncrement = namedControl<QLineEdit>(shape, "txtIncrement", 1650, 300, 900, 300);
    captionFor(txtIncrement, "Resolution (G) :", 120, 320, 1500, 270);
    txtOffset = namedControl<QLineEdit>(shape, "txtOffset", 1650, 760, 900, 300);
    captionFor(txtOffset, "Cal Offset (G) :", 120, 780, 1500, 270);
    auto* options = namedControl<QGroupBox>(this, "fraOptions", 7980, top, 2300, 1300);
    options->setTitle("Options");
    chkClose = namedControl<QCheckBox>(options, "chkClose", 120, 250, 2100, 250);
    chkClose->setText("&Close Ends");
    chkInvert = namedControl<QCheckBox>(options, "chkInvert", 120, 500, 2100, 250);
    chkInvert->setText("Change &Direction");
    chkFigure = namedControl<QCheckBox>(options, "chkFigure", 120, 750, 2100, 250);
    chkFigure->setText("&Figure of 8");
    chkInvCal = namedControl<QCheckBox>(options, "chkInvCal", 120, 1000, 2100, 250);
    chkInvCal->setText("&Invert Calibration");

    picTrkNew = new TrackPicture(session, m_build, this);
    shared::ui::place(picTrkNew, 120, top + 1400, 10000, 5000);
    lblData = namedControl<QLabel>(this, "lblData", 120, top + 6450, 3000, 255);
    lblData->setText("Distance");
    lblLat = namedControl<QLabel>(this, "lblLat", 3200, top + 6450, 2500, 255);
    lblLat->setText("Lat");
    lblLong = namedControl<QLabel>(this, "lblLong", 5800, top + 6450, 2500, 255);
    lblLong->setText("Long");
    // The three buttons start at (0, 0); EnableButtons gives them their real places from the
    // window's size.
    cmdCreate = namedControl<QPushButton>(this, "cmdCreate", 0, 0, 1000, 375);
    cmdCreate->setText("Refresh");
    cmdCreate->setToolTip("Generate Track");
    cmdSave = namedControl<QPushButton>(this, "cmdSave", 0, 0, 1000, 375);
    cmdSave->setText("Save");
    cmdSave->setToolTip("Save Track");
    // Stays off until a first build succeeds in CreateTrack.
    cmdSave->setEnabled(false);
    cmdCancel = namedControl<QPushButton>(this, "cmdCancel", 0, 0, 1000, 375);
    cmdCancel->setText("Cancel");
    cmdCancel->setToolTip("Exit");
    // Without this, Return in one of the number boxes could press a button of the dialog.
    for (QPushButton* b : {cmdCreate, cmdSave, cmdCancel}) b->setAutoDefault(false);
    timTrkNew = new QTimer(this);
    timTrkNew->setObjectName("timTrkNew");
    // The timer runs only while the edit menu of a second pick is open.
    timTrkNew->setInterval(300);

    for (int i = 0; i < 3; ++i) {
        // A clicked signal comes from the user and not from setChecked, so showing loaded settings
        // stores nothing. The mode goes into the settings here because SaveTrackData does not read
        // it. The track keeps its shape until the next build.
        connect(optMode[i], &QRadioButton::clicked, this, [this, i] {
            m_build.Settings.CreateMode = static_cast<std::int16_t>(i);
            // The GPS mode (2) turns off the resolution and calibration offset boxes, as
            // LoadTrackData also does.
            txtIncrement->setEnabled(i != 2);
            txtOffset->setEnabled(i != 2);
            keepSettings();
        });
    }
    // The order matters: the boxes are read, the settings stored, then the track built. Building
    // first would use the values from before the user's edits.
    auto refreshTrack = [this] {
        SaveTrackData();
        keepSettings();
        CreateTrack();
    };
    connect(cmdCreate, &QPushButton::clicked, this, refreshTrack);
    connect(refresh, &QAction::triggered, this, refreshTrack);
    connect(cmdSave, &QPushButton::clicked, this, &frmTrackNew::cmdSave_Click);
    connect(saveTrack, &QAction::triggered, this, &frmTrackNew::mnuSaveTrack_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(exitAction, &QAction::triggered, this, &QDialog::reject);
    connect(next, &QAction::triggered, this, [this] { nextLap(true); });
    connect(previous, &QAction::triggered, this, [this] { nextLap(false); });
    connect(select, &QAction::triggered, this, [this] {
        // SelectLap is a hook that may be unset; without it, or when it returns no lap, the
        // present lap and drawing stay.
        if (!SelectLap) return;
        if (const auto lap = SelectLap()) {
            m_build.TrackLap = *lap;
            renewCaption();
            CreateTrack();
        }
    });
    connect(reset, &QAction::triggered, this, &frmTrackNew::SetDefaults);
    connect(mnuHideButtons, &QAction::triggered, this, [this] {
        auto& hide = m_session.Options.HideTrackButtons;
        hide = hide ? core::kFalse : core::kTrue;
        EnableButtons();
    });
    // The check mark is set from the option each time the menu opens, so it shows the shared
    // option's present state and not the action's own.
    connect(edit, &QMenu::aboutToShow, this,
            [this] { mnuHideButtons->setChecked(m_session.Options.HideTrackButtons != 0); });
    connect(turnColour, &QAction::triggered, this, [this] { chooseColour(true); });
    connect(straightColour, &QAction::triggered, this, [this] { chooseColour(false); });
    connect(about, &QAction::triggered, this, [this] {
        shared::ui::frmAbout box(mainwindow::ui::kProgramTitle,
                                 std::string(platform::trimRight(mainwindow::ui::VersionText())), this);
        box.exec();
    });
    // The new angle must be in the box before refreshTrack runs, because that reads the box back
    // into the settings. The lambdas are captured by value, since the constructor's locals are
    // gone when a button is clicked.
    auto step = [this, refreshTrack](float by) {
        m_build.Settings.GlobalAngle += by;
        txtAngle->setText(valueText(m_build.Settings.GlobalAngle));
        refreshTrack();
    };
    connect(UpDown1Up, &QToolButton::clicked, this, [step] { step(5.0f); });
    connect(UpDown1Down, &QToolButton::clicked, this, [step] { step(-5.0f); });
    connect(timTrkNew, &QTimer::timeout, this, &frmTrackNew::blink);
    picTrkNew->Released = [this](int x, int y) { pickAt(x, y); };

    // Opening: the settings shown, the loaded track unloaded, the current lap built.
    m_build.Settings = readTrackSettings(m_settings);
    // Takes the settings as just read for its starting values, before the user can change one;
    // keepSettings later saves through it.
    m_kept = std::make_unique<platform::ui::UserSetValues>(
        m_settings, std::vector{trackSettingValues(m_build.Settings)}, mainwindow::analysisSettingsWords());
    LoadTrackData();
    // The session's track is emptied first, so the window does not start by showing the loaded one
    // as its own.
    m_build.unloadTrack();
    renewCaption();
    EnableButtons();
    CreateTrack();
}

frmTrackNew::~frmTrackNew() = default;

// To be called whenever the build's lap changes, and before CreateTrack, so that a message about
// the lap appears over the right number.
void frmTrackNew::renewCaption() {
    setWindowTitle(qs("Create Track : Lap (" + std::to_string(m_build.lapNumber()) + ")"));
}

// Puts the settings into the boxes, the reverse of SaveTrackData. It has to follow each change
// made to the settings as a whole, or the next refresh would read the old texts back.
void frmTrackNew::LoadTrackData() {
    const ConstructionSettings& s = m_build.Settings;
    txtOffset->setText(valueText(s.LatGOffset));
    txtIncrement->setText(valueText(s.LatGIncrement));
    txtStart->setText(valueText(s.LatGStartLimit));
    txtEnd->setText(valueText(s.LatGEndLimit));
    txtAngle->setText(valueText(s.GlobalAngle));
    chkClose->setChecked(s.Closed);
    chkInvert->setChecked(s.Invert);
    chkFigure->setChecked(s.FigureOfEight);
    chkInvCal->setChecked(s.InvertCalibration);
    // A mode other than 1 or 2 is shown as mode 0, which also keeps the index inside optMode; the
    // setting itself is not altered.
    const int mode = s.CreateMode == 1 || s.CreateMode == 2 ? s.CreateMode : 0;
    optMode[mode]->setChecked(true);
    txtIncrement->setEnabled(mode != 2);
    txtOffset->setEnabled(mode != 2);
}

// Reads the boxes into the settings without storing them. The resolution and both turn limits lose
// their sign, so -0.3 becomes 0.3, while the calibration offset may be negative. CreateMode is
// left out, as the option buttons set it directly.
void frmTrackNew::SaveTrackData() {
    ConstructionSettings& s = m_build.Settings;
    s.LatGIncrement = static_cast<float>(std::fabs(platform::Val(ss(txtIncrement->text()))));
    s.LatGStartLimit = static_cast<float>(std::fabs(platform::Val(ss(txtStart->text()))));
    s.LatGEndLimit = static_cast<float>(std::fabs(platform::Val(ss(txtEnd->text()))));
    s.LatGOffset = static_cast<float>(platform::Val(ss(txtOffset->text())));
    const double angle = platform::Val(ss(txtAngle->text()));
    // An angle outside 0 to 360 is ignored: the last one stays in the settings, and the box keeps
    // what was typed.
    if (angle >= 0 && angle <= 360) s.GlobalAngle = static_cast<float>(angle);
    s.Closed = chkClose->isChecked();
    s.Invert = chkInvert->isChecked();
    s.FigureOfEight = chkFigure->isChecked();
    s.InvertCalibration = chkInvCal->isChecked();
}

void frmTrackNew::SetDefaults() {
    m_build.Settings = ConstructionSettings{};
    // The boxes are filled before anything else reads them; otherwise the next refresh would bring
    // the former values back.
    LoadTrackData();
    keepSettings();
    CreateTrack();
}

// Builds the lap with the present settings. There are three ends: a message, which is shown; no
// message and no track, which changes nothing; or a built track, which is drawn and may be saved.
void frmTrackNew::CreateTrack() {
    std::optional<core::UserMessage> message;
    {
        // The inner block ends the busy cursor before a message box can open.
        const platform::ui::BusyCursor busy;
        message = m_build.CreateTrack();
    }
    // The refusal that clears the drawing is known by its title and by a text starting with
    // "Insufficient", so a reworded message would change what is shown.
    if (message) {
        // A lap too short leaves the drawing cleared; the other refusals leave it as it was.
        if (message->Title == kTrackMapTitle && message->Text.rfind("Insufficient", 0) == 0)
            picTrkNew->Cleared = true;
        picTrkNew->update();
        showMessage(*message);
        return;
    }
    if (!m_build.built()) return;
    // Lifts the clearing left by an earlier lap that was too short; without this the new track
    // would stay hidden.
    picTrkNew->Cleared = false;
    DrawNewTrack();
    cmdSave->setEnabled(true);
}

// Brings the segments up to date and forgets the picks. Their indices belong to the points that
// were there before, which a new build may have replaced. With m_selectStart at -1, the next click
// counts as a first pick.
void frmTrackNew::DrawNewTrack() {
    m_build.refreshSegments();
    m_selectStart = -1;
    picTrkNew->MarkA = picTrkNew->MarkB = -1;
    picTrkNew->BlinkFrom = picTrkNew->BlinkTo = -1;
    picTrkNew->update();
}

// Lays out the picture, labels and buttons for the window's size, working in twips. It runs at
// opening, on each resize and when the buttons are hidden or shown.
void frmTrackNew::EnableButtons() {
    const bool hide = m_session.Options.HideTrackButtons != 0;
    const int w = width() * platform::ui::kTwipsPerPixel;
    const int h = height() * platform::ui::kTwipsPerPixel;
    const QRect pic = picTrkNew->geometry();
    const int picTop = pic.top() * platform::ui::kTwipsPerPixel;
    const int picLeft = pic.left() * platform::ui::kTwipsPerPixel;
    int picHeight = pic.height() * platform::ui::kTwipsPerPixel;
    for (QPushButton* b : {cmdCreate, cmdSave, cmdCancel}) b->setVisible(!hide);
    // Hidden buttons leave 600 twips below the picture and shown ones 1000. With a height of 8400
    // and the picture's top at 2000, that is 5800 or 5400. A window too low for these sums keeps
    // the picture's present height.
    if (hide && h > 675) picHeight = h - picTop - 1000 + 400;
    if (!hide && h > 1600) picHeight = h - picTop - 1400 + 400;
    // The floor of 300 keeps the width and height above zero in a very small window.
    shared::ui::place(picTrkNew, picLeft, picTop, std::max(300, w - picLeft - 300), std::max(300, picHeight));
    const int labelTop = picTop + picHeight + 60;
    for (QLabel* l : {lblData, lblLat, lblLong}) l->move(l->x(), labelTop / platform::ui::kTwipsPerPixel);
    const int buttonTop = std::max(0, h - 375 - 500);
    // The buttons are placed from the right edge, so they keep their distance from it as the
    // window widens.
    shared::ui::place(cmdCreate, w - 3450, buttonTop, 1000, 375);
    shared::ui::place(cmdSave, w - 2370, buttonTop, 1000, 375);
    shared::ui::place(cmdCancel, w - 1290, buttonTop, 1000, 375);
    // The layout ends in a full redraw, so resizing the window also drops a first pick.
    DrawNewTrack();
}

void frmTrackNew::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    if (auto* bar = findChild<QMenuBar*>("mnuBar")) bar->resize(width(), bar->height());
    // A resize that arrives before the picture exists has nothing to lay out.
    if (picTrkNew) EnableButtons();
}

void frmTrackNew::nextLap(bool forward) {
    // The build reports false when it could not move to another lap; the beep is then the only
    // effect, and the track stays.
    if (!(forward ? m_build.nextLap() : m_build.previousLap())) {
        QApplication::beep();
        return;
    }
    renewCaption();
    CreateTrack();
}

void frmTrackNew::chooseColour(bool turns) {
    // A reference into the session's options, so the assignment below changes the colour there
    // directly.
    auto& colour = turns ? m_session.Options.ColorOfTurns : m_session.Options.ColorOfStraights;
    // The hook gets the present colour and returns the one to use. Without a hook the colour
    // stays, and the track is still rebuilt from the boxes.
    if (GetPaletteColor) colour = GetPaletteColor(colour);
    SaveTrackData();
    CreateTrack();
}

// Finds the point under a place given in twips by mapping each point onto the picture and
// comparing. The first match in index order wins, so where the track crosses itself the point with
// the lower index is taken.
std::optional<std::int32_t> frmTrackNew::pointAt(int x, int y) const {
    const core::TrackState& t = m_session.Track;
    if (!m_build.built()) return std::nullopt;
    const auto count =
        std::min<std::int32_t>(t.TrackPointCount, static_cast<std::int32_t>(t.TrackPoints.size()));
    for (std::int32_t k = 0; k < count; ++k) {
        const auto& p = t.TrackPoints[static_cast<std::size_t>(k)];
        const double px = t.TrackOffsetX + static_cast<double>(t.TrackScale) * p.PointX;
        const double py = std::round(t.TrackOffsetY + static_cast<double>(t.TrackScale) * p.PointY);
        if (std::fabs(px - x) < kPickTwips && std::fabs(py - y) < kPickTwips) return k;
    }
    return std::nullopt;
}

// Shows the data of the point that was hit, then either starts a stretch or ends it. A click that
// hits no point changes nothing, so a first pick survives a miss.
void frmTrackNew::pickAt(int x, int y) {
    const auto found = pointAt(x, y);
    if (!found) return;
    const core::TrackPoint& p = m_session.Track.TrackPoints[static_cast<std::size_t>(*found)];
    const core::OutingRecord& o =
        m_session.currentFolder().Outings[static_cast<std::size_t>(m_session.CurrentOuting)];
    // Bit 0 of UnitsFlag chooses the unit shown; the distance itself is not converted.
    lblData->setText(
        qs("Distance : " + std::to_string(p.PointDistance) + ((o.UnitsFlag & 1) ? " mtrs" : " feet")));
    // Latitude and longitude are held in ten-millionths of a degree: 515000000 shows as 51.5000.
    lblLat->setText(qs("Lat : " + platform::Format(p.PointLatitude / 10000000.0, "0.0000") + " deg"));
    lblLong->setText(qs("Long : " + platform::Format(p.PointLongitude / 10000000.0, "0.0000") + " deg"));
    // First pick: its index is kept and marked, and the stretch waits for a second one.
    if (m_selectStart == -1) {
        m_selectStart = *found;
        picTrkNew->MarkA = *found;
        picTrkNew->update();
        return;
    }
    m_selectEnd = *found;
    picTrkNew->MarkB = *found;
    picTrkNew->BlinkFrom = m_selectStart;
    picTrkNew->BlinkTo = m_selectEnd;
    // Started before the menu because exec blocks until the menu closes; its own event loop lets
    // the timer tick and the stretch blink meanwhile.
    timTrkNew->start();
    const QAction* chosen = mnuTrkEdit->exec(QCursor::pos());
    timTrkNew->stop();
    // A menu closed without a choice returns null, and Cancel matches neither name; in both cases
    // no stretch is marked.
    if (chosen && chosen->objectName() == "mnuCorner") m_build.markStretch(m_selectStart, m_selectEnd, true);
    if (chosen && chosen->objectName() == "mnuStraight")
        m_build.markStretch(m_selectStart, m_selectEnd, false);
    // Runs after every outcome, so the crosses and the selection are gone even when nothing was
    // marked.
    DrawNewTrack();
}

// Marks a stretch without the clicks and the menu, and redraws as they do. The indices go to the
// build as given.
void frmTrackNew::markPicked(std::int32_t first, std::int32_t last, bool turn) {
    m_build.markStretch(first, last, turn);
    DrawNewTrack();
}

void frmTrackNew::blink() {
    picTrkNew->BlinkOn = !picTrkNew->BlinkOn;
    picTrkNew->update();
}

// Writes the built track, thinned or whole, and closes the window once it is saved. Without a
// built track it does nothing. The outcome covers more than success, so a cancelled save leaves
// the window open with its points.
void frmTrackNew::save(bool thin) {
    if (!m_build.built()) return;
    const core::TrackState& t = m_session.Track;
    // A thinned copy is written: the built points stay as they are for a second try.
    std::vector<core::TrackPoint> points =
        thin ? thinnedPoints(t)
             : std::vector<core::TrackPoint>(
                   t.TrackPoints.begin(),
                   t.TrackPoints.begin() + std::min<std::size_t>(static_cast<std::size_t>(t.TrackPointCount),
                                                                 t.TrackPoints.size()));
    SaveOutcome outcome = SaveOutcome::Cancelled;
    {
        // The busy cursor lasts for the whole of SaveNewTrack, including the steps it is handed in
        // SaveSteps.
        const platform::ui::BusyCursor busy;
        outcome = SaveNewTrack(m_session, m_trackDirectory, points, m_build.Settings.CreateMode, SaveSteps);
    }
    if (outcome != SaveOutcome::Saved) return;
    // The dialog closes through reject after a save as well, so m_saved, and not the dialog's
    // result, tells a saved track from an abandoned one.
    m_saved = true;
    reject();
}

// The button thins the points in every mode but GPS (2).
void frmTrackNew::cmdSave_Click() { save(m_build.Settings.CreateMode != 2); }

// The menu entry writes all built points, whatever the mode.
void frmTrackNew::mnuSaveTrack_Click() { save(false); }

// Stores the settings as they stand in m_build, so text still waiting in the boxes is included
// only after SaveTrackData.
void frmTrackNew::keepSettings() {
    // No to another program's change of the same setting: the window builds with its own, and the
    // stored one stands.
    (void)m_kept->save({trackSettingValues(m_build.Settings)}, "the construction settings of this window",
                       "Track Map");
}

}  // namespace analysis::track::ui

#include "moc_frmTrackNew.cpp"
