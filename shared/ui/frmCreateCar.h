#pragma once
// "Add New Car": creates the file of the next free car number as a byte copy of a chosen
// car's file or of a setup file. Reports through DialogAccepted2.

#include <functional>
#include <optional>
#include <string>

#include <QDialog>

class QTreeWidget;
class QPushButton;

namespace shared::ui {

class CarTreeHost;
class frmCfgTree;

class frmCreateCar : public QDialog {
    Q_OBJECT
public:
    frmCreateCar(CarTreeHost& host, frmCfgTree& tree, QWidget* parent = nullptr);

    /// Fills the list with the existing cars and selects the current car as template.
    void LoadChannelData();
    /// Asks for a setup file; empty when none was chosen.
    std::string GetSetupFile();
    /// The dialog that GetSetupFile shows: (start folder) -> chosen path or empty.
    std::function<std::string(const std::string&)> setupFileDialog;

    int templateCar() const { return m_templateCar; }
    void reject() override;

private:
    void cmdOK_Click();
    void cmdImport_Click();
    /// Creates the next car from a car file or setup file; `templateCar` names the car copied.
    bool createFrom(const std::string& sourcePath, std::optional<int> templateCar);

    CarTreeHost& m_host;
    frmCfgTree& m_tree;
    int m_templateCar = 1;
    QTreeWidget* lvwCreate;
    QPushButton* cmdImport;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;
};

}  // namespace shared::ui
