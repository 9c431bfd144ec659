/*
 * Paints the current lap's track map with its title, channel legend, turn numbers and movable data
 * labels, and keeps those labels where the user drops them. DrawTrackReport is the redraw that a
 * resize and several menu choices lead to; it takes the scale and offsets of the drawn track into
 * m_fit, which the later steps use to place things. Label and anchor positions are held in track
 * units, the picture works in twips and the label widgets in pixels, so positions are converted at
 * each crossing. m_labels holds the report's label data, and lblData holds one widget per label at
 * the same index. Mouse events on a label come through eventFilter, and those on the bare picture
 * through the view's signals.
 */
#include "analysis/track/ui/frmTrackReport.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>
#include <string>
#include <vector>

#include "analysis/histogram/ui/frmEditBands.h"
#include "analysis/mainwindow/ui/main_window_services.h"
#include "analysis/plot/channel_lookup.h"
#include "analysis/plot/value_text.h"
#include "analysis/track/banding.h"
#include "analysis/track/track_drawing.h"
#include "platform/core/cp1252.h"
#include "platform/core/number_rules.h"
#include "platform/ui/colour.h"
#include "platform/ui/message_box.h"
#include "platform/ui/twips.h"
#include "shared/format_helpers.h"

namespace analysis::track::ui {

using platform::ui::twipsToPixels;

frmTrackReport::frmTrackReport(mainwindow::ui::MainWindowServices& main, TrackReportDefinition& definition,
                               QWidget* parent)
    : QWidget(parent), picTrack(new platform::ui::SurfaceView(this)), m_main(main), m_definition(definition) {
    setObjectName("frmTrackReport");
    setWindowTitle("Track Report");
    picTrack->setObjectName("picTrack");
    // With tracking on, moves arrive while no button is held, so merely passing over the picture
    // marks the track report as the active window type.
    picTrack->setMouseTracking(true);
    picTrack->surface().setFont({"Arial", 8.25});
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(picTrack);
    resize(640, 480);
    connect(picTrack, &platform::ui::SurfaceView::mouseMove, this, [this](int, int, double, double) {
        m_main.plotContext().globals.ActiveWindowType = plot::kTrackReport;
    });
    connect(picTrack, &platform::ui::SurfaceView::mouseUp, this, [this](int button, int, double, double) {
        if (button == 2) popupMenu();
    });
    connect(picTrack, &platform::ui::SurfaceView::resized, this, [this] { DrawTrackReport(); });
}

double frmTrackReport::pictureY(std::int32_t units) const {
    return platform::roundHalfEven(units * static_cast<double>(m_fit.Scale) + m_fit.OffsetY);
}

void frmTrackReport::DrawTrackReport() {
    core::AnalysisSession& session = m_main.session();
    if (session.Track.Loaded == 0) return;
    // All labels start hidden, so one that DrawDataLabels skips, or never reaches because it
    // returns early, does not linger over the new drawing.
    for (QLabel* l : lblData) l->hide();
    auto& picture = picTrack->surface();
    picture.setBackColor(m_main.plotContext().globals.GraphBackColor);
    const auto& folderOptions = session.currentFolder().Options;
    const auto& o = session.Options;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    if (folderOptions.DoBanding != 0) {
        const std::int16_t channel = plot::FindChannel(session, session.CurrentFolder, session.CurrentOuting,
                                                       folderOptions.BandChannel);
        // When the band channel is not in the current outing, no track is drawn, but the title,
        // labels and report steps still run.
        if (channel != -1)
            (void)DrawTrackBanded(picture, session.Track, session.currentFolder(), session.CurrentOuting,
                                  channel, o);
    } else {
        (void)DrawTrack(picture, session.Track, {o.ColorOfTurns, o.ColorOfStraights});
    }
    QGuiApplication::restoreOverrideCursor();
    // Copied after the drawing calls and before the label steps, which convert through m_fit and
    // not through the session's track.
    m_fit = {session.Track.TrackScale, session.Track.TrackOffsetX, session.Track.TrackOffsetY};
    DrawDataLabels();
    MarkSegments();
    DoTrackReport();
}

// Draws from the label's anchor on the track to the label corner that faces it. The far end is
// read from the widget's present place, so the widget must already stand where the line should
// end.
void frmTrackReport::leaderLine(std::size_t n, platform::ui::ColorValue colour,
                                platform::ui::DrawStyle style) {
    if (n >= lblData.size() || n >= m_labels.LabelPos.size()) return;
    const LabelPosition& pos = m_labels.LabelPos[n];
    const QLabel* label = lblData[n];
    const double ax = pictureX(pos.AnchorX);
    const double ay = pictureY(pos.AnchorY);
    const double left = platform::ui::pixelsToTwips(label->x());
    const double top = platform::ui::pixelsToTwips(label->y());
    // A label starting left of the anchor is met at its right edge, otherwise at its left edge;
    // the vertical choice works the same way. With the anchor at 1000, a label at 300 that is 600
    // wide gives 900, and one at 1200 gives 1200.
    const double x = left < ax ? left + platform::ui::pixelsToTwips(label->width()) : left;
    const double y = top < ay ? top + platform::ui::pixelsToTwips(label->height()) : top;
    auto& picture = picTrack->surface();
    picture.setDrawStyle(style);
    picture.Line(ax, ay, x, y, colour);
    // The surface keeps its draw style between calls, so it is put back to solid for whatever is
    // drawn next.
    picture.setDrawStyle(platform::ui::DrawStyle::Solid);
}

void frmTrackReport::DrawDataLabels() {
    core::AnalysisSession& session = m_main.session();
    const plot::PlotContext context = m_main.plotContext();
    core::OutingRecord* outing = context.currentOuting();
    if (!outing || outing->Loaded == 0) return;
    auto& picture = picTrack->surface();
    picture.setForeColor(platform::ui::kBlack);
    const std::int16_t lap = outing->CurrentLap;
    // A lap's time needs the beacon that follows it, so the last entry of Laps cannot be shown:
    // with 5 entries, lap 3 passes and lap 4 returns. The negative test comes first because the
    // cast would turn -1 into a huge index.
    if (lap < 0 || static_cast<std::size_t>(lap) + 1 >= outing->Laps.size()) return;
    const auto lapTime = outing->Laps[static_cast<std::size_t>(lap) + 1].BeaconTime -
                         outing->Laps[static_cast<std::size_t>(lap)].BeaconTime;
    const auto trim = [](const auto& text) {
        return std::string(platform::trimRight(std::string_view(text.data(), text.size())));
    };
    std::string title = std::string(platform::trimRight(outing->DateText)) + " : " + outing->OutingLabel +
                        " - " + trim(outing->Driver) + " - " + trim(outing->Track) + " : Lap (" +
                        platform::Format(outing->CountedLaps + lap, "000") + ")" +
                        (session.Track.TrackLapTimeOption != 0 ? " - Speed : " : " - Time : ") +
                        plot::FormatLapTimeOrSpeed(plot::loadedLapDisplay(context), lapTime);
    // The title on a ground of its own: the grid's lines stop at its letters.
    track::printOnClearGround(picture, 100, 100, title, picture.BackColor());
    // The key to the bands: five swatches 150 twips high at a pitch of 200, so their tops lie at
    // 400, 600, 800, 1000 and 1200. Each is labelled with its own limit and the next one, so five
    // colours need six values in BandData.
    if (session.currentFolder().Options.DoBanding != 0) {
        const auto& o = session.Options;
        double y = 400;
        for (std::size_t k = 0; k < 5; ++k, y += 200) {
            picture.Box(100, y, 250, y + 150, o.BandColor[k], true);
            picture.Box(100, y, 250, y + 150, platform::ui::kBlack, false);
            picture.setForeColor(platform::ui::kBlack);
            picture.setCurrentX(350);
            picture.setCurrentY(y);
            picture.Print(shared::FormatValue(o.BandData[k]) + " - " +
                          shared::FormatValue(o.BandData[k + 1]));
        }
    }
    // The labels the report placed stand clear of the track and of each other; the user's stay.
    const core::TrackState& track = session.Track;
    const auto outline = track::trackOutline(track, m_fit);
    // The centre of the track's extent in picture twips. The sum is made in double, so extents of
    // 0 and 101 give 50.5 and not 50, and large values cannot overflow an integer.
    const double middleX =
        m_fit.Scale * ((static_cast<double>(track.TrackMaxX) + track.TrackMinX) / 2) + m_fit.OffsetX;
    const double middleY =
        m_fit.Scale * ((static_cast<double>(track.TrackMaxY) + track.TrackMinY) / 2) + m_fit.OffsetY;
    // Boxes of the labels handled so far, in twips. Each label is placed against those before it,
    // so the order of the loop affects the layout; hidden labels are left out and take up no room.
    std::vector<track::LabelBox> placed;
    for (std::size_t n = 0; n < lblData.size() && n < m_labels.LabelPos.size(); ++n) {
        LabelPosition& pos = m_labels.LabelPos[n];
        if (pos.Hidden) {
            lblData[n]->hide();
            continue;
        }
        track::LabelBox box{pictureX(pos.LabelX), pictureY(pos.LabelY),
                            static_cast<double>(platform::ui::pixelsToTwips(lblData[n]->width())),
                            static_cast<double>(platform::ui::pixelsToTwips(lblData[n]->height()))};
        // Labels the user dropped keep their place but still join the placed list. A zero scale
        // would divide by zero in the conversion back to track units.
        if (!pos.Kept && m_fit.Scale != 0) {
            box = track::clearOfTrack(box, middleX, middleY, outline, placed);
            // The place found is stored in track units, so it follows the track when the scale or
            // offset changes at a later redraw.
            pos.LabelX =
                static_cast<std::int32_t>(platform::roundHalfEven((box.Left - m_fit.OffsetX) / m_fit.Scale));
            pos.LabelY =
                static_cast<std::int32_t>(platform::roundHalfEven((box.Top - m_fit.OffsetY) / m_fit.Scale));
        }
        placed.push_back(box);
        lblData[n]->move(twipsToPixels(static_cast<int>(pictureX(pos.LabelX))),
                         twipsToPixels(static_cast<int>(pictureY(pos.LabelY))));
        lblData[n]->show();
        // Called after the move and the earlier size adjustment, since the line's end is worked
        // out from the widget's geometry.
        leaderLine(n, platform::ui::kBlack, platform::ui::DrawStyle::Dot);
    }
    struct LegendEntry {
        std::string Text;
        platform::ui::ColorValue Colour;
    };
    // legend and widths grow together, and places is read with the same index, so a skipped row
    // must add to neither list.
    std::vector<LegendEntry> legend;
    std::vector<double> widths;
    for (const reports::ChannelEntry& row : m_definition.graphicReportRows()) {
        if (row.isUnused()) continue;
        const std::int16_t c = plot::FindChannel(*outing, row.channelName());
        if (c == -1) continue;
        const core::ChannelRecord& channel = outing->Channels[static_cast<std::size_t>(c)];
        const auto index = channel.ColourIndex;
        // A colour index outside 0 to 19 falls back to black instead of reading past the palette.
        legend.push_back({track::legendText(channel, row),
                          index >= 0 && index < 20 ? context.palette[static_cast<std::size_t>(index)]
                                                   : platform::ui::kBlack});
        widths.push_back(picture.TextWidth(legend.back().Text));
    }
    const auto places =
        track::legendPlaces(widths, picture.Width(), platform::roundHalfEven(picture.Height() - 375));
    for (std::size_t i = 0; i < legend.size(); ++i) {
        picture.setForeColor(legend[i].Colour);
        picture.setCurrentX(places[i].X);
        picture.setCurrentY(places[i].Y);
        picture.Print(legend[i].Text);
    }
}

void frmTrackReport::MarkSegments() {
    drawTurnNumbers(picTrack->surface(), m_main.session().Track, m_fit,
                    m_main.session().Track.TrackSegmentCount - 2);
}

// Runs the report calculation into m_labels, then matches the widgets to it. The caption also goes
// to the parent, when there is one, so that both titles agree.
void frmTrackReport::DoTrackReport() {
    const auto outcome = track::DoTrackReport(m_main.plotContext(), m_main.session().Track, m_definition,
                                              m_labels, m_main.session().CurrentFolder + 1);
    setWindowTitle(QString::fromStdString(outcome.Caption));
    if (parentWidget()) parentWidget()->setWindowTitle(windowTitle());
    syncLabels();
    if (!outcome.Message) {
        // A report without a message forgets the last one, so the same text brings up the box
        // again if the condition returns.
        m_saidMessage.clear();
        return;
    }
    // The picture says it at every redraw; the box only when it is new, not at each resize
    // and zoom. It comes after the redraw, from the event loop, since redraws run inside
    // resizes and paints.
    auto& picture = picTrack->surface();
    picture.setForeColor(platform::ui::kBlack);
    picture.setCurrentX(platform::roundHalfEven((picture.Width() - picture.TextWidth(*outcome.Message)) / 2));
    picture.setCurrentY(platform::roundHalfEven(picture.Height() / 2));
    picture.Print(*outcome.Message);
    if (m_saidMessage == *outcome.Message) return;
    // Remembered before the box is queued, so redraws that happen before or while it is open do
    // not queue a second one.
    m_saidMessage = *outcome.Message;
    // The text is captured by value because outcome is gone by the time the timer fires. Passing
    // this as the context drops the call if the window is destroyed first.
    QTimer::singleShot(0, this, [this, text = QString::fromStdString(*outcome.Message)] {
        mainwindow::ReentryGuard::Scope busy(m_main.guard());
        platform::ui::msgBox(text, platform::ui::Buttons::OkOnly, platform::ui::Icon::Exclamation,
                             "Track Report");
    });
}

// Makes lblData as long as m_labels.Labels, reusing existing widgets and adding or deleting only
// at the end, so that index n means the same label in both. New widgets stay hidden until
// DrawDataLabels has placed them.
void frmTrackReport::syncLabels() {
    while (lblData.size() > m_labels.Labels.size()) {
        delete lblData.back();
        lblData.pop_back();
    }
    while (lblData.size() < m_labels.Labels.size()) {
        auto* label = new QLabel(picTrack);
        label->setObjectName(QStringLiteral("lblData_%1").arg(lblData.size()));
        label->setFont(QFont("Small Fonts", 7));
        label->installEventFilter(this);
        label->hide();
        lblData.push_back(label);
    }
    for (std::size_t n = 0; n < lblData.size(); ++n) {
        lblData[n]->setText(QString::fromStdString(m_labels.Labels[n].Caption));
        // A label hides what the picture holds under it, so no grid or leader line runs through
        // its figures.
        lblData[n]->setStyleSheet(QStringLiteral("color: %1; background-color: %2")
                                      .arg(platform::ui::toQColor(m_labels.Labels[n].Colour).name(),
                                           platform::ui::toQColor(picTrack->surface().BackColor()).name()));
        // The new caption can change the size, and the widget's width and height feed both the
        // placing of labels and the end of the leader line.
        lblData[n]->adjustSize();
    }
}

// Handles the mouse on the data labels: a left drag moves one, a right click offers to hide it.
// Handled events return true and go no further; other events, and other watched objects, take the
// normal path.
bool frmTrackReport::eventFilter(QObject* watched, QEvent* event) {
    const auto it = std::find(lblData.begin(), lblData.end(), watched);
    if (it == lblData.end()) return QWidget::eventFilter(watched, event);
    const auto n = static_cast<std::size_t>(it - lblData.begin());
    auto* mouse = static_cast<QMouseEvent*>(event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (mouse->button() == Qt::LeftButton) {
            // The grip point inside the label, kept so that the label does not jump its corner to
            // the pointer on release.
            m_grab = mouse->position().toPoint();
            m_dragging = static_cast<int>(n);
        }
        return true;
    // The label does not follow the pointer during a drag; it moves once, at the release.
    case QEvent::MouseMove: return true;
    case QEvent::MouseButtonRelease: {
        if (mouse->button() == Qt::RightButton) {
            // Preset to -1 so that a menu closed without a choice is not taken for choice 0, which
            // hides the label.
            m_main.session().PopupChoice = -1;
            m_main.showPopupMenu("mnuTrackReport2", "", mainwindow::ui::PopupWait::UntilClosed);
            if (m_main.session().PopupChoice == 0 && n < m_labels.LabelPos.size()) {
                m_labels.LabelPos[n].Hidden = true;
                m_main.actions().setEnabled("mnuTRHiddenLabels", true);
                DrawTrackReport();
            }
        } else if (mouse->button() == Qt::LeftButton && m_dragging == static_cast<int>(n)) {
            // The new top left corner in the picture. A label at (100, 50) gripped at (5, 3) and
            // released at its local point (45, 23) gives (145, 73) less the grip, so (140, 70). If
            // that corner lies outside the picture, the drop is ignored and the label stays put.
            const QPoint at = lblData[n]->mapToParent(mouse->position().toPoint()) - m_grab;
            m_dragging = -1;
            if (picTrack->rect().contains(at))
                dropLabel(n, platform::ui::pixelsToTwips(at.x()), platform::ui::pixelsToTwips(at.y()));
        }
        return true;
    }
    default: return QWidget::eventFilter(watched, event);
    }
}

// Takes the new corner in twips, moves the widget and stores the place in track units. With offset
// 500 and scale 0.5, an x of 1500 is stored as 2000.
void frmTrackReport::dropLabel(std::size_t n, double x, double y) {
    if (n >= lblData.size() || n >= m_labels.LabelPos.size() || m_fit.Scale == 0) return;
    // This must come before the move, because leaderLine ends the line at the label's current
    // place.
    leaderLine(n, platform::ui::kWhite, platform::ui::DrawStyle::Solid);
    lblData[n]->move(twipsToPixels(static_cast<int>(x)), twipsToPixels(static_cast<int>(y)));
    LabelPosition& pos = m_labels.LabelPos[n];
    // Stops DrawDataLabels from choosing another place for this label at the next redraw.
    pos.Kept = true;
    pos.LabelX = static_cast<std::int32_t>(platform::roundHalfEven((x - m_fit.OffsetX) / m_fit.Scale));
    pos.LabelY = static_cast<std::int32_t>(platform::roundHalfEven((y - m_fit.OffsetY) / m_fit.Scale));
    leaderLine(n, platform::ui::kBlack, platform::ui::DrawStyle::Dot);
}

// The menu call waits until the menu closes, so PopupChoice can be read straight after it. The
// preset -1 reaches the default case of menuChoice and does nothing.
void frmTrackReport::popupMenu() {
    m_main.session().PopupChoice = -1;
    m_main.actions().setChecked("mnuTrackBands", m_main.session().currentFolder().Options.DoBanding != 0);
    m_main.showPopupMenu("mnuTrackReport", "", mainwindow::ui::PopupWait::UntilClosed);
    menuChoice(m_main.session().PopupChoice);
}

void frmTrackReport::menuChoice(std::int16_t choice) {
    // Copies label positions, in track units, into the report definition and flags them as
    // present. Labels beyond kSavedLabelPositions are not stored, nor is whether a label is
    // hidden.
    const auto saveSetup = [this] {
        for (std::size_t n = 0;
             n < m_labels.LabelPos.size() && n < static_cast<std::size_t>(reports::kSavedLabelPositions);
             ++n) {
            m_definition.SavedLabelX[n] = platform::wrapInt16(m_labels.LabelPos[n].LabelX);
            m_definition.SavedLabelY[n] = platform::wrapInt16(m_labels.LabelPos[n].LabelY);
        }
        m_definition.LabelPositionsFlag = true;
    };
    switch (choice) {
    case 0: saveSetup(); break;
    case 1: DrawTrackReport(); break;
    case 2:
        // The redraw happens only when the band editor returns true.
        if (histogram::frmEditBands::edit(m_main.session(), histogram::pickBandColour, this,
                                          &m_main.settings(), m_main.fileFollow()))
            DrawTrackReport();
        break;
    case 3:
        saveSetup();
        (parentWidget() ? parentWidget() : this)->close();
        break;
    case 4:
        // Undoes the hiding done from the label menu, then disables the command, as no hidden
        // label remains.
        for (auto& pos : m_labels.LabelPos) pos.Hidden = false;
        m_main.actions().setEnabled("mnuTRHiddenLabels", false);
        DrawTrackReport();
        break;
    case 5:
        // Drops both the saved positions, by their flag alone, and the mark that labels have been
        // placed, before the report runs again. The saved numbers stay in the definition until the
        // next save overwrites them.
        m_definition.LabelPositionsFlag = false;
        m_labels.LabelsPlaced = false;
        DrawTrackReport();
        break;
    default: break;
    }
}

}  // namespace analysis::track::ui
