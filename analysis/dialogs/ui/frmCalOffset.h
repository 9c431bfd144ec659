#pragma once
// "Zero Channels": ticked analog channels of the current outing are made to read the typed
// value at the time cursor, in memory and in the outing's logger data file. Closing is Cancel.

#include <QDialog>

#include "analysis/dialogs/zero_offsets.h"
#include "analysis/mainwindow/folder_host.h"
#include "platform/core/settings_merge.h"

class QLineEdit;
class QListWidget;
class QPushButton;

namespace analysis::dialogs::ui {

class frmCalOffset : public QDialog {
    Q_OBJECT
public:
    explicit frmCalOffset(mainwindow::FolderHost& host, QWidget* parent = nullptr);

    bool accepted() const { return m_accepted; }

private:
    void lstChannel_Click();
    void cmdOK_Click();

    mainwindow::FolderHost& m_host;
    bool m_accepted = false;
    platform::SettingsValues m_read;  // the offset as stored when the window opened
    QString m_shownZero;              // the offset as first shown
    QListWidget* lstChannel;
    QLineEdit* txtZero;
    QPushButton* cmdOK;
};

/// Shows the dialog modally; true when offsets were applied.
bool showZeroChannels(mainwindow::FolderHost& host, QWidget* parent);

}  // namespace analysis::dialogs::ui
