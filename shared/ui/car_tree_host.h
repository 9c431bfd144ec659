#pragma once
// What the "Setup Folder" window and the car dialogs use of the configuration main window:
// the loaded car, the settings, the status bar, the editors of the setup items and the two
// pop-up menus "Cars" and "Setups".

#include <string>

#include <QPoint>
#include <QString>

#include "shared/car_tree_logic.h"

namespace platform {
class SettingsStore;
}

namespace shared {
class CarStore;
}

namespace shared::ui {

class CarTreeHost {
public:
    virtual ~CarTreeHost() = default;

    virtual platform::SettingsStore& settings() = 0;
    virtual CarStore& carStore() = 0;
    virtual std::string setupDirectory() const = 0;
    virtual std::string libsDirectory() const = 0;
    virtual std::string dataDirectory() const = 0;
    /// The 8-character version text of the channel descriptor file as last read.
    virtual std::string dscVersion() const = 0;

    /// The current car 1..10.
    virtual int currentCar() const = 0;
    /// Makes `car` current and writes the "CurrentCar" setting.
    virtual void setCurrentCar(int car) = 0;
    /// Loads the current car's file and rebuilds what derives from it; failures are shown.
    virtual void LoadCarFile() = 0;
    /// Saves the loaded record to the current car file; failures are shown. False when not
    /// written (the record is then as the file holds it).
    virtual bool SaveCarFile() = 0;

    /// Writes pane 1..4 of the main window's status bar.
    virtual void setStatusPane(int pane, const QString& text) = 0;

    /// Opens the editor of a setup item or a support item, modally.
    virtual void openSetupItem(SetupItem item) = 0;
    virtual void openSupportItem(SupportItem item) = 0;

    /// Pops up "Setups" with "&Open" and "&Copy" enabled and "&Paste" as given; the choice
    /// made: -1 none, 0 "&Open", 1 "&Copy", 2 "&Paste".
    virtual int popupSetupsMenu(const QPoint& globalPos, bool pasteEnabled) = 0;
    /// Pops up "Cars", its "&Delete" entry enabled as given.
    virtual void popupCarsMenu(const QPoint& globalPos, bool deleteEnabled) = 0;

    /// True while the main window itself closes.
    virtual bool closing() const = 0;
};

}  // namespace shared::ui
