#pragma once
// The descriptive information of an outing: driver, track and car names, two comment lines,
// session, outing and out-lap numbers and pace laps, kept in the outing record and in the data
// file header of its logger data file. Everything typed is checked before anything changes; the
// file is written first and the record follows, so the two never disagree.

#include <optional>
#include <set>
#include <string>

#include "analysis/core/outing_records.h"
#include "platform/core/file_state.h"
#include "platform/core/result.h"

namespace analysis::dialogs {

inline constexpr const char* kOutingInfoTitle = "Outing Info";
inline constexpr const char* kUpdateOutingInfoFailedText = "Error updating outing info ";

/// The texts of the dialog's boxes.
struct OutingInfoForm {
    std::string Name;  // file name and outing label, shown only
    std::string Date;  // shown only
    std::string Driver;
    std::string Track;
    std::string Car;
    std::string Comment1;
    std::string Comment2;
    std::string Session;
    std::string Outing;
    std::string OutLap;
    std::string Pace;
    /// The boxes the user edited, by the names above ("Driver", "Comment1", ...): only those are
    /// written, also one set back to the text it showed. None: each box whose text differs from
    /// the record's.
    std::optional<std::set<std::string>> Edited;
};

OutingInfoForm fillOutingInfo(const core::OutingRecord& outing);

/// OK: the numbers read (rounded halves to even; session, outing and out lap outside 1..999
/// become 1, pace laps outside 0..999 become 1), the header fields of the boxes the user
/// edited (form.Edited) written into the file, then the record, its label and laps after pace. A number
/// beyond 16 bits or a file that cannot be written gives kUpdateOutingInfoFailedText with
/// nothing changed; a field changed in the file since the outing read it gives
/// ErrorCode::Changed, naming the file and the field, with nothing changed, unless `intent` is
/// Confirmed; so does an edited field set back to the value the outing read that the file changed
/// since (naming both values), which a Yes writes. Nothing changed writes nothing.
platform::Status applyOutingInfo(core::OutingRecord& outing, const OutingInfoForm& form,
                                 platform::WriteIntent intent = platform::WriteIntent::Own);

}  // namespace analysis::dialogs
