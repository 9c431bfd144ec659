#pragma once
// "Channel Properties": the current outing's channels in a tree grouped by channel id class,
// narrowed by typing, beside a grid of the chosen channel's settings in six collapsible
// sections. The grid's editors change nothing: the window only shows. Its place is kept in the
// "Properties" window layout record. Left open while another program saves the descriptor file,
// it shows the file's settings.

#include <array>
#include <cstdint>
#include <string>

#include <QWidget>

#include "analysis/dialogs/channel_properties.h"
#include "analysis/mainwindow/file_follower.h"
#include "analysis/mainwindow/folder_host.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QSplitter;
class QStatusBar;
class QTabBar;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace analysis::dialogs::ui {

class frmChlProperties : public QWidget, public mainwindow::FileFollower {
    Q_OBJECT
public:
    explicit frmChlProperties(mainwindow::FolderHost& host, QWidget* parent = nullptr);

    void UpdateProperties();
    void DisplayChannels();
    void filesFollowed(const mainwindow::FollowedFiles& followed) override;
    std::int16_t selectedChannel() const { return m_channel; }
    const std::string& filterText() const { return FilterText; }
    /// A click on a grid row: a header row folds its section, another shows its editor.
    void grdProperties_Click(int row);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void tvwChannels_NodeClick(QTreeWidgetItem* node);
    void hideEditors();
    void DrawColorproperties();

    mainwindow::FolderHost& m_host;
    std::int16_t m_channel = 0;
    std::string FilterText;
    std::array<bool, 5> m_expanded{};
    QTreeWidget* tvwChannels;
    QTabBar* tbsOptions;
    QTableWidget* grdProperties;
    QLineEdit* txtEdit;
    QComboBox* cboEdit;
    QLabel* picColor;
    QStatusBar* stbHelp;
    QSplitter* m_split;
    bool m_dividerDragged = false;  // the user dragged the divider (the splitter's own signal)
};

}  // namespace analysis::dialogs::ui
