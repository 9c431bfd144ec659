#pragma once
// "Exp Calibration" (frmEditExpCal, ids 224..255) and "ECU Calibration" (frmEditECUCal, ids
// 128..191): the scale and offset of each channel of the range, edited one channel at a time
// and stored together at OK; No to a box about the file keeps the window open with the values
// typed. Closing is Cancel. The analog channels (ids 0..63) are edited in
// the calibration editor the configuration program shows, over the outing's tables.

#include <functional>
#include <string>
#include <vector>

#include <QDialog>

#include "analysis/dialogs/channel_calibrations.h"
#include "analysis/mainwindow/folder_host.h"
#include "shared/ui/file_follow.h"
#include "shared/ui/followed_controls.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace analysis::dialogs::ui {

class CalibrationEditor : public QDialog {
    Q_OBJECT
public:
    /// The tables as edited so far.
    const std::vector<CalibrationEntry>& entries() const { return m_entries; }
    bool accepted() const { return m_accepted; }
    /// Run at OK with the tables as edited: true closes the window (stored, or a failure shown),
    /// false keeps it open with the user's values (the user said No to a box). None: OK closes.
    std::function<bool(const std::vector<CalibrationEntry>&)> save;
    /// Shows the outing's calibrations anew at each follow of `follow`, where the user has not
    /// edited a value; OK then asks about a value the user edited that the file changed since.
    void followWith(shared::ui::FileFollow* follow);

protected:
    CalibrationEditor(const core::OutingRecord& outing, CalibrationRange range, const char* objectName,
                      const char* caption, QWidget* parent);
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    /// The values not edited from the outing's channel records, and the boxes of the channel shown.
    void fill();
    /// The key of entry `k`'s scale or offset, and its name as a box about the file names it.
    static std::string keyOf(std::size_t k, bool scale);
    std::string nameOf(std::size_t k, bool scale) const;
    void cboChannel_Click();
    void storeBox(QLineEdit* box);
    void cmdOK_Click();

    const core::OutingRecord& m_outing;
    CalibrationRange m_range;
    shared::ui::FileFollow* m_follow = nullptr;
    std::vector<CalibrationEntry> m_entries;
    shared::ui::FollowedControls m_edited;  // the scales and offsets the user edited: OK writes only those
    bool m_accepted = false;
    QComboBox* cboChannel;
    QLineEdit* txtScale;
    QLineEdit* txtOffset;
    QPushButton* cmdOK;
};

class frmEditExpCal : public CalibrationEditor {
    Q_OBJECT
public:
    explicit frmEditExpCal(const core::OutingRecord& outing, QWidget* parent = nullptr);
};

class frmEditECUCal : public CalibrationEditor {
    Q_OBJECT
public:
    explicit frmEditECUCal(const core::OutingRecord& outing, QWidget* parent = nullptr);
};

/// The main window's commands: refuse a converted file or a folder without an outing, show the
/// dialog and, after OK, store the calibrations (a failure shows "Error updating calibrations").
/// True when the calibrations were stored (the caller then redraws).
bool OpenExpEditWindow(mainwindow::FolderHost& host, QWidget* parent);
bool OpenECUEditWindow(mainwindow::FolderHost& host, QWidget* parent);
/// The same for the analog channels in the calibration editor, without its logger checks;
/// refuses an outing without analog channels ("No Analog Calibrations"). With `tick` (the main
/// window's follow of other programs' saves), the calibrations the user has not set follow another
/// program's save of the outing's data file while the window stands.
bool OpenCalEditWindow(mainwindow::FolderHost& host, QWidget* parent, shared::ui::FileFollow* tick = nullptr);

}  // namespace analysis::dialogs::ui
