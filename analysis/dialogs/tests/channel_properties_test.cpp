// The channel property window's tree and grid contents, and the window itself.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QSplitter>
#include <QSplitterHandle>
#include <QTabBar>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

#include "analysis/dialogs/channel_properties.h"
#include "analysis/dialogs/ui/frmChlProperties.h"
#include "dialog_fixture.h"
#include "platform/core/cp1252.h"
#include "shared/tests/padded_filter_cases.h"
#include "tools/testsupport/gui_app.h"

namespace analysis::dialogs {
namespace {

// Checks the channel property window, first through the plain functions behind its tree and grid
// and then through the live form. The fixture opens a three-lap data file into folder 0, slot 0,
// so outing() is the record the window reads through host. Window tests build the form on that
// host, send it clicks and keys, and read the result from child widgets found by object name, from
// outing() or from the stored layout. The application object is started before the base SetUp
// because no widget can be built without it.
class ChannelProperties : public test::DialogFixture {
protected:
    void SetUp() override {
        test_support::guiApp();
        DialogFixture::SetUp();
        ASSERT_TRUE(openInto(0, 0, writeOuting("RUN.DAT")));
    }
};

TEST(ChannelPropertyGroups, EachIdClassHasItsGroup) {
    // The pairs sit on both edges of the ranges: 0-63 is A, 64-111 B, 112-127 C and 128-191 D. Ids
    // outside those, the negative one included, fall to E.
    const std::pair<std::int16_t, char> cases[] = {{0, 'A'},   {63, 'A'},  {64, 'B'},   {111, 'B'},
                                                   {112, 'C'}, {127, 'C'}, {128, 'D'},  {191, 'D'},
                                                   {192, 'E'}, {223, 'E'}, {1024, 'E'}, {-1, 'E'}};
    for (auto [id, group] : cases) EXPECT_EQ(channelGroupOf(id), group) << id;
}

TEST(ChannelPropertyEditors, OnlySomeRowsOfferAnEditorAndHeadersFoldTheirSections) {
    for (int r = 0; r < 38; ++r) {
        SCOPED_TRACE(r);
        // Text is the fallback: a row in none of the lists below, such as row 1 or row 37, must
        // offer the text editor.
        PropertyEditor expected = PropertyEditor::Text;
        if (r == 0 || r == 7 || r == 15 || r == 20 || r == 27 || r == 32) expected = PropertyEditor::Header;
        if (r == 8 || r == 16 || r == 28) expected = PropertyEditor::TrueFalse;
        if (r == 4 || r == 5 || r == 9 || r == 10 || r == 18 || r == 19 || r == 21)
            expected = PropertyEditor::None;
        EXPECT_EQ(propertyEditorOf(r), expected);
    }
}

TEST_F(ChannelProperties, TheTreeFilterComparesTheBlankPaddedName) {
    core::OutingRecord& o = outing();
    shared::test::expectPaddedFilter([&o](const std::string& name, const std::string& filter) {
        // Channel 0 is renamed in place for each case, and the tag "000" tells whether that very
        // channel passed the filter. The empty check comes first because a filter that matches
        // nothing leaves no node to index.
        platform::storeText(o.Channels[0].ChannelName, name);
        const auto nodes = propertyNodes(o, filter);
        return !nodes.empty() && nodes[0].Tag == "000";
    });
}

TEST_F(ChannelProperties, TheWindowShowsChannelZeroAndItsEditorsChangeNothing) {
    ui::frmChlProperties w(host);
    w.show();
    auto* grid = w.findChild<QTableWidget*>("grdProperties");
    EXPECT_EQ(grid->item(1, 1)->text(), "Oil Temp");
    auto* tree = w.findChild<QTreeWidget*>("tvwChannels");
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    QTreeWidgetItem* root = tree->topLevelItem(0);
    ASSERT_EQ(root->childCount(), 5);
    EXPECT_FALSE(root->child(0)->isExpanded());
    EXPECT_EQ(root->child(0)->childCount(), 3);  // the analog channels
    EXPECT_EQ(root->child(4)->childCount(), 3);  // the calculated channels

    // The second child of the first group is channel 1, so the signal must move both the selection
    // and the grid to Water Temp.
    emit tree->itemClicked(root->child(0)->child(1), 0);
    EXPECT_EQ(w.selectedChannel(), 1);
    EXPECT_EQ(grid->item(1, 1)->text(), "Water Temp");
    EXPECT_EQ(grid->item(0, 0)->text(), " +   General");
    EXPECT_EQ(grid->item(37, 1)->text(), "4");

    // Lower-case keys end up as an upper-case filter, and of the three analog names only Water
    // Temp is left. The root is looked up again below, so the test does not depend on the old item
    // surviving the filter.
    QTest::keyClicks(tree, "wa");
    EXPECT_EQ(w.filterText(), "WA");
    EXPECT_EQ(tree->topLevelItem(0)->child(0)->childCount(), 1);

    w.grdProperties_Click(7);
    EXPECT_TRUE(grid->isRowHidden(8));
    w.grdProperties_Click(7);
    EXPECT_FALSE(grid->isRowHidden(8));

    // Channel 1 is still the selected one, so its stored value is taken before row 8 opens its
    // list. Moving to another cell must hide the list and leave the record as it was.
    const std::int16_t autoScale = outing().Channels[1].AutoScale;
    w.grdProperties_Click(8);
    auto* list = w.findChild<QComboBox*>("cboEdit");
    EXPECT_TRUE(list->isVisible());
    EXPECT_EQ(list->currentText(), "True");
    grid->setCurrentCell(9, 1);
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(outing().Channels[1].AutoScale, autoScale);
    EXPECT_EQ(grid->item(8, 1)->text(), autoScale == -1 ? "True" : "False");

    auto* tabs = w.findChild<QTabBar*>("tbsOptions");
    tabs->setCurrentIndex(1);
    QTest::keyClick(tree, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_EQ(host.m_windows.layout(mainwindow::LayoutKind::Properties).Active, core::kTrue);
    w.close();
    EXPECT_EQ(host.m_windows.layout(mainwindow::LayoutKind::Properties).Active, core::kFalse);
}

// The divider keeps its value when the window only changed size, and takes the place the user
// dragged it to.
TEST_F(ChannelProperties, TheDividerIsStoredOnlyWhereTheUserDraggedIt) {
    // A reference into the host's registry, so it outlives both windows below and shows what each
    // of them left behind.
    auto& layout = host.m_windows.layout(mainwindow::LayoutKind::Properties);
    layout.vDivider = 0.5f;
    {
        ui::frmChlProperties w(host);
        w.resize(400, 600);
        w.show();
        // Halving the height after the window is shown moves the divider in pixels without any
        // drag. The stored share must still equal 0.5 exactly.
        w.resize(400, 300);
        QCoreApplication::processEvents();
        w.close();
    }
    EXPECT_EQ(layout.vDivider, 0.5f);
    {
        ui::frmChlProperties w(host);
        w.resize(400, 600);
        w.show();
        QCoreApplication::processEvents();
        auto* split = w.findChild<QSplitter*>("picSplit");
        ASSERT_NE(split, nullptr);
        // Handle 0 of a QSplitter is always hidden; handle 1 is the one between the first two
        // panes.
        QSplitterHandle* handle = split->handle(1);
        ASSERT_NE(handle, nullptr);
        const QPoint middle = handle->rect().center();
        QTest::mousePress(handle, Qt::LeftButton, {}, middle);
        // 80 pixels of a window 600 high is about 0.13 of it, so a divider at 0.5 should end near
        // 0.63. The limit of 0.55 below leaves room for pane sizes and rounding.
        QTest::mouseMove(handle, middle + QPoint(0, 80));
        QTest::mouseRelease(handle, Qt::LeftButton, {}, middle + QPoint(0, 80));
        QCoreApplication::processEvents();
        w.close();
    }
    EXPECT_GT(layout.vDivider, 0.55f);
}

}  // namespace
}  // namespace analysis::dialogs
