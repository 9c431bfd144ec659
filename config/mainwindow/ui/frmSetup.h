#pragma once
// "Setup Sheet (n)": the descriptive data of the current car (outing, weather, time slip and
// tyres) in a two-column property grid of four collapsible sections, edited in place.

#include <QDialog>

#include "config/mainwindow/setup_sheet.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace config {

class frmMDIForm;

class frmSetup : public QDialog {
    Q_OBJECT
public:
    explicit frmSetup(frmMDIForm& main, QWidget* parent = nullptr);

    /// A click on a grid row: toggles a section, or opens the editor over a value.
    void grdProperties_Click(int row);
    /// Ends an open edit, putting the editor's text (leading blanks removed) into its cell.
    void commitEdit();
    void cmdOK_Click();
    void cmdPrint_Click();

    QTableWidget* grid() const { return grdProperties; }
    QLineEdit* editor() const { return txtEdit; }
    const mainwindow::SheetProperties& properties() const { return m_properties; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void UpdateProperties2();

    frmMDIForm& m_main;
    mainwindow::SheetProperties m_properties;
    int SelectedRow = -1;
    int m_editRow = -1;
    QLabel* lblName;
    QLabel* lblInfo;
    QTableWidget* grdProperties;
    QLineEdit* txtEdit;
    QPushButton* cmdPrint;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;
};

}  // namespace config
