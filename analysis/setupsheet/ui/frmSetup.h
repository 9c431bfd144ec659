#pragma once
// "Setup Sheet": the run sheet of an outing in the shared setup sheet window, read from the
// header of the outing's logger data file into the sheet's own copy; OK stores the values
// into that copy and writes it back over the start of the data file.

#include <string>

#include "analysis/core/outing_records.h"
#include "shared/car_config.h"
#include "shared/ui/followed_controls.h"
#include "shared/ui/setup_sheet_window.h"

namespace analysis::setupsheet::ui {

inline constexpr const char* kSetupSheetTitle = "Setup Sheet";

class frmSetup : public shared::ui::SetupSheetWindow {
    Q_OBJECT
public:
    /// Loads the sheet of an outing: its file's name, time and version, and its header.
    frmSetup(const core::OutingRecord& outing, double printTopTwips, QWidget* parent = nullptr);

    /// True when a whole header with a logger's magic was read: only then may OK save.
    bool headerRead() const { return m_headerRead; }
    /// Why the header could not be read.
    const std::string& readError() const { return m_readError; }

    /// Commits an open edit, stores the sheet into a copy of the header read and writes it
    /// over the start of the data file; closes only when that succeeded, else says why.
    void cmdOK_Click() override;
    /// Shows the outing's header anew at each follow of `follow` (the program's copy of it follows
    /// another program's save), in the rows the user has not edited.
    void followWith(shared::ui::FileFollow* follow);

private:
    /// The rows the user has not edited from the outing's header as the program holds it now.
    void showFollowed();

    const core::OutingRecord& m_outing;
    shared::ui::FollowedControls m_followed;
    std::string m_path;
    core::DataFileMark m_mark;
    shared::CarConfig m_header;
    bool m_headerRead = false;
    std::string m_readError;
};

}  // namespace analysis::setupsheet::ui
