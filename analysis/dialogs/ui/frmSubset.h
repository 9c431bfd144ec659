#pragma once
// "Export Subset": the logged channels of the chosen channel groups of the current outing
// written as a new logger data file, named as the outing's own, into the root folder of the
// chosen volume. Closing is Cancel. The files are written off the window's thread: where the
// share of the destination or of the outing's file does not answer in time, the window says so,
// naming the share, and no subset file is written.

#include <string>
#include <vector>

#include <QDialog>

#include "analysis/mainwindow/channel_groups.h"
#include "analysis/mainwindow/folder_host.h"

class QCheckBox;
class QComboBox;
class QListWidget;

namespace analysis::dialogs::ui {

/// The root folders of the mounted volumes, the one holding the working folder first.
std::vector<std::string> subsetDestinations();

class frmSubset : public QDialog {
    Q_OBJECT
public:
    frmSubset(mainwindow::FolderHost& host, const mainwindow::ChannelGroupTable& groups,
              std::vector<std::string> destinations, QWidget* parent = nullptr);

    void DisplayGroups();

private:
    void cmdOK_Click();
    void CreateSubset();

    mainwindow::FolderHost& m_host;
    const mainwindow::ChannelGroupTable& m_groups;
    QListWidget* lstChannel;
    QComboBox* Drive1;
    QCheckBox* chkECU;
    QCheckBox* chkLogBook;
};

/// The main window's Subset command: "No Outing Loaded" without an outing, else the dialog.
void mnuSubset_Click(mainwindow::FolderHost& host, const mainwindow::ChannelGroupTable& groups,
                     QWidget* parent);

}  // namespace analysis::dialogs::ui
