#pragma once
// "Datum Outing": picks the outing of the current folder that becomes its datum. OK with a
// row chosen makes that outing and its fast lap the folder's datum and accepts; OK without a
// choice, or Cancel, changes nothing.

#include <QDialog>

#include "analysis/core/outing_records.h"

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace analysis::mainwindow::ui {

class frmDatumFile : public QDialog {
    Q_OBJECT
public:
    frmDatumFile(core::FolderRecord& folder, QWidget* parent = nullptr);

    void ShowOutings();
    void lvwDatum_ItemClick(QTreeWidgetItem* item);
    void lvwDatum_ColumnClick(int column);
    void cmdOK_Click();
    int chosenSlot() const { return m_chosen; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    core::FolderRecord& m_folder;
    int m_chosen = -1;
    bool m_ascending = true;  // the first click sorts descending
    QTreeWidget* lvwDatum;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;
};

}  // namespace analysis::mainwindow::ui
