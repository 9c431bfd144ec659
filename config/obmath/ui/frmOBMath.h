#pragma once
// "Define Onboard Math": creates, selects, edits, validates and deletes the on-board math
// channels of the working copy, and hands the definitions to its opener's save.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QDialog>

#include "config/obmath/onboard_math_editor.h"
#include "platform/core/result.h"
#include "shared/ui/file_follow.h"
#include "shared/ui/followed_controls.h"
#include "shared/ui/printer_setup.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QPushButton;

namespace config {

class frmOBMath : public QDialog {
    Q_OBJECT
public:
    /// Saves the window's definitions (the second) over the ones it opened on (the first).
    using SaveDefinitions = std::function<platform::Status(const OnboardMathDefinitions& opened,
                                                           const OnboardMathDefinitions& definitions)>;
    /// `channelNames`: the names of the loaded car's channels by id, which a math string may
    /// name; `listedChannels`: those of the available ones, for the Channels list;
    /// `constantNames`: the onboard constants of the car.
    frmOBMath(const OnboardMathDefinitions& definitions, std::vector<std::string> channelNames,
              std::vector<std::string> listedChannels, std::vector<std::string> constantNames,
              SaveDefinitions save, QWidget* parent = nullptr);
    ~frmOBMath() override;

    void LoadChannels(int list);
    void LoadMathChannel();
    void UpdateStatusBar();
    void UpdateFunction();
    /// Checks the current channel's math string and puts it in normal form, where the user edited
    /// the channel; false where it is refused (the window stays on it).
    bool ValidateString();
    /// Asks for the name of a new channel ("New Math Channel") and creates it.
    void NewMathChannel();
    /// Creates a channel of the name, when the name passes the checks: the car channel table
    /// names its id at once (`nameMathChannel`) and offers it, and it becomes current.
    bool createChannel(const QString& typed);
    bool SaveMathChanges();
    void nextChannel(int step);
    void deleteChannel();

    /// Shows the definitions as another program saved them (the program's copy followed the
    /// file), with the car's constants: the channels the user did not touch take them.
    void followDefinitions(const OnboardMathDefinitions& file, std::vector<std::string> constantNames);
    /// The program's follow of other programs' saves, where it has one: a save checks the channels
    /// against the file as it stands.
    shared::ui::FileFollow* follow = nullptr;

    /// True when the window closed with its definitions saved.
    bool mathSaved() const { return m_saved; }
    /// "&Select ..": picks the current channel in "Math Channels".
    void selectChannel();
    /// File "&Export" and "&Import": chosen channels through a math export file.
    void ExportMath();
    void ImportMath();
    /// File "&Print": the definitions of the working copy under the definition file's name.
    void PrintOBMath();

    /// The folders of the definition file and of the export files.
    std::string mathDirectory;
    std::string setupDirectory;
    /// Runs the window's modal dialogs; tests put a handler in its place.
    std::function<int(QDialog&)> runDialog = [](QDialog& dialog) { return dialog.exec(); };
    /// The export and import file dialogs: title, filter, save; an empty text when cancelled.
    std::function<QString(const QString& title, const QString& filter, bool save)> chooseFile;
    /// The program's printer; the window keeps one of its own without it.
    shared::ui::WindowPrinter printer;
    /// Names a math channel id in the car channel table (4 bytes a sample) and writes its
    /// descriptor at once; `offered` also makes the id one the car offers.
    std::function<void(int id, const std::string& name, bool offered)> nameMathChannel;
    /// "&Help" > "&About": the program's About box.
    std::function<void()> showAbout;
    OnboardMathEditor& editor() { return m_editor; }
    QMenu* channelsMenu() const { return m_channelsMenu; }

    /// Escape closes the window as its close box does.
    void reject() override { close(); }

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    /// The id of a working copy position takes the name in the car channel table.
    void nameChannel(std::size_t position, bool offered);
    void listConstants();
    // Checks and normalises the math string the current channel's box holds.
    bool checkCurrentMath();
    // The channel the user set, even to the math string it showed, keeps the user's string while
    // other programs save the file.
    void touchCurrent();

    shared::ui::FollowedControls m_followed;

    OnboardMathEditor m_editor;
    std::vector<std::string> m_channelNames;
    std::vector<std::string> m_listedChannels;
    std::vector<std::string> m_constantNames;
    SaveDefinitions m_save;
    bool m_saved = false;
    bool m_closing = false;
    int m_activeList = 0;
    std::string m_filter;

    QLineEdit* txtChannel;
    QPushButton* cmdChannel;
    QPlainTextEdit* txtMath;
    QListWidget* lstFunction[4];
    QLabel* stbMath[3];
    QMenu* m_channelsMenu;
};

}  // namespace config
