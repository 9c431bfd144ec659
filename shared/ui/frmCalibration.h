#pragma once
// "Calibration Editor": the calibrations of the 64 analog channels, one channel at a time, as a
// list of points and a graph; points added, edited and deleted (the raw count taken live from
// the logger when one answers), methods, offsets, copy and paste, import from the calibration
// library and a printout. It edits the working calibrations only; the opener stores them when
// the window closes with `accepted()`, or through `save` before it closes.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <QDialog>

#include "shared/calibration_graph.h"
#include "shared/live_value.h"
#include "shared/ui/channel_context.h"
#include "shared/ui/followed_controls.h"
#include "shared/ui/frmChlEdit.h"
#include "shared/ui/frmImportCals.h"
#include "shared/car_features.h"

class QAction;
class QPrinter;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

namespace platform::ui {
class DrawSurface;
class SurfaceView;
}  // namespace platform::ui

namespace shared::ui {

using WorkingCalibrations = std::array<shared::AnalogCalibration, 64>;

/// The values of a channel's calibration, as the car file holds them: each is the user's on its own
/// once the user sets it, and the others of the channel follow another program's save.
enum class CalibrationValue { Method, ZeroOffset, Points, Quadratic, Scale, Offset };
inline constexpr std::array<CalibrationValue, 6> kCalibrationValues = {
    CalibrationValue::Method,    CalibrationValue::ZeroOffset, CalibrationValue::Points,
    CalibrationValue::Quadratic, CalibrationValue::Scale,      CalibrationValue::Offset};
/// Lays the value `v` of `from` over `to` (the points: their count, counts and values).
void takeCalibrationValue(shared::AnalogCalibration& to, const shared::AnalogCalibration& from,
                          CalibrationValue v);

class frmCalibration : public QDialog {
    Q_OBJECT
public:
    /// `openerFlag` is true in the configuration program (logger check, channel parameters).
    frmCalibration(ChannelContext& ctx, WorkingCalibrations& working, bool openerFlag,
                   std::int16_t firstChannel, QWidget* parent = nullptr);
    ~frmCalibration() override;

    bool accepted() const { return m_accepted; }
    bool changed() const { return m_changed; }
    /// The channels whose calibration the user edited here.
    const std::set<std::int16_t>& editedChannels() const { return m_edited; }
    /// Whether the user set the value `v` of channel `id` here (the others follow the car file while
    /// the window stands): what a save of the window writes.
    bool touchedValue(std::int16_t id, CalibrationValue v) const;
    /// Whether the user set the value `v` of channel `id` back to the one the file held then, the
    /// file changed it since, and the user said Yes to writing it (asked as the window saves).
    bool setBackConfirmed(std::int16_t id, CalibrationValue v) const;
    std::int16_t shownChannel() const { return m_channel; }
    std::int16_t lastPoint() const { return m_lastPoint; }
    std::int32_t heldValue() const { return m_held; }
    QString statusPane(int pane) const;
    QString calTypeCaption() const;

    // Public methods of the window.
    void LoadChannelData();
    void InsertCalValue();
    void EditCalValue();
    void DeleteCalValue();
    void ClearAllOffsets();
    void PrintCalibration(platform::ui::DrawSurface& printer);
    std::int32_t GetChannelValue() const;
    void Timer1_Timer();
    void Timer2_Timer();

    // Menu commands.
    void saveChanges();
    void exitWindow();
    void copyCalibration();
    void pasteCalibration();
    void importCalibration();
    void print();
    void printSetup();
    void selectChannel();
    void nextChannel();
    void previousChannel();
    void channelParameters();
    void channelOffset();
    void setMethod(std::int16_t method);
    void toggleManualAdc();
    void toggleMilliVolts();
    void selectPoint(int index);

    /// The one-line entry box; the program shows frmDataIn. Nothing when cancelled.
    std::function<std::optional<float>(const std::string& prompt, float start)> askValue;
    /// The analog channel picker; -1 when cancelled.
    std::function<std::int16_t()> pickChannel;
    /// "Channel Parameters" over the shown channel's entry: the fields the user set when it reported
    /// OK; nothing when cancelled.
    std::function<std::optional<std::vector<EntryField>>(std::int16_t id)> editParameters;
    /// The import dialog; the chosen calibration, or nothing.
    std::function<std::optional<WorkbookCalibration>(CalibrationLibraryFile& library)> chooseImport;
    /// The mismatch alert; true when "Don't warn me about this again." was ticked with OK.
    std::function<bool()> showMismatchAlert;
    /// Sends a page to the printer: draws it through the callback, then ends the job.
    std::function<void(const std::function<void(platform::ui::DrawSurface&)>& draw)> printPage;
    /// The printer dialog; true when a printer was chosen.
    std::function<bool()> printerSetup;
    /// The about box.
    std::function<void()> showAbout;
    /// Stores the working calibrations when the window closes accepted, saying itself what was and
    /// was not written. False (a save refused or failed) keeps the window open with the user's edits.
    std::function<bool()> save;

    QTimer* timer1() const { return Timer1; }
    QTimer* timer2() const { return Timer2; }
    CalibrationLibraryFile& library() { return m_library; }
    QTreeWidget* list() const { return lvwCalibration; }

    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    /// The body's designed size in twips: the controls' places below fit it.
    static constexpr int kBodyWidth = 8340;
    static constexpr int kBodyHeight = 5130;

    void buildMenus();
    void layOutBody();
    void closeWindow();
    // Withdraws the window's request for a live value, if it made one.
    void withdrawLiveRequest();
    void setPane(int pane, const QString& text);
    shared::AnalogCalibration& cal() { return m_working[static_cast<std::size_t>(m_channel)]; }
    const shared::ChannelDescriptor& entry() const;
    std::optional<std::int16_t> rawCountFor(float startRaw);
    void drawGraph();
    void storeScale();
    void storeOffset();
    // The user set these values of the shown channel's calibration (or of every channel's).
    void markChanged(std::initializer_list<CalibrationValue> values, bool everyChannel = false);
    // The car record as the program's copy now holds it, in the values the user did not set.
    void followCalibrations();
    // Each value from the program's copy of the record where the user has not set it (taken into
    // the working calibrations with `take`); true where the shown channel's calibration changed.
    bool fillCalibrations(bool take);
    std::string valueKey(std::int16_t id, CalibrationValue v) const;
    std::string channelWords(std::int16_t id) const;
    // A value the user set that another program changed since is asked about; true where nothing is
    // asked or the user said Yes.
    bool usersValuesKept();
    // The same of the channel parameters the user set, over the descriptor file.
    bool usersParametersKept();

    ChannelContext& m_ctx;
    WorkingCalibrations& m_working;
    bool m_opener;
    std::int16_t m_channel = 0;
    std::int16_t m_lastPoint = 0;
    std::int16_t m_selected = 0;
    bool m_changed = false;
    std::set<std::int16_t> m_edited;                   // the channels whose calibration the user edited here
    FollowedControls m_followed;                       // each calibration value, under valueKey
    std::map<std::string, std::string> m_fileWhenSet;  // by valueKey: the file's value when first set
    std::set<std::string> m_setBackConfirmed;          // by valueKey
    // A field of a channel's entry the user set in Channel Parameters: the entry as the user left it
    // (the field taken from it), and as the file held it when the user set the field.
    struct ParameterSet {
        shared::ChannelDescriptor users;
        shared::ChannelDescriptor fileWhenSet;
    };
    // The fields the user set here, by channel and field: laid again over the entries each time
    // they follow another program's save, so the save writes them; one the file changed since is
    // asked about at the save.
    std::map<std::pair<std::int16_t, EntryField>, ParameterSet> m_parameters;
    bool m_accepted = false;
    bool m_closing = false;
    std::int32_t m_held = 0;
    CalibrationOptions m_options;
    CalibrationOptions m_shownOptions;       // the options the window opened on
    platform::SettingsValues m_optionsRead;  // the options as stored then
    bool m_warningOff = false;
    bool m_fitWarned = false;
    // Whether the window asks for the live value of its channel (see the opening).
    bool m_liveRequested = false;
    GraphScales m_scales;
    CalibrationLibraryFile m_library;
    std::unique_ptr<QPrinter> m_printer;

    QWidget* m_body;
    QLineEdit* txtChannel;
    QPushButton* cmdChannel;
    QTreeWidget* lvwCalibration;
    QFrame* fraScale;
    QLineEdit* txtScale;
    QLineEdit* txtOffset;
    platform::ui::SurfaceView* picCalGraph;
    QLabel* lblCalType;
    std::array<QLabel*, 6> m_panes{};
    QTimer* Timer1;
    QTimer* Timer2;
    QAction* mnuPaste;
    QAction* mnuParameters;
    QAction* mnuManualAdc;
    QAction* mnuMilliVolts;
    std::array<QAction*, 5> mnuMethod{};
};

}  // namespace shared::ui
