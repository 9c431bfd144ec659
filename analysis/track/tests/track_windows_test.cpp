// The track map window opened through the main window's menu, following the time graph's
// cursor and moving it with a click; the split editor through its menu entry.

#include "analysis/track/ui/track_windows.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "analysis/core/reference_lap.h"
#include "analysis/plot/axis_channel.h"
#include "analysis/testsupport/sample_main_window.h"
#include "analysis/timegraph/ui/frmGraph.h"
#include "analysis/timegraph/ui/graph_window.h"
#include "analysis/track/splits.h"
#include "analysis/track/track_file.h"
#include "analysis/track/tests/track_view_fixture.h"
#include "analysis/track/ui/frmContour.h"
#include "analysis/track/ui/frmTrackReport.h"
#include "analysis/track/ui/frmTrackSplits.h"
#include "analysis/track/ui/frmViewTrack.h"
#include "analysis/track/ui/track_builder_commands.h"
#include "platform/core/cp1252.h"
#include "platform/core/file_util.h"
#include "platform/ui/message_box.h"
#include "platform/ui/twips.h"
#include "tools/testsupport/file_forms.h"
#include "tools/testsupport/next_dialog.h"
#include "tools/testsupport/user_input.h"

namespace analysis::track::ui {
namespace {

using mainwindow::WindowKind;

// Half a distance unit a millisecond: lap 1 (1,000 ms) runs 500 units, once round the circle.
constexpr double kUnitsPerMs = 0.5;

class TrackWindowsTest : public analysis::test::SampleMainWindow {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(SampleMainWindow::SetUp());
        ASSERT_NO_FATAL_FAILURE(makeMain());
        timegraph::registerTimeGraph(*main);
        reportDefinition = registerTrackWindows(*main);
        // A graphic report definition for the track report windows, as the reports hand over.
        *reportDefinition = reports::ReportDefinition::fresh();
        reportDefinition->ReportKind = reports::kTrackReport;
        main->loadTreeData = [this] {
            core::ChooseReferenceLap(folder());
            plot::GetTileCount(main->plotContext());
            main->RedrawFolderWindows();
        };
        ASSERT_NO_FATAL_FAILURE(startMain());
        // Channel 0 serves as the outing's distance channel, its samples of lap 1 in memory.
        ASSERT_NO_FATAL_FAILURE(openLapWithDistance(kUnitsPerMs));

        // The loaded track, as loading a track map file leaves it.
        main->session().Track = test::circleTrack(80);
        main->actions().setEnabled("mnuShowTrack", true);
    }
    void fillDistance() { fillLapDistance(kUnitsPerMs); }
    core::FolderRecord& folder() { return main->session().currentFolder(); }
    frmViewTrack* trackWindow() {
        return dynamic_cast<frmViewTrack*>(main->folderWindow(WindowKind::TrackMap));
    }
    QAction* menuEntry(const char* name) { return main->findChild<QAction*>(QString::fromLatin1(name)); }
    SurfacePoint placeOf(std::int32_t point) {
        return surfacePoint(trackWindow()->view().view(),
                            main->session().Track.TrackPoints[static_cast<std::size_t>(point)]);
    }

    platform::ui::ScopedMessageHandler messages;
    std::shared_ptr<TrackReportDefinition> reportDefinition;
};

TEST_F(TrackWindowsTest, TrackWindowFromItsMenuEntryFollowsTheTimeGraphCursorAndAClickMovesIt) {
    QAction* entry = menuEntry("mnuShowTrack");
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(entry->isEnabled()) << "\"Track &Window\" is usable once a track is loaded";
    entry->trigger();
    frmViewTrack* map = trackWindow();
    ASSERT_NE(map, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(map));
    EXPECT_TRUE(main->windows().isOpen(WindowKind::TrackMap));
    EXPECT_TRUE(entry->isChecked());
    ASSERT_TRUE(QTest::qWaitFor([&] { return map->view().ViewScale > 0; }));

    ASSERT_TRUE(main->actions().trigger("mnuGraph"));
    auto* graph = dynamic_cast<timegraph::frmGraph*>(main->folderWindow(WindowKind::Graph));
    ASSERT_NE(graph, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(graph));
    fillDistance();

    // The cross stands on the point the distance channel gives at the folder's time cursor.
    const auto expectCrossAtCursor = [&] {
        const double distance = std::floor(folder().CursorTime / 10) * 10 * kUnitsPerMs;
        const SurfacePoint expected = placeOf(static_cast<std::int32_t>(distance));
        EXPECT_EQ(map->view().CursorLastX, std::lround(expected.X)) << folder().CursorTime;
        EXPECT_EQ(map->view().CursorLastY, expected.Y) << folder().CursorTime;
    };
    // The time graph's cursor at 400 ms into lap 1 (one graph pixel either way): about 200
    // units round the circle.
    graph->ManualMove(400);
    ASSERT_TRUE(QTest::qWaitFor([&] { return map->view().CursorLastX != 0; }));
    EXPECT_NEAR(folder().CursorTime, 400, 25);
    expectCrossAtCursor();
    // The cross is on the picture, inverted over what was drawn there.
    const QImage& image = map->picTrack->surface().image();
    const QColor background = image.pixelColor(2, 2);
    EXPECT_NE(image.pixelColor(map->view().CursorLastX / 15 + 8, map->view().CursorLastY / 15), background);

    // A click on the track at point 300 sends the time graph's cursor there (600 ms into the
    // lap), and the cross follows.
    const SurfacePoint click = placeOf(300);
    emit map->picTrack->mouseDown(1, 0, click.X, click.Y);
    emit map->picTrack->mouseUp(1, 0, click.X, click.Y);
    EXPECT_NEAR(folder().CursorTime, 600, 25);
    expectCrossAtCursor();

    // Down steps the axis channel to the next shown trace, once.
    folder().Outings[0].Laps[1].Channels[2].Shown = core::kTrue;
    QTest::keyClick(map->picTrack, Qt::Key_Down);
    EXPECT_EQ(folder().CurrentChannel, 2);
    QTest::keyClick(map->picTrack, Qt::Key_Up);
    EXPECT_EQ(folder().CurrentChannel, 1);

    // The entry, checked while the window is open, closes it.
    entry->trigger();
    EXPECT_FALSE(main->windows().isOpen(WindowKind::TrackMap));
    EXPECT_FALSE(entry->isChecked());
}

TEST_F(TrackWindowsTest, SplitEditorRefusesWithoutATrackAndItsCloseBoxPutsTheListBack) {
    main->session().Track.Loaded = core::kFalse;
    EditSplits(*main);
    ASSERT_EQ(messages.requests().size(), 1u);
    EXPECT_EQ(messages.requests()[0].text, QStringLiteral("No Current Track Selected"));
    EXPECT_EQ(messages.requests()[0].title, QStringLiteral("Edit Splits"));

    // Splits changed in the editor and the window closed by its close box: nothing is kept.
    main->session().Track.Loaded = core::kTrue;
    const auto before = main->session().Track.TrackSplits;
    {
        auto watch = test_support::onNextDialog<QWidget>([this](QWidget& w) {
            auto* editor = dynamic_cast<frmTrackSplits*>(&w);
            ASSERT_NE(editor, nullptr);
            EXPECT_EQ(editor->windowTitle(), QStringLiteral("Create/Edit Splits"));
            ASSERT_EQ(AddSplit(main->session().Track, 100), SplitEdit::Done);
            editor->close();
        });
        EditSplits(*main);
        EXPECT_TRUE(watch.wait());
    }
    EXPECT_EQ(main->session().Track.TrackSplits, before);
}

TEST_F(TrackWindowsTest, SplitEditorAddsASplitAtTheCursorAndSaveWritesItIntoTheFoldersTrackMapFile) {
    // A track map file of the circle, loaded as the folder's track.
    const core::TrackState circle = test::circleTrack(80);
    TrackHeaderRecord header;
    platform::storeText(header.TrackMagic, std::string(kTrackMagicText));
    header.TrackLength = circle.TrackLength;
    header.TrackMaxX = circle.TrackMaxX;
    header.TrackMinX = circle.TrackMinX;
    header.TrackMaxY = circle.TrackMaxY;
    header.TrackMinY = circle.TrackMinY;
    header.TrackSegmentCount = 1;
    header.TrackSegmentBounds[1] = circle.TrackLength;
    header.TrackSplitCount = 1;
    header.TrackSplits[1] = circle.TrackLength;
    const std::string path = m_scratch.file("CIRCLE.MAP");
    ASSERT_TRUE(WriteTrackFile(platform::FileState::absent(path), header,
                               std::span(circle.TrackPoints).first(circle.TrackPointCount))
                    .ok());
    ASSERT_FALSE(LoadTrackFile(main->session(), path));
    folder().TrackFile = path;

    {
        auto editorWatch = test_support::onNextDialog<QWidget>([](QWidget& w) {
            auto* editor = dynamic_cast<frmTrackSplits*>(&w);
            ASSERT_NE(editor, nullptr);
            // The cursor on point 200; "Add" offers its distance, 250 is typed instead.
            editor->SplitCursorPoint = 200;
            auto entryWatch = test_support::onNextDialog<QWidget>([](QWidget& entry) {
                auto* text = entry.findChild<QLineEdit*>(QStringLiteral("txtDataIn"));
                ASSERT_NE(text, nullptr);
                EXPECT_EQ(text->text().trimmed(), QStringLiteral("200.0"));
                text->setText(QStringLiteral("250"));
                entry.findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
            });
            editor->cmdAdd->click();
            EXPECT_TRUE(entryWatch.wait());
            editor->cmdSave->click();
        });
        EditSplits(*main);
        EXPECT_TRUE(editorWatch.wait());
    }
    const std::vector<std::int32_t> expected{0, 250, circle.TrackLength};
    EXPECT_EQ(splitEntries(main->session().Track), expected);
    const auto saved = ReadTrackFile(path, core::TrackState{});
    ASSERT_TRUE(saved.ok());
    EXPECT_EQ(splitEntries(*saved), expected);
    EXPECT_EQ(saved->TrackPointCount, circle.TrackPointCount);
    EXPECT_TRUE(messages.requests().empty());
}

// Save in the split editor asked about "the split list" as a whole whenever another program had
// changed any of it, and Yes wrote the whole list back. Now the list is merged at the field (the
// split count, each split) against what the editor opened on: another program's moved split
// stands without a box, moved before the editor opened or while it is open; a split changed on
// both sides to different places is asked, the box naming it and both values; Yes writes the
// user's split alone, No writes nothing and leaves the editor open with the user's list.
// The editor went over the loaded track's header as it stood at the save, so where Track Data
// wrote the map while the editor was open (taking the header as the file then held it, another
// program's splits and all), another program's moved split went back silently, and a split
// changed on both sides was written over with no box. The editor now keeps the split fields it
// opened on. Once saved, the loaded track's list is the file's.
TEST_F(TrackWindowsTest, SplitEditorSaveMergesTheListAtTheField) {
    registerTrackBuilder(*main);
    const core::TrackState circle = test::circleTrack(80);
    const std::int32_t length = circle.TrackLength;
    const std::int32_t first = length / 5, second = 2 * length / 5;
    const std::int32_t mine = 3 * length / 5, theirAdded = 4 * length / 5;
    const std::string path = m_scratch.file("CIRCLE.MAP");
    const std::string comment = "Dry, 24 C";
    using Splits = std::vector<std::int32_t>;
    // The map with `splits` (0, the splits, the length) in its header.
    const auto mapWith = [&](const Splits& splits) {
        TrackHeaderRecord header;
        platform::storeText(header.TrackMagic, std::string(kTrackMagicText));
        header.TrackLength = length;
        header.TrackMaxX = circle.TrackMaxX;
        header.TrackMinX = circle.TrackMinX;
        header.TrackMaxY = circle.TrackMaxY;
        header.TrackMinY = circle.TrackMinY;
        header.TrackSegmentCount = 1;
        header.TrackSegmentBounds[1] = length;
        header.TrackSplitCount = static_cast<std::int16_t>(splits.size() - 1);
        std::copy(splits.begin(), splits.end(), header.TrackSplits.begin());
        const std::string made = m_scratch.file("MADE.MAP");
        std::filesystem::remove(made);
        EXPECT_TRUE(WriteTrackFile(platform::FileState::absent(made), header,
                                   std::span(circle.TrackPoints).first(circle.TrackPointCount))
                        .ok());
        return *platform::readFile(made);
    };
    // Track Data, through its menu entry, while the editor is open: the map named, the comment
    // changed, OK.
    const auto trackDataWrites = [&] {
        auto dataWatch = test_support::onNextDialog<QWidget>([&](QWidget& data) {
            EXPECT_EQ(data.windowTitle(), QStringLiteral("Track Data"));
            test_support::typeOver(data.findChild<QLineEdit*>(QStringLiteral("txtName")),
                                   QStringLiteral("Circle"));
            test_support::typeOver(data.findChild<QLineEdit*>(QStringLiteral("txtComment")),
                                   QString::fromStdString(comment));
            data.findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
        });
        ASSERT_TRUE(main->actions().trigger("mnuTrackData"));
        EXPECT_TRUE(dataWatch.wait());
    };
    enum class When { BeforeOpening, WhileOpen, WhileOpenAndTrackDataWrites };
    const struct {
        const char* name;
        When when;
        Splits theirs;
        std::optional<platform::ui::Answer> answer;  // none: no box
        Splits after;                                // the file's list after
        const char* refusal = nullptr;               // what the save's refusal says, where it is refused
    } rows[] = {
        {"split 1 moved there before the editor opened",
         When::BeforeOpening,
         {0, first + 7, second, length},
         std::nullopt,
         {0, first + 7, second, mine, length}},
        {"split 1 moved there while the editor is open",
         When::WhileOpen,
         {0, first + 7, second, length},
         std::nullopt,
         {0, first + 7, second, mine, length}},
        {"split 1 moved there while the editor is open, then Track Data written",
         When::WhileOpenAndTrackDataWrites,
         {0, first + 7, second, length},
         std::nullopt,
         {0, first + 7, second, mine, length}},
        {"split 3 added on both sides, No",
         When::WhileOpen,
         {0, first + 7, second, theirAdded, length},
         platform::ui::Answer::No,
         {0, first + 7, second, theirAdded, length}},
        {"split 3 added on both sides, Yes",
         When::WhileOpen,
         {0, first + 7, second, theirAdded, length},
         platform::ui::Answer::Yes,
         {0, first + 7, second, mine, length}},
        {"split 3 added on both sides, then Track Data written, No",
         When::WhileOpenAndTrackDataWrites,
         {0, first + 7, second, theirAdded, length},
         platform::ui::Answer::No,
         {0, first + 7, second, theirAdded, length}},
        {"split 3 added on both sides, then Track Data written, Yes",
         When::WhileOpenAndTrackDataWrites,
         {0, first + 7, second, theirAdded, length},
         platform::ui::Answer::Yes,
         {0, first + 7, second, mine, length}},
        // Merged split by split, the other program's split 2 would stand after the user's new split
        // 3, though each list is in order: refused and said, nothing written, the editor open.
        {"split 2 moved there past the user's new split",
         When::WhileOpen,
         {0, first, theirAdded, length},
         std::nullopt,
         {0, first, theirAdded, length},
         "would be out of order"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        test_support::saveMeanwhile(path, mapWith({0, first, second, length}));
        ASSERT_FALSE(LoadTrackFile(main->session(), path));
        folder().TrackFile = path;
        const auto theirs = mapWith(row.theirs);
        if (row.when == When::BeforeOpening) test_support::saveMeanwhile(path, theirs);
        const std::size_t said = messages.requests().size();
        const bool declined = row.answer == platform::ui::Answer::No || row.refusal;
        const bool trackData = row.when == When::WhileOpenAndTrackDataWrites;
        std::vector<std::uint8_t> beforeSave;
        auto editorWatch = test_support::onNextDialog<QWidget>([&](QWidget& w) {
            auto* editor = dynamic_cast<frmTrackSplits*>(&w);
            ASSERT_NE(editor, nullptr);
            if (row.when != When::BeforeOpening) test_support::saveMeanwhile(path, theirs);
            if (trackData) {
                ASSERT_NO_FATAL_FAILURE(trackDataWrites());
            }
            beforeSave = *platform::readFile(path);
            auto entryWatch = test_support::onNextDialog<QWidget>([&](QWidget& entry) {
                entry.findChild<QLineEdit*>(QStringLiteral("txtDataIn"))->setText(QString::number(mine));
                entry.findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
            });
            editor->cmdAdd->click();
            EXPECT_TRUE(entryWatch.wait());
            if (row.answer) messages.queueAnswer(*row.answer);
            editor->cmdSave->click();
            EXPECT_EQ(editor->isVisible(), declined);
            if (declined) {
                EXPECT_EQ(splitEntries(main->session().Track), (Splits{0, first, second, mine, length}))
                    << "the user's list";
                editor->cmdCancel->click();
            }
        });
        EditSplits(*main);
        EXPECT_TRUE(editorWatch.wait());
        ASSERT_EQ(messages.requests().size(), said + (row.answer || row.refusal ? 1 : 0))
            << (messages.requests().empty() ? "" : messages.requests().back().text.toStdString());
        if (row.refusal) {
            const std::string text = messages.requests().back().text.toStdString();
            EXPECT_NE(text.find(row.refusal), std::string::npos) << text;
            EXPECT_NE(
                text.find("this window holds " + std::to_string(second) + " and " + std::to_string(mine) +
                          ", the file now " + std::to_string(theirAdded) + " and " + std::to_string(length)),
                std::string::npos)
                << text;
        }
        if (row.answer) {
            const std::string text = messages.requests().back().text.toStdString();
            EXPECT_NE(text.find(path), std::string::npos) << text;
            EXPECT_NE(text.find("the split list, split 3: the file now holds " + std::to_string(theirAdded) +
                                ", this window " + std::to_string(mine)),
                      std::string::npos)
                << text;
            EXPECT_EQ(text.find("split 1"), std::string::npos) << text;
        }
        const auto saved = ReadTrackFile(path, core::TrackState{});
        ASSERT_TRUE(saved.ok());
        EXPECT_EQ(splitEntries(*saved), row.after);
        if (trackData) {
            EXPECT_EQ(platform::trimRight(platform::fetchText(saved->TrackComment)), comment)
                << "Track Data's comment stands";
        }
        if (declined) {
            EXPECT_EQ(*platform::readFile(path), beforeSave) << "No writes nothing";
        } else {
            EXPECT_EQ(splitEntries(main->session().Track), row.after) << "the loaded track follows the file";
        }
    }
}

// Window > Window List names every open window: the track map, which shows no caption, by its
// kind, the time graph by its caption.
TEST_F(TrackWindowsTest, WindowListNamesTheCaptionlessTrackMapByItsKind) {
    menuEntry("mnuShowTrack")->trigger();
    ASSERT_NE(trackWindow(), nullptr);
    ASSERT_TRUE(main->actions().trigger("mnuGraph"));
    QMenu* list = main->popupMenu("mnuWindowList");
    ASSERT_NE(list, nullptr);
    emit list->aboutToShow();
    QStringList names;
    for (QAction* a : list->actions()) names << a->text();
    EXPECT_TRUE(names.contains("Track Map")) << names.join("|").toStdString();
    EXPECT_FALSE(names.contains(QString())) << names.join("|").toStdString();
    EXPECT_GE(names.size(), 2);
}

// Pixels of a drawing that differ from the colour at its middle (the background inside the circle).
int drawnPixels(const QImage& image) {
    int drawn = 0;
    const QRgb background = image.pixel(image.width() / 2, image.height() / 2);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) drawn += image.pixel(x, y) != background;
    return drawn;
}

// The editor draws its map as it first shows, not only after a resize; its buttons stay on the
// bottom row, Save and Cancel at the right edge however wide the window is, under the map.
TEST_F(TrackWindowsTest, SplitEditorDrawsAtOnceAndKeepsItsButtonsAlongTheBottom) {
    auto watch = test_support::onNextDialog<QWidget>([](QWidget& w) {
        auto* editor = dynamic_cast<frmTrackSplits*>(&w);
        ASSERT_NE(editor, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(editor));
        const auto check = [editor](const char* when) {
            SCOPED_TRACE(when);
            QCoreApplication::processEvents();
            const QImage drawing = editor->picTrackSplits->surface().image();
            EXPECT_EQ(drawing.size(), editor->picTrackSplits->size());
            EXPECT_GT(drawnPixels(drawing), 100);
            const int right = editor->width();
            EXPECT_LE(editor->cmdCancel->geometry().right(), right);
            EXPECT_GE(editor->cmdCancel->geometry().right(), right - platform::ui::twipsToPixels(300));
            EXPECT_LT(editor->cmdSave->geometry().right(), editor->cmdCancel->x());
            EXPECT_GT(editor->cmdSave->x(), editor->cmdRestore->geometry().right());
            for (QPushButton* b : {editor->cmdAdd, editor->cmdSave, editor->cmdCancel}) {
                EXPECT_GE(b->y(), editor->picTrackSplits->geometry().bottom());
                EXPECT_LE(b->geometry().bottom(), editor->height());
            }
        };
        check("as opened");
        editor->resize(editor->width() + 300, editor->height() + 120);
        check("widened");
        editor->reject();
    });
    EditSplits(*main);
    EXPECT_TRUE(watch.wait());
}

TEST_F(TrackWindowsTest, ContourWindowBandsTheShownChannelAlongTheTrackAndItsCrossFollowsTheCursor) {
    // "Contour &Map" is disabled in the basic edition: the window opens through its kind.
    main->openFolderWindow(WindowKind::Contour);
    auto* contour = dynamic_cast<frmContour*>(main->folderWindow(WindowKind::Contour));
    ASSERT_NE(contour, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(contour));
    fillDistance();
    contour->DrawContourTrack();
    EXPECT_TRUE(messages.requests().empty());
    EXPECT_EQ(contour->windowTitle(), QStringLiteral("Contour Plot - Speed"));
    EXPECT_GT(contour->plot().ViewScale, 0);
    folder().CursorTime = 400;
    main->MoveTimeCursor(400);
    EXPECT_NE(contour->plot().CursorLastX, 0);

    // Without a distance channel in the current outing it says so and draws nothing.
    folder().Outings[0].setSpecialChannel(core::ChannelType::Distance, -1);
    contour->DrawContourTrack();
    ASSERT_EQ(messages.requests().size(), 1u);
    EXPECT_EQ(messages.requests()[0].text, QStringLiteral("No distance data"));
    EXPECT_EQ(messages.requests()[0].title, QStringLiteral("Distance Plot"));
}

TEST_F(TrackWindowsTest, TrackReportWindowLabelsTheSegmentsAndHidesALabelFromItsPopup) {
    main->session().Track = test::roundedRectangleTrack(80, 20);
    reportDefinition->setName("Lap Speeds");
    reportDefinition->ChannelEntries[0].setChannelName("Speed");
    reportDefinition->ChannelEntries[0].StatisticKind = reports::kStatEntry;
    reportDefinition->ChannelEntries[0].SegmentKind = reports::kSegments;
    main->openFolderWindow(WindowKind::TrackReport);
    auto* report = dynamic_cast<frmTrackReport*>(main->folderWindow(WindowKind::TrackReport));
    ASSERT_NE(report, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(report));
    fillDistance();
    report->DrawTrackReport();
    report->DrawTrackReport();  // labels made by a computation show from the next redraw
    EXPECT_EQ(report->windowTitle(), QStringLiteral("Graphic Report (1) : Lap Speeds"));
    ASSERT_EQ(report->lblData.size(), 8u) << "one entry value for each of the eight segments";
    for (QLabel* label : report->lblData) EXPECT_TRUE(label->isVisible());

    // "&Hide Label" of the label's pop-up hides it across redraws until "Hidden Labels".
    report->labels().LabelPos[3].Hidden = true;
    report->DrawTrackReport();
    EXPECT_FALSE(report->lblData[3]->isVisible());
    report->menuChoice(4);
    EXPECT_TRUE(report->lblData[3]->isVisible());
    // "Label Positions" puts a dragged label back at its default place.
    const QPoint home = report->lblData[2]->pos();
    report->dropLabel(2, 300, 300);
    EXPECT_NE(report->lblData[2]->pos(), home);
    report->menuChoice(5);
    report->DrawTrackReport();
    EXPECT_EQ(report->lblData[2]->pos(), home);
}

TEST_F(TrackWindowsTest, TrackReportWithoutDistanceSaysSoOnceAndShowsItInThePicture) {
    folder().Outings[0].setSpecialChannel(core::ChannelType::Distance, -1);
    main->openFolderWindow(WindowKind::TrackReport);
    auto* report = dynamic_cast<frmTrackReport*>(main->folderWindow(WindowKind::TrackReport));
    ASSERT_NE(report, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(report));
    ASSERT_TRUE(QTest::qWaitFor([this] { return !messages.requests().empty(); }));
    EXPECT_EQ(messages.requests()[0].text, QStringLiteral("No distance data"));
    EXPECT_EQ(messages.requests()[0].title, QStringLiteral("Track Report"));
    EXPECT_EQ(messages.requests()[0].icon, platform::ui::Icon::Exclamation);

    // Resizes, zooms and redraws say nothing more.
    QWidget* frame = report->parentWidget();
    for (int step = 1; step <= 3; ++step) {
        frame->resize(frame->width() + 40, frame->height() + 20);
        QTest::qWait(20);
    }
    ASSERT_TRUE(main->actions().trigger("mnuRefreshWindows"));
    report->DrawTrackReport();
    QTest::qWait(50);
    EXPECT_EQ(messages.requests().size(), 1u);

    // The picture says it in its middle, inside the circuit.
    const QImage& image = report->picTrack->surface().image();
    const QColor background = image.pixelColor(2, 2);
    int inked = 0;
    for (int y = image.height() / 2; y < image.height() / 2 + 15; ++y) {
        for (int x = image.width() / 3; x < image.width() * 2 / 3; ++x)
            inked += image.pixelColor(x, y) != background;
    }
    EXPECT_GT(inked, 20);

    // Once the outing has distance data again the report computes; losing it is said anew.
    folder().Outings[0].setSpecialChannel(core::ChannelType::Distance, 0);
    fillDistance();
    report->DrawTrackReport();
    folder().Outings[0].setSpecialChannel(core::ChannelType::Distance, -1);
    report->DrawTrackReport();
    report->DrawTrackReport();
    ASSERT_TRUE(QTest::qWaitFor([this] { return messages.requests().size() == 2u; }));
    QTest::qWait(50);
    EXPECT_EQ(messages.requests().size(), 2u);
}

}  // namespace
}  // namespace analysis::track::ui
